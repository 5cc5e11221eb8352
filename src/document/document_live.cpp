#include "document/document.h"
#include "document/documenttext.h"
#include "platform/filenames.h"
#include "textfile/documentlimit.h"

namespace velnora {

bool Document::startLive(QString *errorText)
{
    if (m_filePath.isEmpty()) {
        if (errorText)
            *errorText = tr("Der Live-Modus braucht eine Datei auf dem Datenträger.");
        return false;
    }
    // The reader takes the whole file in; one the editor cannot hold is refused first.
    const FileStatus info = fileStatus(m_filePath);
    if (info.isFile && info.size >= maxDocumentBytes) {
        if (errorText)
            *errorText = tooLargeText(info.size);
        return false;
    }

    auto reader = std::make_unique<TailReader>(m_filePath);
    QString readerError;
    const TailResult result = reader->reload(&readerError);
    if (result.status != TailStatus::Reloaded) {
        if (errorText)
            *errorText = readerError.isEmpty() ? tr("Die Datei ist nicht vorhanden.") : readerError;
        return false;
    }

    m_tailReader = std::move(reader);
    m_encodingName = m_tailReader->encoding();
    m_hasBom = m_tailReader->bom();
    m_text->applyEolMode(m_tailReader->eolFound() ? m_tailReader->eol() : TextCodec::platformDefaultEol());
    m_text->setLiveText(result.text, true);
    setLiveStamp();
    m_missingReported = false;
    Q_EMIT liveTextShown();
    return true;
}

void Document::stopLive()
{
    if (!m_tailReader)
        return;
    setLiveStamp();
    m_tailReader.reset();
    m_text->setReadOnly(false);
}

TailStatus Document::pollLive(qint64 maxBytes, bool *more)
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
        m_encodingName = m_tailReader->encoding();
        m_hasBom = m_tailReader->bom();
        m_text->applyEolMode(m_tailReader->eolFound() ? m_tailReader->eol()
                                                      : TextCodec::platformDefaultEol());
        shown = m_text->setLiveText(result.text, true);
        break;
    case TailStatus::Appended:
        shown = m_text->setLiveText(result.text, false);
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
        m_text->setReadOnly(false);
        m_diskStamp = DiskStamp();
        return TailStatus::Refused;
    }
    setLiveStamp();
    Q_EMIT liveTextShown();
    return result.status;
}

void Document::setLiveStamp()
{
    acceptDiskStamp({.mtimeMs = fileStatus(m_filePath).mtimeMs,
                     .size = m_tailReader ? m_tailReader->knownSize() : m_diskStamp.size});
    // What the tab follows is what the path leads to now.
    m_diskLinkTarget = symbolicLinkTarget(m_filePath);
}

} // namespace velnora
