// session.json is read back from whatever a crash, a disk fault or a person left there.
// Reading never fails hard, and no tab id it accepts can lead a buffer path out of the
// buffer folder.

#include "fuzzsupport.h"
#include "session/sessionstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace velnora;

namespace {

QTemporaryDir *folder()
{
    static QTemporaryDir *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velnora-fuzz-XXXXXX"));
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sessionDir = folder()->filePath(QStringLiteral("session"));
    QDir().mkpath(SessionStore::buffersDirPath(sessionDir));
    {
        QFile file(SessionStore::sessionFilePath(sessionDir));
        FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    bool ok = false;
    const SessionData session = SessionStore::readSession(sessionDir, &ok);
    if (!ok)
        FUZZ_EXPECT(session == SessionData(), QStringLiteral("a refused session must give the defaults"));
    FUZZ_EXPECT(session.nextUntitled >= 1, QString::number(session.nextUntitled));

    const QString buffers = QFileInfo(SessionStore::buffersDirPath(sessionDir)).absoluteFilePath() + u'/';
    for (const TabState &tab : session.tabs) {
        FUZZ_EXPECT(SessionStore::isValidTabId(tab.id), tab.id);
        const QString path = SessionStore::bufferFilePath(sessionDir, tab.id);
        FUZZ_EXPECT(!path.isEmpty(), tab.id);
        const QString absolute = QFileInfo(path).absoluteFilePath();
        FUZZ_EXPECT(absolute.startsWith(buffers) && QDir::cleanPath(absolute) == absolute &&
                        !absolute.sliced(buffers.size()).contains(u'/'),
                    path);
        FUZZ_EXPECT(absolute.sliced(buffers.size()) == tab.id + QStringLiteral(".txt"), path);
        QString text;
        SessionStore::readBuffer(sessionDir, tab.id, &text);
    }

    // What was accepted is written back and read again unchanged.
    if (ok) {
        const QByteArray json = SessionStore::sessionToJson(session);
        QFile file(SessionStore::sessionFilePath(sessionDir));
        FUZZ_EXPECT(file.open(QIODevice::WriteOnly | QIODevice::Truncate), file.errorString());
        file.write(json);
        file.close();
        bool again = false;
        FUZZ_EXPECT(SessionStore::readSession(sessionDir, &again) == session && again,
                    QString::fromUtf8(json.left(400)));
    }
    return 0;
}
