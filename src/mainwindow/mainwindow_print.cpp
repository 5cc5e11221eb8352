/*
 * Prints the current editor, previews it or exports it as PDF. Each way describes the output in a
 * PrintJob and hands it to a DocumentPrinter. Printing and preview share one printer, so its
 * settings carry over between them; the PDF export has its own and borrows only the page layout.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "print/documentprinter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStatusBar>

namespace velnora {

namespace {

PrintJob printJob(const Editor *editor, bool selectionOnly, bool darkScreen)
{
    PrintJob job;
    job.title = editor->filePath().isEmpty() ? editor->displayName() : editor->filePath();
    job.lineNumbers = editor->showLineNumbers();
    job.selectionOnly = selectionOnly;
    job.darkScreen = darkScreen;
    return job;
}

} // namespace

// Has to run before addPrintActions, which puts the actions made here into the menu.
void MainWindow::createPrintActions()
{
    Actions &a = m_actions;
    a.print = makeAction(tr("&Drucken …"), QKeySequence::Print);
    connect(a.print, &QAction::triggered, this, &MainWindow::printCurrent);
    a.printPreview = makeAction(tr("Druck&vorschau …"));
    connect(a.printPreview, &QAction::triggered, this, &MainWindow::previewPrint);
    a.exportPdf = makeAction(tr("Als PDF e&xportieren …"));
    connect(a.exportPdf, &QAction::triggered, this, &MainWindow::exportPdf);
}

void MainWindow::addPrintActions(QMenu *file)
{
    file->addActions({m_actions.print, m_actions.printPreview, m_actions.exportPdf});
}

// Made on first use and then kept, so a printer or page layout chosen in one dialog is still set
// for the next.
DocumentPrinter &MainWindow::printer()
{
    if (!m_printer)
        m_printer = std::make_shared<DocumentPrinter>();
    return *m_printer;
}

void MainWindow::printCurrent()
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    DocumentPrinter &target = printer();
    QPrintDialog dialog(&target, this);
    dialog.setWindowTitle(tr("Drucken"));
    const bool hasSelection = editor->hasSelectedText();
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    // Set at every call, because the shared printer still holds the range of the previous job.
    target.setPrintRange(hasSelection ? QPrinter::Selection : QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog has stored the user's choice in the printer, so the range is read only after it
    // was accepted.
    const bool selectionOnly = target.QPrinter::printRange() == QPrinter::Selection;
    if (target.print(editor, printJob(editor, selectionOnly, m_themePalette.dark)) == 0)
        statusBar()->showMessage(
            tr("Nichts gedruckt: der Drucker ließ sich nicht öffnen oder der Text ist leer"), 8000);
}

void MainWindow::previewPrint()
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    DocumentPrinter &target = printer();
    // The preview shows just the selection when there is one. The job carries that choice, while
    // the printer's own range goes back to all pages in case an earlier print left it on the
    // selection.
    const PrintJob job = printJob(editor, editor->hasSelectedText(), m_themePalette.dark);
    target.setPrintRange(QPrinter::AllPages);
    QPrintPreviewDialog dialog(&target, this);
    dialog.setWindowTitle(tr("Druckvorschau"));
    auto *pages = dialog.findChild<QPrintPreviewWidget *>();
    // Runs each time the preview wants its pages drawn. The refresh is queued so that it starts
    // after this paint has returned, not inside it.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&target, editor, job, pages](QPrinter *) {
        // A wrapped line can make the quick page count wrong; the next layout knows the count.
        if (!target.preview(editor, job) && pages)
            QMetaObject::invokeMethod(pages, &QPrintPreviewWidget::updatePreview, Qt::QueuedConnection);
    });
    dialog.resize(size() * 0.9);
    dialog.exec();
}

void MainWindow::exportPdf()
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    const QFileInfo source(editor->filePath());
    // Only the last suffix is replaced: /home/a/notes.old.txt proposes /home/a/notes.old.pdf.
    const QString proposed =
        editor->filePath().isEmpty()
            ? editor->displayName() + QStringLiteral(".pdf")
            : source.absolutePath() + QLatin1Char('/') + source.completeBaseName() + QStringLiteral(".pdf");
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Als PDF exportieren"), proposed, tr("PDF-Dateien (*.pdf)"));
    if (path.isEmpty())
        return;
    // A local printer keeps the PDF format and file name out of the shared one.
    DocumentPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setPageLayout(printer().pageLayout());
    // Exports the whole text even when part of it is selected.
    const PrintJob job = printJob(editor, false, m_themePalette.dark);
    pdf.setDocName(QFileInfo(job.title).fileName());
    if (pdf.print(editor, job) == 0 || !QFileInfo(path).isFile()) {
        QMessageBox::warning(
            this, tr("Als PDF exportieren"),
            tr("Die PDF-Datei %1 konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    statusBar()->showMessage(tr("Als PDF exportiert: %1").arg(QDir::toNativeSeparators(path)), 8000);
}

} // namespace velnora
