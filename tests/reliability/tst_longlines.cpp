// The editing component lays out a line whole, so one very long line can freeze the window
// for seconds (unwrapped) or minutes (wrapped, tens of megabytes). Documents with a line
// over a megabyte are shown wrapped, files with a line over sixteen megabytes are refused,
// and joining lines never makes a line the component could not show.

#include "editor/documentbytes.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

QByteArray logLine(qsizetype bytes)
{
    const QByteArray unit("2024-05-01T12:00:00 INFO request handled in 12 ms; ");
    QByteArray line;
    line.reserve(bytes + unit.size());
    while (line.size() < bytes)
        line += unit;
    line.truncate(bytes);
    return line;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class LongLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void longestLineOfBytes_data();
    void longestLineOfBytes();
    void longestLineOfText_data();
    void longestLineOfText();
    void loadingChoosesByTheLongestLine_data();
    void loadingChoosesByTheLongestLine();
    void openingALongLineSaysWrapIsOn();
    void wrappedLongLineStaysWrappedWhenTheSettingIsOff();
    void joiningLinesStaysWithinTheLimit();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void LongLinesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void LongLinesTest::longestLineOfBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("longest");
    QTest::newRow("no text") << QByteArray() << qsizetype(0);
    QTest::newRow("one line without a break") << QByteArray("abcde") << qsizetype(5);
    QTest::newRow("line feeds are not counted") << QByteArray("ab\nabcd\nabc\n") << qsizetype(4);
    QTest::newRow("the carriage return of CR LF is not counted")
        << QByteArray("abc\r\nab\r\n") << qsizetype(3);
    QTest::newRow("a lone carriage return ends a line") << QByteArray("abc\rabcdef\rab") << qsizetype(6);
    QTest::newRow("lone carriage returns inside a long LF line")
        << QByteArray("x\nabc\rdefg\r\nhi") << qsizetype(4);
    QTest::newRow("the last line counts without a break") << QByteArray("a\nabcdefgh") << qsizetype(8);
    QTest::newRow("only line breaks") << QByteArray("\n\r\n\r\r\n") << qsizetype(0);
    QTest::newRow("bytes, not characters") << QByteArray("\xC3\xA4\xC3\xB6\n") << qsizetype(4);
}

void LongLinesTest::longestLineOfBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, longest);
    QCOMPARE(longestLine(QByteArrayView(bytes)), longest);
}

void LongLinesTest::longestLineOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("firstExtra");
    QTest::addColumn<qsizetype>("lastExtra");
    QTest::addColumn<qsizetype>("longest");
    QTest::newRow("ASCII") << QStringLiteral("abc\ndefgh") << qsizetype(0) << qsizetype(0) << qsizetype(5);
    QTest::newRow("two- and three-byte characters")
        << QStringLiteral("ä→") << qsizetype(0) << qsizetype(0) << qsizetype(5);
    QTest::newRow("a surrogate pair is four bytes")
        << QStringLiteral("\U0001F600") << qsizetype(0) << qsizetype(0) << qsizetype(4);
    QTest::newRow("a lone surrogate is written as one byte")
        << QString(QChar(0xD800)) << qsizetype(0) << qsizetype(0) << qsizetype(1);
    QTest::newRow("the rest of the first line is added to the first line")
        << QStringLiteral("ab\nabc") << qsizetype(10) << qsizetype(0) << qsizetype(12);
    QTest::newRow("the rest of the last line is added to the last line")
        << QStringLiteral("ab\nabc") << qsizetype(0) << qsizetype(10) << qsizetype(13);
    QTest::newRow("text without a break gets both")
        << QStringLiteral("abc") << qsizetype(10) << qsizetype(20) << qsizetype(33);
    QTest::newRow("CR LF is one break")
        << QStringLiteral("ab\r\n\r\nabc") << qsizetype(0) << qsizetype(0) << qsizetype(3);
}

void LongLinesTest::longestLineOfText()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, firstExtra);
    QFETCH(qsizetype, lastExtra);
    QFETCH(qsizetype, longest);
    QCOMPARE(longestLine(QStringView(text), firstExtra, lastExtra), longest);
    if (firstExtra == 0 && lastExtra == 0)
        QCOMPARE(longestLine(QByteArrayView(text.toUtf8())), longest);
}

