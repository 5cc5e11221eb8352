#include "text/xmlformat.h"

#include <QXmlStreamReader>

#include <vector>

namespace velnora::XmlFormat {

namespace {

constexpr int indentWidth = 2;

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isAllSpace(QStringView text)
{
    for (QChar c : text) {
        if (!isXmlSpace(c))
            return false;
    }
    return true;
}

enum class Kind {
    Start,
    End,
    // Character data: text with its references, or a CDATA section.
    Text,
    // A declaration, comment, processing instruction or document type declaration.
    Markup,
};

struct Token
{
    Kind kind = Kind::Markup;
    // What the reader skipped before the token (white space, or text it did not report), and
    // the token as written.
    QStringView gap;
    QStringView raw;
    bool cdata = false;
    // For Start: what xml:space asks of the element's content (-1 inherit, 0 default, 1 keep).
    int space = -1;
};

// The reader's tokens with the text each was written as. The reader reports characters and
// elements after expanding entity references and reads ahead by a few characters, so the
// text of a token is found in the input from where the previous one ended; a token that is
// not found there came out of an entity's replacement text.
class RawTokens
{
public:
    explicit RawTokens(const QString &xml)
        : m_xml(xml)
        , m_reader(xml)
    {
        // Prefixes and xmlns attributes are copied as they were written.
        m_reader.setNamespaceProcessing(false);
    }

    // The next token; false at the end, at a fault and at a token not found in the input.
    bool next(Token *token)
    {
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartDocument:
                if (m_reader.documentVersion().isEmpty())
                    continue;
                return markup(token, u"<?xml", u"?>");
            case QXmlStreamReader::DTD:
                return doctype(token);
            case QXmlStreamReader::StartElement:
                return start(token);
            case QXmlStreamReader::EndElement:
                return end(token);
            case QXmlStreamReader::Characters:
                if (m_reader.isCDATA()) {
                    token->cdata = true;
                    return markup(token, u"<![CDATA[", u"]]>", Kind::Text);
                }
                return text(token);
            case QXmlStreamReader::EntityReference:
                return text(token);
            case QXmlStreamReader::Comment:
                return markup(token, u"<!--", u"-->");
            case QXmlStreamReader::ProcessingInstruction:
                return markup(token, QLatin1String("<?") + m_reader.processingInstructionTarget().toString(),
                              u"?>");
            case QXmlStreamReader::EndDocument:
                if (!isAllSpace(QStringView(m_xml).sliced(m_pos)))
                    m_lost = true;
                return false;
            default:
                return false;
            }
        }
        return false;
    }

    // The reader stopped at a fault, or the next token is not where the input has it.
    bool lost() const { return m_lost; }
    QXmlStreamReader &reader() { return m_reader; }

private:
    bool fail()
    {
        m_lost = true;
        return false;
    }

    // Skips white space to where markup starting with opening must be.
    bool startAt(Token *token, QStringView opening, qsizetype *startOut)
    {
        qsizetype at = m_pos;
        while (at < m_xml.size() && isXmlSpace(m_xml.at(at)))
            ++at;
        // A reference to an external entity is reported as nothing at all: it is text of the
        // gap before the next markup.
        if (at < m_xml.size() && m_xml.at(at) != u'<') {
            at = m_xml.indexOf(u'<', at);
            if (at < 0)
                return false;
        }
        if (!QStringView(m_xml).sliced(at).startsWith(opening))
            return false;
        token->gap = QStringView(m_xml).sliced(m_pos, at - m_pos);
        *startOut = at;
        return true;
    }

    bool take(Token *token, qsizetype start, qsizetype end)
    {
        token->raw = QStringView(m_xml).sliced(start, end - start);
        m_pos = end;
        return true;
    }

    bool markup(Token *token, QStringView opening, QStringView closing, Kind kind = Kind::Markup)
    {
        *token = Token{};
        token->kind = kind;
        token->cdata = kind == Kind::Text;
        qsizetype start = 0;
        if (!startAt(token, opening, &start))
            return fail();
        const qsizetype close = m_xml.indexOf(closing, start + opening.size());
        if (close < 0)
            return fail();
        return take(token, start, close + closing.size());
    }

