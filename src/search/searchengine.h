#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

namespace velnora {

// The matching engine of every search: PCRE2 on the UTF-8 bytes of a document, so that
// positions are the byte positions the editing component uses. Widget-free; one compiled
// pattern may be shared by several threads, each with a matcher of its own.
struct SearchOptions
{
    bool matchCase = false; // off: Unicode case folding
    bool wholeWord = false; // no Unicode word character right before or after a hit
    bool regex = false;     // off: the text is a literal

    bool operator==(const SearchOptions &other) const = default;
};

class SearchPattern
{
public:
    SearchPattern() = default;
    SearchPattern(QByteArrayView pattern, SearchOptions options);

    bool isValid() const { return m_code != nullptr; }
    bool isEmpty() const { return m_empty; }
    // Why the pattern was refused, in the interface language, and the one-based character after
    // which PCRE2 noticed it.
    QString errorText() const { return m_errorText; }
    int errorCharacter() const { return m_errorCharacter; }
    SearchOptions options() const { return m_options; }
    int captureCount() const;
    // The number of a named group, or -1.
    int groupNumber(QByteArrayView name) const;

    struct Code;

private:
    friend class SearchMatcher;
    std::shared_ptr<const Code> m_code;
    SearchOptions m_options;
    QString m_errorText;
    int m_errorCharacter = 0;
    bool m_empty = true;
};

// Finds hits of one pattern; not shared between threads.
class SearchMatcher
{
public:
    enum Result { Found, NotFound, TooCostly };

    explicit SearchMatcher(const SearchPattern &pattern);
    ~SearchMatcher();
    SearchMatcher(const SearchMatcher &) = delete;
    SearchMatcher &operator=(const SearchMatcher &) = delete;

    // The first hit that starts at or after from.
    Result find(QByteArrayView subject, qsizetype from);
    // The hit after the current one, stepping over an empty hit by one character, as
    // replace all steps: the next search starts where the hit ended, one character
    // further when it was empty.
    Result findNext(QByteArrayView subject);
    // The last hit that starts before the position before (at most one past the end), as
    // the hits follow one another when found from the start of a block of the subject.
    Result findBefore(QByteArrayView subject, qsizetype before);

    qsizetype start() const { return m_start; }
    qsizetype end() const { return m_end; }
    // Group n of the current hit, or an empty view when it took no part.
    QByteArrayView group(QByteArrayView subject, int n) const;

private:
    Result run(QByteArrayView subject, qsizetype from);

    std::shared_ptr<const SearchPattern::Code> m_code;
    struct Data;
    std::unique_ptr<Data> m_data;
    qsizetype m_start = -1;
    qsizetype m_end = -1;
};

// The replacement text of a hit. With regular expressions on, $0 $& $1..$9 ${name}
// ${number} \1..\9 insert groups, and \n \t \\ $$ their characters; otherwise the text
// is inserted as it is.
class Replacement
{
public:
    Replacement(QByteArrayView text, bool regex, const SearchPattern &pattern);
    void appendTo(QByteArray *out, QByteArrayView subject, const SearchMatcher &matcher) const;
    QByteArray expand(QByteArrayView subject, const SearchMatcher &matcher) const;

private:
    struct Piece
    {
        QByteArray text;
        int group = -1; // -1: the text
    };
    QList<Piece> m_pieces;
};

namespace SearchText {

// The position after the UTF-8 character that starts at pos (one byte for a malformed one).
qsizetype nextCharacter(QByteArrayView text, qsizetype pos);

struct ReplaceAllResult
{
    SearchMatcher::Result result = SearchMatcher::NotFound; // Found: count > 0
    qsizetype count = 0;
    // The replaced text stands for subject[from, to).
    qsizetype from = 0;
    qsizetype to = 0;
    QByteArray text;
    bool stopped = false;
    // The whole text after the replacement would pass maxResultBytes: nothing is to be
    // changed, and no more than that was built.
    bool tooLarge = false;
};

// Every hit of subject replaced, stepping like SearchMatcher::findNext, inserted text never
// searched again. keepGoing is asked now and then; when it says no, stopped is set and
// nothing is to be changed.
ReplaceAllResult replaceAll(QByteArrayView subject, const SearchPattern &pattern,
                            const Replacement &replacement, const std::function<bool()> &keepGoing = {},
                            qsizetype maxResultBytes = std::numeric_limits<qsizetype>::max());

// What a result line shows of a line: its text trimmed, cut to maxCharacters plus "…".
// Only the start of a long line is decoded.
QString linePreview(QByteArrayView line, int maxCharacters = 200);

// The lines of a document as the editing component counts them (CR, LF and CRLF end a
// line), walked forwards through ascending positions.
class LineCursor
{
public:
    explicit LineCursor(QByteArrayView text)
        : m_text(text)
    {
    }
    // The zero-based line that holds pos; positions must not decrease between calls.
    int lineOf(qsizetype pos);
    QByteArrayView currentLine() const;

private:
    QByteArrayView m_text;
    qsizetype m_lineStart = 0;
    qsizetype m_scanned = 0;
    int m_line = 0;
};

} // namespace SearchText

} // namespace velnora
