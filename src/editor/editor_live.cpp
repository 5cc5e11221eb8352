#include "document/documentbytes.h"
#include "editor/editor.h"
#include "platform/filenames.h"

#include <QDateTime>

namespace velnora {

bool Editor::startLive(QString *errorText)
{
    if (m_document->filePath().isEmpty()) {
        if (errorText)
            *errorText = tr("Der Live-Modus braucht eine Datei auf der Platte.");
        return false;
    }
    // The reader takes the whole file in; one the editor cannot hold is refused first.
    const FileStatus info = fileStatus(m_document->filePath());
    if (info.isFile && info.size >= maxDocumentBytes) {
        if (errorText)
            *errorText = tooLargeText(info.size);
        return false;
    }

    auto reader = std::make_unique<TailReader>(m_document->filePath());
    QString readerError;
    const TailResult result = reader->reload(&readerError);
    if (result.status != TailStatus::Reloaded) {
        if (errorText)
            *errorText = readerError.isEmpty() ? tr("Die Datei ist nicht vorhanden.") : readerError;
        return false;
    }

    m_tailReader = std::move(reader);
    m_document->setEncodingRead(m_tailReader->encoding(), m_tailReader->bom(), m_document->encodingGuessed());
    applyEolMode(m_tailReader->eolFound() ? m_tailReader->eol() : TextCodec::platformDefaultEol());
    setLiveText(result.text, true);
    setLiveStamp();
    m_document->setMissingReported(false);
    if (m_autoScroll)
        scrollToEnd();
    return true;
}

void Editor::stopLive()
{
    if (!m_tailReader)
        return;
    setLiveStamp();
    m_tailReader.reset();
    setReadOnly(false);
}

TailStatus Editor::pollLive(qint64 maxBytes, bool *more)
{
    if (more)
        *more = false;
    if (!m_tailReader)
        return TailStatus::Unchanged;
    const TailResult result = m_tailReader->poll(maxBytes);
    if (more)
        *more = result.more;
    bool shown = true;
    switch (result.status) {
    case TailStatus::Reloaded:
        m_document->setEncodingRead(m_tailReader->encoding(), m_tailReader->bom(),
                                    m_document->encodingGuessed());
        applyEolMode(m_tailReader->eolFound() ? m_tailReader->eol() : TextCodec::platformDefaultEol());
        shown = setLiveText(result.text, true);
        break;
    case TailStatus::Appended:
        shown = setLiveText(result.text, false);
        break;
    case TailStatus::Missing:
    case TailStatus::Unchanged:
    case TailStatus::Refused:
        return result.status;
    }
    if (!shown) {
        // The reader has consumed bytes the document does not hold. Live mode ends, and the
        // stamp can never match, so the tab does not pass for the file: the external check
        // offers to reload it, and a save cannot silently cut the file to what is shown.
        m_tailReader.reset();
        setReadOnly(false);
        m_document->setDiskStamp(DiskStamp());
        return TailStatus::Refused;
    }
    setLiveStamp();
    if (m_autoScroll)
        scrollToEnd();
    return result.status;
}

void Editor::setAutoScroll(bool on)
{
    m_autoScroll = on;
    if (on && isLive())
        scrollToEnd();
}

void Editor::scrollToEnd()
{
    SendScintilla(SCI_DOCUMENTEND);
}

bool Editor::setLiveText(const QString &text, bool replace)
{
    QByteArray bytes = text.toUtf8();
    const qint64 kept = replace ? 0 : componentLength();
    // What is appended continues the last line (its last row when it is cut into rows).
    const long lastLine = SendScintilla(SCI_GETLINECOUNT) - 1;
    const qint64 lastRowStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine));
    const qsizetype lastLineBytes = replace ? 0 : kept - lastRowStart;
    const qsizetype longest = longestLine(QStringView(text), lastLineBytes);
    // Past what the component can hold nothing is put in rather than corrupting the view.
    const bool fits = kept + bytes.size() < maxDocumentBytes;
    if (fits) {
        if (!replace && m_cutRule != LongLines::CutRule::None &&
            LongLines::ruleFor(bytes, m_document->eolMode()) == m_cutRule) {
            const QByteArray lastRow = textRange(lastRowStart, kept);
            const qsizetype column = QString::fromUtf8(lastRow).toUcs4().size();
            bytes = LongLines::cut(bytes, column);
            m_cuts.valid = false;
        } else if (longest > LongLines::viewThreshold || m_cutRule != LongLines::CutRule::None) {
            // The rows are made for the whole text anew.
            if (!replace)
                bytes.prepend(utf8Text());
            replace = true;
            resetLongLineRows();
            LongLines::CutRule rule = LongLines::CutRule::None;
            QByteArray rows =
                displayTextFor(bytes, m_document->eolMode(), longestLine(QByteArrayView(bytes)), &rule);
            if (rule != LongLines::CutRule::None)
                bytes = std::move(rows);
            setCutRule(rule);
        } else if (replace) {
            resetLongLineRows();
        }
        putUtf8Silently(bytes.constData(), bytes.size(), replace);
    }
    setReadOnly(true);
    return fits;
}

void Editor::setLiveStamp()
{
    m_document->acceptDiskStamp(
        {.mtimeMs = fileStatus(m_document->filePath()).mtimeMs,
         .size = m_tailReader ? m_tailReader->knownSize() : m_document->diskStamp().size});
    // What the tab follows is what the path leads to now.
    m_document->rememberLinkTarget();
}

} // namespace velnora
