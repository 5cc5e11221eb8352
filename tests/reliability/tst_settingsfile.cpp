// settings.ini and exported colour profiles must survive a nearly full disk: Qt 6.4's INI
// writer then renames an empty file over the old one and reports success. The program's
// settings format writes the same INI text but fails such a sync and leaves the old file.

#include "look/colorprofile.h"
#include "mainwindow/mainwindow.h"
#include "smalldisk.h"
#include "testfiles.h"
#include "textfile/settingsfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::readBytes;

namespace {

// The keys as the file on disk holds them. QSettings keeps what it last read or wrote for a
// path cached in the process and trusts it while the file's size and time are unchanged, so
// the file is read through a copy under a name no QSettings has seen.
QSettings::SettingsMap onDisk(const QString &path)
{
    static int copies = 0;
    const QString copy = QDir::tempPath() + QStringLiteral("/velnora-settings-copy-%1.ini").arg(++copies);
    QFile::remove(copy);
    QFile::copy(path, copy);
    QSettings::SettingsMap map;
    const QSettings settings(copy, QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        map.insert(key, settings.value(key));
    QFile::remove(copy);
    return map;
}

// Enough keys that the file needs more than the few kilobytes left on the disk.
void addManyKeys(QSettings &settings, const QString &group, int count)
{
    for (int i = 0; i < count; ++i)
        settings.setValue(QStringLiteral("%1/key%2").arg(group).arg(i),
                          QString(100, u'v') + QString::number(i));
}

} // namespace

class SettingsFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void isTheIniThatQtReadsAndWrites_data();
    void isTheIniThatQtReadsAndWrites();
    void nearlyFullDiskFailsTheSyncAndKeepsTheFile();
    void closingTheWindowOnANearlyFullDiskKeepsSettingsIni();
    void exportedProfileOnANearlyFullDiskKeepsTheOldFile();
    void unreadableFileIsNeverWrittenOver();

private:
    bool mountDisk(int sizeKiB);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testsupport::SmallDisk> m_disk;
};

void SettingsFileTest::init()
{
    m_disk.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

bool SettingsFileTest::mountDisk(int sizeKiB)
{
    m_disk = std::make_unique<testsupport::SmallDisk>();
    QString reason;
    if (!m_disk->mount(m_dir->filePath(QStringLiteral("disk")), sizeKiB, &reason)) {
        qInfo("%s", qPrintable(reason));
        return false;
    }
    return true;
}

void SettingsFileTest::isTheIniThatQtReadsAndWrites_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("a flag") << "view/dark" << QVariant(false);
    QTest::newRow("a number") << "editor/fontSize" << QVariant(14);
    QTest::newRow("text with separators, quotes and umlauts")
        << "editor/fontFamily" << QVariant(QStringLiteral("a=b; c, \"d\" \\ äöü →"));
    QTest::newRow("a list of paths") << "files/recent"
                                     << QVariant(QStringList{QStringLiteral("/tmp/a b.txt"),
                                                             QStringLiteral("C:\\x,y")});
    QTest::newRow("binary window geometry")
        << "window/geometry" << QVariant(QByteArray("\x01\x00\xff\n=", 5));
    QTest::newRow("a key outside any group") << "topLevel" << QVariant(QStringLiteral("value"));
}

void SettingsFileTest::isTheIniThatQtReadsAndWrites()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const QString ours = m_dir->filePath(QStringLiteral("ours.ini"));
    const QString qts = m_dir->filePath(QStringLiteral("qts.ini"));
    {
        QSettings settings(ours, SettingsFile::format());
        settings.setAtomicSyncRequired(true);
        settings.setValue(key, value);
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    {
        QSettings settings(qts, QSettings::IniFormat);
        settings.setValue(key, value);
    }
    QCOMPARE(readBytes(ours), readBytes(qts));
    QCOMPARE(QSettings(ours, QSettings::IniFormat).value(key), value);
    QCOMPARE(QSettings(qts, SettingsFile::format()).value(key), value);
}

void SettingsFileTest::nearlyFullDiskFailsTheSyncAndKeepsTheFile()
{
    if (!mountDisk(256))
        QSKIP("no small disk");
    const QString path = m_disk->filePath(QStringLiteral("settings.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        addManyKeys(settings, QStringLiteral("old"), 20);
    }
    const QByteArray original = readBytes(path);
    QVERIFY(original.size() > 2000);
    QVERIFY(m_disk->fill(4096));

    QSettings settings(path, SettingsFile::format());
    settings.setAtomicSyncRequired(true);
    QCOMPARE(settings.allKeys().size(), 20);
    addManyKeys(settings, QStringLiteral("new"), 60);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::AccessError);
    QCOMPARE(readBytes(path), original);
    QCOMPARE(QDir(m_disk->folder()).entryList(QDir::Files).size(), 1);
    // The changes wait in memory for the next sync.
    QCOMPARE(settings.value(QStringLiteral("new/key59")).toString(),
             QString(100, u'v') + QStringLiteral("59"));

    // The status stays AccessError for this object; the file tells whether the retry worked.
    m_disk->release();
    settings.sync();
    const QSettings::SettingsMap written = onDisk(path);
    QCOMPARE(written.size(), 80);
    QCOMPARE(written.value(QStringLiteral("old/key0")).toString(), QString(100, u'v') + QStringLiteral("0"));
}

