/*
 * Tests LogSearch, which searches a file in the background and answers through signals. Each test
 * writes a file, opens it through a shared FileReader, detects the encoding from its head and
 * passes on the size the file has at that moment. start() looks for one hit, forwards or
 * backwards, and ends with finished; startAll() sends hits in batches through hitsFound and ends
 * with allFinished. Offsets are bytes from the beginning of the file, BOM included, and the
 * expected ones are fixed numbers or come from a plain search of the same content.
 */
#include "logfile/filereader.h"
#include "logfile/logsearch.h"
#include "testfiles.h"
#include "textfile/textcodec.h"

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

// The spies keep signal arguments as QVariant, and the tests read the outcome back with value().
Q_DECLARE_METATYPE(velnora::LogSearch::Outcome)

namespace {

// Lines up to just before the search's read buffer ends, so the next line straddles it.
QByteArray upToBufferEnd()
{
    QByteArray bytes;
    const QByteArray line(99, 'x');
    // Each line has 100 bytes with its LF. The loop stops with 4 to 103 bytes of the buffer left
    // to fill.
    while (bytes.size() + 100 < LogSearch::bufferBytes - 3)
        bytes += line + '\n';
    return bytes;
}

} // namespace

class TestLogSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void findsTheHitAWorkerReports_data();
    void findsTheHitAWorkerReports();
    void fileCutShortDuringASearchEndsIt();
    void findAllStreamsEveryHitWithItsLine_data();
    void findAllStreamsEveryHitWithItsLine();
    void searchesEveryEncodingByCharacters_data();
    void searchesEveryEncodingByCharacters();

private:
    QTemporaryDir m_dir;
};

void TestLogSearch::findsTheHitAWorkerReports_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<bool>("wrapped");

    // The lines start at 0, 16 and 31. The hits used below are error at 6, ERROR at 21, two at 27
    // and error at 37.
    const QByteArray log = "alpha error one\nbeta ERROR two\ngamma error three\n";
    const int found = int(LogSearch::Outcome::Found);
    QTest::newRow("forward from the start")
        << log << "error" << true << false << true << qint64(0) << found << qint64(6) << false;
    // From 7, just past the start of the first hit, a search that minds case passes over ERROR at
    // 21 and reports 37.
    QTest::newRow("forward past a hit")
        << log << "error" << true << false << true << qint64(7) << found << qint64(37) << false;
    QTest::newRow("ignoring case") << log << "error" << false << false << true << qint64(7) << found
                                   << qint64(21) << false;
    // 40 lies inside the hit that starts at 37, so no hit starts from there on and the search goes
    // round to 6.
    QTest::newRow("forward wraps to the start")
        << log << "error" << true << false << true << qint64(40) << found << qint64(6) << true;
    QTest::newRow("backward: the last hit that starts before the caret")
        << log << "error" << true << false << false << qint64(38) << found << qint64(37) << false;
    // A hit that starts right at the caret does not count when going back: 37 gives 6, while 38
    // above gives 37. Otherwise a repeated search would stay on the same hit.
    QTest::newRow("backward before the caret")
        << log << "error" << true << false << false << qint64(37) << found << qint64(6) << false;
    // Nothing starts before 0, so the search wraps and reaches the hit at 0 from the end of the
    // file.
    QTest::newRow("backward wraps to the end")
        << log << "alpha" << true << false << false << qint64(0) << found << qint64(0) << true;
    QTest::newRow("a regular expression")
        << log << "t[wh]" << true << true << true << qint64(0) << found << qint64(27) << false;
    QTest::newRow("nothing to find") << log << "omega" << true << false << true << qint64(5)
                                     << int(LogSearch::Outcome::NotFound) << qint64(-1) << false;
    const QByteArray straddling = upToBufferEnd() + "the needle lies across the buffer's end\n";
    QTest::newRow("a hit across the read buffer's end")
        << straddling << "needle lies across" << true << false << true << qint64(0) << found
        << qint64(straddling.indexOf("needle")) << false;
    // The file is about two buffers long and the search starts at three, so an offset past the end
    // has to work. The only hit is at 6, which makes the search step back across buffers.
    QTest::newRow("backward across the read buffer's start")
        << QByteArray("first needle here\n") + upToBufferEnd() + upToBufferEnd() << "needle here" << true
        << false << false << qint64(3 * LogSearch::bufferBytes) << found << qint64(6) << false;
}