    bool doctype(Token *token)
    {
        *token = Token{};
        qsizetype start = 0;
        if (!startAt(token, u"<!DOCTYPE", &start))
            return fail();
        // The internal subset may hold '>' in declarations, quoted values and comments.
        bool inSubset = false;
        for (qsizetype i = start + 9; i < m_xml.size(); ++i) {
            const QChar c = m_xml.at(i);
            const QStringView rest = QStringView(m_xml).sliced(i);
            if (c == u'"' || c == u'\'') {
                i = m_xml.indexOf(c, i + 1);
                if (i < 0)
                    return fail();
            } else if (inSubset && rest.startsWith(u"<!--")) {
                i = m_xml.indexOf(QLatin1String("-->"), i + 4);
                if (i < 0)
                    return fail();
                i += 2;
            } else if (inSubset && rest.startsWith(u"<?")) {
                i = m_xml.indexOf(QLatin1String("?>"), i + 2);
                if (i < 0)
                    return fail();
                i += 1;
            } else if (c == u'[') {
                inSubset = true;
            } else if (c == u']') {
                inSubset = false;
            } else if (c == u'>' && !inSubset) {
                return take(token, start, i + 1);
            }
        }
        return fail();
    }

    bool start(Token *token)
    {
        *token = Token{};
        token->kind = Kind::Start;
        const QString opening = QLatin1Char('<') + m_reader.qualifiedName().toString();
        qsizetype start = 0;
        if (!startAt(token, opening, &start))
            return fail();
        qsizetype i = start + opening.size();
        if (i >= m_xml.size() || !(isXmlSpace(m_xml.at(i)) || m_xml.at(i) == u'/' || m_xml.at(i) == u'>'))
            return fail();
        for (; i < m_xml.size() && m_xml.at(i) != u'>'; ++i) {
            if (m_xml.at(i) == u'"' || m_xml.at(i) == u'\'') {
                i = m_xml.indexOf(m_xml.at(i), i + 1);
                if (i < 0)
                    return fail();
            }
        }
        if (i >= m_xml.size())
            return fail();
        m_emptyElementOpen = m_xml.at(i - 1) == u'/';
        const QStringView space = m_reader.attributes().value(QLatin1String("xml:space"));
        token->space = space == u"preserve" ? 1 : space == u"default" ? 0 : -1;
        return take(token, start, i + 1);
    }

    bool end(Token *token)
    {
        *token = Token{};
        token->kind = Kind::End;
        // An element written as <x/> ends where it starts.
        if (m_emptyElementOpen) {
            m_emptyElementOpen = false;
            return take(token, m_pos, m_pos);
        }
        qsizetype start = 0;
        if (!startAt(token, QString(QLatin1String("</") + m_reader.qualifiedName().toString()), &start))
            return fail();
        const qsizetype close = m_xml.indexOf(u'>', start);
        if (close < 0)
            return fail();
        return take(token, start, close + 1);
    }

    // Text holds no '<': it runs to the next markup, with every reference in it as written.
    bool text(Token *token)
    {
        *token = Token{};
        token->kind = Kind::Text;
        qsizetype close = m_xml.indexOf(u'<', m_pos);
        if (close < 0)
            close = m_xml.size();
        return take(token, m_pos, close);
    }

    const QString &m_xml;
    QXmlStreamReader m_reader;
    qsizetype m_pos = 0;
    bool m_emptyElementOpen = false;
    bool m_lost = false;
};

// Result::ok stays false when the input does not read to its end.
void fault(RawTokens &tokens, Result *result)
{
    QXmlStreamReader &reader = tokens.reader();
    // A token not found in the input may still be followed by a fault: that one is named.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    if (!reader.hasError()) {
        result->markupInEntity = true;
        return;
    }
    result->line = reader.lineNumber();
    // The reader counts the characters it has read on the line: the column of the one it
    // stopped at.
    result->column = qMax(reader.columnNumber(), qint64(1));
    result->error = reader.errorString();
}

