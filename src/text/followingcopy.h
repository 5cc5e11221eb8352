#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace velnora {

// A copy of a text taken a slice at a time while the text may still be edited in between.
// Every edit is reported before it happens, in the text as it is at that moment; the part
// copied so far follows it, so that once the copy reaches the end it is the text as it is
// then, whatever was edited on the way.
class FollowingCopy
{
public:
    bool isActive() const { return m_active; }
    // Starts anew for a text of this length (room for a little more is kept).
    void start(qint64 length);
    void clear();
    // How much of the text's start the copy holds.
    qint64 copied() const { return m_copied; }
    // What the copy holds, in one piece (a copy of it: for checks).
    QByteArray bytes() const;
    bool isComplete(qint64 textLength) const { return m_active && m_copied == textLength; }
    // The next slice of the text: the bytes that follow what the copy holds.
    void append(const char *data, qint64 length);
    // Edits before they happen. Inserted text may be unknown (null): the copy then goes back
    // to where the edit starts and takes the rest from the text again. Edits cost what they
    // change and how far they lie from the one before, not the size of the copy: typing at
    // the start of a large text moves nothing behind it.
    void insert(qint64 position, const char *data, qint64 length);
    void remove(qint64 position, qint64 length);
    // The copy, which is cleared.
    QByteArray take();

private:
    // The copy keeps a gap at the place of the last edit, as an editing component does.
    void moveGap(qint64 position);
    void truncate(qint64 position);

    // The copied bytes before the gap, the gap, then the copied bytes after it.
    QByteArray m_bytes;
    qint64 m_copied = 0;
    qint64 m_gapStart = 0;
    qint64 m_gapLength = 0;
    bool m_active = false;
};

} // namespace velnora