void TestLogSearch::findsTheHitAWorkerReports()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, pattern);
    QFETCH(bool, matchCase);
    QFETCH(bool, regex);
    QFETCH(bool, forward);
    QFETCH(qint64, from);
    QFETCH(int, outcome);
    QFETCH(qint64, start);
    QFETCH(bool, wrapped);

    const QString path = m_dir.filePath(QStringLiteral("search.log"));
    QVERIFY(writeBytes(path, bytes));
    auto reader = std::make_shared<FileReader>();
    QVERIFY(reader->open(path));
    const LogEncoding encoding = LogEncoding::detect(reader->read(0, LogEncoding::headBytes));
    SearchOptions options;
    options.matchCase = matchCase;
    options.regex = regex;
    const SearchPattern compiled(pattern.toUtf8(), options);
    QVERIFY(compiled.isValid());

    LogSearch search;
    QSignalSpy finished(&search, &LogSearch::finished);
    search.start(reader, encoding, reader->size(), compiled, forward, from, false);
    // The signal may already have come, and wait() only sees those that arrive while it waits, so
    // the count is looked at first.
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    const QList<QVariant> result = finished.first();
    QCOMPARE(int(result.at(0).value<LogSearch::Outcome>()), outcome);
    QCOMPARE(result.at(1).toLongLong(), start);
    if (outcome == int(LogSearch::Outcome::Found)) {
        // The patterns are ASCII, so their size is also the hit's length in bytes. The expression
        // t[wh] has five characters but matches two, hence the 3 taken off: 27 + 5 - 3 = 29.
        QCOMPARE(result.at(2).toLongLong(), start + pattern.size() - (regex ? 3 : 0));
        QCOMPARE(result.at(3).toBool(), wrapped);
    }
}

void TestLogSearch::fileCutShortDuringASearchEndsIt()
{
#ifdef Q_OS_UNIX
    const QString path = m_dir.filePath(QStringLiteral("shrinking.log"));
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += upToBufferEnd();
    QVERIFY(writeBytes(path, bytes));
    auto reader = std::make_shared<FileReader>();
    QVERIFY(reader->open(path));
    const LogEncoding encoding = LogEncoding::detect(reader->read(0, LogEncoding::headBytes));
    LogSearch search;
    QSignalSpy finished(&search, &LogSearch::finished);
    // The size passed is the one before the cut, so the worker is told of some forty buffers that
    // are about to vanish. No needle is in the text, so NotFound is right whether the cut comes
    // before, during or after a read.
    search.start(reader, encoding, reader->size(), SearchPattern("needle", {}), true, 0, false);
    QVERIFY(::truncate(QFile::encodeName(path).constData(), 100) == 0);
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    QCOMPARE(finished.first().at(0).value<LogSearch::Outcome>(), LogSearch::Outcome::NotFound);
#else
    QSKIP("truncate() is POSIX");
#endif
}

void TestLogSearch::findAllStreamsEveryHitWithItsLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxListed");

    QTest::newRow("LF lines") << QByteArray("a hit\nnone\nhit and hit\n\nhit") << 100;
    QTest::newRow("CR LF and lone CR") << QByteArray("hit\r\nno\rhit\r\rhit hit\r\n") << 100;
    QByteArray large;
    for (int i = 0; i < 3; ++i)
        large += upToBufferEnd() + "the hit straddles\n";
    QTest::newRow("hits in several read buffers") << large << 100;
    QTest::newRow("more hits than are listed") << QByteArray("hit hit\nhit\nhit hit hit\n") << 4;
}

void TestLogSearch::findAllStreamsEveryHitWithItsLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxListed);
    const QString path = m_dir.filePath(QStringLiteral("all.log"));
    QVERIFY(writeBytes(path, bytes));
    auto reader = std::make_shared<FileReader>();
    QVERIFY(reader->open(path));
    const LogEncoding encoding = LogEncoding::detect(reader->read(0, LogEncoding::headBytes));

    // Where a plain reading finds the word, line by line.
    struct Expected
    {
        qint64 line;
        qint64 start;
    };
    QList<Expected> expected;
    qint64 lineStart = 0;
    qint64 line = 0;
    // The loop runs one step past the last byte, so a final line without a break is searched too.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool end = i == bytes.size();
        const bool lineFeed = !end && bytes[i] == '\n';
        // The CR of a CR LF does not end a line here, the LF after it does. The CR then stays at
        // the end of text, where it cannot disturb the search for hit.
        const bool lonelyCr = !end && bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n');
        if (!end && !lineFeed && !lonelyCr)
            continue;
        const QByteArray text = bytes.mid(lineStart, i - lineStart);
        for (qsizetype at = text.indexOf("hit"); at >= 0; at = text.indexOf("hit", at + 3))
            expected.append({line, lineStart + at});
        ++line;
        lineStart = i + 1;
    }

    LogSearch search;
    QList<LogHit> hits;
    // Connected before the start so that no batch is missed. With this as the context, the lambda
    // runs in the test's thread, where hits is read.
    connect(&search, &LogSearch::hitsFound, this, [&hits](const QList<LogHit> &batch) { hits += batch; });
    QSignalSpy finished(&search, &LogSearch::allFinished);
    search.startAll(reader, encoding, reader->size(), SearchPattern("hit", {}), maxListed);
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    QCOMPARE(finished.first().at(1).toLongLong(), qint64(expected.size()));
    // hits is read as soon as allFinished is in, so the batches must come before it. In the row
    // with six hits and a limit of four, the total is still 6 while the list has 4.
    QCOMPARE(hits.size(), qMin<qsizetype>(maxListed, expected.size()));
    for (qsizetype i = 0; i < hits.size(); ++i) {
        QCOMPARE(hits[i].line, expected[i].line);
        QCOMPARE(hits[i].start, expected[i].start);
        QVERIFY(hits[i].preview.contains(QLatin1String("hit")));
    }
}

