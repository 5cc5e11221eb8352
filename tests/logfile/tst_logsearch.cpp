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

Q_DECLARE_METATYPE(velnora::LogSearch::Outcome)

namespace {

// Lines up to just before the search's read buffer ends, so the next line straddles it.
QByteArray upToBufferEnd()
{
    QByteArray bytes;
    const QByteArray line(99, 'x');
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

    const QByteArray log = "alpha error one\nbeta ERROR two\ngamma error three\n";
    const int found = int(LogSearch::Outcome::Found);
    QTest::newRow("forward from the start")
        << log << "error" << true << false << true << qint64(0) << found << qint64(6) << false;
    QTest::newRow("forward past a hit")
        << log << "error" << true << false << true << qint64(7) << found << qint64(37) << false;
    QTest::newRow("ignoring case") << log << "error" << false << false << true << qint64(7) << found
                                   << qint64(21) << false;
    QTest::newRow("forward wraps to the start")
        << log << "error" << true << false << true << qint64(40) << found << qint64(6) << true;
    QTest::newRow("backward: the last hit that starts before the caret")
        << log << "error" << true << false << false << qint64(38) << found << qint64(37) << false;
    QTest::newRow("backward before the caret")
        << log << "error" << true << false << false << qint64(37) << found << qint64(6) << false;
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
    QTest::newRow("backward across the read buffer's start")
        << QByteArray("first needle here\n") + upToBufferEnd() + upToBufferEnd() << "needle here" << true
        << false << false << qint64(3 * LogSearch::bufferBytes) << found << qint64(6) << false;
    QTest::newRow("a UTF-16 log is not searched")
        << TextCodec::encode(QStringLiteral("error\n"), TextCodec::Utf16LE, true) << "error" << true << false
        << true << qint64(0) << int(LogSearch::Outcome::Unsupported) << qint64(-1) << false;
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
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    const QList<QVariant> result = finished.first();
    QCOMPARE(int(result.at(0).value<LogSearch::Outcome>()), outcome);
    QCOMPARE(result.at(1).toLongLong(), start);
    if (outcome == int(LogSearch::Outcome::Found)) {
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
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool end = i == bytes.size();
        const bool lineFeed = !end && bytes[i] == '\n';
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
    connect(&search, &LogSearch::hitsFound, this, [&hits](const QList<LogHit> &batch) { hits += batch; });
    QSignalSpy finished(&search, &LogSearch::allFinished);
    search.startAll(reader, encoding, reader->size(), SearchPattern("hit", {}), maxListed);
    QVERIFY(finished.count() > 0 || finished.wait(20000));
    QCOMPARE(finished.first().at(1).toLongLong(), qint64(expected.size()));
    QCOMPARE(hits.size(), qMin<qsizetype>(maxListed, expected.size()));
    for (qsizetype i = 0; i < hits.size(); ++i) {
        QCOMPARE(hits[i].line, expected[i].line);
        QCOMPARE(hits[i].start, expected[i].start);
        QVERIFY(hits[i].preview.contains(QLatin1String("hit")));
    }
}

QTEST_GUILESS_MAIN(TestLogSearch)
#include "tst_logsearch.moc"
