/*
 * Checks how TailReader follows a log file on disk: what it reports when the file is read in full,
 * gains bytes, shrinks, is replaced, vanishes or comes back. The tests mostly share one path: the
 * helpers put raw bytes at m_path, reload() sets the baseline, the file is changed, and poll()
 * must name that change by its status and hand over the matching text. Reloaded carries the whole
 * text and Appended just the new part, so a caller cannot treat them alike. init() prepares a new
 * folder before each test, so no test depends on files left by another.
 */
#include "platform/filenames.h"
#include "testfiles.h"
#include "textfile/tailreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace velnora;
using testsupport::readBytes;

namespace {

// Overwrites the file under the same path, which is how the tests play truncation and replacement.
// The QFile closes on leaving scope and flushes its buffer, so a poll() right after the call sees
// the bytes.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Leaves the earlier bytes alone, so the start of the file stays the same and only its size grows.
void appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Longer than the 64-byte head, so that appends are read incrementally.
const QByteArray longStart = "2024-06-01 12:00:00 service started, listening on port 8080, pid 4242\n";

} // namespace

Q_DECLARE_METATYPE(velnora::TailStatus)

class TestTailReader : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points Qt's standard locations at separate folders, which keeps the user's own
    // settings and data out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void missingFileIsReportedByStatusOnly();
    void unreadableFileReportsItsError();
    void reloadDetectsFormat_data();
    void reloadDetectsFormat();
    void appendsAreReturnedOnce();
    void multiByteCharacterSplitOverWrites();
    void appendedBytesThatAreNoUtf8ReloadTheFile();
    void shortFileThatGrowsIsReloaded();
    void truncationIsReloaded();
    void replacementWithDifferentHeadIsReloaded();
    void deletionIsReportedOnceAndRecreationReloads();
    void largeGrowthIsCaughtUpOverSeveralPolls();
    void utf16FileIsFollowed();
    void ansiFileIsFollowed();
    void aPipeInPlaceOfTheFileNeverBlocks();
    void aNameThatIsNotUtf8IsFollowed();

private:
    // Owns the folder of the current test; assigning a new one in init() deletes the previous
    // folder with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Qt Test calls this before each test function and again before each data row. It only builds the
// name live.log and creates no file, which the missing-file test relies on.
void TestTailReader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("live.log");
}

void TestTailReader::missingFileIsReportedByStatusOnly()
{
    TailReader reader(m_path);
    // The preset value shows that a file that does not exist leaves the error string alone, unlike
    // one that exists but cannot be read.
    QString error = "untouched";
    const TailResult result = reader.reload(&error);
    QCOMPARE(result.status, TailStatus::Missing);
    QVERIFY(result.text.isEmpty());
    QVERIFY(reader.missing());
    QCOMPARE(error, "untouched");
}

void TestTailReader::unreadableFileReportsItsError()
{
    // A folder exists but cannot be opened as a file, even by root.
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    TailReader reader(m_dir->filePath("folder"));
    QString error;
    // The status is Missing here too, so a caller tells the two cases apart by missing() and the
    // error string. The next poll() reports Unchanged, so the failure is not announced again.
    QCOMPARE(reader.reload(&error).status, TailStatus::Missing);
    QVERIFY(!error.isEmpty());
    QVERIFY(!reader.missing());
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);
}

void TestTailReader::reloadDetectsFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<int>("eol");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain UTF-8 with LF") << longStart << "UTF-8" << false << int(EolLf) << QString(longStart);
    // The mark shows up in bom() and not in the text, while the CRLF stays as it is. The literal
    // is split because "\xBFa" would be read as one long hex escape.
    QTest::newRow("UTF-8 with BOM and CRLF") << QByteArray("\xEF\xBB\xBF"
                                                           "a\r\nb")
                                             << "UTF-8" << true << int(EolCrLf) << "a\r\nb";
    // The length 6 is needed because of the zero bytes: without it the array would end at the
    // first one and hold just FF FE 61.
    QTest::newRow("UTF-16LE with BOM") << QByteArray("\xFF\xFE"
                                                     "a\0\n\0",
                                                     6)
                                       << "UTF-16LE" << true << int(EolLf) << "a\n";
    // E2 82 is the start of a three-byte character. The 10 bytes give 6 characters, the last two
    // bytes are held back, and knownSize() still counts all 10.
    QTest::newRow("a UTF-8 file whose last character is cut in half is still UTF-8")
        << QByteArray("Gr\xC3\xBC\xC3\x9F"
                      "e\n\xE2\x82")
        << "UTF-8" << false << int(EolLf) << QString::fromUtf8("Grüße\n");
