/*
 * Runs the text tools on the current editor: removing blank lines and line ends, formatting JSON
 * or XML, converting code points and changing case. Most follow one path: fetch the editor, refuse
 * a read-only tab, hand a function to transformLines or transformSelection, and turn the returned
 * count into a status message. The text work itself is done by TextTools, XmlFormat and
 * JsonFormat, while the editor applies the result.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "text/jsonformat.h"
#include "text/texttools.h"
#include "text/xmlformat.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QPointer>
#include <QStatusBar>

namespace velnora {

namespace {

QString blankLinesKeepKey()
{
    return QStringLiteral("tools/blankLinesKeep");
}

constexpr int toolMessageMs = 5000;
constexpr int codePointMessageMs = 6000;
constexpr int maxBlankLinesKeep = 100;

} // namespace

// The component silently ignores edits of a read-only (live) tab, so a tool there would
// report changes it never made; it is refused before any work instead.
bool MainWindow::refuseReadOnly(const Editor *editor)
{
    // True tells the caller to stop, with the message already shown. The editor must not be null,
    // so callers test that first.
    if (!editor->isReadOnly())
        return false;
    statusBar()->showMessage(tr("Der Tab ist schreibgeschützt (Live-Modus) – der Text bleibt unverändert"),
                             toolMessageMs);
    return true;
}

void MainWindow::removeBlankLines()
{
    Editor *editor = currentEditor();
    if (!editor || refuseReadOnly(editor))
        return;
    const int removed =
        editor->transformLines([](const QString &text) { return TextTools::dropBlankLines(text, true); });
    statusBar()->showMessage(removed > 0 ? tr("%n Leerzeile(n) entfernt", nullptr, removed)
                                         : tr("Keine Leerzeilen gefunden"),
                             toolMessageMs);
}

void MainWindow::collapseBlankLines()
{
    Editor *editor = currentEditor();
    if (!editor || refuseReadOnly(editor))
        return;
    // The dialog runs its own event loop, in which the editor can be destroyed. The QPointer then
    // turns null, whereas the raw pointer would dangle.
    const QPointer<Editor> guard(editor);
    // The stored number is clamped before it is offered: 250 becomes 100, -3 becomes 0, and text
    // that is no number reads as 0. A missing entry gives 1.
    const int stored = m_settings.value(blankLinesKeepKey(), 1).toInt();
    bool accepted = false;
    const int keep =
        QInputDialog::getInt(this, tr("Mehrfache Leerzeilen reduzieren"),
                             tr("Aufeinanderfolgende Leerzeilen auf höchstens so viele reduzieren:"),
                             qBound(0, stored, maxBlankLinesKeep), 0, maxBlankLinesKeep, 1, &accepted);
    // The tab may have closed while the dialog was open.
    if (!accepted || !guard)
        return;
    // Saved only once the dialog was accepted, so cancelling leaves the previous number as the
    // next suggestion.
    m_settings.setValue(blankLinesKeepKey(), keep);

    const int removed = editor->transformLines(
        [keep](const QString &text) { return TextTools::limitBlankLineRuns(text, keep, true); });
    statusBar()->showMessage(removed > 0 ? tr("%n überzählige Leerzeile(n) entfernt", nullptr, removed)
                                         : tr("Keine Leerzeilen zu reduzieren"),
                             toolMessageMs);
}

void MainWindow::removeLineBreaks(bool withSpaces)
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    if (!editor->hasSelectedRanges()) {
        statusBar()->showMessage(
            tr("Markieren Sie zuerst den Text, dessen Zeilenenden entfernt werden sollen"),
            toolMessageMs);
        return;
    }
    if (refuseReadOnly(editor))
        return;
    // Both states are taken before the edit, because joining lines can create one long enough to
    // change how the editor displays it. Comparing afterwards shows whether this edit caused the
    // change.
    const bool wrappedBefore = editor->longLinesWrapped();
    const bool rowsBefore = editor->showsLongLinesInRows();
    const int removed = editor->transformSelection(
        [&](const QString &text) { return TextTools::stripLineBreaks(text, withSpaces); });
    // Only one message fits the status bar. A switch to rows comes first, then newly enabled
    // wrapping, and the count of removed line ends is shown only if neither happened.
    if (editor->showsLongLinesInRows() && !rowsBefore) {
        statusBar()->showMessage(longLineRowsText(), toolMessageMs);
        return;
    }
    if (editor->longLinesWrapped() && !wrappedBefore) {
        statusBar()->showMessage(
            tr("Sehr lange Zeile – der Zeilenumbruch ist für dieses Dokument eingeschaltet"), toolMessageMs);
        return;
    }
    statusBar()->showMessage(removed > 0 ? tr("%n Zeilenende(n) entfernt", nullptr, removed)
                                         : tr("Keine Zeilenenden in der Markierung"),
                             toolMessageMs);
}

void MainWindow::formatDocument(bool xml)
{
    Editor *editor = currentEditor();
    if (!editor || refuseReadOnly(editor))
        return;
    // The formatters write the line ends the document already uses, so formatting does not mix
    // styles.
    const QString lineBreak = editor->eolMode() == EolCrLf ? QStringLiteral("\r\n")
                              : editor->eolMode() == EolCr ? QStringLiteral("\r")
                                                           : QStringLiteral("\n");
    // Carries the reason for a failure out of the lambda, which can only return a text and a
    // count. On failure the lambda returns the input with count 0, so fault has to be checked
    // before a zero is read as already formatted.
    QString fault;
    const auto format = [&](const QString &text) {
        if (xml) {
            XmlFormat::Result result = XmlFormat::format(text, lineBreak);
            // The two specific causes are tested before ok, so they get their own message instead
            // of being reported as a syntax error with a position.
            if (result.tooLarge) {
                fault = tr("Das XML ist zu tief verschachtelt, um es einzurücken");
                return TextTools::Result{text, 0};
            }
            if (result.markupInEntity) {
                fault = tr("Das XML enthält eine Entität mit Markup – sie bliebe beim Einrücken nicht, wie "
                           "sie geschrieben ist; der Text bleibt unverändert");
                return TextTools::Result{text, 0};
            }
            if (!result.ok) {
                fault = tr("Kein gültiges XML – Zeile %1, Spalte %2: %3")
                            .arg(result.line)
                            .arg(result.column)
                            .arg(result.error);
                return TextTools::Result{text, 0};
            }
            // The count of 1 stands for one formatted text, not for a number of lines.
            return TextTools::Result{std::move(result.text), 1};
        }
        // The JSON formatter works on UTF-8 bytes. The line break holds only CR or LF, so
        // converting it to Latin-1 loses nothing.
        const JsonFormat::Result result = JsonFormat::format(text.toUtf8(), lineBreak.toLatin1());
        if (result.tooLarge) {
            fault = tr("Das JSON ist zu tief verschachtelt, um es einzurücken");
            return TextTools::Result{text, 0};
        }
        if (!result.ok) {
            fault = tr("Kein gültiges JSON – der erste Fehler steht in Zeile %1, Spalte %2")
                        .arg(result.line)
                        .arg(result.column);
            return TextTools::Result{text, 0};
        }
        return TextTools::Result{QString::fromUtf8(result.text), 1};
    };
    // A selection that is an element, an object or an array by itself is formatted alone;
    // anything else selected (a word a search left, a piece of a value) stands for the whole
    // document around it.
    QString wholeDocumentNote;
    // Several selections at once skip this block and go straight to formatting the whole document,
    // without the note.
    if (editor->hasSelectedRanges() && editor->selectionCount() == 1) {
        const QString selected = editor->selectedText().trimmed();
        // Only the first character is looked at; whether the selection really stands alone is
        // decided by the formatter. "[1, 2" passes this test, fails in the formatter and falls
        // through to the whole document.
        const bool structured =
            xml ? selected.startsWith(u'<') : selected.startsWith(u'{') || selected.startsWith(u'[');
        if (structured) {
            const int changed = editor->transformSelection(format);
            updateStatus();
            if (fault.isEmpty()) {
                statusBar()->showMessage(changed > 0 ? tr("Markierung formatiert")
                                                     : tr("Die Markierung ist schon so formatiert"),
                                         toolMessageMs);
                return;
            }
            // Without this, the selection's error would still be reported after the whole document
            // was formatted successfully.
            fault.clear();
        }
        wholeDocumentNote = tr("Die Markierung ist für sich kein Wert – das ganze Dokument wurde formatiert");
        // The selection is collapsed to its start, so none is left when the whole document is
        // transformed.
        const long start = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start));
    }
    const int changed = editor->transformLines(format);
    // Formatting may have ended the rows of a long line, and with them its note.
    updateStatus();
    // An error outranks the note, and the note appears only if the text changed, since it says
    // that the whole document was formatted.
    if (!fault.isEmpty())
        statusBar()->showMessage(fault, toolMessageMs);
    else if (changed > 0 && !wholeDocumentNote.isEmpty())
        statusBar()->showMessage(wholeDocumentNote, toolMessageMs);
    else
        statusBar()->showMessage(changed > 0 ? tr("Formatiert") : tr("Der Text ist schon so formatiert"),
                                 toolMessageMs);
}

void MainWindow::convertCodePointBeforeCursor()
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    if (!editor->convertCodePointBeforeCursor())
        statusBar()->showMessage(
            tr("Kein Codepunkt vor dem Cursor – tippen Sie z. B. „U+2192“ oder „1F600“ ein und drücken Sie Alt+X"),
            codePointMessageMs);
}

// The component's own case commands know ASCII letters only and would leave "ä" as it is.
void MainWindow::changeCase(bool upper)
{
    Editor *editor = currentEditor();
    // A read-only tab is left alone without a message here, unlike in the tools that call
    // refuseReadOnly.
    if (!editor || editor->isReadOnly())
        return;
    editor->transformSelection([upper](const QString &text) { return TextTools::changeCase(text, upper); });
}

} // namespace velnora
