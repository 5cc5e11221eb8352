// Reading a document from its file and writing it back: detection, streaming large UTF-8
// files straight into the component, the pieces a save encodes, and the disk stamp that tells
// a change by another program from the editor's own write.
#include "document/document.h"
#include "document/documentbytes.h"
#include "editor/editor.h"
#include "editor/editorsupport.h"
#include "languages/languages.h"
#include "platform/filenames.h"
#include "platform/filesync.h"
#include "textfile/besidehash.h"
#include "textfile/contenthash.h"
#include "textfile/legacyencodings.h"
#include "textfile/regularfile.h"
#include "textfile/safewrite.h"
#include "textfile/tailreader.h"

#include <QFile>

#include <cstring>

namespace velnora {

using editorsupport::send;

namespace {

qsizetype s_pieceBytes = 8 << 20;

// The share of the progress bar each step of a load takes, in thousandths, after measurements
// on large logs: putting text into the component costs three to four times as much per byte
// as reading it.
constexpr qint64 progressScale = 1000;
constexpr qint64 readEnd = 200;
constexpr qint64 decodeEnd = 350;

// One step of a load or save: maps its own done and total onto its share of the bar. It
// remembers a stop only where the step could stop; elsewhere it answers "go on" whatever
// the caller's callback says.
class StepProgress
{
public:
    StepProgress(const Editor::Progress &progress, qint64 from, qint64 to, bool stoppable, bool *stopped)
        : m_progress(progress)
        , m_from(from)
        , m_to(to)
        , m_stoppable(stoppable)
        , m_stopped(stopped)
    {
    }

