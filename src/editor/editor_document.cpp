// What the editor still answers for the document it shows, for callers that have not moved
// to asking the document itself.
#include "document/document.h"
#include "editor/editor.h"

namespace velnora {

// Forwards calls to the document behind m_document and caches nothing here, so a value set through
// the editor is read back from the document. Loading and saving set much of the same state on
// m_document directly, without passing through these setters. m_document is used unchecked, so it
// must be set before a call that goes through it.
QString Editor::bufferId() const
{
    return m_document->bufferId();
}

void Editor::setBufferId(const QString &id)
{
    m_document->setBufferId(id);
}

QString Editor::filePath() const
{
    return m_document->filePath();
}

int Editor::untitledNumber() const
{
    return m_document->untitledNumber();
}

void Editor::setUntitledNumber(int number)
{
    m_document->setUntitledNumber(number);
}

QString Editor::encodingName() const
{
    return m_document->encodingName();
}

// Decides whether a save puts the BOM before the text; for UTF-8 that is 3 extra bytes.
bool Editor::hasBom() const
{
    return m_document->hasBom();
}

LineEnding Editor::eolMode() const
{
    return m_document->eolMode();
}

// When this is not empty, streamUtf8File() keeps style bytes even for a very large text with long
// lines.
QString Editor::languageOverride() const
{
    return m_document->languageOverride();
}

QString Editor::contentLanguage() const
{
    return m_document->contentLanguage();
}

const DiskStamp &Editor::diskStamp() const
{
    return m_document->diskStamp();
}

// Passes a stamp alone, while loads and saves use recordDiskBytes(), which takes the content's
// hash with it.
void Editor::setDiskStamp(const DiskStamp &stamp)
{
    m_document->setDiskStamp(stamp);
}

bool Editor::snapshotDirty() const
{
    return m_document->snapshotDirty();
}

void Editor::setSnapshotDirty(bool dirty)
{
    m_document->setSnapshotDirty(dirty);
}

QString Editor::displayName() const
{
    return m_document->displayName();
}

bool Editor::encodingChosen() const
{
    return m_document->encodingChosen();
}

bool Editor::encodingGuessed() const
{
    return m_document->encodingGuessed();
}

// While this is true, reloadFromDisk() decodes with the current encoding and BOM setting instead
// of detecting them again.
void Editor::setEncodingChosen(bool chosen)
{
    m_document->setEncodingChosen(chosen);
}

// Set when decoded text does not encode back to the bytes read; a successful save clears it.
bool Editor::holdsUnrepresentableBytes() const
{
    return m_document->holdsUnrepresentableBytes();
}

DiskState Editor::diskState() const
{
    return m_document->diskState();
}

const WordIndex &Editor::words() const
{
    return m_document->words();
}

bool Editor::wordsIndexed() const
{
    return m_document->wordsIndexed();
}

bool Editor::indexMoreWords(const QDeadlineTimer &deadline)
{
    return m_document->indexMoreWords(deadline);
}

const ChangeSpan &Editor::changeSpan() const
{
    return m_document->changeSpan();
}

TextChange Editor::takeChange()
{
    return m_document->takeChange();
}

bool Editor::copyWholeText(const QDeadlineTimer &deadline)
{
    return m_document->copyWholeText(deadline);
}

void Editor::dropWholeCopy()
{
    m_document->dropWholeCopy();
}

void Editor::forgetChanges()
{
    m_document->forgetChanges();
}

bool Editor::holdsUnsavedText() const
{
    return m_document->holdsUnsavedText();
}

bool Editor::startLive(QString *errorText)
{
    return m_document->startLive(errorText);
}

void Editor::stopLive()
{
    m_document->stopLive();
}

bool Editor::isLive() const
{
    return m_document->isLive();
}

QString Editor::tooLargeText(qint64 size) const
{
    // Needs no document instance: size may be the file's before reading or the text's after
    // decoding.
    return Document::tooLargeText(size);
}

QByteArray Editor::takeWholeText(std::function<void(QByteArray &)> *finish)
{
    return m_document->takeWholeText(finish);
}

TailStatus Editor::pollLive()
{
    return m_document->pollLive();
}

TailStatus Editor::pollLive(qint64 maxBytes, bool *more)
{
    return m_document->pollLive(maxBytes, more);
}

} // namespace velnora
