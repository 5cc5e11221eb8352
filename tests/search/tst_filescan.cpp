/*
 * Runs the file side of a folder search against real files: splitting a pattern field, listing a
 * folder, telling binary data from text and reading a file up to a size limit. One folder tree,
 * built once before the tests, serves most listing and reading tests; those that need links, pipes
 * or odd names fill a temporary folder of their own. Listings are compared as paths relative to
 * their root, so the expectations do not depend on where the folder lies. Where order is not part
 * of the expectation, both sides are put in sorted order first.
 */
#include "folderfixture.h"
#include "platform/filenames.h"
#include "search/filescan.h"
#include "testfiles.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace velnora;

namespace {

// Keeps the order of the paths, which the depth-first test relies on.
QStringList relativeTo(const QString &root, const QStringList &paths)
{
    QStringList relative;
    for (const QString &path : paths)
        relative.append(QDir(root).relativeFilePath(path));
    return relative;
}

} // namespace

class FileScanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Turns the standard locations to test folders, away from the user's own settings and
        // data.
        QStandardPaths::setTestModeEnabled(true);
        // If the tree cannot be built, this failure keeps Qt Test from running the tests that need
        // it.
        QVERIFY(m_tree.build());
    }

    void patternsAreSplitAtSeparatorRuns_data();
    void patternsAreSplitAtSeparatorRuns();
    void collectsMatchingFilesDepthFirst();
    void patternsIgnoreCase();
    void withoutSubfoldersOnlyTheRootIsListed();
    void aFullListEntersNoFurtherFolder();
    void linkedFilesAreListed();
    void binaryFilesAreTheOnesWithAnEarlyZeroByte_data();
    void binaryFilesAreTheOnesWithAnEarlyZeroByte();
    void readsFilesUpToTheSizeLimit();
    void aPipeOrADeviceIsSkippedAtOnce();
    void namesThatAreNotUtf8AreListedAndRead();

private:
    folderfixture::Tree m_tree;
};

void FileScanTest::patternsAreSplitAtSeparatorRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("a comma, a space and two spaces")
        << "*.cpp,*.h *.txt  *.md" << QStringList{"*.cpp", "*.h", "*.txt", "*.md"};
    // Separators at either end give no empty pattern, and the run ";;\t" cuts only once.
    QTest::newRow("semicolons, tabs and line breaks")
        << ";*.a;;\t*.b\n*.c;" << QStringList{"*.a", "*.b", "*.c"};
    QTest::newRow("separators around a comma") << "*.a ; , *.b" << QStringList{"*.a", "*.b"};
    // Without a pattern the result is "*" rather than an empty list, so a blank field still
    // searches.
    QTest::newRow("an empty field searches all files") << "" << QStringList{"*"};
    QTest::newRow("only separators search all files") << " ;, " << QStringList{"*"};
    QTest::newRow("a single name") << "Makefile" << QStringList{"Makefile"};
}

void FileScanTest::patternsAreSplitAtSeparatorRuns()
{
    QFETCH(QString, text);
    QFETCH(QStringList, patterns);
    QCOMPARE(FileScan::splitPatterns(text), patterns);
}

// The root's files come first in whatever order they are listed, so they are compared sorted. The
// subfolders' files must follow in exactly the expected order.
void FileScanTest::collectsMatchingFilesDepthFirst()
{
    const QStringList files =
        relativeTo(m_tree.root, FileScan::collectFiles(m_tree.root, {QStringLiteral("*")}, true));
    const QStringList rootFiles = folderfixture::Tree::rootFiles();
    // Checked first, as the cut at rootFiles.size() below only makes sense when the total is
    // right.
    QCOMPARE(files.size(), rootFiles.size() + folderfixture::Tree::subfolderFiles().size());
    QStringList first = files.mid(0, rootFiles.size());
    QStringList expectedFirst = rootFiles;
    first.sort();
    expectedFirst.sort();
    QCOMPARE(first, expectedFirst);
    QCOMPARE(files.mid(rootFiles.size()), folderfixture::Tree::subfolderFiles());
    for (const QString &file : FileScan::collectFiles(m_tree.root, {QStringLiteral("*")}, true))
        QVERIFY(QFileInfo(file).isAbsolute());
}

void FileScanTest::patternsIgnoreCase()
{
    // Case is ignored both ways: "*.txt" finds "sub/c.TXT" and "*.CPP" finds "b.cpp".
    const QStringList files =
        relativeTo(m_tree.root, FileScan::collectFiles(m_tree.root, {"*.txt", "*.CPP"}, true));
    QStringList sorted = files;
    sorted.sort();
    // The sort does tell case apart, which puts the capital N of "Node_Modules" before "a.txt".
    QCOMPARE(sorted, (QStringList{"Node_Modules/z.txt", "a.txt", "ansi.txt", "b.cpp", "exact.txt", "nul.txt",
                                  "over.txt", "sub/c.TXT", "sub/deeper/d.txt", "utf16.txt"}));
}

