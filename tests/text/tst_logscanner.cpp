/*
 * Feeds sample log lines to a scanner that writes one style byte for each input byte, and compares
 * the result with a style map built from a short list of tokens. Because whole maps are compared,
 * a byte that no token covers must come out in the default style. The buffers handed to the
 * scanner are filled with 99 first, so a byte it skipped shows up as a mismatch. Further tables
 * check which level a line has and whether a first line marks a text as a log. The last test runs
 * lines of about four megabytes under a time limit.
 */
#include "text/logscanner.h"

#include <QElapsedTimer>
#include <QTest>

#include <utility>

using namespace velnora;
using S = LogScanner::Style;
using L = LogScanner::Level;

namespace {

using Tokens = QList<std::pair<QByteArray, int>>;

// The styles a line should get: each token where it next occurs after the one before, every
// other byte the default style.
QByteArray expectedStyles(const QByteArray &line, const Tokens &tokens)
{
    // Filling the map first means the loop has to write token bytes and nothing else; gaps between
    // tokens, spaces and brackets keep the default.
    QByteArray styles(line.size(), char(S::Default));
    qsizetype from = 0;
    for (const auto &[token, style] : tokens) {
        // Searching from the end of the token before lets a row name the same token twice. In
        // {"level":"error"} the token "level" covers offsets 1 to 7, so the single quote mark is
        // found at 9, error at 10 to 14 and the second mark at 15. Tokens must therefore be listed
        // in line order.
        const qsizetype at = line.indexOf(token, from);
        // A token that is missing or out of order gives an empty map, which stylesTokens()
        // recognises because its size differs from that of the line.
        if (at < 0)
            return {};
        for (qsizetype i = at; i < at + token.size(); ++i)
            styles[i] = char(style);
        from = at + token.size();
    }
    return styles;
}

// Builds the failure message as pairs of character and style number. It works byte by byte, so a
// character of two UTF-8 bytes such as µ appears as two Latin-1 characters, each with its own
// number.
QString describe(const QByteArray &line, const QByteArray &styles)
{
    QString text;
    for (qsizetype i = 0; i < line.size(); ++i)
        text += QStringLiteral("%1:%2 ").arg(QChar(line.at(i))).arg(int(styles.at(i)));
    return text;
}

} // namespace

// Makes the types usable as columns of a test table. The macro specialises a Qt template, so it
// has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(Tokens)
Q_DECLARE_METATYPE(LogScanner::Level)

class LogScannerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds a table by its name, the test's name plus _data, and runs the test once per
    // row; the two must be renamed together.
    void stylesTokens_data();
    void stylesTokens();
    void linesStandAlone();
    void levelOfLine_data();
    void levelOfLine();
    void recognisesALogByItsFirstLine_data();
    void recognisesALogByItsFirstLine();
    void longLinesOfFragmentsStayLinear_data();
    void longLinesOfFragmentsStayLinear();
};

