/*
 * Tests how a log file is split into lines, first with LineIndex on its own, then with LogDocument
 * on real files in a temporary directory. A document counts its lines in the background after
 * open(); its rows can be walked at once, but lineCount() and lineText() are read only after
 * isCounting() has turned false. The expected lines come from a plain reading that decodes the
 * whole content and splits it. The later tests change the file on disk, either after counting with
 * following switched on or in the middle of counting, and expect the lines of the new content.
 */
#include "logfile/indexjob.h"
#include "logfile/lineindex.h"
#include "logfile/logdocument.h"
#include "testfiles.h"
#include "textfile/textcodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace velnora;
using testsupport::writeBytes;

namespace {

// The lines the editor shows for a file's bytes: decoded whole, split at LF, CR LF and lone CR.
QStringList plainLines(const QString &text)
{
    // CR LF has to stand first: with CR tried before it, two lines parted by CR LF would get an
    // empty one between them. An empty text still gives one empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak, Qt::KeepEmptyParts);
}

QStringList indexedLines(const LogDocument &document)
{
    QStringList lines;
    for (qint64 line = 0; line < document.lineCount(); ++line)
        lines.append(document.lineText(line));
    return lines;
}

// The lines as the view walks them row by row, without the index.
QStringList walkedLines(const LogDocument &document)
{
    QStringList lines;
    QString current;
    qint64 at = document.dataStart();
    while (at >= 0) {
        const LogDocument::Row row = document.row(at);
        current += document.text(row.start, row.end);
        // A long line comes as several rows, so text gathers until a row ends its line. The last
        // row, whose next is negative, closes the line even without a break.
        if (row.lineEnds || row.next < 0) {
            lines.append(current);
            current.clear();
        }
        at = row.next;
    }
    return lines;
}

QByteArray utf16(const QString &text, bool bigEndian, bool bom)
{
    return TextCodec::encode(text, bigEndian ? TextCodec::Utf16BE : TextCodec::Utf16LE, bom);
}

// Lines of varied length, with CR LF and lone CR among them, long enough for every worker
// thread to take a segment and for breaks to straddle the read buffers.
QByteArray manyLines(qsizetype targetBytes)
{
    // The fixed seed gives the same bytes on each run.
    QRandomGenerator random(27);
    QByteArray bytes;
    bytes.reserve(targetBytes + 4096);
    static const char *const breaks[] = {"\n", "\r\n", "\r", "\n"};
    while (bytes.size() < targetBytes) {
        bytes.append(QByteArray(random.bounded(0, 300), char('a' + random.bounded(26))));
        // A lone CR, an empty line and then an LF merge into one CR LF, so there can be fewer
        // lines than rounds. Callers therefore take the expected lines from the finished bytes.
        bytes.append(breaks[random.bounded(4)]);
    }
    return bytes;
}

void appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // These macros return without a value on failure, so a helper that uses them has to be void.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestLogDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QVERIFY(m_dir.isValid()); }

    void indexCompressesAndFindsLines_data();
    void indexCompressesAndFindsLines();
    void linesMatchPlainReading_data();
    void linesMatchPlainReading();
    void malformedUtf8PastTheHeadShowsReplacementCharacters();
    void rowsAreFoundBackwardsAsForwards();
    void appendedLinesAreCounted_data();
    void appendedLinesAreCounted();
    void cutOrReplacedFileIsCountedAfresh_data();
    void cutOrReplacedFileIsCountedAfresh();
    void changeWhileCountingIsCountedAgain_data();
    void changeWhileCountingIsCountedAgain();

private:
    QString fixture(const QByteArray &bytes);
    QTemporaryDir m_dir;
    // Numbers the fixtures log1.txt, log2.txt and so on, so no row opens a file that another one
    // wrote.
    int m_fixtures = 0;
};

QString TestLogDocument::fixture(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("log%1.txt").arg(++m_fixtures));
    if (!writeBytes(path, bytes))
        return {};
    return path;
}