void FileScanTest::withoutSubfoldersOnlyTheRootIsListed()
{
    QStringList files = relativeTo(m_tree.root, FileScan::collectFiles(m_tree.root, {"*"}, false));
    QStringList expected = folderfixture::Tree::rootFiles();
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
}

void FileScanTest::aFullListEntersNoFurtherFolder()
{
    const int rootCount = int(folderfixture::Tree::rootFiles().size());
    // With a limit one below the number of root files, all root files still come back. The limit
    // does not cut a folder's list short; it decides whether another folder is entered.
    QCOMPARE(FileScan::collectFiles(m_tree.root, {"*"}, true, rootCount - 1).size(), rootCount);
    // Holding exactly the limit still enters the root's subfolders; their files push the
    // list past it, so "sub/deeper" is no longer entered.
    QCOMPARE(
        relativeTo(m_tree.root, FileScan::collectFiles(m_tree.root, {"*"}, true, rootCount)).mid(rootCount),
        (QStringList{"Node_Modules/z.txt", "sub/c.TXT"}));
}

void FileScanTest::linkedFilesAreListed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(folderfixture::writeFile(dir.filePath("real.txt"), "x"));
    QVERIFY(QFile::link(dir.filePath("real.txt"), dir.filePath("alias.txt")));
    // The target does not exist, so this link leads nowhere and must be missing from the list. The
    // link to real.txt is listed under its own name beside its target.
    QVERIFY(QFile::link(dir.filePath("missing.txt"), dir.filePath("broken.txt")));
    QStringList files = relativeTo(dir.path(), FileScan::collectFiles(dir.path(), {"*"}, true));
    files.sort();
    QCOMPARE(files, (QStringList{"alias.txt", "real.txt"}));
}

void FileScanTest::binaryFilesAreTheOnesWithAnEarlyZeroByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("binary");
    QTest::newRow("text") << QByteArray("plain text\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("zero bytes first") << QByteArray(2, '\0') + "abc" << true;
    // The zero byte has index 8191, the last one looked at; in the next row it has index 8192 and
    // no longer counts.
    QTest::newRow("a zero byte as the 8192nd byte") << QByteArray(8191, 'a') + QByteArray(1, '\0') << true;
    QTest::newRow("a zero byte after the first 8192 bytes")
        << QByteArray(8192, 'a') + QByteArray(1, '\0') << false;
    // The length is given because the literal holds zero bytes: without it the array would end at
    // the first one, after three bytes.
    QTest::newRow("UTF-16LE with its BOM") << QByteArray("\xFF\xFEn\0e\0", 6) << false;
    QTest::newRow("UTF-16BE with its BOM") << QByteArray("\xFE\xFF\0n\0e", 6) << false;
    // Half of the bytes are zero, at offsets 1 and 3 here and at 0 and 2 in the next row, yet this
    // regular spacing must pass as text without a BOM to announce it.
    QTest::newRow("UTF-16LE without a BOM") << QByteArray("n\0e\0", 4) << false;
    QTest::newRow("UTF-16BE without a BOM") << QByteArray("\0n\0e", 4) << false;
    // The first two bytes are also the UTF-16LE BOM; the two zeros after them make it the UTF-32LE
    // one.
    QTest::newRow("UTF-32LE with its BOM") << QByteArray("\xFF\xFE\0\0n\0\0\0", 8) << false;
    QTest::newRow("UTF-32BE with its BOM") << QByteArray("\0\0\xFE\xFF\0\0\0n", 8) << false;
    // A UTF-16 or UTF-32 BOM explains zero bytes, but UTF-8 writes ordinary text without them, so
    // here the zero byte still means binary.
    QTest::newRow("a UTF-8 BOM does not hide a zero byte")
        << QByteArray("\xEF\xBB\xBFn\0\x01\x02\x03", 8) << true;
}

void FileScanTest::binaryFilesAreTheOnesWithAnEarlyZeroByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, binary);
    QCOMPARE(FileScan::looksBinary(bytes), binary);
}