#ifndef Q_OS_WIN
    QTest::newRow("windows-1252") << QByteArray("caf\xE9\r") << "ANSI" << false << int(EolCr)
                                  << QString::fromUtf8("café\r");
    // E9 followed by a line feed is invalid UTF-8 in the middle of the data, so the whole file is
    // ANSI. The final E2 82 then stands for two complete characters and is shown, not held back.
    QTest::newRow("a cut-off tail does not rescue a file that is ANSI anyway")
        << QByteArray("caf\xE9\n\xE2\x82") << "ANSI" << false << int(EolLf) << QString::fromUtf8("café\nâ‚");
#endif
}

void TestTailReader::reloadDetectsFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(int, eol);
    QFETCH(QString, text);

    writeBytes(m_path, bytes);
    // Taken before the reader exists, so the comparison at the end covers both reload() and
    // poll().
    const QDateTime modified = QFileInfo(m_path).lastModified();
    TailReader reader(m_path);
    const TailResult result = reader.reload();
    QCOMPARE(result.status, TailStatus::Reloaded);
    QCOMPARE(result.text, text);
    QCOMPARE(reader.encoding(), encoding);
    QCOMPARE(reader.bom(), bom);
    QCOMPARE(reader.eol(), eol);
    // The size counts raw bytes, including a BOM and a held-back tail, because it marks where the
    // next read starts.
    QCOMPARE(reader.knownSize(), bytes.size());
    QVERIFY(!reader.missing());
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);
    // Following a file never writes to it.
    QCOMPARE(readBytes(m_path), bytes);
    QCOMPARE(QFileInfo(m_path).lastModified(), modified);
}

void TestTailReader::appendsAreReturnedOnce()
{
    writeBytes(m_path, longStart);
    TailReader reader(m_path);
    QCOMPARE(reader.reload().status, TailStatus::Reloaded);

    appendBytes(m_path, "second line\n");
    TailResult result = reader.poll();
    QCOMPARE(result.status, TailStatus::Appended);
    QCOMPARE(result.text, "second line\n");
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);

    // Two writes between polls arrive as one result. The file grows from 70 to 82 and then to 99
    // bytes, and the text holds just the last 17.
    appendBytes(m_path, "third ");
    appendBytes(m_path, "and fourth\n");
    result = reader.poll();
    QCOMPARE(result.status, TailStatus::Appended);
    QCOMPARE(result.text, "third and fourth\n");
    QCOMPARE(reader.knownSize(), QFileInfo(m_path).size());
}

void TestTailReader::multiByteCharacterSplitOverWrites()
{
    // The euro sign is E2 82 AC. Its first two bytes are kept back on reload, and the AC that
    // follows completes it, so the next text starts with the whole sign and no replacement
    // character.
    writeBytes(m_path, longStart + "price: \xE2\x82");
    TailReader reader(m_path);
    TailResult result = reader.reload();
    QCOMPARE(result.status, TailStatus::Reloaded);
    QCOMPARE(reader.encoding(), TextCodec::Utf8);
    QCOMPARE(result.text, QString(longStart + "price: "));

    appendBytes(m_path, "\xAC 5\n");
    result = reader.poll();
    QCOMPARE(result.status, TailStatus::Appended);
    QCOMPARE(result.text, QString::fromUtf8("€ 5\n"));

    appendBytes(m_path, "x\xF0\x9F");
    result = reader.poll();
    QCOMPARE(result.status, TailStatus::Appended);
    QCOMPARE(result.text, "x");
    appendBytes(m_path, "\x98");
    // The file grew by a byte, yet the status is Unchanged: it tells whether there is new text,
    // not whether there are new bytes. F0 9F 98 still lacks its last byte, 80.
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);
    appendBytes(m_path, "\x80");
    result = reader.poll();
    QCOMPARE(result.status, TailStatus::Appended);
    QCOMPARE(result.text, QString::fromUtf8("😀"));
}

void TestTailReader::appendedBytesThatAreNoUtf8ReloadTheFile()
{
    writeBytes(m_path, longStart);
    TailReader reader(m_path);
    QCOMPARE(reader.reload().status, TailStatus::Reloaded);
    QCOMPARE(reader.encoding(), TextCodec::Utf8);

    // windows-1252 "café" arrives: read as UTF-8 it would be U+FFFD.
    appendBytes(m_path, "caf\xE9\n");
    // E9 opens a three-byte form, but a line feed follows, so waiting for more bytes cannot help.
    // The earlier text was decoded under the wrong assumption, hence a full reload of all 75 bytes
    // as ANSI.
    const TailResult result = reader.poll();
    QCOMPARE(result.status, TailStatus::Reloaded);
    QCOMPARE(reader.encoding(), TextCodec::Ansi);
    QCOMPARE(result.text, QString(longStart) + QStringLiteral("caf\u00E9\n"));
    QCOMPARE(reader.knownSize(), QFileInfo(m_path).size());
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);
}

