#pragma once

#include "textfile/textcodec.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>

namespace velnora {

// One tab as the session file stores it; the field names are the JSON keys.
struct TabState
{
    QString id;
    QString path; // empty for an untitled tab
    int untitledNo = 0;
    bool modified = false;
    bool hasBuffer = false;
    QString encoding = TextCodec::Utf8;
    bool bom = false;
    // Read in the encoding above on the user's word rather than the one detected.
    bool encodingChosen = false;
    int eol = EolCrLf; // not clamped when read; the restore clamps it
    QString language;  // empty: automatic
    int line = 0;
    int index = 0;
    int firstLine = 0;
    qint64 mtime = 0; // milliseconds since the epoch, 0 if none
    bool live = false;
    bool autoScroll = true;
    // Lines (0-based) with a bookmark; written only when there are any, so that a tab
    // without bookmarks is stored as before.
    QList<int> bookmarks;
    // The indentation chosen for the tab ("t8", "s4"), empty when it follows the file; written
    // only when set.
    QString indentation;
    // The dictionary chosen for the tab ("de_DE", "off"), empty when it follows the interface
    // language; written only when set.
    QString spelling;
    // A log tab: shown from the file, never loaded, so it has no buffer. Written only for log
    // tabs; a build that does not know the keys opens the path as an ordinary tab.
    bool logView = false;
    qint64 logOffset = 0; // the caret's byte offset
    // The patterns of the tab's filter while its bar is open, as the filter writes them;
    // written only when there are any.
    QJsonArray filters;

    bool operator==(const TabState &other) const = default;
};

// The session file in memory.
struct SessionData
{
    int active = 0;
    int nextUntitled = 1;
    QList<TabState> tabs;

    bool operator==(const SessionData &other) const = default;
};

// Storage of the session: session.json and one UTF-8 buffer file per tab whose text must
// come from the session. Stateless functions over a session directory; they never show
// anything, every failure is a false result (or defaults with ok = false).
//
// Writers keep a crash harmless by their order: buffers first, then the session file,
// stale buffers last. Each file is replaced whole by a rename, so at every moment the file
// a session names is either its previous or its new complete content.
namespace SessionStore {

// Far beyond the session file of thousands of tabs; a larger one is not read.
constexpr qint64 maxSessionFileBytes = 64 * 1024 * 1024;

QString sessionFilePath(const QString &sessionDir);
QString buffersDirPath(const QString &sessionDir);
// Empty for an id that fails isValidTabId, so no path is ever built from such a text.
QString bufferFilePath(const QString &sessionDir, const QString &id);
// The journal of edits made to a buffer since it was last written whole (see BufferJournal).
QString journalFilePath(const QString &sessionDir, const QString &id);

// A UUID in its 36-character form without braces, as QUuid::WithoutBraces writes it.
bool isValidTabId(const QString &id);

// Replaces the file by exactly these bytes or leaves it untouched (checked and synced).
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

// ok is true only for a readable JSON object of version 1 (of at most maxSessionFileBytes);
// otherwise the defaults come back.
SessionData readSession(const QString &sessionDir, bool *ok = nullptr);
QByteArray sessionToJson(const SessionData &data);
bool writeSession(const QString &sessionDir, const SessionData &data, QString *errorText = nullptr);

bool writeBuffer(const QString &sessionDir, const QString &id, const QString &text,
                 QString *errorText = nullptr);
// The same for a text that is already UTF-8 (the editing component's own bytes), which
// spares a round trip through QString for large documents.
bool writeBufferUtf8(const QString &sessionDir, const QString &id, const QByteArray &utf8,
                     QString *errorText = nullptr);
// Writes the buffer whole and then starts its journal afresh; baseChecksum gets what the
// journal's records are bound to. A buffer written without a journal drops an older one.
bool writeBufferWithJournal(const QString &sessionDir, const QString &id, const QByteArray &utf8,
                            quint32 *baseChecksum, QString *errorText = nullptr);
// Appends one record to the buffer's journal and syncs it to the disk.
bool appendToJournal(const QString &sessionDir, const QString &id, const QByteArray &record,
                     QString *errorText = nullptr);
// The buffer's text with its journal replayed up to the last intact record. A leading
// U+FEFF is part of the text and stays; invalid UTF-8 becomes U+FFFD. A buffer, journal or
// text of maxDocumentBytes or more is never a text the session held: it is not read, the
// result is false and tooLarge says why.
bool readBuffer(const QString &sessionDir, const QString &id, QString *text = nullptr,
                bool *tooLarge = nullptr);
bool readBufferUtf8(const QString &sessionDir, const QString &id, QByteArray *utf8, bool *tooLarge = nullptr);
bool bufferExists(const QString &sessionDir, const QString &id);
// The buffer's journal holds at least one record.
bool journalHasRecords(const QString &sessionDir, const QString &id);
// Deletes every "<id>.txt" and "<id>.journal" of the buffer folder whose id is not kept;
// other files and folders stay.
// Returns the ids of keep whose buffer file is there after it.
QSet<QString> removeStaleBuffers(const QString &sessionDir, const QSet<QString> &keep);

} // namespace SessionStore

} // namespace velnora
