#pragma once

#include "search/searchengine.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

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

private:
    QList<SearchPattern> m_show;
    QList<SearchPattern> m_hide;
    QString m_errorText;
};

} // namespace velnora