    bool operator()(qint64 done, qint64 total) const
    {
        if (!m_progress)
            return true;
        const double share = total > 0 ? double(qBound(qint64(0), done, total)) / double(total) : 1.0;
        const qint64 at = m_from + qint64(double(m_to - m_from) * share);
        if (m_progress(at, progressScale, m_stoppable) || !m_stoppable)
            return true;
        *m_stopped = true;
        return false;
    }

private:
    const Editor::Progress &m_progress;
    qint64 m_from;
    qint64 m_to;
    bool m_stoppable;
    bool *m_stopped;
};

bool stoppedWork(QString *errorText)
{
    if (errorText)
        errorText->clear();
    return false;
}

} // namespace

qsizetype Editor::pieceBytes()
{
    return s_pieceBytes;
}

void Editor::setPieceBytes(qsizetype bytes)
{
    s_pieceBytes = qMax(bytes, qsizetype(1));
}

Editor::StreamResult Editor::streamUtf8File(QFile &file, const QString &path, qint64 limit,
                                            const std::function<bool(qint64 done, qint64 total)> &progress,
                                            qint64 *consumed, ContentHash *hash)
{
    const qint64 expected = file.size();
    QByteArray buffer;
    qsizetype held = 0;
    bool atEnd = false;
    *consumed = 0;
    const auto readMore = [&](qsizetype want) {
        want = qsizetype(qMin(qint64(want), limit - *consumed));
        if (want <= 0) {
            atEnd = true;
            return true;
        }
        if (buffer.size() < held + want)
            buffer.resize(held + want);
        const qint64 got = file.read(buffer.data() + held, want);
        if (got < 0)
            return false;
        atEnd = got == 0;
        hash->add(QByteArrayView(buffer.constData() + held, got));
        held += got;
        *consumed += got;
        return true;
    };

    // The head settles the format as the whole file would: the BOM, the 4096 bytes UTF-16 is
    // guessed from, and the bytes of the first line.
    const qsizetype headBytes = qMax(s_pieceBytes, qsizetype(8192));
    while (!atEnd && held < headBytes) {
        if (!readMore(headBytes - held))
            return StreamResult::Declined;
    }
    const qsizetype headEnd = atEnd ? held : lastPieceEnd(QByteArrayView(buffer.constData(), held));
    const std::optional<TextCodec::Utf8Layout> layout =
        TextCodec::asUtf8(QByteArray::fromRawData(buffer.constData(), headEnd));
    if (!layout)
        return StreamResult::Declined;
    if (!progress(*consumed, expected))
        return StreamResult::Stopped;

    const DocumentIdentity before = identity();

    qsizetype from = layout->textOffset;
    m_document->setEncoding(TextCodec::Utf8, layout->bom);
    m_document->setContentLanguage(
        Languages::forFirstLine(firstLineOfUtf8(QByteArrayView(buffer.constData(), held).sliced(from))));
    m_document->setFilePath(path);
    restyleIfLanguageChanged(before.language);

    resetLongLineRows();
    // The storage is chosen by the text's own size; the room it leaves beyond the text (a
    // sixteenth) holds the cuts too, since growing the component's buffer later would copy it
    // whole.
    const qint64 textBytes = qMax(qint64(0), expected - from);
    // A minified file shows its long line in the head already: such a text goes in as rows
    // without colours, with no room for style bytes made first.
    LongestLineMeter headLines;
    headLines.add(QByteArrayView(buffer.constData(), held).sliced(from));
    const bool plainRows = textBytes > LongLines::plainTextFrom && m_document->languageOverride().isEmpty() &&
                           headLines.longest() > LongLines::viewThreshold;
    const long eventMask = beginSilentPut(textBytes, true, plainRows);
    setModified(false);
    LongestLineMeter lines;
    LongLines::RuleMeter breaks;
    // Once a line too long to show whole is seen, the rest goes in cut into rows; whether the
    // cuts can stay is known at the end, from all line breaks of the file.
    bool rows = false;
    LongLines::PieceCutter rowCutter;
    std::optional<LineEnding> eol;
    qint64 appended = 0;
    StreamResult result = StreamResult::Loaded;
    for (;;) {
        const QByteArrayView data(buffer.constData(), held);
        const qsizetype end = atEnd ? held : lastPieceEnd(data);
        if (end > from) {
            const QByteArrayView piece = data.sliced(from, end - from);
            if (!TextCodec::isValidUtf8(piece)) {
                result = StreamResult::Declined;
                break;
            }
            // Pieces never end between CR and LF, so the first break is seen whole.
            if (!eol)
                eol = TextCodec::findLineEnding(piece);
            lines.add(piece);
            breaks.add(piece);
            QByteArray cut;
            if (!rows && lines.longest() > LongLines::viewThreshold) {
                // The line that grew too long is taken out and goes in again with its rows.
                rows = true;
                // Rows of a text this large are shown without colours unless a language was
                // chosen, so the style byte the component keeps beside each byte would never
                // be used: a long line found past the head moves the text into a document
                // without them.
                if (textBytes > LongLines::plainTextFrom && m_document->languageOverride().isEmpty() &&
                    storesStyles())
                    moveToDocument(false, qsizetype(textBytes + textBytes / LongLines::rowChars + 16), true);
                const long lastLineStart = send(this, SCI_POSITIONFROMLINE, send(this, SCI_GETLINECOUNT) - 1);
                cut = textRange(lastLineStart, appended);
                send(this, SCI_DELETERANGE, lastLineStart, long(appended - lastLineStart));
                appended = lastLineStart;
                cut.append(piece);
            } else if (rows) {
                cut = piece.toByteArray();
            }
            if (rows)
                cut = rowCutter.add(cut, atEnd && end >= held);
            const QByteArrayView put = rows ? QByteArrayView(cut) : piece;
            if (appended + put.size() >= maxDocumentBytes) {
                result = StreamResult::Declined;
                break;
            }
            SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(put.size()), put.data());
            if (send(this, SCI_GETSTATUS) != SC_STATUS_OK) {
                result = StreamResult::Declined;
                break;
            }
            appended += put.size();
            held -= end;
            memmove(buffer.data(), buffer.constData() + end, size_t(held));
            from = 0;
        } else if (held - from > 4) {
            // More than a character's bytes without a place to end: not UTF-8.
            result = StreamResult::Declined;
            break;
        }
        if (!progress(atEnd ? qMax(*consumed, expected) : *consumed, expected)) {
            result = StreamResult::Stopped;
            break;
        }
        if (atEnd)
            break;
        if (!readMore(s_pieceBytes)) {
            result = StreamResult::Declined;
            break;
        }
    }
    endSilentPut(eventMask);
    if (result == StreamResult::Loaded && componentLength() != appended)
        result = StreamResult::Declined;

    const LineEnding lineEnding = eol.value_or(TextCodec::platformDefaultEol());
    // Cuts that could not be told from the file's own line breaks: the ordinary load wraps.
    const LongLines::CutRule rule = rows ? breaks.rule(lineEnding) : LongLines::CutRule::None;
    if (rows && rule == LongLines::CutRule::None && result == StreamResult::Loaded)
        result = StreamResult::Declined;
    if (result != StreamResult::Loaded) {
        abandonLoad(before);
        return result;
    }
    applyEolMode(lineEnding);
    if (rows)
        setCutRule(rule);
    return result;
}

