#include "document/document.h"
#include "document/documentbytes.h"
#include "editor/editor.h"
#include "languages/languages.h"
#include "textfile/contenthash.h"
#include "textfile/regularfile.h"

#include <QFile>

namespace velnora {

namespace {

// The bytes of one character in an encoding of fixed width, 1 for the others.
int unitBytes(const QString &encoding)
{
    if (encoding == TextCodec::Utf16LE || encoding == TextCodec::Utf16BE)
        return 2;
    if (encoding == TextCodec::Utf32LE || encoding == TextCodec::Utf32BE)
        return 4;
    return 1;
}

// The encoding's own BOM at the start of bytes, as its encoder writes it.
bool startsWithBom(const QByteArray &bytes, const QString &encoding)
{
    const QByteArray bom = TextCodec::encode(QString(), encoding, true);
    return !bom.isEmpty() && bytes.startsWith(bom);
}

// UTF-8 is taken as the load takes it: the component holds every byte as it stands, a
// malformed one shown as the byte it is, so an unchanged document saves as the same bytes.
DocumentBytes asUtf8Document(QByteArray bytes, qsizetype skip, bool bom)
{
    DocumentBytes document;
    document.data = std::move(bytes);
    document.offset = skip;
    document.bom = bom;
    document.eol = TextCodec::findLineEnding(document.text()).value_or(TextCodec::platformDefaultEol());
    document.firstLine = firstLineOfUtf8(document.text());
    return document;
}

// Any other encoding is decoded; where the text does not give the bytes back (a byte the
// encoding has no character for, a cut-off last character) the next save would change the
// file, and *unrepresentable says so before it does.
DocumentBytes decodedDocument(QByteArray bytes, qsizetype skip, const QString &encoding, bool bom,
                              bool *unrepresentable)
{
    const QByteArrayView body = QByteArrayView(bytes).sliced(skip);
    TextCodec::Decoded decoded;
    decoded.text = TextCodec::makeStreamDecoder(encoding)->decode(body);
    // A stream decoder keeps an unfinished character for the next piece; at the end of the
    // file it stands for bytes that would otherwise vanish on the next save.
    const bool unfinished = body.size() % unitBytes(encoding) != 0;
    if (unfinished)
        decoded.text.append(QChar::ReplacementCharacter);
    *unrepresentable = unfinished || TextCodec::encode(decoded.text, encoding, false) != body;
    bytes = QByteArray();
    decoded.encoding = encoding;
    decoded.bom = bom;
    const std::optional<LineEnding> eol = TextCodec::findLineEnding(QStringView(decoded.text));
    decoded.eolFound = eol.has_value();
    decoded.eol = eol.value_or(TextCodec::platformDefaultEol());
    return DocumentBytes::fromDecoded(std::move(decoded));
}

} // namespace

bool Editor::reloadWithEncoding(const QString &encoding, bool bom, QString *errorText)
{
    QFile file;
    if (!openForReading(file, m_document->filePath(), errorText))
        return false;
    QByteArray bytes;
    // Half a file taken for the whole would let the next save cut it short.
    if (!RegularFile::readAll(file, readLimitOf(file), &bytes, errorText) || !finishReading(file, errorText))
        return false;
    ContentHash hash;
    hash.add(bytes);

    const qsizetype skip = startsWithBom(bytes, encoding) ? TextCodec::bomLength(encoding) : 0;
    bool unrepresentable = false;
    DocumentBytes document = encoding == TextCodec::Utf8
                                 ? asUtf8Document(std::move(bytes), skip, bom)
                                 : decodedDocument(std::move(bytes), skip, encoding, bom, &unrepresentable);
    if (document.text().size() >= maxDocumentBytes) {
        if (errorText)
            *errorText = tooLargeText(document.text().size());
        return false;
    }
    // Rows or wrapping go on before the text goes in: the first paint without them would lay
    // out the whole line.
    resetLongLineRows();
    const LongLines::CutRule rule = rowRuleFor(document.text(), document.eol, longestLine(document.text()));

    int line = 0;
    int index = 0;
    cursorLineIndex(&line, &index);
    const int firstLine = firstVisibleLine();
    const DocumentIdentity before = identity();

    m_document->setEncoding(encoding, bom);
    applyEolMode(document.eol);
    m_document->setContentLanguage(Languages::forFirstLine(document.firstLine));
    restyleIfLanguageChanged(before.language);

    const bool readOnly = isReadOnly();
    const bool complete = putUtf8Silently(document.text().data(), document.text().size(), true, {},
                                          rule != LongLines::CutRule::None);
    if (readOnly)
        setReadOnly(true);
    if (!complete) {
        abandonLoad(before);
        if (errorText)
            *errorText = tr("Nicht genug Arbeitsspeicher, um die Datei zu öffnen.");
        return false;
    }
    setCutRule(rule);
    m_document->setEncodingChosen(true);
    m_document->recordDiskBytes(DiskStamp::ofFile(m_document->filePath()), hash.value());
    m_document->setHoldsUnrepresentableBytes(unrepresentable);
    m_document->setMissingReported(false);
    setCursorLineIndex(line, index);
    setFirstVisibleLine(firstLine);
    m_document->setSnapshotDirty(true);
    takeFileFormat();
    return true;
}

} // namespace velnora