void LogScannerTest::stylesTokens_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Tokens>("tokens");

    const auto row = [](const char *name, const QByteArray &line, const Tokens &tokens) {
        QTest::newRow(name) << line << tokens;
    };
    // Level spellings.
    row("FATAL", "FATAL disk gone", {{"FATAL", S::Fatal}});
    row("Critical with one capital", "Critical: overheating", {{"Critical", S::Fatal}});
    row("crit in lower case", "kernel: crit temp", {{"crit", S::Fatal}});
    row("ALERT", "[ALERT] x", {{"ALERT", S::Fatal}});
    row("EMERG", "EMERG: x", {{"EMERG", S::Fatal}});
    row("emergency", "emergency stop", {{"emergency", S::Fatal}});
    row("ERROR in brackets", "[ERROR] failed", {{"ERROR", S::Error}});
    row("error in lower case", "error: no such file", {{"error", S::Error}});
    row("ERR", "ERR x", {{"ERR", S::Error}});
    row("Error with one capital", "Error while reading", {{"Error", S::Error}});
    row("WARN", "WARN low memory", {{"WARN", S::Warning}});
    row("Warning", "Warning: deprecated", {{"Warning", S::Warning}});
    row("warning", "warning x", {{"warning", S::Warning}});
    row("NOTICE", "NOTICE x", {{"NOTICE", S::Notice}});
    row("INFO", "INFO started", {{"INFO", S::Info}});
    row("info", "info started", {{"info", S::Info}});
    row("DEBUG", "DEBUG x", {{"DEBUG", S::Debug}});
    row("Debug", "Debug x", {{"Debug", S::Debug}});
    row("TRACE", "TRACE x", {{"TRACE", S::Trace}});
    row("VERBOSE", "VERBOSE x", {{"VERBOSE", S::Trace}});
    row("zerolog's three capitals", "WRN slow", {{"WRN", S::Warning}});
    // The quotes stay String while the word between them gets its level style, so the value is
    // split into three tokens. The key matters here: levelOfLine_data() expects no level for
    // msg="error".
    row("a level as a JSON value", R"({"level":"error"})",
        {{R"("level")", S::String}, {"\"", S::String}, {"error", S::Error}, {"\"", S::String}});
    // The same word changes its role with its place: after level= it is a level, while before an
    // equals sign, as in the error=1 row, it is a key.
    row("a level as a logfmt value", "level=warn msg=x",
        {{"level", S::Key}, {"warn", S::Warning}, {"msg", S::Key}});
    // Words that are no levels.
    row("errors=0 is a key", "errors=0", {{"errors", S::Key}, {"0", S::Number}});
    row("error=1 is a key too", "error=1", {{"error", S::Key}, {"1", S::Number}});
    row("INFORMATION", "INFORMATION only", {});
    row("Errors", "Errors happen", {});
    // The accepted spellings shown here are all capitals, all small letters or one leading
    // capital; a free mix is plain text.
    row("mixed case", "eRRoR x", {});
    row("an abbreviation in lower case", "inf and wrn", {});
    // From here to the call row, the word is spelled like a level but a neighbouring character
    // rules it out: a dot or slash, leading hyphens, a dollar sign, a joined word, an opening
    // parenthesis. The brackets of [ERROR] and the colon of error: do not.
    row("a file name", "/var/log/error.log rotated", {});
    row("an option", "run --debug", {});
    row("a variable", "$ERROR set", {});
    row("hyphenated", "error-prone code", {});
    row("a call", "error(x)", {});
    row("inside a string", R"(msg="ERROR here")", {{"msg", S::Key}, {R"("ERROR here")", S::String}});
    // The later error must keep the default style, as the token list names INFO alone.
    row("only the first level counts", "INFO retrying after error", {{"INFO", S::Info}});
    row("a word that ends in a level", "superinfo x", {});
    // Timestamps.
    row("ISO 8601 with T and zone", "2027-01-03T21:04:05.123+01:00 INFO x",
        {{"2027-01-03T21:04:05.123+01:00", S::Timestamp}, {"INFO", S::Info}});
    row("RFC 3339 in UTC", "2027-01-03T21:04:05Z x", {{"2027-01-03T21:04:05Z", S::Timestamp}});
    row("a space and a comma fraction", "2027-01-03 21:04:05,123 ERROR x",
        {{"2027-01-03 21:04:05,123", S::Timestamp}, {"ERROR", S::Error}});
    row("slashes", "2027/01/03 21:04:05 x", {{"2027/01/03 21:04:05", S::Timestamp}});
    row("a date alone", "on 2027-01-03 we", {{"2027-01-03", S::Timestamp}});
    row("syslog with a padded day", "Jan  3 21:04:05 host sshd[42]: x",
        {{"Jan  3 21:04:05", S::Timestamp}, {"42", S::Number}});
    row("syslog with two digits", "Dec 24 08:00:00 host", {{"Dec 24 08:00:00", S::Timestamp}});
    // Jan needs a time after the day to count as a timestamp; without one the month stays plain
    // and the 3 is an ordinary number.
    row("a month name without a time", "Jan 3 was cold", {{"3", S::Number}});
    // The string takes in everything between its quotes, so the 1.0 of HTTP/1.0 must not appear as
    // a number, while 200 and 2326 behind it do.
    row("common log format", R"(127.0.0.1 - - [10/Oct/2000:13:55:36 -0700] "GET / HTTP/1.0" 200 2326)",
        {{"127.0.0.1", S::Address},
         {"10/Oct/2000:13:55:36 -0700", S::Timestamp},
         {R"("GET / HTTP/1.0")", S::String},
         {"200", S::Number},
         {"2326", S::Number}});
    row("a time alone", "[21:04:05.001] ok", {{"21:04:05.001", S::Timestamp}});
    // Addresses, UUIDs, numbers.
    row("IPv4 with a port", "from 10.0.0.255:8080 in", {{"10.0.0.255:8080", S::Address}});
    row("an octet over 255 is no address", "v 300.1.1.1 x", {{"300.1.1.1", S::Number}});
    row("IPv6 compressed", "peer 2001:db8::1 up", {{"2001:db8::1", S::Address}});
    row("IPv6 loopback", "bind ::1 port", {{"::1", S::Address}});
    row("IPv6 from a letter", "fe80::1ff:fe23:4567:890a x", {{"fe80::1ff:fe23:4567:890a", S::Address}});
    row("IPv6 in full", "2001:0db8:0000:0000:0000:ff00:0042:8329",
        {{"2001:0db8:0000:0000:0000:ff00:0042:8329", S::Address}});
    row("IPv4 inside IPv6", "::ffff:192.0.2.128 x", {{"::ffff:192.0.2.128", S::Address}});
    row("a scope operator is no address", "std::vector and Foo::bar", {});
    row("a MAC address", "hw 00:1a:2b:3c:4d:5e", {{"00:1a:2b:3c:4d:5e", S::Address}});
    row("a UUID", "id 123e4567-e89b-12d3-a456-426614174000 x",
        {{"123e4567-e89b-12d3-a456-426614174000", S::Uuid}});
    row("a UUID from a letter", "id f47ac10b-58cc-4372-a567-0e02b2c3d479",
        {{"f47ac10b-58cc-4372-a567-0e02b2c3d479", S::Uuid}});
    row("hexadecimal", "at 0x7ffd1234 and 0XFF", {{"0x7ffd1234", S::HexNumber}, {"0XFF", S::HexNumber}});
    // The unit belongs to the number, and the commas between do not. 4µs is four bytes long
    // because µ takes two in UTF-8, and all four need the Number style.
    row("numbers with units", "took 12ms, 1.5s, 300KiB, 99% and 4µs",
        {{"12ms", S::Number},
         {"1.5s", S::Number},
         {"300KiB", S::Number},
         {"99%", S::Number},
         {"4µs", S::Number}});
    // A digit after a letter starts no number, and 3rd shows that a leading digit is not enough
    // either when the letters behind it are no unit.
    row("digits inside a word", "v2 sha256 3rd x1", {});
    row("single-quoted string", "user 'bob smith' left", {{"'bob smith'", S::String}});
    row("an apostrophe is no quote", "don't stop", {});
    row("an escaped quote", R"(say "a \"b\" c" x)", {{R"("a \"b\" c")", S::String}});
    // A quote without a partner styles nothing and does not hide what follows, so the level after
    // it is still found.
    row("an unclosed quote", R"(x "open ERROR)", {{"ERROR", S::Error}});
    row("dotted and hyphenated keys", "http.status_code=200 user-agent=curl",
        {{"http.status_code", S::Key}, {"200", S::Number}, {"user-agent", S::Key}});
    row("a comparison is no key", "a==b", {});
}

