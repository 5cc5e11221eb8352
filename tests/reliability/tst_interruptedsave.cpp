// A save that has to write a file in place (it has a second name) and is killed halfway leaves
// the file, under both names, cut. The next start must say so, name the file and the copy of
// its old bytes, and on the user's word put them back byte for byte; a file that is whole
// again needs no word, and a save still running in another window is none of its business.
// The save runs in a helper run of this test executable, which kills itself in the middle.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionstore.h"
#include "testfiles.h"
#include "testsupport.h"
#include "textfile/safewrite.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#ifndef Q_OS_WIN
#include <csignal>
#include <cstdio>
#include <unistd.h>
#endif

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

const char helperSwitch[] = "--save-helper";
constexpr int pieceCount = 16;
constexpr qsizetype pieceBytes = 64 * 1024;

QByteArray newContent()
{
    return QByteArray(pieceCount * pieceBytes, 'n');
}

// Saves the new content to path piece by piece; before piece number stopAt it kills itself,
// or, with "wait", says so on stdout and waits for a line on stdin.
int runSaveHelper(const QString &backups, const QString &path, int stopAt, const QByteArray &mode)
{
#ifndef Q_OS_WIN
    SafeWrite::setBackupFolder(backups);
    const QByteArray piece(pieceBytes, 'n');
    int given = 0;
    const SafeWrite::Source source = [&](QByteArray *next) {
        if (given == stopAt) {
            if (mode == "kill")
                ::raise(SIGKILL);
            fputs("writing\n", stdout);
            fflush(stdout);
            char line[8];
            if (!fgets(line, sizeof line, stdin))
                return false;
        }
        *next = given < pieceCount ? piece : QByteArray();
        ++given;
        return true;
    };
    QString error;
    if (SafeWrite::writeFile(path, source, &error))
        return 0;
    fputs(qPrintable(error), stderr);
#endif
    return 1;
}

QStringList backupEntries(const QString &backups)
{
    return QDir(backups).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestInterruptedSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init();

    void aKilledSaveIsOfferedBack_data();
    void aKilledSaveIsOfferedBack();
    void aSaveUnderWayInAnotherWindowIsLeftAlone();

private:
    bool startHelper(QProcess &helper, int stopAt, const char *mode);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dataDir;
    QString m_backups;
    QString m_path;
    QString m_otherName;
    QByteArray m_original;
};

void TestInterruptedSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dataDir = m_dir->filePath(QStringLiteral("data"));
    m_backups = m_dataDir + QStringLiteral("/backups");
    const QString folder = m_dir->filePath(QStringLiteral("files"));
    QVERIFY(QDir().mkpath(folder));
    m_path = folder + QStringLiteral("/document.txt");
    m_otherName = folder + QStringLiteral("/other-name.txt");
    m_original = QByteArray("original line that must come back\n").repeated(20000);
    QVERIFY(writeBytes(m_path, m_original));
    // A second name makes the save write the file in place.
#ifndef Q_OS_WIN
    QCOMPARE(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(m_otherName).constData()), 0);
#endif
}

bool TestInterruptedSave::startHelper(QProcess &helper, int stopAt, const char *mode)
{
    helper.start(QCoreApplication::applicationFilePath(), {QLatin1String(helperSwitch), m_backups, m_path,
                                                           QString::number(stopAt), QLatin1String(mode)});
    return helper.waitForStarted();
}

void TestInterruptedSave::aKilledSaveIsOfferedBack_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<QString>("answer"); // the mnemonic typed into the prompt; empty: no prompt
    QTest::addColumn<QString>("since");  // what happened to the leftovers before the start
    QTest::newRow("killed after the file was cut, before its first new byte") << 0 << "z"
                                                                              << "";
    QTest::newRow("killed halfway through the new bytes") << 3 << "z"
                                                          << "";
    QTest::newRow("killed halfway, the file kept as the kill left it") << 3 << "l"
                                                                       << "";
    QTest::newRow("killed halfway, the old bytes put back by hand since") << 3 << ""
                                                                          << "put back";
    // What a kill while the copy is made leaves: the file untouched, the copy cut short and no
    // origin yet.
    QTest::newRow("killed while the copy of the old bytes was made") << 3 << ""
                                                                     << "copy cut short";
}