void TestLogDocument::indexCompressesAndFindsLines_data()
{
    QTest::addColumn<int>("kind");
    // Upper limit for the index's memory, averaged over the lines; a plain list of 64-bit starts
    // would need 8 bytes per line.
    QTest::addColumn<double>("bytesPerLine");
    QTest::newRow("every line of one length") << 0 << 0.1;
    QTest::newRow("log lines of 80 to 120 bytes") << 1 << 1.0;
    QTest::newRow("lines of any length up to 300 bytes") << 2 << 1.5;
    QTest::newRow("now and then a line over 16 KiB or over 4 GiB") << 3 << 2.5;
}

void TestLogDocument::indexCompressesAndFindsLines()
{
    QFETCH(int, kind);
    QFETCH(double, bytesPerLine);
    LineIndex index;
    QList<qint64> starts;
    QRandomGenerator random(5);
    const auto length = [&random, kind]() -> qint64 {
        switch (kind) {
        case 0:
            return 100;
        case 1:
            return random.bounded(80, 121);
        case 2:
            return random.bounded(1, 301);
        default: {
            const int roll = random.bounded(100);
            // Of 100 rolls, one gives 5 GiB, more than 32 bits can hold, and two give 20000 bytes,
            // above 16 KiB; the rest give 1 to 199. No such file is written, as the index sees
            // only offsets.
            return roll == 0 ? (qint64(5) << 30) : roll < 3 ? 20000 : random.bounded(1, 200);
        }
        }
    };
    qint64 at = 3;
    // Three full blocks and 17 lines more, so lookups cross block borders and also reach an
    // unfinished block.
    for (int i = 0; i < 3 * LineIndex::linesPerBlock + 17; ++i) {
        starts.append(at);
        index.append(at);
        at += length();
    }
    QCOMPARE(index.lineCount(), starts.size());
    for (int i = 0; i < starts.size(); ++i) {
        QCOMPARE(index.lineStart(i), starts[i]);
        QCOMPARE(index.lineOf(starts[i]), i);
        if (i + 1 < starts.size() && starts[i + 1] > starts[i] + 1)
            QCOMPARE(index.lineOf(starts[i + 1] - 1), i);
    }
    QVERIFY2(index.bytesUsed() < bytesPerLine * starts.size(),
             qPrintable(QStringLiteral("%1 bytes for %2 lines").arg(index.bytesUsed()).arg(starts.size())));
    // Taken over by an index of the bytes before, then cut back line by line past a block.
    LineIndex joined;
    joined.append(0);
    // The lines taken over follow the one at 0, so starts[k] becomes line k + 1. The moved-from
    // index is not used again.
    joined.appendIndex(std::move(index));
    QCOMPARE(joined.lineCount(), starts.size() + 1);
    QCOMPARE(joined.lineStart(starts.size() / 2 + 1), starts[starts.size() / 2]);
    // Twenty removals are more than the 17 lines of the unfinished block. The first leaves
    // starts[size - 2] as the last start, the twentieth starts[size - 21].
    for (int i = 0; i < 20; ++i) {
        joined.removeLast();
        QCOMPARE(joined.lastStart(), starts[starts.size() - 2 - i]);
    }
    joined.append(starts.last());
    QCOMPARE(joined.lineStart(joined.lineCount() - 1), starts.last());
    QCOMPARE(joined.lineOf(starts.last()), joined.lineCount() - 1);
}

