// The session's own files are only ever replaced whole, by the rename that puts the new file
// in place: a crash before it leaves the old file, one after it the new one. A target created
// or truncated earlier would be an empty session.json for a kill during the first snapshot.

#include "session/sessionstore.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace velnora;

namespace {

#ifdef Q_OS_LINUX

// What happened to one name in a folder, in the order it happened.
class FolderEvents
{
public:
    explicit FolderEvents(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_ALL_EVENTS);
    }
    ~FolderEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isWatching() const { return m_fd >= 0 && m_watch >= 0; }

    // The events queued so far for the entry called name; inotify keeps them until read.
    QStringList of(const QString &name)
    {
        QStringList events;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && QFile::decodeName(event->name) == name)
                    events.append(describe(event->mask));
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return events;
    }

private:
    static QString describe(quint32 mask)
    {
        static const QList<QPair<quint32, const char *>> names{
            {IN_CREATE, "created"},      {IN_OPEN, "opened"},
            {IN_MODIFY, "written"},      {IN_ATTRIB, "attributes"},
            {IN_CLOSE_WRITE, "closed"},  {IN_CLOSE_NOWRITE, "closed"},
            {IN_MOVED_TO, "renamed in"}, {IN_MOVED_FROM, "renamed away"},
            {IN_DELETE, "deleted"},      {IN_ACCESS, "read"}};
        QStringList parts;
        for (const auto &[bit, text] : names) {
            if (mask & bit)
                parts.append(QLatin1String(text));
        }
        return parts.join(QLatin1Char('+'));
    }

    int m_fd = -1;
    int m_watch = -1;
};

#endif

} // namespace

class TestSessionReplacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sessionFilesAreOnlyRenamedIntoPlace_data();
    void sessionFilesAreOnlyRenamedIntoPlace();
};

void TestSessionReplacement::sessionFilesAreOnlyRenamedIntoPlace_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("existing");
    QTest::newRow("the first session file") << "session" << false;
    QTest::newRow("a session file replacing the last") << "session" << true;
    QTest::newRow("a buffer written the first time") << "buffer" << false;
    QTest::newRow("a buffer written again") << "buffer" << true;
    QTest::newRow("a journal started afresh") << "journal" << true;
}

void TestSessionReplacement::sessionFilesAreOnlyRenamedIntoPlace()
{
#ifndef Q_OS_LINUX
    QSKIP("watches the folder with inotify");
#else
    QFETCH(QString, file);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sessionDir = dir.filePath(QStringLiteral("session"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SessionData data;
    TabState tab;
    tab.id = id;
    tab.hasBuffer = true;
    data.tabs.append(tab);
    const QByteArray text = QByteArray("unsaved text\n").repeated(100);
    quint32 checksum = 0;
    const auto writeOnce = [&](const QByteArray &bytes) {
        ++data.nextUntitled;
        if (file == QLatin1String("session"))
            return SessionStore::writeSession(sessionDir, data);
        if (file == QLatin1String("buffer"))
            return SessionStore::writeBufferUtf8(sessionDir, id, bytes);
        return SessionStore::writeBufferWithJournal(sessionDir, id, bytes, &checksum);
    };
    const QString target = file == QLatin1String("session")  ? SessionStore::sessionFilePath(sessionDir)
                           : file == QLatin1String("buffer") ? SessionStore::bufferFilePath(sessionDir, id)
                                                             : SessionStore::journalFilePath(sessionDir, id);
    // The folders are there before the watch starts; the file only when the row says so.
    QVERIFY(
        SessionStore::writeBufferUtf8(sessionDir, QUuid::createUuid().toString(QUuid::WithoutBraces), "x"));
    if (existing)
        QVERIFY(writeOnce(text));
    const QByteArray before = existing ? testsupport::readBytes(target) : QByteArray();

    FolderEvents events(QFileInfo(target).absolutePath());
    if (!events.isWatching())
        QSKIP(qPrintable(QStringLiteral("inotify: %1").arg(qt_error_string(errno))));
    QVERIFY(writeOnce(text + "more\n"));
    // One event puts the whole file there: a rename, or the link Qt makes of an unnamed
    // temporary file where no file was. A file made by an open is opened as well.
    const QStringList seen = events.of(QFileInfo(target).fileName());
    QVERIFY2(seen == QStringList{QStringLiteral("renamed in")} ||
                 seen == QStringList{QStringLiteral("created")},
             qPrintable(seen.join(QStringLiteral(", "))));
    QVERIFY(testsupport::readBytes(target) != before);
#endif
}

QTEST_GUILESS_MAIN(TestSessionReplacement)

#include "tst_sessionreplacement.moc"