void TestTailReader::shortFileThatGrowsIsReloaded()
{
    // Three bytes do not fill the 64-byte head, so growth is answered with the whole text "abcdef"
    // and not with "def".
    writeBytes(m_path, "abc");
    TailReader reader(m_path);
    QCOMPARE(reader.reload().text, "abc");

    appendBytes(m_path, "def");
    const TailResult result = reader.poll();
    QCOMPARE(result.status, TailStatus::Reloaded);
    QCOMPARE(result.text, "abcdef");
}

void TestTailReader::truncationIsReloaded()
{
    writeBytes(m_path, longStart + longStart);
    TailReader reader(m_path);
    QCOMPARE(reader.reload().status, TailStatus::Reloaded);

    // The file shrinks from 140 to 12 bytes. The size falls below what the reader knows, so the
    // text it gave out earlier no longer stands.
    writeBytes(m_path, "fresh start\n");
    const TailResult result = reader.poll();
    QCOMPARE(result.status, TailStatus::Reloaded);
    QCOMPARE(result.text, "fresh start\n");
    QCOMPARE(reader.knownSize(), 12);
}

void TestTailReader::replacementWithDifferentHeadIsReloaded()
{
    writeBytes(m_path, longStart);
    TailReader reader(m_path);
    QCOMPARE(reader.reload().status, TailStatus::Reloaded);

    // The replacement is longer than the original, 140 bytes against 70, so by size alone it looks
    // like an append. Byte 10 lies within the 64-byte head, and that difference gives the
    // replacement away.
    QByteArray replacement = longStart + longStart;
    replacement[10] = 'X';
    writeBytes(m_path, replacement);
    const TailResult result = reader.poll();
    QCOMPARE(result.status, TailStatus::Reloaded);
    QCOMPARE(result.text, QString(replacement));

    // A different encoding is taken up by the reload.
    writeBytes(m_path, TextCodec::encode(QString(longStart) + "Ä", TextCodec::Utf16BE, true));
    QCOMPARE(reader.poll().status, TailStatus::Reloaded);
    QCOMPARE(reader.encoding(), TextCodec::Utf16BE);
    QVERIFY(reader.bom());
}

void TestTailReader::deletionIsReportedOnceAndRecreationReloads()
{
    writeBytes(m_path, longStart);
    TailReader reader(m_path);
    QCOMPARE(reader.reload().status, TailStatus::Reloaded);

    QVERIFY(QFile::remove(m_path));
    QCOMPARE(reader.poll().status, TailStatus::Missing);
    QVERIFY(reader.missing());
    // Missing is an event that is told once; missing() holds the lasting state in between.
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);

    // The same content again: the file came back, so it is read in full.
    writeBytes(m_path, longStart);
    const TailResult result = reader.poll();
    QCOMPARE(result.status, TailStatus::Reloaded);
    QCOMPARE(result.text, QString(longStart));
    QVERIFY(!reader.missing());
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);
}

void TestTailReader::largeGrowthIsCaughtUpOverSeveralPolls()
{
    writeBytes(m_path, longStart);
    TailReader reader(m_path);
    QCOMPARE(reader.reload().status, TailStatus::Reloaded);

    // The first 8 MiB end inside a euro sign, and the lines carry multi-byte text.
    QByteArray appended(TailReader::maxBytesPerPoll - 1, 'a');
    appended += "\xE2\x82\xAC\n";
    for (int i = 0; appended.size() < 20 * 1024 * 1024; ++i)
        appended += "line " + QByteArray::number(i) +
                    " Gr\xC3\xBC\xC3\x9F"
                    "e \xF0\x9F\x98\x80\n";
    appendBytes(m_path, appended);

    QString text;
    int appends = 0;
    // A poll reads at most maxBytesPerPoll, so a caller has to go on polling until Unchanged to
    // catch up. Slightly more than 20 MiB takes three polls: 8, 8 and the rest.
    for (TailResult result = reader.poll(); result.status != TailStatus::Unchanged; result = reader.poll()) {
        QCOMPARE(result.status, TailStatus::Appended);
        if (appends == 0) {
            QCOMPARE(reader.knownSize(), longStart.size() + TailReader::maxBytesPerPoll);
            // All bytes up to the limit are counted as known, but the text is one character
            // shorter because the lone E2 is held back.
            QCOMPARE(result.text.size(), TailReader::maxBytesPerPoll - 1);
        }
        text += result.text;
        ++appends;
        // Ends the test if poll() keeps returning text and does not reach Unchanged.
        QVERIFY(appends < 10);
    }
    QCOMPARE(appends, 3);
    QCOMPARE(reader.knownSize(), longStart.size() + appended.size());
    QVERIFY(text == QString::fromUtf8(appended));
}