void TestLogDocument::linesMatchPlainReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");

    QTest::newRow("empty file") << QByteArray() << TextCodec::Utf8;
    QTest::newRow("no final line break") << QByteArray("first\nsecond") << TextCodec::Utf8;
    QTest::newRow("final line break gives an empty last line") << QByteArray("a\nb\n") << TextCodec::Utf8;
    QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n\r\nfour") << TextCodec::Utf8;
    QTest::newRow("lone CR") << QByteArray("a\rb\r\rc\r") << TextCodec::Utf8;
    // Six breaks: CR LF, LF, CR, CR LF, then after the x LF and CR, which are two because only CR
    // before LF makes a pair. That gives seven lines, with text only in the fifth.
    QTest::newRow("mixed breaks") << QByteArray("\r\n\n\r\r\nx\n\r") << TextCodec::Utf8;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFgrün\nblau") << TextCodec::Utf8;
    // The length is given because the bytes would otherwise end at the first NUL.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n\0\0\nc\0", 10) << TextCodec::Utf8;
    // C3 opens a two-byte sequence, but 28 cannot continue one, so the bytes are not valid UTF-8.
    QTest::newRow("malformed UTF-8 is ANSI as in the editor")
        << QByteArray("ok\nbad \xC3\x28 byte\n") << TextCodec::Ansi;
    QTest::newRow("UTF-16LE with BOM")
        << utf16(QStringLiteral("größe\r\nzwei\rdrei\n"), false, true) << TextCodec::Utf16LE;
    QTest::newRow("UTF-16BE with BOM")
        << utf16(QStringLiteral("eins\nzwei 😀\n"), true, true) << TextCodec::Utf16BE;
    QTest::newRow("UTF-16LE without BOM")
        << utf16(QStringLiteral("plain line\nsecond\r\n"), false, false) << TextCodec::Utf16LE;
    QTest::newRow("UTF-16BE without BOM")
        << utf16(QStringLiteral("plain line\nsecond\r"), true, false) << TextCodec::Utf16BE;
    // The CR is the last of the first bufferBytes bytes and the LF the first of the next. A reader
    // that judged each buffer alone would take them for two breaks and count a line too many.
    QTest::newRow("CR LF split by the read buffer") << QByteArray(IndexJob::bufferBytes - 1, 'x') + "\r\n" +
                                                           QByteArray(IndexJob::bufferBytes, 'y') + "\r\nz"
                                                    << TextCodec::Utf8;
    QTest::newRow("many lines over every worker's segment") << manyLines(48 * 1024 * 1024) << TextCodec::Utf8;
    QTest::newRow("a 100 MB single line") << QByteArray(100 * 1000 * 1000, 'L') + "\nend" << TextCodec::Utf8;
    QByteArray longUtf8;
    // Eleven UTF-8 bytes a round (2 + 2 + 3 + 4), 440000 in all. A row cut inside a character
    // would show replacement characters and differ from the plain reading.
    for (int i = 0; i < 40000; ++i)
        longUtf8 += "äö€😀";
    QTest::newRow("long line of multi-byte characters in rows") << longUtf8 + "\n" << TextCodec::Utf8;
}

void TestLogDocument::linesMatchPlainReading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    const QString path = fixture(bytes);
    QVERIFY(!path.isEmpty());

    LogDocument document;
    QString error;
    QVERIFY2(document.open(path, &error), qPrintable(error));
    QCOMPARE(document.encoding().name, encoding);
    // The rows are there before the lines are counted.
    const QStringList expected = plainLines(TextCodec::decode(bytes).text);
    const QStringList walked = walkedLines(document);
    QTRY_VERIFY_WITH_TIMEOUT(!document.isCounting(), 60000);
    QCOMPARE(document.lineCount(), expected.size());
    // Compared as a whole only when it differs, so a failure names the first wrong line.
    const QStringList indexed = indexedLines(document);
    for (int i = 0; i < expected.size(); ++i) {
        // indexed[i] is in range because the counts matched above. walked may be shorter, so
        // value() yields an empty string there, and its size is compared last.
        QCOMPARE(indexed[i], expected[i]);
        QCOMPARE(walked.value(i), expected[i]);
    }
    QCOMPARE(walked.size(), expected.size());
}