bool Editor::openForReading(QFile &file, const QString &path, QString *errorText) const
{
    if (!RegularFile::open(file, path, errorText))
        return false;
    if (file.size() >= maxDocumentBytes) {
        if (errorText)
            *errorText = tooLargeText(file.size());
        return false;
    }
    return true;
}

qint64 Editor::readLimitOf(const QFile &file)
{
    // A file still being written is taken with what one live poll would add, not to an end
    // that may never come.
    return qMin(maxDocumentBytes, file.size() + TailReader::maxBytesPerPoll);
}

bool Editor::finishReading(QFile &file, QString *errorText)
{
    // readAll() returns what it got before a read error; taking that for the file would
    // let the next save cut it short.
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    file.close();
    return true;
}

namespace {

// With wrapping on, the component lays out every line whole as the text goes in and again
// when its colours change: a 20 MB line held the window back for many seconds. The text
// goes in unwrapped; wrapping it afterwards lays out the rows on screen first and the rest
// while the window is idle.
class UnwrappedMeanwhile
{
public:
    explicit UnwrappedMeanwhile(QsciScintillaBase *editor)
        : m_editor(editor)
        , m_wrap(editor->SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE))
    {
        if (m_wrap != QsciScintillaBase::SC_WRAP_NONE)
            m_editor->SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE,
                                    long(QsciScintillaBase::SC_WRAP_NONE));
    }
    ~UnwrappedMeanwhile()
    {
        if (m_wrap != QsciScintillaBase::SC_WRAP_NONE)
            m_editor->SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE, m_wrap);
    }
    UnwrappedMeanwhile(const UnwrappedMeanwhile &) = delete;
    UnwrappedMeanwhile &operator=(const UnwrappedMeanwhile &) = delete;

private:
    QsciScintillaBase *m_editor;
    long m_wrap;
};

} // namespace

bool Editor::loadFile(const QString &path, QString *errorText, const Progress &progress)
{
    const UnwrappedMeanwhile unwrapped(this);
    QFile file;
    if (!openForReading(file, path, errorText))
        return false;
    const qint64 readLimit = readLimitOf(file);

    // Putting the new text in can only be stopped when stopping loses nothing.
    const bool wasEmpty = componentLength() == 0 && !isModified();
    bool stopped = false;
    // The share of the bar a load that has to start afresh keeps.
    qint64 base = 0;
    const auto within = [&base](qint64 at) { return base + (progressScale - base) * at / progressScale; };
    QByteArray bytes;
    if (progress && wasEmpty) {
        qint64 consumed = 0;
        const StepProgress streaming(progress, 0, progressScale, true, &stopped);
        const bool readOnly = isReadOnly();
        ContentHash hash;
        const StreamResult streamed = streamUtf8File(file, path, readLimit, streaming, &consumed, &hash);
        setReadOnly(readOnly);
        switch (streamed) {
        case StreamResult::Loaded: {
            m_document->recordDiskBytes(DiskStamp::ofFile(m_document->filePath()), hash.value());
            m_document->setHoldsUnrepresentableBytes(false);
            m_document->setMissingReported(false);
            takeFileFormat();
            return true;
        }
        case StreamResult::Stopped:
            return stoppedWork(errorText);
        case StreamResult::Declined:
            base = file.size() > 0 ? progressScale * qMin(consumed, file.size()) / file.size() : 0;
            file.unsetError();
            if (!file.seek(0)) {
                if (errorText)
                    *errorText = file.errorString();
                return false;
            }
            break;
        }
    }
    if (!progress) {
        if (!RegularFile::readAll(file, readLimit, &bytes, errorText))
            return false;
    } else {
        const StepProgress reading(progress, within(0), within(readEnd), true, &stopped);
        const qint64 expected = file.size();
        bytes = QByteArray(expected, Qt::Uninitialized);
        qint64 done = 0;
        while (done < expected) {
            const qint64 got = file.read(bytes.data() + done, qMin(qint64(s_pieceBytes), expected - done));
            if (got <= 0)
                break;
            done += got;
            if (!reading(done, expected))
                return stoppedWork(errorText);
        }
        bytes.truncate(done);
        // Whatever was added while the file was read belongs to it, as far as the limit goes.
        if (done == expected && file.error() == QFileDevice::NoError) {
            QByteArray added;
            if (!RegularFile::readAll(file, readLimit - done, &added, errorText))
                return false;
            bytes.append(added);
        }
    }
    if (!finishReading(file, errorText))
        return false;
    ContentHash hash;
    hash.add(bytes);

    DocumentBytes document;
    if (!progress) {
        document = DocumentBytes::fromFile(std::move(bytes));
    } else if (!DocumentBytes::fromFileInPieces(
                   std::move(bytes), s_pieceBytes,
                   StepProgress(progress, within(readEnd), within(decodeEnd), true, &stopped), &document)) {
        return stoppedWork(errorText);
    }
    if (document.text().size() >= maxDocumentBytes) {
        if (errorText)
            *errorText = tooLargeText(document.text().size());
        return false;
    }

    // Rows or wrapping go on before the text goes in: the first paint without them would lay
    // out the whole line.
    resetLongLineRows();
    const LongLines::CutRule rule = rowRuleFor(document.text(), document.eol, longestLine(document.text()));

    const DocumentIdentity before = identity();

    m_document->setEncodingRead(document.encoding, document.bom, document.guessed);
    applyEolMode(document.eol);
    m_document->setContentLanguage(Languages::forFirstLine(document.firstLine));
    m_document->setFilePath(path);
    restyleIfLanguageChanged(before.language);

    const bool readOnly = isReadOnly();
    const StepProgress putting(progress, within(decodeEnd), progressScale, wasEmpty, &stopped);
    const bool complete = putUtf8Silently(document.text().data(), document.text().size(), true,
                                          progress ? std::function<bool(qint64, qint64)>(putting) : nullptr,
                                          rule != LongLines::CutRule::None);
    if (readOnly)
        setReadOnly(true);
    if (!complete) {
        // The component ran out of memory or the user stopped.
        abandonLoad(before);
        if (stopped)
            return stoppedWork(errorText);
        if (errorText)
            *errorText = tr("Nicht genug Arbeitsspeicher, um die Datei zu öffnen.");
        return false;
    }
    m_document->setHoldsUnrepresentableBytes(document.unrepresentable);
    document = DocumentBytes();
    setCutRule(rule);

    m_document->recordDiskBytes(DiskStamp::ofFile(m_document->filePath()), hash.value());
    m_document->setMissingReported(false);
    takeFileFormat();
    return true;
}