void FileScanTest::readsFilesUpToTheSizeLimit()
{
    QByteArray bytes;
    DiskStamp stamp;
    // The limit is inclusive: exact.txt holds exactly maxFileBytes bytes and is read whole.
    QVERIFY(FileScan::readFile(m_tree.path("exact.txt"), FileScan::maxFileBytes, &bytes, &stamp));
    QCOMPARE(bytes.size(), FileScan::maxFileBytes);
    // The stamp handed out with the bytes equals one taken from the path separately, so the two
    // can be compared to tell whether a file has changed.
    QCOMPARE(stamp, DiskStamp::ofFile(m_tree.path("exact.txt")));
    QCOMPARE(stamp.size, FileScan::maxFileBytes);
    QVERIFY(!FileScan::readFile(m_tree.path("over.txt"), FileScan::maxFileBytes, &bytes, &stamp));
    QVERIFY(!FileScan::readFile(m_tree.path("no such file"), FileScan::maxFileBytes, &bytes, &stamp));
    // A folder is refused like a missing file, through the return value.
    QVERIFY(!FileScan::readFile(m_tree.path("sub"), FileScan::maxFileBytes, &bytes, &stamp));
    // A size of -1 sets a missing file apart from an empty one, whose size is 0.
    QCOMPARE(DiskStamp::ofFile(m_tree.path("no such file")).size, -1);
}

void FileScanTest::aPipeOrADeviceIsSkippedAtOnce()
{
#ifndef Q_OS_UNIX
    QSKIP("pipes and devices are a Unix test here");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.txt"));
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The device delivers zero bytes without end, so reading to its end would never return either.
    for (const QString &path : {pipe, QStringLiteral("/dev/zero")}) {
        QByteArray bytes;
        DiskStamp stamp;
        QElapsedTimer clock;
        clock.start();
        // A pipe nobody writes to would hold the search for good.
        QVERIFY(!FileScan::readFile(path, FileScan::maxFileBytes, &bytes, &stamp));
        // Reached only once the call has returned, so this catches a refusal that comes late.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(path));
    }
#endif
}

// The bytes 0xFF and 0xFE never occur in UTF-8. Files are therefore created under raw byte names,
// and the listed paths are turned back into bytes to be compared.
void FileScanTest::namesThatAreNotUtf8AreListedAndRead()
{
#ifndef Q_OS_UNIX
    QSKIP("File names are UTF-16 on Windows.");
#else
    // Qt's own listing leaves such names out: a search would pass them by without a word.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    testsupport::RawNames raw;
    QVERIFY(raw.writeFile(root + "/plain.txt", "plain"));
    // The literal is split after \xff because a hex escape takes in every hex digit that follows,
    // and "b" is one.
    QVERIFY(raw.writeFile(root + "/a\xff"
                                 "b.txt",
                          "escaped"));
    // A name that is not UTF-8 still has to match the pattern, so this one is not listed.
    QVERIFY(raw.writeFile(root + "/a\xff"
                                 "b.bin",
                          "not matching"));
    // Hidden files stay out of the list, whatever bytes their names hold.
    QVERIFY(raw.writeFile(root + "/.hidden\xff.txt", "hidden"));
    QVERIFY(raw.makeFolder(root + "/d\xfe"));
    QVERIFY(raw.writeFile(root + "/d\xfe/inner.txt", "inside a folder named so"));
    QVERIFY(raw.makeFolder(root + "/e"));
    QVERIFY(raw.writeFile(root + "/e/last.txt", "last"));

    QStringList bytesOf;
    const QStringList files = FileScan::collectFiles(dir.path(), {QStringLiteral("*.txt")}, true);
    // Cutting off the root leaves a path with a leading slash. Percent encoding makes it readable
    // ASCII, so the byte 0xFF becomes "%FF", while slashes and dots stay as they are.
    for (const QString &file : files)
        bytesOf.append(QString::fromLatin1(encodeFileName(file).mid(root.size()).toPercentEncoding("/.")));
    QStringList rootFiles = bytesOf.mid(0, 2);
    rootFiles.sort();
    QCOMPARE(rootFiles, (QStringList{"/a%FFb.txt", "/plain.txt"}));
    // Subfolders in name order, the one Qt cannot list among them.
    QCOMPARE(bytesOf.mid(2), (QStringList{"/d%FE/inner.txt", "/e/last.txt"}));

    QByteArray bytes;
    DiskStamp stamp;
    // The decoded name has to lead back to the same bytes on disk, both for reading and for the
    // stamp below.
    const QString escaped = decodeFileName(root + "/a\xff"
                                                  "b.txt");
    QVERIFY(FileScan::readFile(escaped, FileScan::maxFileBytes, &bytes, &stamp));
    QCOMPARE(bytes, QByteArray("escaped"));
    QCOMPARE(DiskStamp::ofFile(escaped), stamp);
    QCOMPARE(stamp.size, qint64(7));
#endif
}

QTEST_MAIN(FileScanTest)
#include "tst_filescan.moc"