void TestLogDocument::malformedUtf8PastTheHeadShowsReplacementCharacters()
{
    // The first line alone fills headBytes, so the bad byte lies past the part that decides the
    // encoding. The file stays UTF-8, and FF, which UTF-8 never uses, becomes one U+FFFD.
    const QByteArray head = QByteArray(LogEncoding::headBytes, 'h') + "\n";
    const QString path = fixture(head + "bad \xFF byte\nlast");
    LogDocument document;
    QVERIFY(document.open(path));
    QTRY_VERIFY(!document.isCounting());
    QCOMPARE(document.encoding().name, TextCodec::Utf8);
    QCOMPARE(document.lineCount(), 3);
    QCOMPARE(document.lineText(1), QStringLiteral("bad \uFFFD byte"));
}

void TestLogDocument::rowsAreFoundBackwardsAsForwards()
{
    QByteArray bytes = "short\r\n";
    // Six bytes a round make one line of 30000 bytes, and a cut by byte count can fall inside the
    // three-byte €.
    for (int i = 0; i < 5000; ++i)
        bytes += "€uro";
    bytes += "\rnext\n\n";
    // Lines whose text ends right at a row's cut.
    bytes += QByteArray(LogDocument::rowBytes, 'c') + "\r\n" + QByteArray(2 * LogDocument::rowBytes, 'd') +
             "\nlast";
    const QString path = fixture(bytes);
    LogDocument document;
    QVERIFY(document.open(path));
    QList<qint64> forwards;
    for (qint64 at = document.dataStart(); at >= 0; at = document.row(at).next)
        forwards.append(at);
    QVERIFY(forwards.size() > 5);
    // Both walks end at a negative offset. Stepping back has to meet exactly the starts that next
    // led to, or scrolling up would show other rows than scrolling down.
    QList<qint64> backwards{forwards.last()};
    for (qint64 at = document.previousRow(forwards.last()); at >= 0; at = document.previousRow(at))
        backwards.prepend(at);
    QCOMPARE(backwards, forwards);
    QTRY_VERIFY(!document.isCounting());
    // The same again with the index in place.
    backwards = {forwards.last()};
    for (qint64 at = document.previousRow(forwards.last()); at >= 0; at = document.previousRow(at))
        backwards.prepend(at);
    QCOMPARE(backwards, forwards);
}

void TestLogDocument::appendedLinesAreCounted_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("appended");

    QTest::newRow("lines after a final break") << QByteArray("one\ntwo\n") << QByteArray("three\nfour");
    // The last line grows from tw to two, and no line is added for it: the result is one, two,
    // three and an empty line.
    QTest::newRow("the rest of an unfinished line") << QByteArray("one\ntw") << QByteArray("o\nthree\n");
    QTest::newRow("LF after a CR that ended the file") << QByteArray("one\r") << QByteArray("\ntwo\r\n");
    QTest::newRow("growth of an empty file") << QByteArray() << QByteArray("first\nsecond\n");
    QTest::newRow("much growth taken in several polls") << QByteArray("x\n") << manyLines(40 * 1024 * 1024);
}

void TestLogDocument::appendedLinesAreCounted()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, appended);
    const QString path = fixture(start);
    LogDocument document;
    QVERIFY(document.open(path));
    QTRY_VERIFY(!document.isCounting());
    // Growth must extend the index; a reset would mean that the file is counted from the beginning
    // again.
    QSignalSpy resets(&document, &LogDocument::reset);
    document.setFollowing(true);
    appendBytes(path, appended);
    const QByteArray whole = start + appended;
    // No wait for isCounting() follows, so size() may reach the full length only once the lines up
    // to there are indexed.
    QTRY_COMPARE_WITH_TIMEOUT(document.size(), qint64(whole.size()), 30000);
    QCOMPARE(resets.count(), 0);
    const QStringList expected = plainLines(TextCodec::decode(whole).text);
    QCOMPARE(document.lineCount(), expected.size());
    QCOMPARE(indexedLines(document), expected);
}