bool Editor::reloadFromDisk(QString *errorText, const Progress &progress)
{
    int line = 0;
    int index = 0;
    cursorLineIndex(&line, &index);
    const int firstLine = firstVisibleLine();
    const QList<QPair<int, QByteArray>> bookmarks = bookmarkAnchors();
    if (m_document->encodingChosen()) {
        if (!reloadWithEncoding(m_document->encodingName(), m_document->hasBom(), errorText))
            return false;
        restoreBookmarks(bookmarks);
        return true;
    }
    if (!loadFile(m_document->filePath(), errorText, progress))
        return false;

    restoreBookmarks(bookmarks);
    setCursorLineIndex(line, index);
    setFirstVisibleLine(firstLine);
    m_document->setSnapshotDirty(true);
    return true;
}

QByteArray Editor::encodedText() const
{
    // UTF-8 documents are written as the component holds them: no detour through UTF-16
    // and no second full copy.
    if (m_document->encodingName() == TextCodec::Utf8) {
        static const QByteArray utf8Bom("\xEF\xBB\xBF");
        const qsizetype bomLength = m_document->hasBom() ? utf8Bom.size() : 0;
        if (m_cutRule != LongLines::CutRule::None) {
            QByteArray bytes = m_document->hasBom() ? utf8Bom : QByteArray();
            LongLines::appendStripped(&bytes, characters(), m_cutRule, 0, componentLength());
            return bytes;
        }
        QByteArray bytes = textRange(0, componentLength(), bomLength);
        if (bomLength > 0)
            memcpy(bytes.data(), utf8Bom.constData(), size_t(bomLength));
        return bytes;
    }
    return TextCodec::encode(TextCodec::fromUtf8(utf8Text()), m_document->encodingName(),
                             m_document->hasBom());
}

