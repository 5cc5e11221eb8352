#include "editor/editor.h"
#include "print/documentprinter.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

// 300 numbered lines, and as line 150 one far wider than a page whose end only shows when wrapped.
QString sampleText()
{
    QString text;
    for (int line = 1; line <= 300; ++line) {
        if (line == 150)
            text += QString(600, QLatin1Char('w')) + QStringLiteral(" widelineend\n");
        else
            text += QStringLiteral("marker%1\n").arg(line, 4, 10, QLatin1Char('0'));
    }
    return text;
}

} // namespace

class PrintingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pdfHoldsTextAndPages_data();
    void pdfHoldsTextAndPages();
};

void PrintingTest::pdfHoldsTextAndPages_data()
{
    QTest::addColumn<int>("selectFromLine");
    QTest::addColumn<int>("selectToLine");
    QTest::addColumn<bool>("lineNumbers");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<bool>("onePage");

    QTest::newRow("whole text over several pages, wide line wrapped")
        << -1 << -1 << false
        << QStringList{"report.txt", "marker0001", "marker0300", "widelineend", "Seite 1 von", "Seite 2 von"}
        << QStringList{} << false;
    QTest::newRow("only the selection")
        << 99 << 104 << false << QStringList{"marker0100", "marker0104", "Seite 1 von 1"}
        << QStringList{"marker0001", "marker0099", "marker0106", "Seite 2"} << true;
    QTest::newRow("line numbers printed on request")
        << 199 << 201 << true << QStringList{"200", "marker0200"} << QStringList{"marker0199"} << true;
}

void PrintingTest::pdfHoldsTextAndPages()
{
    QFETCH(int, selectFromLine);
    QFETCH(int, selectToLine);
    QFETCH(bool, lineNumbers);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(bool, onePage);

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Editor editor;
    editor.setText(sampleText());
    const bool selection = selectFromLine >= 0;
    if (selection)
        editor.setSelection(selectFromLine, 0, selectToLine, 0);

    const QString pdfPath = dir.filePath(QStringLiteral("out.pdf"));
    DocumentPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    PrintJob job;
    job.title = QStringLiteral("/tmp/report.txt");
    job.lineNumbers = lineNumbers;
    job.selectionOnly = selection;
    job.darkScreen = true;
    const int pages = printer.print(&editor, job);
    QCOMPARE(pages == 1, onePage);
    QVERIFY(pages >= 1);

    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &expected : present)
        QVERIFY2(text.contains(expected), qPrintable(expected));
    for (const QString &unexpected : absent)
        QVERIFY2(!text.contains(unexpected), qPrintable(unexpected));
    // Every page names the count of all pages, and the last page is there.
    QCOMPARE(text.count(QStringLiteral(" von %1").arg(pages)), pages);
    QVERIFY(text.contains(DocumentPrinter::pageText(pages, pages)));
    // The screen's margins are back as they were.
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINTYPEN, 0),
             long(QsciScintillaBase::SC_MARGIN_NUMBER));
}

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