void TestLogDocument::cutOrReplacedFileIsCountedAfresh_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("change");
    QTest::newRow("truncated and written again") << "truncate" << int(LogDocument::Change::Truncated);
    QTest::newRow("rotated: moved away, a new file in its place")
        << "rotate" << int(LogDocument::Change::Replaced);
    QTest::newRow("rewritten in place with the same size") << "rewrite" << int(LogDocument::Change::Replaced);
}

void TestLogDocument::cutOrReplacedFileIsCountedAfresh()
{
    QFETCH(QString, how);
    QFETCH(int, change);
    const QByteArray before = "old 1\nold 2\nold 3\n";
    const QString path = fixture(before);
    LogDocument document;
    QVERIFY(document.open(path));
    QTRY_VERIFY(!document.isCounting());
    QSignalSpy resets(&document, &LogDocument::reset);
    document.setFollowing(true);
    // Four bytes against 18 before: the file gets shorter, which is reported as Truncated.
    QByteArray after = "new\n";
    if (how == QLatin1String("truncate")) {
        QVERIFY(writeBytes(path, after));
    } else if (how == QLatin1String("rotate")) {
        QVERIFY(QFile::rename(path, path + QStringLiteral(".1")));
        // With 45 bytes against 18 the size alone would look like growth, yet the document has to
        // see that another file has taken the path.
        after = "rotated file, longer than the old one\nsecond\n";
        QVERIFY(writeBytes(path, after));
    } else {
        after = "new 1\nnew 2\nnew 3\n";
        QCOMPARE(after.size(), before.size());
        QFile file(path);
        // ReadWrite keeps the content, while WriteOnly alone would empty the file first. The size
        // stays 18, so only something other than the size can give the change away.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(after), after.size());
    }
    QVERIFY(resets.wait(10000) || resets.count() > 0);
    QCOMPARE(resets.first().first().value<LogDocument::Change>(), LogDocument::Change(change));
    QTRY_VERIFY(!document.isCounting());
    QCOMPARE(indexedLines(document), plainLines(QString::fromUtf8(after)));
}

void TestLogDocument::changeWhileCountingIsCountedAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("grown") << "append";
    QTest::newRow("replaced by another file") << "replace";
}

void TestLogDocument::changeWhileCountingIsCountedAgain()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, how);
    // Large enough to keep the workers reading while the file is changed right after open().
    // Following is not switched on, so counting itself has to lead to the new content.
    const QByteArray bytes = manyLines(200 * 1024 * 1024);
    const QString path = fixture(bytes);
    LogDocument document;
    QVERIFY(document.open(path));
    // Changed while the workers read: they must stop at a new end, not crash or count past it,
    // and the lines of the file as it is now are counted.
    QByteArray now;
    if (how == QLatin1String("truncate")) {
        QVERIFY(::truncate(QFile::encodeName(path).constData(), 1000) == 0);
        now = bytes.left(1000);
    } else if (how == QLatin1String("append")) {
        now = bytes + "one more\nand the last";
        appendBytes(path, now.mid(bytes.size()));
    } else {
        now = "another file\nin its place\n";
        const QString other = fixture(now);
        // A handle that is already open still reads the removed file on Unix, so the change shows
        // only at the path.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(other, path));
    }
    // Both conditions are needed, as counting could be over while the size is still that of the
    // old content.
    QTRY_VERIFY_WITH_TIMEOUT(!document.isCounting() && document.size() == now.size(), 30000);
    // The bytes are ASCII, so Latin-1 decodes them unchanged. Only the last and the middle line
    // are compared, and where they lie depends on the breaks before them.
    const QStringList expected = plainLines(QString::fromLatin1(now));
    QCOMPARE(document.lineCount(), expected.size());
    QCOMPARE(document.lineText(document.lineCount() - 1), expected.last());
    QCOMPARE(document.lineText(document.lineCount() / 2), expected.at(expected.size() / 2));
#else
    QSKIP("truncate() is POSIX");
#endif
}

QTEST_GUILESS_MAIN(TestLogDocument)
#include "tst_logdocument.moc"
