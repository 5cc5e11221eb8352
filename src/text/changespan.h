#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace velnora {

// One replacement in a UTF-8 text: removed bytes at position give way to inserted.
struct TextChange
{
    qint64 position = 0;
    qint64 removed = 0;
    QByteArray inserted;

    bool operator==(const TextChange &other) const = default;
};

// The whole lines in which after differs from before: bytes start to beforeEnd of before give
// way to bytes start to afterEnd of after. Both ends lie at the start of a line (after an LF),
// so a replacement of just that stretch splits no character and no CR LF.
struct LineDifference
{
    qsizetype start = 0;
    qsizetype beforeEnd = 0;
    qsizetype afterEnd = 0;

    bool isEmpty() const { return beforeEnd == start && afterEnd == start; }
    bool operator==(const LineDifference &other) const = default;
};
LineDifference differingLines(QByteArrayView before, QByteArrayView after);

// The stretch of a text that edits touched since a base it was taken from. Everything
// before the first edited byte and after the last one is still the base's, so one
// replacement of what lies between turns the base into the text, however many edits came
// in between. Edits are reported before they happen, in the text as it is at that moment.
class ChangeSpan
{
public:
    // The text of this length is the new base.
    void reset(qint64 length);
    // Nothing is known any more about how the text relates to a base: a change that was not
    // reported, or no base yet.
    void forget() { m_known = false; }
    bool isKnown() const { return m_known; }
    bool isChanged() const { return m_known && m_changed; }

    // An edit of the text before it happens; one that does not fit the text as the span
    // knows it makes the span forget.
    void edit(qint64 position, qint64 removed, qint64 inserted);

    qint64 length() const { return m_length; }
    // Where the touched stretch starts, and where it ends in the text as it is now.
    qint64 start() const { return m_changed ? m_head : m_length; }
    qint64 end() const { return m_changed ? m_length - m_tail : m_length; }
    // How many bytes of the base the stretch replaced.
    qint64 removedFromBase() const { return m_changed ? m_baseLength - m_head - m_tail : 0; }

private:
    qint64 m_baseLength = 0;
    qint64 m_length = 0;
    qint64 m_head = 0;
    qint64 m_tail = 0;
    bool m_changed = false;
    bool m_known = false;
};

} // namespace velnora
