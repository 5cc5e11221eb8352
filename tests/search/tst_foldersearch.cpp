// The workers of a folder search take the files open in tabs as the tabs hold them: such a
// file is searched on the text it was handed, whatever is on disk, and a replacement leaves
// it to its tab.

#include "folderfixture.h"
#include "platform/filenames.h"
#include "search/foldersearch.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

class FolderSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openFilesAreTakenAsTheirTabsHoldThem_data();
    void openFilesAreTakenAsTheirTabsHoldThem();
};

void FolderSearchTest::openFilesAreTakenAsTheirTabsHoldThem_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QByteArray>("inTab");
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("hits");
    QTest::addColumn<QByteArray>("newBytes");

    QTest::newRow("open: the tab's unsaved text")
        << QByteArray("needle\n") << true << QByteArray("needle, needle and needle\n") << false
        << int(FolderFile::Searched) << 3 << QByteArray();
    QTest::newRow("open: binary on disk, text in the tab")
        << QByteArray("needle\0\x01\x02", 9) << true << QByteArray("a needle\n") << false
        << int(FolderFile::Searched) << 1 << QByteArray();
    QTest::newRow("open: the hit is gone from the tab")
        << QByteArray("needle\n") << true << QByteArray("pin\n") << false << int(FolderFile::Searched) << 0
        << QByteArray();
    // A tab outside the folder, reached through a link, is searched by the caller.
    QTest::newRow("open, its text not handed over: left to the tab")
        << QByteArray("needle\n") << true << QByteArray() << false << int(FolderFile::Open) << 0
        << QByteArray();
    QTest::newRow("not open: the file on disk") << QByteArray("needle needle\n") << false << QByteArray()
                                                << false << int(FolderFile::Searched) << 2 << QByteArray();
    QTest::newRow("replacing, open: left to the tab") << QByteArray("needle\n") << true << QByteArray()
                                                      << true << int(FolderFile::Open) << 0 << QByteArray();
    QTest::newRow("replacing, not open: the file's new bytes")
        << QByteArray("a needle\n") << false << QByteArray() << true << int(FolderFile::Searched) << 1
        << QByteArray("a pin\n");
}

void FolderSearchTest::openFilesAreTakenAsTheirTabsHoldThem()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, open);
    QFETCH(QByteArray, inTab);
    QFETCH(bool, replacing);
    QFETCH(int, state);
    QFETCH(int, hits);
    QFETCH(QByteArray, newBytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("t.txt");
    const QString other = dir.filePath("other.txt");
    QVERIFY(folderfixture::writeFile(path, onDisk));
    QVERIFY(folderfixture::writeFile(other, "needle\n"));

    FolderSearch::Job job;
    job.root = dir.path();
    job.pattern = SearchPattern("needle", SearchOptions{});
    if (replacing)
        job.replacement = Replacement("pin", false, job.pattern);
    // A null text stands for one not handed over.
    if (open)
        job.openTexts.insert(canonicalFileName(path),
                             inTab.isNull() ? std::nullopt : std::optional<QByteArray>(inTab));
    FolderSearch search(std::move(job));
    QMap<QString, FolderFile> files;
    for (;;) {
        FolderFile file;
        const FolderSearch::Next next = search.next(&file, 100);
        if (next == FolderSearch::Done)
            break;
        if (next == FolderSearch::Waiting)
            continue;
        files.insert(QFileInfo(file.path).fileName(), file);
    }
    QCOMPARE(files.keys(), QStringList({"other.txt", "t.txt"}));
    const FolderFile &file = files.value("t.txt");
    QCOMPARE(int(file.state), state);
    QCOMPARE(file.open, open);
    QCOMPARE(int(file.hits), hits);
    QCOMPARE(file.newBytes, newBytes);
    if (!replacing && file.state == FolderFile::Searched) {
        QCOMPARE(file.listed.size(), hits);
        for (const FolderFile::Hit &hit : file.listed)
            QCOMPARE((open ? inTab : onDisk).mid(hit.start, hit.end - hit.start), QByteArray("needle"));
    }
    // The other file is not open: it is read from disk as always.
    QCOMPARE(files.value("other.txt").open, false);
    QCOMPARE(int(files.value("other.txt").hits), 1);
    // Nothing is written by the search itself.
    QCOMPARE(folderfixture::readFile(path), onDisk);
}

QTEST_MAIN(FolderSearchTest)
#include "tst_foldersearch.moc"
