#pragma once

#include "search/searchengine.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

namespace velnora {

// Which lines of a text pass a set of patterns: a line passes when it matches at least one
// "show" pattern (or there is none) and no "hide" pattern. Widget-free and cheap to copy, so
// a view over a file of any size can run it on worker threads, one LineFilter per thread.
class LineFilter
{
public:
    enum class Mode { Show, Hide };

    struct Entry
    {
        QString pattern;
        SearchOptions options;
        Mode mode = Mode::Show;

        bool operator==(const Entry &other) const = default;
    };

    LineFilter() = default;
    // Entries with an empty pattern are left out; errorText() names the first that does not
    // compile, which is left out too.
    explicit LineFilter(const QList<Entry> &entries);

    bool isEmpty() const { return m_show.isEmpty() && m_hide.isEmpty(); }
    QString errorText() const { return m_errorText; }

    // line is one line without its line end.
    bool passes(QByteArrayView line) const;

    // The zero-based numbers of the passing lines of text, numbered from firstLine; text holds
    // whole lines, the last one maybe without a line end.
    QList<qsizetype> passingLines(QByteArrayView text, qsizetype firstLine = 0) const;

    // A passing line of a scanned text: its zero-based number there and the offset of its start.
    struct Passing
    {
        qsizetype line = 0;
        qsizetype offset = 0;
    };
    // Lines end as in the log view and the editor: at LF, at CR LF (once) and at a lone CR.

    // The passing lines of text (whole lines, the last one maybe without its break) in
    // order, appended to passing; returns the number of lines text holds. Literal patterns
    // are looked for over the whole text, not line by line, and lines are counted between
    // hits a word at a time, so a rare word is found at close to the speed of reading.
    qsizetype scan(QByteArrayView text, std::vector<Passing> *passing) const;

    // The line ends in text, counted sixteen bytes at a time; a CR at the very end is one.
    static qsizetype countLineEnds(QByteArrayView text);
    // The start of the line after the one holding from, or -1 when text does not finish that
    // line: it holds no break, or ends in a CR that textEndsThere does not say is lone.
    static qsizetype nextLineStart(QByteArrayView text, qsizetype from, bool textEndsThere);

private:
    static qsizetype countEnds(QByteArrayView text, bool crs);

    QList<SearchPattern> m_show;
    QList<SearchPattern> m_hide;
    // The bytes of each pattern above that matches them exactly (a literal matching case, not
    // a whole word), or an empty array.
    QList<QByteArray> m_showBytes;
    QList<QByteArray> m_hideBytes;
    QString m_errorText;
    // Every pattern is a literal without a line break: a hit never spans lines and sees at
    // its ends what it would see within its line.
    bool m_literal = true;
};

} // namespace velnora
