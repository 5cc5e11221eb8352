/*
 * Builds the comparison submenu and opens a compare window for the current editor against its
 * saved file, a chosen file or another tab. The two file choices go through compareWithFile, which
 * reads the bytes and turns them into a side; a tab's side is taken straight from its editor. Both
 * routes end in showComparison, which creates a new window per call.
 */
#include "compare/comparewindow.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "textfile/regularfile.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>

#include <utility>

namespace velnora {

namespace {

// A file larger than this is not read for a comparison: both texts and the views hold it.
constexpr qint64 maxCompareFileBytes = qint64(1) << 30;

} // namespace

void MainWindow::addCompareMenu(QMenu *file)
{
    QMenu *menu = file->addMenu(tr("Ver&gleichen mit"));
    // Refilled at each opening, so the entries follow the tabs and the current editor of that
    // moment; clear() keeps earlier entries from piling up.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        // Every tab is offered, also those restored and not shown yet.
        loadAllTabs();
        Editor *current = currentEditor();
        QAction *saved = menu->addAction(tr("&gespeicherter Fassung"), this, [this] {
            if (Editor *editor = currentEditor())
                compareWithFile(editor, editor->filePath(),
                                tr("%1 (gespeichert)").arg(editor->displayName()));
        });
        saved->setEnabled(current && !current->filePath().isEmpty());
        QAction *chosen = menu->addAction(tr("&Datei …"), this, [this] {
            Editor *editor = currentEditor();
            if (!editor)
                return;
            const QString path = QFileDialog::getOpenFileName(this, tr("Vergleichen mit Datei"),
                                                              QFileInfo(editor->filePath()).absolutePath());
            if (!path.isEmpty())
                compareWithFile(editor, path, QFileInfo(path).fileName());
        });
        chosen->setEnabled(current != nullptr);
        bool othersListed = false;
        for (Editor *other : editors()) {
            if (other == current)
                continue;
            // exchange returns the old value, so the separator is added before the first other tab
            // only, and not at all when there is none.
            if (!std::exchange(othersListed, true))
                menu->addSeparator();
            // The QPointer becomes null if the tab's editor is destroyed before the action fires,
            // and the handler then does nothing.
            QAction *tab =
                menu->addAction(other->displayName(), this, [this, other = QPointer<Editor>(other)] {
                    if (Editor *editor = currentEditor(); editor && other)
                        showComparison(editor, CompareWindow::sideOf(other), other);
                });
            tab->setToolTip(other->filePath());
            tab->setEnabled(current != nullptr);
        }
    });
}

void MainWindow::compareWithFile(Editor *editor, const QString &path, const QString &title)
{
    QFile file;
    QString error;
    QByteArray bytes;
    // readAll runs only if open succeeded; whichever fails, no window opens.
    if (!RegularFile::open(file, path, &error) ||
        !RegularFile::readAll(file, maxCompareFileBytes, &bytes, &error)) {
        QMessageBox::warning(
            this, tr("Vergleichen"),
            tr("%1 kann nicht gelesen werden: %2").arg(QDir::toNativeSeparators(path), error));
        return;
    }
    // The null editor marks a side that comes from file bytes, with no tab behind it.
    showComparison(editor, diff::sideFromFileBytes(title, bytes), nullptr);
}

void MainWindow::showComparison(Editor *editor, const diff::CompareSide &other, Editor *otherEditor)
{
    auto *window = new CompareWindow(CompareWindow::sideOf(editor), editor, other, otherEditor,
                                     m_textAreaPalette, m_editorFont, this);
    // Closing deletes the window, so no pointer to it is kept here.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setCommandKeys(m_compareShortcuts);
    window->show();
    window->activateWindow();
}

} // namespace velnora