void TestLogSearch::searchesEveryEncodingByCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matchCase");

    const QString log = QStringLiteral("alpha error one\nbeta ERROR two\r\ngamma error three\n");
    // The pattern is handed over as UTF-8, where ä takes two bytes, so comparing its bytes with
    // the ANSI file's would find nothing.
    QTest::newRow("ANSI, umlauts folded as in the editor")
        << QStringLiteral("Größe Ärger\nnichts\r\nÄRGER und ärger\n") << TextCodec::Ansi << false
        << QStringLiteral("ärger") << false;
    QTest::newRow("UTF-16LE with a BOM, ignoring case")
        << log << TextCodec::Utf16LE << true << "error" << false;
    QTest::newRow("UTF-16BE without a BOM") << log << TextCodec::Utf16BE << false << "error" << true;
    QTest::newRow("UTF-16LE without a BOM") << log << TextCodec::Utf16LE << false << "rr" << true;
    QTest::newRow("UTF-32LE with a BOM") << log << TextCodec::Utf32LE << true << "error" << false;
    QTest::newRow("UTF-32BE with a BOM") << log << TextCodec::Utf32BE << true << "error" << true;
    // Each emoji takes two UTF-16 units, so the first hit is at unit 5, which is byte 2 + 10 = 12
    // after the BOM, and it ends at 22. In UTF-8 the same place would be byte 9, so offsets cannot
    // be taken from converted text as they are.
    QTest::newRow("characters beyond the BMP and case folding before the hits")
        << QStringLiteral("\U0001F600\U0001F600 Ärger ärger\n\u20AC \U0001F680 ÄRGER\n") << TextCodec::Utf16LE
        << true << QStringLiteral("ärger") << false;
    // QString holds an emoji as two units, UTF-32 as one of four bytes. The first hit is at index
    // 121 but has 61 characters before it, so its offset is 4 + 61 * 4 = 248.
    QTest::newRow("UTF-32BE, characters beyond the BMP before the hits")
        << QString(QStringLiteral("\U0001F600").repeated(60) + QStringLiteral(" Ärger\n\U0001F680 ärger\n"))
        << TextCodec::Utf32BE << true << QStringLiteral("ärger") << false;
    // Lines of 100 characters (200 bytes) up to just before the read buffer ends, so the hit's
    // line straddles the first buffer and the next one.
    QString straddling;
    const QString line = QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    while ((straddling.size() + 100) * 2 < LogSearch::bufferBytes - 6)
        straddling += line;
    // The closing line adds a second hit, which the steps to the next and the previous hit need.
    straddling +=
        QStringLiteral("the needle lies across the buffer's end\n") + line + QStringLiteral("needle\n");
    QTest::newRow("UTF-16LE, a hit across the read buffer's end")
        << straddling << TextCodec::Utf16LE << true << "needle" << true;
    QTest::newRow("UTF-16BE, a hit across the read buffer's end")
        << straddling << TextCodec::Utf16BE << false << "needle" << true;
    // At four bytes a character the same text is twice as long, so the first hit lies near the end
    // of the second buffer.
    QTest::newRow("UTF-32LE, a hit across the read buffer's end")
        << straddling << TextCodec::Utf32LE << true << "needle" << true;
}

