/*
 * Keeps a document's record of its file and judges from it whether the file has changed, gone
 * missing or been replaced by a link. Reads and writes set the baseline through recordDiskBytes or
 * rememberDiskStamp, both ending in acceptDiskStamp, and diskState later compares the file with
 * it. Questions about the text itself are passed on to the DocumentText given by setText.
 */
#include "document/document.h"

#include "document/documenttext.h"
#include "platform/filenames.h"
#include "platform/filesync.h"
#include "textfile/contenthash.h"
#include "textfile/documentlimit.h"

#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <cmath>

namespace velnora {

Document::Document(QObject *parent)
    : QObject(parent)
    , m_bufferId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_eolMode(TextCodec::platformDefaultEol())
{
}

Document::~Document() = default;

QString Document::tooLargeText(qint64 size)
{
    const double gigabyte = 1e9;
    // Rounded down, so the limit shown is never more than what opens.
    const double limit = std::floor(double(maxDocumentBytes - 1) / gigabyte * 100.0) / 100.0;
    const QLocale locale;
    return tr("Die Datei ist zu groß für den Editor (%1 GB); höchstens %2 GB können geöffnet werden.")
        .arg(locale.toString(double(size) / gigabyte, 'f', 2), locale.toString(limit, 'f', 2));
}

QString Document::displayName() const
{
    // An untitled number of 0, the default, is shown as 1.
    if (m_filePath.isEmpty())
        return tr("Unbenannt %1").arg(qMax(m_untitledNumber, 1));
    return displayFileName(QFileInfo(m_filePath).fileName());
}

// Clears the guess but leaves encodingChosen alone; a caller that wants reloads to keep the
// encoding sets that separately.
void Document::setEncoding(const QString &name, bool bom)
{
    setEncodingRead(name, bom, false);
}

void Document::setEncodingRead(const QString &name, bool bom, bool guessed)
{
    m_encodingName = name;
    m_hasBom = bom;
    m_encodingGuessed = guessed;
}

// The file path must already be the one the bytes belong to, since both the stamp's content and
// the link target are taken from it.
void Document::recordDiskBytes(const DiskStamp &stamp, quint64 hash)
{
    acceptDiskStamp(stamp.withContent(m_filePath, hash));
    rememberLinkTarget();
}

void Document::rememberLinkTarget()
{
    m_diskLinkTarget = symbolicLinkTarget(m_filePath);
}

// With no link recorded and the path now leading to "b", this gives "b". A link that has become a
// plain file gives an empty string, as its present target is empty.
QString Document::linkInPlaceOfFile() const
{
    const QString target = m_filePath.isEmpty() ? QString() : symbolicLinkTarget(m_filePath);
    return target == m_diskLinkTarget ? QString() : target;
}

// Unlike setDiskStamp, this also clears the watcher's signal and the out-of-step mark, so use it
// only when text and file are known to agree.
void Document::acceptDiskStamp(const DiskStamp &stamp)
{
    m_diskStamp = stamp;
    m_diskSignalled = false;
    m_outOfStep = false;
}

void Document::rememberDiskStamp()
{
    if (m_filePath.isEmpty())
        return;
    acceptDiskStamp(DiskStamp::ofFile(m_filePath));
}

DiskState Document::diskState() const
{
    if (m_filePath.isEmpty())
        return DiskState::Unchanged;
    const DiskStamp present = DiskStamp::ofFile(m_filePath);
    // Only a file that is not there has no size.
    if (present.size < 0)
        return DiskState::Missing;
    // Checked before the stamps, because after a failed reload they may match although the tab
    // shows something else.
    if (m_outOfStep)
        return DiskState::Changed;
    // The identity and the hash are passed as functions so that the file need not be read when the
    // stamps alone decide.
    const DiskStamp::Verdict verdict = m_diskStamp.compare(
        present, m_diskSignalled, [this] { return FileSync::changeIdentity(m_filePath); },
        [this] { return ContentHash::ofFile(m_filePath); });
    if (verdict == DiskStamp::Verdict::Changed)
        return DiskState::Changed;
    // Only a clear Same settles the watcher's signal. Any other verdict short of Changed still
    // reports Unchanged but keeps the signal for the next call.
    if (verdict == DiskStamp::Verdict::Same)
        m_diskSignalled = false;
    return DiskState::Unchanged;
}

bool Document::holdsUnsavedText() const
{
    // An untitled tab counts as soon as it holds any text, even if the component calls it
    // unmodified.
    if (m_text->textModified() || (m_filePath.isEmpty() && componentLength() > 0))
        return true;
    // A file deleted or moved away outside leaves its text here alone. A live tab only
    // mirrors a file that may come back (a rotated log), so it keeps no copy of its own.
    return !m_filePath.isEmpty() && !isLive() && !fileStatus(m_filePath).exists;
}

// This and the forwarders after it use m_text directly, so setText must have been called first.
int Document::componentLength() const
{
    return m_text->componentLength();
}

qint64 Document::textLength() const
{
    return m_text->textLength();
}

QByteArray Document::textRange(qsizetype from, qsizetype to) const
{
    return m_text->textRange(from, to);
}

QByteArray Document::utf8Text() const
{
    return m_text->utf8Text();
}

bool Document::showsLongLinesInRows() const
{
    return m_text->showsLongLinesInRows();
}

long Document::rowEndingCutsBefore(long position) const
{
    return m_text->rowEndingCutsBefore(position);
}

QByteArray Document::strippedRange(qsizetype from, qsizetype to) const
{
    return m_text->strippedRange(from, to);
}

} // namespace velnora