void TestTailReader::utf16FileIsFollowed()
{
    writeBytes(m_path, TextCodec::encode(QString(longStart), TextCodec::Utf16LE, true));
    TailReader reader(m_path);
    QCOMPARE(reader.reload().text, QString(longStart));
    QCOMPARE(reader.encoding(), TextCodec::Utf16LE);

    // Encoded without a BOM, since a mark in the middle of the file would be text. The eight bytes
    // are C4 00 for the letter, 3D D8 00 DE for the surrogate pair and 0A 00 for the line feed, so
    // the first three end halfway through a unit.
    const QByteArray more = TextCodec::encode(QString::fromUtf8("Ä😀\n"), TextCodec::Utf16LE, false);
    appendBytes(m_path, more.first(3));
    TailResult result = reader.poll();
    QCOMPARE(result.status, TailStatus::Appended);
    QCOMPARE(result.text, QString::fromUtf8("Ä"));
    // Half a unit and then the first half of the surrogate pair: nothing to show yet.
    appendBytes(m_path, more.sliced(3, 1));
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);
    appendBytes(m_path, more.sliced(4));
    result = reader.poll();
    QCOMPARE(result.status, TailStatus::Appended);
    QCOMPARE(result.text, QString::fromUtf8("😀\n"));
}

void TestTailReader::ansiFileIsFollowed()
{
#ifdef Q_OS_WIN
    QSKIP("the system code page decides what these bytes mean");
#endif
    writeBytes(m_path, longStart + "caf\xE9\n");
    TailReader reader(m_path);
    QCOMPARE(reader.reload().status, TailStatus::Reloaded);
    QCOMPARE(reader.encoding(), TextCodec::Ansi);

    // A lone 80 is invalid in UTF-8 but is the euro sign in windows-1252. The encoding found by
    // reload() stays in force, so this is a plain append.
    appendBytes(m_path, "\x80 10\n");
    const TailResult result = reader.poll();
    QCOMPARE(result.status, TailStatus::Appended);
    QCOMPARE(result.text, QString::fromUtf8("€ 10\n"));
}

void TestTailReader::aPipeInPlaceOfTheFileNeverBlocks()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes are a Unix test here");
#else
    writeBytes(m_path, longStart);
    TailReader reader(m_path);
    QCOMPARE(reader.reload().status, TailStatus::Reloaded);
    // Someone swaps the followed file for a pipe that nobody writes to.
    QVERIFY(QFile::remove(m_path));
    // Opening a pipe for reading normally waits for a writer, so a blocking open would hang the
    // test here. Mode 0600 lets the owner read it, so the refusal comes from the file type and not
    // from permissions.
    QCOMPARE(mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    QCOMPARE(reader.poll().status, TailStatus::Unchanged);
    QString error;
    QCOMPARE(reader.reload(&error).status, TailStatus::Missing);
    // The exact wording is compared, so a change to the message has to be made here as well.
    QCOMPARE(error, QStringLiteral("keine reguläre Datei"));
#endif
}

void TestTailReader::aNameThatIsNotUtf8IsFollowed()
{
#ifdef Q_OS_WIN
    QSKIP("File names are UTF-16 on Windows.");
#else
    // FF cannot occur in UTF-8, so this name has no ordinary QString form. The file is written and
    // removed by its raw bytes, and decodeFileName() must yield a string that leads the reader
    // back to the same bytes.
    const QByteArray name = QFile::encodeName(QFileInfo(m_path).absolutePath()) + "/log\xff.txt";
    testsupport::RawNames raw;
    QVERIFY(raw.writeFile(name, longStart));
    TailReader reader(decodeFileName(name));
    const TailResult loaded = reader.reload();
    QCOMPARE(loaded.status, TailStatus::Reloaded);
    QCOMPARE(loaded.text, QString(longStart));

    // The whole content is handed over again with the old start unchanged, so the reader sees the
    // same head and a larger size and returns just the 9 new bytes.
    QVERIFY(raw.writeFile(name, QByteArray(longStart) + "appended\n"));
    const TailResult appended = reader.poll();
    QCOMPARE(appended.status, TailStatus::Appended);
    QCOMPARE(appended.text, QStringLiteral("appended\n"));

    QCOMPARE(::unlink(name.constData()), 0);
    QCOMPARE(reader.poll().status, TailStatus::Missing);
#endif
}

QTEST_GUILESS_MAIN(TestTailReader)
#include "tst_tailreader.moc"