// Find next, find previous and find all over an ANSI, UTF-16 or UTF-32 file come back with the
// file offsets and lines a plain reading of the text gives.
void TestLogSearch::searchesEveryEncodingByCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QString, pattern);
    QFETCH(bool, matchCase);

    const QByteArray bytes = TextCodec::encode(text, encoding, bom);
    const QString path = m_dir.filePath(QStringLiteral("wide.log"));
    QVERIFY(writeBytes(path, bytes));
    auto reader = std::make_shared<FileReader>();
    QVERIFY(reader->open(path));
    const LogEncoding detected = LogEncoding::detect(reader->read(0, LogEncoding::headBytes));
    // The searches below use the detected encoding, so a wrong one would spoil their offsets.
    // Without a BOM it has to be told from the bytes alone.
    QCOMPARE(detected.name, encoding);

    struct Expected
    {
        qint64 start;
        qint64 end;
        qint64 line;
    };
    const qint64 bomBytes = bom ? TextCodec::bomLength(encoding) : 0;
    // Turns an index in the QString, which counts UTF-16 units, into a file offset by encoding the
    // text before it. The prefix is encoded without a BOM, whose length is added once.
    auto offsetOf = [&](qsizetype character) {
        return bomBytes + TextCodec::encode(text.left(character), encoding, false).size();
    };
    QList<Expected> expected;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Each step goes on behind the last hit, so hits do not overlap. Counting LF is enough for the
    // line number because these texts hold no lone CR.
    for (qsizetype at = text.indexOf(pattern, 0, sensitivity); at >= 0;
         at = text.indexOf(pattern, at + pattern.size(), sensitivity))
        expected.append(
            {offsetOf(at), offsetOf(at + pattern.size()), text.left(at).count(QLatin1Char('\n'))});
    QVERIFY(expected.size() >= 2);

    SearchOptions options;
    options.matchCase = matchCase;
    const SearchPattern compiled(pattern.toUtf8(), options);
    LogSearch search;
    QSignalSpy finished(&search, &LogSearch::finished);
    auto findFrom = [&](bool forward, qint64 from) {
        // The spy is shared by all calls, so without the clear first() would return the answer of
        // an earlier search. An empty list stands for a timeout.
        finished.clear();
        search.start(reader, detected, reader->size(), compiled, forward, from, false);
        if (finished.isEmpty() && !finished.wait(20000))
            return QList<QVariant>();
        return finished.first();
    };
    // Where there is a BOM, offset 0 lies in front of it, and the hit must still be reported by
    // its place in the file.
    QList<QVariant> next = findFrom(true, 0);
    QVERIFY(!next.isEmpty());
    QCOMPARE(next.at(0).value<LogSearch::Outcome>(), LogSearch::Outcome::Found);
    QCOMPARE(next.at(1).toLongLong(), expected.first().start);
    QCOMPARE(next.at(2).toLongLong(), expected.first().end);
    next = findFrom(true, expected.first().end);
    QVERIFY(!next.isEmpty());
    QCOMPARE(next.at(1).toLongLong(), expected.at(1).start);
    QList<QVariant> previous = findFrom(false, reader->size());
    QVERIFY(!previous.isEmpty());
    QCOMPARE(previous.at(0).value<LogSearch::Outcome>(), LogSearch::Outcome::Found);
    QCOMPARE(previous.at(1).toLongLong(), expected.last().start);
    QCOMPARE(previous.at(2).toLongLong(), expected.last().end);
    // Going back from the start of the second hit must give the first, as a hit right at the caret
    // does not count.
    previous = findFrom(false, expected.at(1).start);
    QVERIFY(!previous.isEmpty());
    QCOMPARE(previous.at(1).toLongLong(), expected.first().start);

    QList<LogHit> hits;
    connect(&search, &LogSearch::hitsFound, this, [&hits](const QList<LogHit> &batch) { hits += batch; });
    QSignalSpy allFinished(&search, &LogSearch::allFinished);
    // The same object has run four single searches by now, so startAll() has to work after them.
    search.startAll(reader, detected, reader->size(), compiled, 100);
    QVERIFY(allFinished.count() > 0 || allFinished.wait(20000));
    QCOMPARE(allFinished.first().at(1).toLongLong(), qint64(expected.size()));
    QCOMPARE(hits.size(), expected.size());
    for (qsizetype i = 0; i < hits.size(); ++i) {
        QCOMPARE(hits[i].start, expected[i].start);
        QCOMPARE(hits[i].end, expected[i].end);
        QCOMPARE(hits[i].line, expected[i].line);
        QVERIFY2(hits[i].preview.contains(pattern, sensitivity), qPrintable(hits[i].preview));
        // With CR LF the CR belongs to the break, so a preview must end before it.
        QVERIFY(!hits[i].preview.endsWith(QLatin1Char('\r')));
    }
}

// The signals need an event loop but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestLogSearch)
#include "tst_logsearch.moc"
