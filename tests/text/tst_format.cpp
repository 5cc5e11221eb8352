// Pretty-printing JSON and XML: the tokens stay exactly as written (key order, number
// spelling, escapes), only the white space between them changes; malformed input is refused
// with the place of its first fault and the document is left as it was.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "text/jsonformat.h"
#include "text/xmlformat.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

// Most slots call the formatters directly and compare text, fault position or reason for refusal;
// the last one goes through a MainWindow to see what the editor, undo and status bar make of the
// same results. Lines and columns count from one throughout.
class FormatTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the tests, the one that opens a MainWindow included, so that standard paths lead
    // to Qt's test locations and not to the user's files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void json_data();
    void json();
    void jsonFaults_data();
    void jsonFaults();
    void deepJsonNestingIsNoCrash();
    void twentyMegabytesOfJsonFormatWhole();
    void xml_data();
    void xml();
    void xmlFaultNamesItsPlace();
    void xmlRefused_data();
    void xmlRefused();
    void xmlResultIsBoundedWhileWritten();
    void formattingIsOneUndoStepAndFaultsChangeNothing();
};

void FormatTest::json_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // Reading the numbers into doubles and writing them back would lose 1.50 and -0e+3, and a
    // sorted map would put "a" before "z".
    QTest::newRow("keys keep their order, numbers their spelling")
        << QByteArray(R"({"z":1.50,"a":-0e+3,"m":1E2})")
        << QByteArray("{\n  \"z\": 1.50,\n  \"a\": -0e+3,\n  \"m\": 1E2\n}");
    // Containers without content close on the same line, also when the input had a blank between
    // the brackets.
    QTest::newRow("nesting, empty containers and literals")
        << QByteArray(R"( [ {"a" : [ ] , "b":{}} , [true,false,null] ] )")
        << QByteArray(
               "[\n  {\n    \"a\": [],\n    \"b\": {}\n  },\n  [\n    true,\n    false,\n    null\n  ]\n]");
    // The blank before the comma lies inside a string and has to survive, and neither the escapes
    // nor the raw euro sign may be turned into the other form.
    QTest::newRow("strings stay as written, escapes and white space inside included")
        << QByteArray("{\"k\\\"ey\":\"a , b\\u00e4\\n\\/ \xE2\x82\xAC\"}")
        << QByteArray("{\n  \"k\\\"ey\": \"a , b\\u00e4\\n\\/ \xE2\x82\xAC\"\n}");
    // No line break is added at the end, unlike the XML formatter, whose results end with one.
    QTest::newRow("a lone scalar") << QByteArray(" 42 ") << QByteArray("42");
    // Formatting twice must change nothing further.
    QTest::newRow("already formatted text comes out the same")
        << QByteArray("{\n  \"a\": [\n    1\n  ]\n}") << QByteArray("{\n  \"a\": [\n    1\n  ]\n}");
}

void FormatTest::json()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const JsonFormat::Result result = JsonFormat::format(input);
    QVERIFY(result.ok);
    QCOMPARE(result.text, expected);
    // Replacing each line feed is exact here, since JSON strings cannot hold a raw one; the \n in
    // the string row is a backslash and a letter and stays untouched.
    QByteArray crlf = expected;
    crlf.replace("\n", "\r\n");
    QCOMPARE(JsonFormat::format(input, "\r\n").text, crlf);
}

