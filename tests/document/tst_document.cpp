#include "document/document.h"
#include "testfiles.h"
#include "textfile/contenthash.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::writeBytes;

class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void tellsWhatBecameOfItsFile_data();
    void tellsWhatBecameOfItsFile();
};

namespace {

enum class Event { Nothing, Grown, Removed, RewrittenInPlace, ReloadFailed };

const QByteArray original = "first line\nsecond line\n";

// Rewrites the file with other bytes of the same length and puts its time back, as a program
// that writes twice within the file system's resolution leaves it.
bool rewriteKeepingTimeAndSize(const QString &path)
{
    QFile file(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    QByteArray other = original;
    other[0] = 'F';
    return writeBytes(path, other) && file.open(QIODevice::ReadWrite) &&
           file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

void TestDocument::tellsWhatBecameOfItsFile_data()
{
    QTest::addColumn<Event>("event");
    QTest::addColumn<bool>("noticed");
    QTest::addColumn<DiskState>("expected");
    QTest::newRow("an untouched file is unchanged") << Event::Nothing << false << DiskState::Unchanged;
    QTest::newRow("a file grown by other bytes is changed") << Event::Grown << false << DiskState::Changed;
    QTest::newRow("a removed file is missing") << Event::Removed << false << DiskState::Missing;
    QTest::newRow("a rewrite of the same size and time after a notice is changed")
        << Event::RewrittenInPlace << true << DiskState::Changed;
    QTest::newRow("a notice of nothing new keeps it unchanged")
        << Event::Nothing << true << DiskState::Unchanged;
    QTest::newRow("a failed reload counts as changed") << Event::ReloadFailed << false << DiskState::Changed;
}

void TestDocument::tellsWhatBecameOfItsFile()
{
    QFETCH(Event, event);
    QFETCH(bool, noticed);
    QFETCH(DiskState, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(path, original));

    Document document;
    document.setFilePath(path);
    ContentHash hash;
    hash.add(original);
    document.recordDiskBytes(DiskStamp::ofFile(path), hash.value());
    QCOMPARE(document.diskState(), DiskState::Unchanged);

    switch (event) {
    case Event::Nothing:
        break;
    case Event::Grown: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write("third line\n") > 0);
        break;
    }
    case Event::Removed:
        QVERIFY(QFile::remove(path));
        break;
    case Event::RewrittenInPlace:
        QVERIFY(rewriteKeepingTimeAndSize(path));
        break;
    case Event::ReloadFailed:
        document.setOutOfStep(true);
        break;
    }
    if (noticed)
        document.noteDiskSignal();
    QCOMPARE(document.diskState(), expected);
    // What the document accepts as the file's state settles any doubt.
    if (expected != DiskState::Missing) {
        document.rememberDiskStamp();
        QCOMPARE(document.diskState(), DiskState::Unchanged);
    }
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