void LogScannerTest::stylesTokens()
{
    QFETCH(QByteArray, line);
    QFETCH(Tokens, tokens);
    const QByteArray expected = expectedStyles(line, tokens);
    // Catches a mistake in the table before the scanner is blamed for it; an empty line without
    // tokens still passes, as both sizes are 0.
    QVERIFY2(expected.size() == line.size(), "a token of the row is not in its line");
    // The tests rely on 99 being no style, so the filler cannot be mistaken for a result.
    QByteArray styles(line.size(), char(99));
    LogScanner::scan(line.constData(), line.size(), styles.data());
    QVERIFY2(styles == expected, qPrintable(describe(line, styles)));
}

void LogScannerTest::linesStandAlone()
{
    // Each line finds its own first level, and a quote left open ends with its line.
    const QByteArray text = "INFO a \"b\nERROR c\r\nWARN d";
    QByteArray styles(text.size(), char(99));
    LogScanner::scan(text.constData(), text.size(), styles.data());
    // The breaks, including the CR of CR LF, are expected in the default style. Were the three
    // lines treated as one, INFO would be the first level and ERROR and WARN would stay plain.
    QCOMPARE(styles, expectedStyles(text, {{"INFO", S::Info}, {"ERROR", S::Error}, {"WARN", S::Warning}}));
}