void FormatTest::jsonFaults_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qsizetype>("line");
    QTest::addColumn<qsizetype>("column");
    // The place is that of the first character that cannot stand there: the bracket in column 6,
    // not the comma before it.
    QTest::newRow("a trailing comma") << QByteArray("[1,2,]") << qsizetype(1) << qsizetype(6);
    QTest::newRow("a missing colon, on the second line")
        << QByteArray("{\n  \"a\" 1}") << qsizetype(2) << qsizetype(7);
    // The two umlauts take two bytes each, so the x is the tenth byte but the eighth character.
    QTest::newRow("the column counts characters")
        << QByteArray("[\"\xC3\xA4\xC3\xB6\", x]") << qsizetype(1) << qsizetype(8);
    // The zero is already a complete number, so the fault is the digit after it.
    QTest::newRow("a leading zero") << QByteArray("[01]") << qsizetype(1) << qsizetype(3);
    QTest::newRow("a bad escape") << QByteArray("[\"\\x\"]") << qsizetype(1) << qsizetype(4);
    QTest::newRow("a raw line break in a string") << QByteArray("[\"a\nb\"]") << qsizetype(1) << qsizetype(4);
    QTest::newRow("an unclosed array") << QByteArray("[1,\r\n2") << qsizetype(2) << qsizetype(2);
    QTest::newRow("text after the value") << QByteArray("{} {}") << qsizetype(1) << qsizetype(4);
    // With no value at all the place is one past the last character, here column 3 after two
    // blanks.
    QTest::newRow("nothing at all") << QByteArray("  ") << qsizetype(1) << qsizetype(3);
    QTest::newRow("a single quote") << QByteArray("{'a':1}") << qsizetype(1) << qsizetype(2);
}

void FormatTest::jsonFaults()
{
    QFETCH(QByteArray, input);
    QFETCH(qsizetype, line);
    QFETCH(qsizetype, column);
    const JsonFormat::Result result = JsonFormat::format(input);
    QVERIFY(!result.ok);
    QCOMPARE(result.line, line);
    QCOMPARE(result.column, column);
}

void FormatTest::deepJsonNestingIsNoCrash()
{
    // Ten thousand levels are formatted; a million would indent to a terabyte and are refused.
    const JsonFormat::Result deep = JsonFormat::format(QByteArray(10000, '[') + QByteArray(10000, ']'));
    QVERIFY(deep.ok);
    QVERIFY(deep.text.startsWith("[\n  [\n    ["));
    // The innermost pair is empty and stays on one line; the other 9999 opening and 9999 closing
    // brackets account for one break each. The indentation alone comes to about 200 MB.
    QCOMPARE(deep.text.count('\n'), 19998);
    const JsonFormat::Result deeper = JsonFormat::format(QByteArray(1000000, '[') + QByteArray(1000000, ']'));
    QVERIFY(!deeper.ok);
    // Size is reported apart from a syntax fault, as this input is well-formed.
    QVERIFY(deeper.tooLarge);
    // Unclosed as well as deep; it only has to be refused without exhausting the stack, for
    // whichever reason.
    QVERIFY(!JsonFormat::format(QByteArray(1000000, '[')).ok);
}

void FormatTest::twentyMegabytesOfJsonFormatWhole()
{
    const QByteArray record(R"({"id":12345,"name":"abc def","tags":["a","b"],"v":[1.50,2e3,-7]},)");
    // Each record ends with a comma, so the empty object at the end is what keeps the array valid.
    QByteArray json = "[" + record.repeated(20000000 / record.size()) + "{}]";
    QElapsedTimer clock;
    // Started after the input is built, so the limit below measures the formatting alone.
    clock.start();
    const JsonFormat::Result result = JsonFormat::format(json);
    const qint64 ms = clock.elapsed();
    qInfo("20 MB formatted in %lld ms", ms);
    QVERIFY(result.ok);
    // Records sit one level inside the array, so their keys are indented by four blanks and the
    // numbers by six. Finding this piece shows that a long input gets the same layout as a short
    // one.
    QVERIFY(result.text.contains("\n    \"v\": [\n      1.50,\n      2e3,\n      -7\n    ]\n  },\n"));
    // About a tenth of this on a desktop (bench_responsiveness); only work that grows faster than the text
    // fails this on a loaded two-core machine.
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
}