void SettingsFileTest::closingTheWindowOnANearlyFullDiskKeepsSettingsIni()
{
    if (!mountDisk(512))
        QSKIP("no small disk");
    const QString dataDir = m_disk->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(dataDir));
    const QString path = dataDir + QStringLiteral("/settings.ini");
    QStringList recent;
    for (int i = 0; i < 30; ++i)
        recent.append(QStringLiteral("/home/user/projects/some/rather/long/folder/name/file-%1.txt").arg(i));
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("files/recent"), recent);
        settings.setValue(QStringLiteral("files/recentCount"), 30);
        settings.setValue(QStringLiteral("editor/fontSize"), 12);
        addManyKeys(settings, QStringLiteral("extra"), 40);
    }
    QVERIFY(QFileInfo(path).size() > 5000);

    {
        MainWindow window(dataDir);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(m_disk->fill(4096));
        AppSettings changed = window.appSettings();
        changed.fontSize = 16;
        window.adoptSettings(changed);
        QCoreApplication::processEvents();
        window.close();
    }

    const QSettings::SettingsMap kept = onDisk(path);
    QCOMPARE(kept.value(QStringLiteral("files/recent")).toStringList(), recent);
    QCOMPARE(kept.value(QStringLiteral("editor/fontSize")).toInt(), 12);
    QCOMPARE(kept.value(QStringLiteral("extra/key39")).toString(), QString(100, u'v') + QStringLiteral("39"));

    // With room again the same close writes the change.
    m_disk->release();
    {
        MainWindow window(dataDir);
        AppSettings changed = window.appSettings();
        changed.fontSize = 16;
        window.adoptSettings(changed);
        window.close();
    }
    QCOMPARE(onDisk(path).value(QStringLiteral("editor/fontSize")).toInt(), 16);
}

void SettingsFileTest::exportedProfileOnANearlyFullDiskKeepsTheOldFile()
{
    if (!mountDisk(256))
        QSKIP("no small disk");
    const QString path = m_disk->filePath(QStringLiteral("profile.ini"));
    QVERIFY(ColorProfile::darkTemplate().exportFile(path));
    // Padding, so the new file needs more than the space that is left.
    {
        QSettings settings(path, QSettings::IniFormat);
        addManyKeys(settings, QStringLiteral("notes"), 40);
    }
    const QByteArray original = readBytes(path);
    QVERIFY(m_disk->fill(4096));

    ColorProfile light = ColorProfile::lightTemplate();
    QVERIFY(!light.exportFile(path));
    QCOMPARE(readBytes(path), original);

    m_disk->release();
    QVERIFY(light.exportFile(path));
    ColorProfile imported;
    QVERIFY(imported.importFile(path));
    QCOMPARE(imported.colors, light.colors);
}

void SettingsFileTest::unreadableFileIsNeverWrittenOver()
{
    // The file is read through a copy in the temporary folder; a full temporary folder
    // leaves it unread, and the settings in memory then lack its keys.
    if (!mountDisk(64))
        QSKIP("no small disk");
    // Written as plain bytes: QSettings would keep the keys it wrote cached for the path and
    // not read the file again.
    const QString path = m_dir->filePath(QStringLiteral("settings.ini"));
    const QString source = m_dir->filePath(QStringLiteral("source.ini"));
    {
        QSettings settings(source, QSettings::IniFormat);
        addManyKeys(settings, QStringLiteral("old"), 20);
    }
    const QByteArray original = readBytes(source);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(original), original.size());
    }
    QVERIFY(m_disk->fill(0));

    const QByteArray temporaryBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_disk->folder()));
    {
        QSettings settings(path, SettingsFile::format());
        settings.setAtomicSyncRequired(true);
        QVERIFY(settings.allKeys().isEmpty());
        settings.setValue(QStringLiteral("view/dark"), false);
        settings.sync();
        QVERIFY(settings.status() != QSettings::NoError);
    }
    if (temporaryBefore.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporaryBefore);
    QCOMPARE(readBytes(path), original);
}

QTEST_MAIN(SettingsFileTest)

#include "tst_settingsfile.moc"