// Which elements, in the order they start, keep their content exactly as written.
bool findKeptElements(const QString &xml, std::vector<bool> *kept, Result *result)
{
    RawTokens tokens(xml);
    std::vector<qsizetype> open;
    std::vector<bool> preserve;
    Token token;
    while (tokens.next(&token)) {
        if (!open.empty() && !isAllSpace(token.gap))
            (*kept)[size_t(open.back())] = true;
        switch (token.kind) {
        case Kind::Start: {
            const bool inherited = !preserve.empty() && preserve.back();
            const bool keep = token.space < 0 ? inherited : token.space == 1;
            open.push_back(qsizetype(kept->size()));
            kept->push_back(keep);
            preserve.push_back(keep);
            break;
        }
        case Kind::End:
            if (!open.empty()) {
                open.pop_back();
                preserve.pop_back();
            }
            break;
        case Kind::Text:
            if (!open.empty() && (token.cdata || !isAllSpace(token.raw)))
                (*kept)[size_t(open.back())] = true;
            break;
        case Kind::Markup:
            break;
        }
    }
    if (tokens.lost() || tokens.reader().hasError()) {
        fault(tokens, result);
        return false;
    }
    return true;
}

class Writer
{
public:
    Writer(const QString &lineBreak, qsizetype limit)
        : m_lineBreak(lineBreak)
        , m_limit(limit)
    {
    }

    bool tooLarge() const { return m_tooLarge; }
    QString take() { return std::move(m_out); }

    void append(QStringView text)
    {
        if (!room(text.size()))
            return;
        m_out.append(text);
    }

    // A new line at this depth; the document's first line needs none.
    void breakLine(qsizetype depth)
    {
        if (m_out.isEmpty())
            return;
        if (!room(m_lineBreak.size() + depth * indentWidth))
            return;
        m_out.append(m_lineBreak);
        m_out.resize(m_out.size() + depth * indentWidth, u' ');
    }

    void finish()
    {
        if (!m_out.isEmpty())
            append(m_lineBreak);
    }

private:
    bool room(qsizetype more)
    {
        if (m_tooLarge || m_out.size() + more > m_limit) {
            m_tooLarge = true;
            return false;
        }
        return true;
    }

    const QString &m_lineBreak;
    qsizetype m_limit;
    QString m_out;
    bool m_tooLarge = false;
};

struct OpenElement
{
    bool kept = false;
    bool hasChildren = false;
};

} // namespace

Result format(const QString &xml, const QString &lineBreak, qsizetype resultLimit)
{
    Result result;
    std::vector<bool> kept;
    if (!findKeptElements(xml, &kept, &result))
        return result;

    RawTokens tokens(xml);
    Writer writer(lineBreak, resultLimit);
    std::vector<OpenElement> open;
    size_t started = 0;
    Token token;
    while (!writer.tooLarge() && tokens.next(&token)) {
        if (!open.empty() && open.back().kept) {
            writer.append(token.gap);
            writer.append(token.raw);
            // Everything inside a kept element is kept, whatever its own content.
            if (token.kind == Kind::Start) {
                ++started;
                open.push_back({true, false});
            } else if (token.kind == Kind::End)
                open.pop_back();
            continue;
        }
        // Text here is white space: an element with other text keeps its content.
        if (!isAllSpace(token.gap))
            writer.append(token.gap);
        switch (token.kind) {
        case Kind::Start:
            writer.breakLine(qsizetype(open.size()));
            writer.append(token.raw);
            if (!open.empty())
                open.back().hasChildren = true;
            open.push_back({kept[started++], false});
            break;
        case Kind::End:
            if (open.back().hasChildren)
                writer.breakLine(qsizetype(open.size()) - 1);
            writer.append(token.raw);
            open.pop_back();
            break;
        case Kind::Text:
            if (!isAllSpace(token.raw))
                writer.append(token.raw);
            break;
        case Kind::Markup:
            writer.breakLine(qsizetype(open.size()));
            writer.append(token.raw);
            if (!open.empty())
                open.back().hasChildren = true;
            break;
        }
    }
    if (writer.tooLarge()) {
        result.tooLarge = true;
        return result;
    }
    writer.finish();
    if (writer.tooLarge()) {
        result.tooLarge = true;
        return result;
    }
    result.ok = true;
    result.text = writer.take();
    return result;
}

} // namespace velnora::XmlFormat