void FormatTest::xml_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // An element holding only text stays on one line, and an empty tag is neither expanded nor
    // joined to its neighbour.
    QTest::newRow("elements indented, attributes and prefixes kept")
        << QStringLiteral("<?xml version=\"1.0\"?><a:r xmlns:a=\"urn:x\"><b id=\"1\">t</b><c/></a:r>")
        << QStringLiteral(
               "<?xml version=\"1.0\"?>\n<a:r xmlns:a=\"urn:x\">\n  <b id=\"1\">t</b>\n  <c/>\n</a:r>\n");
    // CDATA counts as text, so nothing may be put between it and the tags of d, whereas the blank
    // lines before the comment are only layout and go.
    QTest::newRow("comments, CDATA and white space between elements")
        << QStringLiteral("<r>\n\n   <!--note--><d><![CDATA[x < y]]></d></r>")
        << QStringLiteral("<r>\n  <!--note-->\n  <d><![CDATA[x < y]]></d>\n</r>\n");
    // The external entity is kept as a reference and its file is not needed. The &#32; stands for
    // a space but is written content, so it must not be dropped like layout.
    QTest::newRow("entity and character references stay as written, internal and external")
        << QStringLiteral("<!DOCTYPE r [\n<!ENTITY co \"Company\">\n<!ENTITY chap1 SYSTEM \"c1.xml\">\n]>"
                          "<r><t>&co; &#60;x&gt;</t><c>&chap1;</c><s>&#32;</s></r>")
        << QStringLiteral("<!DOCTYPE r [\n<!ENTITY co \"Company\">\n<!ENTITY chap1 SYSTEM \"c1.xml\">\n]>\n"
                          "<r>\n  <t>&co; &#60;x&gt;</t>\n  <c>&chap1;</c>\n  <s>&#32;</s>\n</r>\n");
    // The tag is copied as it stands, even the double blank and the line break between attributes.
    QTest::newRow("attributes keep their quotes, spacing and references")
        << QStringLiteral("<r  b = 'x&amp;y'\n   c=\"&#x41;\"/>")
        << QStringLiteral("<r  b = 'x&amp;y'\n   c=\"&#x41;\"/>\n");
    // The word Hello makes p mixed content, where blanks matter: the two between b and i and the
    // break before the end tag stay. Its parent r holds no text and is indented as usual.
    QTest::newRow("mixed content keeps its white space")
        << QStringLiteral("<r><p>Hello <b>w</b>  <i>x</i>\n</p></r>")
        << QStringLiteral("<r>\n  <p>Hello <b>w</b>  <i>x</i>\n</p>\n</r>\n");
    // The attribute holds for pre and what is inside it; the sibling q is laid out again.
    QTest::newRow("xml:space=\"preserve\" keeps the content, and only there")
        << QStringLiteral("<r><pre xml:space=\"preserve\">\n <a/></pre><q> <a/> </q></r>")
        << QStringLiteral(
               "<r>\n  <pre xml:space=\"preserve\">\n <a/></pre>\n  <q>\n    <a/>\n  </q>\n</r>\n");
    QTest::newRow("processing instructions and comments outside the root")
        << QStringLiteral("<?xml version=\"1.0\"?>  <?style a?><r/>  <!--end-->")
        << QStringLiteral("<?xml version=\"1.0\"?>\n<?style a?>\n<r/>\n<!--end-->\n");
}

void FormatTest::xml()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const XmlFormat::Result result = XmlFormat::format(input);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.text, expected);
}

void FormatTest::xmlFaultNamesItsPlace()
{
    const XmlFormat::Result result = XmlFormat::format(QStringLiteral("<r>\n  <a></b>\n</r>"));
    QVERIFY(!result.ok);
    QCOMPARE(result.line, 2);
    // Just the line is fixed; for the column it is enough that it is not reported as the start of
    // the line.
    QVERIFY(result.column > 1);
    QVERIFY(!result.error.isEmpty());
}

void FormatTest::xmlRefused_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<bool>("markupInEntity");
    // A million levels would indent to a terabyte.
    QTest::newRow("nesting a million deep is too large")
        << QString(QStringLiteral("<a>").repeated(1000000) + QStringLiteral("</a>").repeated(1000000)) << true
        << false;
    // Such a reference hides an element that plain layout of the written tokens cannot place, so
    // the text is refused with a flag of its own rather than as malformed.
    QTest::newRow("an entity whose text holds an element")
        << QStringLiteral("<!DOCTYPE r [<!ENTITY m \"<x/>\">]><r><a/>&m;</r>") << false << true;
    QTest::newRow("an entity with text and an element, among text")
        << QStringLiteral("<!DOCTYPE r [<!ENTITY m \"t<x/>u\">]><r>a&m;b<c/></r>") << false << true;
    // The wrong end tag comes after the reference, so the reader has to go on to the end of the
    // input before it may settle for the entity as the reason.
    QTest::newRow("a fault after such an entity is named as the fault")
        << QStringLiteral("<!DOCTYPE r [<!ENTITY m \"<x/>\">]><r>&m;</q>") << false << false;
}