SafeWrite::Source Editor::encodedPieces(const std::function<bool(qint64 done, qint64 total)> &progress) const
{
    const qsizetype length = componentLength();
    const bool utf8 = m_document->encodingName() == TextCodec::Utf8;
    qsizetype from = 0;
    bool started = false;
    // Each call after the first comes once the piece before is written: the time to report.
    return [this, progress, length, utf8, from, started](QByteArray *piece) mutable {
        if (started && !progress(from, length))
            return false;
        const bool first = !started;
        started = true;
        piece->clear();
        if (from >= length && !first)
            return true;
        // The component's buffer is asked for anew each time: the event loop ran meanwhile.
        if (utf8) {
            // The component's own bytes go to the file as they are, not even copied: the
            // writer is done with a piece before the next is asked for, and the text stays
            // as it is while a save runs.
            if (first && m_document->hasBom()) {
                *piece = QByteArray::fromRawData("\xEF\xBB\xBF", 3);
                return true;
            }
            const qsizetype end = qMin(length, from + s_pieceBytes);
            if (m_cutRule == LongLines::CutRule::None) {
                // Asked for by range, the component closes its gap only within the piece, where
                // a pointer to the whole text would move everything behind an edit made near the
                // start.
                const auto *data = reinterpret_cast<const char *>(
                    send(this, SCI_GETRANGEPOINTER, long(from), long(end - from)));
                *piece = QByteArray::fromRawData(data, end - from);
            } else {
                // The rows' cuts are the display's alone: the piece is a copy without them.
                piece->clear();
                LongLines::appendStripped(piece, characters(), m_cutRule, from, end);
            }
            from = end;
        } else {
            const QByteArrayView text = characters();
            // Without a UTF-16 copy of the whole text: the pieces end at line breaks, where
            // decoding starts afresh, so they come out as the whole would.
            // An encoding with a shift state (the ISO-2022 family, HZ) starts each piece in its
            // initial state, which the text there need not be in: it is written in one piece.
            const qsizetype end = LegacyEncodings::isStateful(m_document->encodingName())
                                      ? length
                                      : pieceEndAtLineBreak(text, from, s_pieceBytes);
            *piece = TextCodec::encode(TextCodec::fromUtf8(LongLines::strip(text, m_cutRule, from, end)),
                                       m_document->encodingName(), m_document->hasBom() && first);
            from = end;
        }
        return true;
    };
}

bool Editor::saveToFile(const QString &path, QString *errorText, const Progress &progress,
                        SafeWrite::Links links)
{
    bool stopped = false;
    bool written = false;
    quint64 hash = 0;
    SafeWrite::Outcome outcome;
    if (!progress) {
        const QByteArray bytes = encodedText();
        ContentHash wholeHash;
        wholeHash.add(bytes);
        hash = wholeHash.value();
        written = SafeWrite::writeFile(path, bytes, errorText, &outcome, links);
    } else {
        const StepProgress saving(progress, 0, progressScale, true, &stopped);
        const qint64 sizeHint = m_document->encodingName() == TextCodec::Utf8
                                    ? componentLength() + (m_document->hasBom() ? 3 : 0)
                                    : 0;
        const SafeWrite::Source pieces = encodedPieces(saving);
        // Each piece is hashed while it is written; the next piece may move the component's
        // bytes, so it is asked for only once the hash of the one before is done.
        BesideHash besideHash;
        written = SafeWrite::writeFile(
            path, sizeHint,
            [&pieces, &besideHash](QByteArray *piece) {
                besideHash.wait();
                if (!pieces(piece))
                    return false;
                besideHash.add(*piece);
                return true;
            },
            errorText, &outcome, links);
        hash = besideHash.value();
    }
    if (!written)
        return stopped ? stoppedWork(errorText) : false;

    const QString languageBefore = languageId();
    const bool renamed = path != m_document->filePath();
    m_document->setFilePath(path);
    restyleIfLanguageChanged(languageBefore);
    if (renamed)
        takeFileFormat();
    setModified(false);
    m_document->recordDiskBytes(outcome.stamp, hash);
    m_document->setLastSaveNote(outcome.note);
    m_document->setHoldsUnrepresentableBytes(false);
    m_document->setMissingReported(false);
    return true;
}

QString Editor::firstUnencodableCharacter() const
{
    if (m_document->encodingName() == TextCodec::Utf8)
        return {};
    // Bytes that are no UTF-8 (kept so from a file read as UTF-8) have no character any
    // other encoding could write: they would become U+FFFD.
    if (!TextCodec::isValidUtf8(characters()))
        return QString(QChar::ReplacementCharacter);
    if (m_document->encodingName().startsWith(QLatin1String("UTF-")))
        return {};
    // Piece by piece: the answer is usually found early, and a large document is never held
    // as UTF-16 in full.
    const qsizetype length = componentLength();
    for (qsizetype from = 0; from < length;) {
        const QByteArrayView text = characters();
        const qsizetype end = pieceEndAtLineBreak(text, from, s_pieceBytes);
        const QString character = TextCodec::firstUnencodable(
            TextCodec::fromUtf8(text.sliced(from, end - from)), m_document->encodingName());
        if (!character.isEmpty())
            return character;
        from = end;
    }
    return {};
}

} // namespace velnora
