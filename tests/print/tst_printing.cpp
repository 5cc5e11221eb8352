/*
 * Prints editor text to PDF files and reads them back with pdftotext to check content, page count
 * and page labels. One test covers what is printed: the whole text, a selection or line numbers.
 * The other takes the page count of a real print as the reference and checks that a preview
 * arrives at the same number, at the latest on its second layout. Both compare the count with the
 * number of " von N" labels found in the PDF.
 */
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
    void previewCountsThePagesAPrintDoes_data();
    void previewCountsThePagesAPrintDoes();
};

void PrintingTest::pdfHoldsTextAndPages_data()
{
    // Editor lines counted from 0, where -1 means no selection.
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
    // Passes for 0 pages too when several are expected, which is why the next check is needed.
    QCOMPARE(pages == 1, onePage);
    QVERIFY(pages >= 1);

    QProcess process;
    // The final "-" makes pdftotext write to standard output instead of a file.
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

void PrintingTest::previewCountsThePagesAPrintDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selection");
    // True where the first layout must already name the right count; false permits a second one
    // but does not demand it.
    QTest::addColumn<bool>("reckonedRight");

    QString plain;
    for (int line = 1; line <= 400; ++line)
        plain += QStringLiteral("\tline %1 of the text\n").arg(line);
    QTest::newRow("short lines, final line break") << plain << false << true;
    // Without the final line break the text has 400 lines; with it the editor counts an empty
    // 401st, which could tip the page count.
    QTest::newRow("short lines, no final line break") << plain.chopped(1) << false << true;
    QTest::newRow("one line") << QStringLiteral("just this") << false << true;
    QTest::newRow("selection in the middle") << plain << true << true;
    // A wrapped line takes more room than a page's first lines tell, so the first layout may name
    // the wrong count: the second must name the right one.
    QTest::newRow("a wide line wrapped") << sampleText() << false << false;
}

void PrintingTest::previewCountsThePagesAPrintDoes()
{
    QFETCH(QString, text);
    QFETCH(bool, selection);
    QFETCH(bool, reckonedRight);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Editor editor;
    editor.setText(text);
    // Starts and ends inside a line, so the count has to cope with partly selected lines.
    if (selection)
        editor.setSelection(37, 3, 321, 2);
    PrintJob job;
    job.title = QStringLiteral("count.txt");
    job.selectionOnly = selection;

    // Called anew before each layout, so that every output gets a file name of its own and the
    // later reading can tell them apart.
    const auto pdfPrinter = [&dir](DocumentPrinter &printer, const QString &name) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(name));
    };
    DocumentPrinter counted;
    pdfPrinter(counted, QStringLiteral("counted.pdf"));
    const int pages = counted.print(&editor, job);
    QVERIFY(pages >= 1);

    // A separate printer, so the preview cannot borrow the count from the object that has just
    // printed.
    DocumentPrinter previewed;
    pdfPrinter(previewed, QStringLiteral("first.pdf"));
    const bool firstRight = previewed.preview(&editor, job);
    if (reckonedRight)
        QVERIFY(firstRight);
    if (!firstRight) {
        // The second layout runs on the same object as the first, with only the output file
        // changed, and must succeed whatever the row says.
        pdfPrinter(previewed, QStringLiteral("second.pdf"));
        QVERIFY(previewed.preview(&editor, job));
    }

    // Returns instead of skipping, since the results of preview() have been checked by now and
    // only the look into the PDF is left out.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return;
    QProcess process;
    // Reads the file of the layout that reported the right count; after a wrong first one that is
    // second.pdf.
    process.start(pdftotext,
                  {dir.filePath(firstRight ? QStringLiteral("first.pdf") : QStringLiteral("second.pdf")),
                   QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    const QString printed = QString::fromUtf8(process.readAllStandardOutput());
    // With 5 pages, " von 5" has to occur five times, once for each page.
    QCOMPARE(printed.count(QStringLiteral(" von %1").arg(pages)), pages);
}

// The editor is a widget, so this test needs the full QApplication that this macro creates.
QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