void FormatTest::xmlRefused()
{
    QFETCH(QString, input);
    QFETCH(bool, tooLarge);
    QFETCH(bool, markupInEntity);
    const XmlFormat::Result result = XmlFormat::format(input);
    QVERIFY(!result.ok);
    // A refused input gives no partial text that a caller could put into the document.
    QVERIFY(result.text.isEmpty());
    QCOMPARE(result.tooLarge, tooLarge);
    QCOMPARE(result.markupInEntity, markupInEntity);
    // The error message and the two flags exclude each other: in the last row both flags are
    // false, so a message must be there; in the others it must be empty.
    QCOMPARE(result.error.isEmpty(), tooLarge || markupInEntity);
}

void FormatTest::xmlResultIsBoundedWhileWritten()
{
    // One hundred levels give 99 lines going in, one for the innermost element and 99 coming out,
    // 199 in all, each ending in a break.
    const QString deep = QStringLiteral("<a>").repeated(100) + QStringLiteral("</a>").repeated(100);
    const XmlFormat::Result whole = XmlFormat::format(deep, QStringLiteral("\r\n"));
    QVERIFY(whole.ok);
    // The innermost element is empty and stays on one line.
    QCOMPARE(whole.text.count(QStringLiteral("\r\n")), 199);
    QVERIFY(whole.text.startsWith(QStringLiteral("<a>\r\n  <a>\r\n    <a>")));
    const qsizetype size = whole.text.size();
    // The limit is inclusive: a result of exactly this size passes, and one character less is
    // refused as too large. Both characters of a CR LF count towards it.
    QVERIFY(XmlFormat::format(deep, QStringLiteral("\r\n"), size).ok);
    const XmlFormat::Result cut = XmlFormat::format(deep, QStringLiteral("\r\n"), size - 1);
    QVERIFY(!cut.ok);
    QVERIFY(cut.tooLarge);
}

void FormatTest::formattingIsOneUndoStepAndFaultsChangeNothing()
{
    // Declared before the window so that it is destroyed after it; the window's data folder lies
    // inside.
    QTemporaryDir dir;
    MainWindow window(dir.filePath(QStringLiteral("data")));
    Editor *editor = window.currentEditor();
    // Fixed to LF so that the expected bytes below do not depend on the platform's usual line
    // ending.
    editor->setLineEnding(EolLf, false);
    const QString json = QStringLiteral(R"({"b":[1,2],"a":"x"})");
    editor->replaceAllText(json);
    // The argument chooses the format: false for JSON, true for XML.
    window.formatDocument(false);
    QCOMPARE(editor->utf8Text(), QByteArray("{\n  \"b\": [\n    1,\n    2\n  ],\n  \"a\": \"x\"\n}"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Formatiert"));
    // A single undo has to bring back the whole original, so the replacement may not be recorded
    // as several steps.
    editor->undo();
    QCOMPARE(editor->utf8Text(), json.toUtf8());

    // The same text taken for XML is refused with its place, and stays as it is.
    window.formatDocument(true);
    QCOMPARE(editor->utf8Text(), json.toUtf8());
    QVERIFY2(window.statusBar()->currentMessage().startsWith(
                 QStringLiteral("Kein gültiges XML – Zeile 1, Spalte 1")),
             qPrintable(window.statusBar()->currentMessage()));
    editor->replaceAllText(QStringLiteral("{\n\"a\":tru}"));
    window.formatDocument(false);
    QCOMPARE(editor->utf8Text(), QByteArray("{\n\"a\":tru}"));
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Kein gültiges JSON – der erste Fehler steht in Zeile 2, Spalte 5"));
}

// The full QApplication is needed because the last test creates a window.
QTEST_MAIN(FormatTest)

#include "tst_format.moc"
