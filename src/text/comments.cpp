/*
 * Adds or removes comment markers around text and finds the block comment around a position. Both
 * toggles set the surrounding white space aside, test what remains with isEnclosed, and then
 * either unwrap it or build the marked form. They leave their argument alone and return a new
 * text. A count of 0 comes with an empty text, not with a copy of the input, so the count has to
 * be looked at first.
 */
#include "text/comments.h"

namespace velnora::Comments {

namespace {

qsizetype indentation(QStringView content)
{
    qsizetype i = 0;
    while (i < content.size() && content[i].isSpace())
        ++i;
    return i;
}

// For blank content this and indentation both return the full size. Callers rule that case out
// first, as the length of the core between the two would otherwise be negative.
qsizetype trailingSpace(QStringView content)
{
    qsizetype i = content.size();
    while (i > 0 && content[i - 1].isSpace())
        --i;
    return content.size() - i;
}

bool isEnclosed(QStringView core, QStringView start, QStringView end)
{
    return core.size() >= start.size() + end.size() && core.startsWith(start) && core.endsWith(end);
}

// The core without its markers and the one space beside each, if there is one.
QStringView unwrap(QStringView core, QStringView start, QStringView end)
{
    // Needs a core that passed isEnclosed, or the length could be negative.
    core = core.sliced(start.size(), core.size() - start.size() - end.size());
    if (core.startsWith(u' '))
        core = core.sliced(1);
    if (!end.isEmpty() && core.endsWith(u' '))
        core.chop(1);
    return core;
}

} // namespace

TextTools::Result toggleLineComment(const QString &text, const QString &start, const QString &end)
{
    TextTools::Result result;
    if (start.isEmpty())
        return result;
    const QList<TextTools::LineSpan> lines = TextTools::splitLines(text);
    const QStringView view(text);
    const auto contentOf = [&view](const TextTools::LineSpan &line) {
        return view.sliced(line.start, line.contentEnd - line.start);
    };

    // The first pass only decides: one uncommented line among commented ones makes every non-blank
    // line get a marker, a second one where there already is one.
    bool allCommented = true;
    bool anyLine = false;
    qsizetype column = -1;
    for (const TextTools::LineSpan &line : lines) {
        const QStringView content = contentOf(line);
        const qsizetype indent = indentation(content);
        if (indent == content.size())
            continue;
        anyLine = true;
        // Counted in characters, so a tab is one. As the smallest indentation, it cuts only white
        // space off any non-blank line.
        column = column < 0 ? indent : qMin(column, indent);
        const QStringView core = content.sliced(indent, content.size() - indent - trailingSpace(content));
        allCommented = allCommented && isEnclosed(core, start, end);
    }
    if (!anyLine)
        return result;

    result.text.reserve(text.size() + lines.size() * (start.size() + end.size() + 2));
    for (const TextTools::LineSpan &line : lines) {
        const QStringView content = contentOf(line);
        const QStringView lineBreak = view.sliced(line.contentEnd, line.end - line.contentEnd);
        const qsizetype indent = indentation(content);
        if (indent == content.size()) {
            result.text.append(content);
        } else if (allCommented) {
            // Without an end marker the white space at the end of the line simply stays in the
            // core.
            const qsizetype trailing = end.isEmpty() ? 0 : trailingSpace(content);
            const QStringView core = content.sliced(indent, content.size() - indent - trailing);
            result.text.append(content.first(indent));
            result.text.append(unwrap(core, start, end));
            result.text.append(content.last(trailing));
            ++result.count;
        } else {
            // Lines indented by 2 and 4 with "//" both get the marker at column 2. The second
            // keeps its other 2 spaces behind the marker, so taking the comment out restores it.
            result.text.append(content.first(column));
            result.text.append(start);
            result.text.append(u' ');
            if (end.isEmpty()) {
                result.text.append(content.sliced(column));
            } else {
                const qsizetype trailing = trailingSpace(content);
                result.text.append(content.sliced(column, content.size() - column - trailing));
                result.text.append(u' ');
                result.text.append(end);
                result.text.append(content.last(trailing));
            }
            ++result.count;
        }
        result.text.append(lineBreak);
    }
    return result;
}

TextTools::Result toggleBlockComment(const QString &text, const QString &start, const QString &end)
{
    TextTools::Result result;
    if (start.isEmpty() || end.isEmpty())
        return result;
    const QStringView view(text);
    const qsizetype leading = indentation(view);
    if (leading == view.size())
        return result;
    const qsizetype trailing = trailingSpace(view);
    const QStringView core = view.sliced(leading, view.size() - leading - trailing);
    result.text.reserve(text.size() + start.size() + end.size() + 2);
    result.text.append(view.first(leading));
    if (isEnclosed(core, start, end)) {
        result.text.append(unwrap(core, start, end));
    } else {
        result.text.append(start);
        result.text.append(u' ');
        result.text.append(core);
        result.text.append(u' ');
        result.text.append(end);
    }
    result.text.append(view.last(trailing));
    result.count = 1;
    return result;
}

std::optional<std::pair<qsizetype, qsizetype>> enclosingBlockComment(QByteArrayView text, qsizetype position,
                                                                     QByteArrayView start, QByteArrayView end)
{
    if (start.isEmpty() || end.isEmpty() || position < 0 || position > text.size())
        return std::nullopt;
    // The last start marker that begins at or before position (on the marker counts too).
    const qsizetype searchFrom = qMin(position, text.size() - start.size());
    // The text is shorter than the start marker.
    if (searchFrom < 0)
        return std::nullopt;
    // The cut ends where a marker beginning at searchFrom would end, so that one is still found
    // and no later one is.
    const qsizetype opening = text.first(searchFrom + start.size()).lastIndexOf(start);
    if (opening < 0)
        return std::nullopt;
    const qsizetype closing = text.indexOf(end, opening + start.size());
    if (closing < 0 || closing + end.size() < position)
        return std::nullopt;
    return std::make_pair(opening, closing + end.size());
}

} // namespace velnora::Comments
