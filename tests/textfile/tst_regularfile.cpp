/*
 * Checks that RegularFile opens plain files and turns away folders, pipes, devices and, on
 * request, symbolic links, and that its bounded read stops at the given limit. The opening test
 * takes its cases from a table: it creates the object a row names, tries to open it, and compares
 * the result, the reason text and isRegular. Off Unix those cases are skipped, while the read test
 * still runs.
 */
#include "testfiles.h"
#include "textfile/regularfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace velnora;
using testsupport::writeBytes;

class TestRegularFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void opensRegularFilesOnly_data();
    void opensRegularFilesOnly();
    void readingStopsAtTheLimit();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRegularFile::init()
{
    // Qt Test calls init before each data row as well; replacing the pointer deletes the previous
    // folder with whatever that row put there.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(writeBytes(m_dir->filePath("plain.txt"), "plain text\n"));
}

void TestRegularFile::opensRegularFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refuseLinks");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("error"); // empty: the system's text
    const QString notRegular = QStringLiteral("keine reguläre Datei");
    QTest::newRow("a regular file") << "plain" << false << true << QString();
    QTest::newRow("a regular file, links refused") << "plain" << true << true << QString();
    QTest::newRow("a link to a regular file") << "link" << false << true << QString();
    QTest::newRow("a link, links refused") << "link" << true << false << notRegular;
    // gone.txt is never created, so the refusal has to come from the link itself and not from its
    // target.
    QTest::newRow("a link that leads nowhere, links refused") << "dangling" << true << false << notRegular;
    QTest::newRow("a pipe") << "pipe" << false << false << notRegular;
    QTest::newRow("a character device") << "/dev/null" << false << false << notRegular;
    QTest::newRow("a folder") << "folder" << false << false << notRegular;
    QTest::newRow("a missing file") << "missing" << false << false << QString();
}

void TestRegularFile::opensRegularFilesOnly()
{
#ifndef Q_OS_UNIX
    QSKIP("links, pipes and devices are a Unix test here");
#else
    QFETCH(QString, kind);
    QFETCH(bool, refuseLinks);
    QFETCH(bool, opens);
    QFETCH(QString, error);
    // A kind with a leading slash is the path itself. "missing" matches no branch below, so its
    // path stays without a file.
    QString path = kind.startsWith('/') ? kind : m_dir->filePath(kind);
    if (kind == "plain") {
        path = m_dir->filePath("plain.txt");
    } else if (kind == "link") {
        QVERIFY(QFile::link(m_dir->filePath("plain.txt"), path));
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(m_dir->filePath("gone.txt"), path));
    } else if (kind == "pipe") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        path = m_dir->path();
    }

    QFile file;
    QString reason;
    QElapsedTimer clock;
    clock.start();
    const bool opened = RegularFile::open(
        file, path, &reason, refuseLinks ? RegularFile::Links::Refuse : RegularFile::Links::Follow);
    // A blocking open of a pipe waits until someone opens the other end for writing, and nobody
    // does here; an answer that took a second or more counts as a failure.
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(opened, opens);
    QCOMPARE(file.isOpen(), opens);
    // isRegular takes no link option and looks through links, so it says yes to "link" even in the
    // row where open refuses it.
    QCOMPARE(RegularFile::isRegular(path), kind == "plain" || kind == "link");
    if (opens) {
        QCOMPARE(file.readAll(), QByteArray("plain text\n"));
    } else if (error.isEmpty()) {
        // The same text Qt gives, so that messages read as they always did.
        QFile plain(path);
        QVERIFY(!plain.open(QIODevice::ReadOnly));
        QCOMPARE(reason, plain.errorString());
    } else {
        QCOMPARE(reason, error);
    }
#endif
}

void TestRegularFile::readingStopsAtTheLimit()
{
    const QString path = m_dir->filePath("long.txt");
    const QByteArray content = QByteArray(300000, 'x');
    QVERIFY(writeBytes(path, content));
    // Nothing, one byte, a part, exactly the whole, and more than there is; for the last, qMin
    // caps the expectation at 300000 bytes.
    for (qint64 limit : {qint64(0), qint64(1), qint64(70000), qint64(300000), qint64(1000000)}) {
        QFile file;
        QVERIFY(RegularFile::open(file, path));
        // Old contents show whether readAll replaces the array: with a limit of 0 it must end up
        // empty.
        QByteArray bytes = "stale";
        QVERIFY(RegularFile::readAll(file, limit, &bytes));
        QCOMPARE(bytes, content.first(qMin(limit, content.size())));
    }
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
