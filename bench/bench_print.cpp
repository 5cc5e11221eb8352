// Printing a 10,000-line file: the print preview until its first page can be shown (the
// preview lays out every page before it shows one), and a PDF export of the whole file.
// Prints its figures; run it by hand (QT_QPA_PLATFORM=offscreen bench_print).
#include "editor/editor.h"
#include "print/documentprinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

QString tenThousandLines()
{
    QString text;
    for (int line = 0; line < 10000; ++line)
        text +=
            QStringLiteral("    if (value_%1 > limit) { report(\"line %1 is over the limit\", value_%1); }\n")
                .arg(line);
    return text;
}

} // namespace

class PrintBench : public QObject
{
    Q_OBJECT

private slots:
    void previewFirstPage_data()
    {
        QTest::addColumn<bool>("highResolution");
        QTest::newRow("printer resolution") << true;
        QTest::newRow("screen resolution") << false;
    }

    void previewFirstPage()
    {
        QFETCH(bool, highResolution);
        Editor editor;
        editor.setText(tenThousandLines());
        DocumentPrinter printer(highResolution ? QPrinter::HighResolution : QPrinter::ScreenResolution);
        PrintJob job;
        job.title = QStringLiteral("tenthousand.cpp");
        job.lineNumbers = true;
        int pages = 0;
        int layouts = 0;
        QPrintPreviewWidget preview(&printer);
        connect(&preview, &QPrintPreviewWidget::paintRequested, this, [&](QPrinter *) {
            printer.preview(&editor, job);
            pages = printer.pagesCounted();
            ++layouts;
        });
        preview.resize(800, 1000);
        QElapsedTimer clock;
        clock.start();
        // Showing the preview lays its pages out; asking again would lay them out twice.
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const qint64 ms = clock.elapsed();
        QVERIFY(pages > 100);
        QTRY_COMPARE(layouts, 1);
        QCOMPARE(preview.pageCount(), pages);
        qInfo("print preview at %s resolution, 10,000 lines, %d pages: first page after %lld ms",
              highResolution ? "printer" : "screen", pages, ms);
    }

    void exportPdf()
    {
        Editor editor;
        editor.setText(tenThousandLines());
        QTemporaryDir dir;
        DocumentPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        PrintJob job;
        job.title = QStringLiteral("tenthousand.cpp");
        QElapsedTimer clock;
        clock.start();
        const int pages = printer.print(&editor, job);
        qInfo("PDF export, 10,000 lines, %d pages: %lld ms", pages, clock.elapsed());
        QVERIFY(pages > 100);
    }
};

QTEST_MAIN(PrintBench)
#include "bench_print.moc"