void LongLinesTest::loadingChoosesByTheLongestLine_data()
{
    QTest::addColumn<qsizetype>("lineBytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("a line of exactly a megabyte is shown as it is") << Editor::wrapLineBytes << true << false;
    QTest::newRow("a line just over a megabyte is wrapped") << Editor::wrapLineBytes + 1 << true << true;
    QTest::newRow("a line of exactly sixteen megabytes opens wrapped")
        << Editor::maxLineBytes << true << true;
    QTest::newRow("a line just over sixteen megabytes is refused")
        << Editor::maxLineBytes + 1 << false << false;
}

void LongLinesTest::loadingChoosesByTheLongestLine()
{
    QFETCH(qsizetype, lineBytes);
    QFETCH(bool, opens);
    QFETCH(bool, wrapped);
    const QString path = m_dir->filePath(QStringLiteral("long.log"));
    QVERIFY(writeFile(path, "short first line\n" + logLine(lineBytes) + "\nshort last line\n"));

    Editor editor;
    editor.resize(900, 600);
    QString error;
    QCOMPARE(editor.loadFile(path, &error), opens);
    QCOMPARE(editor.longLinesWrapped(), wrapped);
    if (!opens) {
        QVERIFY2(error.contains(QStringLiteral("16")), qPrintable(error));
        QCOMPARE(editor.documentLength(), 0);
        QVERIFY(editor.filePath().isEmpty());
        return;
    }
    QCOMPARE(editor.wrapMode(), wrapped ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void LongLinesTest::openingALongLineSaysWrapIsOn()
{
    const QString path = m_dir->filePath(QStringLiteral("long.log"));
    QVERIFY(writeFile(path, logLine(2 << 20)));
    const QString tooLong = m_dir->filePath(QStringLiteral("too-long.log"));
    QVERIFY(writeFile(tooLong, logLine(Editor::maxLineBytes + 100)));

    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    QVERIFY(window.openFile(path));
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Sehr lange Zeile – der Zeilenumbruch ist für dieses Dokument eingeschaltet"));
    QVERIFY(window.currentEditor()->longLinesWrapped());
}

void LongLinesTest::wrappedLongLineStaysWrappedWhenTheSettingIsOff()
{
    const QString path = m_dir->filePath(QStringLiteral("long.log"));
    QVERIFY(writeFile(path, logLine(2 << 20)));
    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    AppSettings settings = window.appSettings();
    settings.wrap = true;
    window.adoptSettings(settings);
    settings.wrap = false;
    window.adoptSettings(settings);
    QCOMPARE(editor->wrapMode(), QsciScintilla::WrapWord);
    window.newTab();
    QCOMPARE(window.currentEditor()->wrapMode(), QsciScintilla::WrapNone);
}

void LongLinesTest::joiningLinesStaysWithinTheLimit()
{
    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    Editor *editor = window.currentEditor();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Lines of 64 KiB: joined, seventeen megabytes would make one line over the limit.
    const QByteArray line = logLine(64 << 10);
    QByteArray text;
    for (int i = 0; i < 17 * 16; ++i)
        text += line + '\n';
    editor->setTextSilently(QString::fromUtf8(text));
    editor->selectAll();
    window.removeLineBreaks(false);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Die Zeile würde länger als 16 MB – die Zeilenumbrüche bleiben erhalten"));
    QCOMPARE(editor->utf8Text(), text);
    QVERIFY(!editor->isModified());

    // Two megabytes join into one line, shown wrapped from the start.
    QByteArray shorter;
    for (int i = 0; i < 32; ++i)
        shorter += line + '\n';
    editor->setTextSilently(QString::fromUtf8(shorter));
    editor->selectAll();
    QElapsedTimer clock;
    clock.start();
    window.removeLineBreaks(false);
    window.repaint();
    qInfo("joining two megabytes and painting: %lld ms", clock.elapsed());
    QVERIFY(editor->longLinesWrapped());
    QCOMPARE(editor->wrapMode(), QsciScintilla::WrapWord);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT), 1L);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Sehr lange Zeile – der Zeilenumbruch ist für dieses Dokument eingeschaltet"));
}

QTEST_MAIN(LongLinesTest)

#include "tst_longlines.moc"