void LogScannerTest::levelOfLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<L>("level");
    QTest::newRow("no level") << QByteArray("plain text, errors=0") << L::None;
    QTest::newRow("empty") << QByteArray() << L::None;
    QTest::newRow("after a timestamp") << QByteArray("2027-01-03 21:04:05 ERROR x") << L::Error;
    // Position decides, not severity: WARN comes first, so the error behind it is ignored.
    QTest::newRow("the first level wins") << QByteArray("WARN error ahead") << L::Warning;
    QTest::newRow("fatal") << QByteArray("<2> CRITICAL") << L::Fatal;
    QTest::newRow("a JSON value") << QByteArray(R"({"msg":"x","level":"debug"})") << L::Debug;
    QTest::newRow("a level inside a string is none") << QByteArray(R"(msg="error")") << L::None;
}

void LogScannerTest::levelOfLine()
{
    QFETCH(QByteArray, line);
    QFETCH(L, level);
    QCOMPARE(LogScanner::levelOf(line.constData(), line.size()), level);
}

void LogScannerTest::recognisesALogByItsFirstLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("log");
    QTest::newRow("ISO timestamp") << QByteArray("2027-01-03T21:04:05Z app started") << true;
    QTest::newRow("syslog") << QByteArray("Jan  3 21:04:05 host kernel: x") << true;
    QTest::newRow("common log format")
        << QByteArray(R"(10.1.2.3 - - [10/Oct/2000:13:55:36 -0700] "GET /")") << true;
    QTest::newRow("a level in brackets") << QByteArray("[WARN] disk") << true;
    QTest::newRow("a journal export") << QByteArray("__CURSOR=s=abc;i=1") << true;
    // A date alone gets the Timestamp style in scan(), but it is too weak a sign to call the whole
    // text a log.
    QTest::newRow("a table row with a date") << QByteArray("2027-01-03,5,3") << false;
    QTest::newRow("prose") << QByteArray("Errors and warnings are listed below.") << false;
    // The time starts at offset 58 here and is ignored, whereas the common log format row has its
    // timestamp at offset 14 and is accepted.
    QTest::newRow("a time far into the line")
        << QByteArray("The meeting that everybody had been waiting for starts at 21:04:05") << false;
    // Stricter than scan(), which styles a leading info as a level: prose often begins with such a
    // word.
    QTest::newRow("a level word in lower case") << QByteArray("info about this project") << false;
}

void LogScannerTest::recognisesALogByItsFirstLine()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, log);
    QCOMPARE(LogScanner::looksLikeLog(line.constData(), line.size()), log);
}

void LogScannerTest::longLinesOfFragmentsStayLinear_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::newRow("hyphenated words, each a key candidate") << QByteArray("a-");
    QTest::newRow("colons, each an address candidate") << QByteArray("1:");
    QTest::newRow("dots, each an IPv4 candidate") << QByteArray("1.");
    // The space puts each quote where a string may open; without it the quotes would be
    // apostrophes inside a word, as in don't.
    QTest::newRow("open quotes") << QByteArray(" 'a");
}

void LogScannerTest::longLinesOfFragmentsStayLinear()
{
    // Four megabytes in one line: a scan that looks ahead from every fragment takes hours, a
    // linear one milliseconds; the bound holds on any loaded machine.
    QFETCH(QByteArray, unit);
    // The division rounds down: a unit of two bytes gives 4194304 bytes, the unit of three gives
    // 4194303.
    const QByteArray line = unit.repeated(4 * 1024 * 1024 / unit.size());
    QByteArray styles(line.size(), char(99));
    QElapsedTimer timer;
    timer.start();
    LogScanner::scan(line.constData(), line.size(), styles.data());
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    // Speed must not come from giving up early: every byte has to be written, plain ones too.
    QVERIFY(!styles.contains(char(99)));
}

// Runs the slots without an application object, so a test added here cannot count on one.
QTEST_APPLESS_MAIN(LogScannerTest)
#include "tst_logscanner.moc"
