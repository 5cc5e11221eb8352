/*
 * Enlarges Qt file dialogs and fits their columns as they appear. install() puts one event filter
 * on the application, which passes each QFileDialog that gets a Show event to fit(); that finds
 * the dialog's inner views by object name and leaves out what it doesn't find.
 */
#include "ui/filedialogfit.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace velnora {

namespace {

constexpr QSize roomyDialog(900, 560);

void fitColumns(QTreeView *tree)
{
    // Starts at 1 because fit() lets column 0 stretch over whatever width the others leave.
    for (int column = 1; column < tree->header()->count(); ++column)
        tree->resizeColumnToContents(column);
}

} // namespace

void FileDialogFit::install()
{
    static FileDialogFit *watcher = nullptr;
    // Without an application nothing is recorded, so a later call can still install the filter.
    if (watcher || !qApp)
        return;
    watcher = new FileDialogFit(qApp);
    qApp->installEventFilter(watcher);
}

void FileDialogFit::fit(QFileDialog *dialog)
{
    const QScreen *screen = dialog->screen();
    const QSize available = screen ? screen->availableGeometry().size() * 0.9 : roomyDialog;
    // On a screen with 1920 x 1080 available this gives 900 x 560, on one with 800 x 600 it gives
    // 720 x 540. expandedTo comes last so that a dialog already larger is never shrunk.
    const QSize wanted = roomyDialog.boundedTo(available).expandedTo(dialog->size());
    if (wanted != dialog->size())
        dialog->resize(wanted);

    if (auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar")))
        places->setMinimumWidth(std::min(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8, 260));
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree)
        return;
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Otherwise the last column would take spare width that belongs to the name column.
    tree->header()->setStretchLastSection(false);
    fitColumns(tree);
    // The folder's entries come in after the dialog shows; the columns follow once they are in.
    if (auto *model = qobject_cast<QFileSystemModel *>(tree->model()))
        connect(
            model, &QFileSystemModel::directoryLoaded, tree, [tree] { fitColumns(tree); },
            Qt::UniqueConnection);
}

bool FileDialogFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QFileDialog *>(watched))
            fit(dialog);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velnora