void TestInterruptedSave::aKilledSaveIsOfferedBack()
{
#ifdef Q_OS_WIN
    QSKIP("hard links and SIGKILL");
#else
    QFETCH(int, stopAt);
    QFETCH(QString, answer);
    QFETCH(QString, since);
    // The session knows the file as a clean tab: what it shows after the start is what the
    // file holds then.
    SessionData session;
    TabState tab;
    tab.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    tab.path = m_path;
    session.tabs.append(tab);
    QVERIFY(SessionStore::writeSession(m_dataDir + QStringLiteral("/session"), session));

    QProcess helper;
    QVERIFY(startHelper(helper, stopAt, "kill"));
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    const QByteArray cut = readBytes(m_path);
    QCOMPARE(cut, newContent().left(stopAt * pieceBytes));
    QCOMPARE(readBytes(m_otherName), cut);
    if (!since.isEmpty())
        QVERIFY(writeBytes(m_path, m_original));
    if (since == QLatin1String("copy cut short")) {
        const QDir backups(m_backups);
        const QStringList origins = backups.entryList({QStringLiteral("*.origin")}, QDir::Files);
        const QStringList copies = backups.entryList({QStringLiteral("*.bak")}, QDir::Files);
        QCOMPARE(origins.size(), 1);
        QCOMPARE(copies.size(), 1);
        QVERIFY(QFile::remove(backups.filePath(origins.constFirst())));
        QVERIFY(QFile::resize(backups.filePath(copies.constFirst()), m_original.size() / 3));
    }

    const testsupport::BoxAnswers prompts({answer});
    {
        MainWindow window(m_dataDir);
        const QByteArray expected = answer == QLatin1String("l") ? cut : m_original;
        QCOMPARE(readBytes(m_path), expected);
        QCOMPARE(readBytes(m_otherName), expected);
        Editor *editor = window.findEditor(m_path);
        QVERIFY(editor);
        QCOMPARE(editor->utf8Text(), expected);
        QVERIFY(window.close());
    }
    if (answer.isEmpty()) {
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(backupEntries(m_backups), QStringList());
        return;
    }
    QCOMPARE(prompts.texts().size(), 1);
    const QString prompt = prompts.texts().constFirst();
    QVERIFY2(prompt.contains(QDir::toNativeSeparators(m_path)), qPrintable(prompt));
    QVERIFY2(prompt.contains(QDir::toNativeSeparators(m_backups) + QDir::separator()), qPrintable(prompt));
    if (answer == QLatin1String("z")) {
        QCOMPARE(backupEntries(m_backups), QStringList());
        return;
    }
    // Kept as it is: the copy stays where the prompt said, and no later start asks again.
    const QStringList kept = backupEntries(m_backups);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(prompt.contains(QDir::toNativeSeparators(QDir(m_backups).filePath(kept.constFirst()))),
             qPrintable(prompt));
    QCOMPARE(readBytes(QDir(m_backups).filePath(kept.constFirst())), m_original);
    const testsupport::BoxAnswers later;
    MainWindow again(m_dataDir);
    QCOMPARE(later.texts(), QStringList());
    QCOMPARE(readBytes(m_path), cut);
    QVERIFY(again.close());
#endif
}

void TestInterruptedSave::aSaveUnderWayInAnotherWindowIsLeftAlone()
{
#ifdef Q_OS_WIN
    QSKIP("hard links");
#else
    QProcess helper;
    QVERIFY(startHelper(helper, 3, "wait"));
    while (!helper.canReadLine())
        QVERIFY2(helper.waitForReadyRead(30000),
                 qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));
    QCOMPARE(helper.readLine(), QByteArray("writing\n"));
    const QStringList underWay = backupEntries(m_backups);
    QVERIFY(!underWay.isEmpty());

    const testsupport::BoxAnswers prompts;
    {
        MainWindow window(m_dataDir);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(backupEntries(m_backups), underWay);
        QVERIFY(window.close());
    }
    helper.write("go\n");
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(readBytes(m_path), newContent());
    QCOMPARE(readBytes(m_otherName), newContent());
    QCOMPARE(backupEntries(m_backups), QStringList());
#endif
}

int main(int argc, char **argv)
{
    if (argc == 6 && qstrcmp(argv[1], helperSwitch) == 0) {
        QCoreApplication app(argc, argv);
        return runSaveHelper(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QByteArray(argv[4]).toInt(), QByteArray(argv[5]));
    }
    QApplication app(argc, argv);
    TestInterruptedSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_interruptedsave.moc"
