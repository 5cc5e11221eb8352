/*
 * Opens Qt's own file dialog on a prepared folder and checks that FileDialogFit gives it a useful
 * width and columns wide enough for their contents. The test runs once as a folder chooser and
 * once as a file chooser.
 */
#include "ui/filedialogfit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace velnora;

class FileDialogFitTest : public QObject
{
    Q_OBJECT

private slots:
    void columnsShowWhatTheFolderHolds_data();
    void columnsShowWhatTheFolderHolds();
};

void FileDialogFitTest::columnsShowWhatTheFolderHolds_data()
{
    QTest::addColumn<QFileDialog::FileMode>("mode");
    QTest::newRow("folder chooser") << QFileDialog::Directory;
    QTest::newRow("file chooser") << QFileDialog::ExistingFiles;
}

void FileDialogFitTest::columnsShowWhatTheFolderHolds()
{
    QFETCH(QFileDialog::FileMode, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a folder whose name runs on for a while")));
    QFile file(dir.filePath(QStringLiteral("notes.markdown-backup")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(123456, 'x')) > 0);
    file.close();

    // Called before the dialog exists, so the fit is in place when it is first shown.
    FileDialogFit::install();
    QFileDialog dialog(nullptr, QStringLiteral("Ordner wählen"), dir.path());
    // The native dialog has no QTreeView to find and measure.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(mode);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QSize available = dialog.screen()->availableGeometry().size() * 0.9;
    // On a screen with 800 usable pixels the limit is 720, not 900.
    QVERIFY(dialog.width() >= std::min(900, available.width()));
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(tree);
    // The file system model loads a folder in the background, so the rows can arrive after the
    // window.
    QTRY_VERIFY(tree->model()->rowCount(tree->rootIndex()) > 0);
    // Size, kind and date read whole once the entries are in.
    const QAbstractItemView *view = tree;
    // Starts at 1, which leaves out the name column. The hint is asked for through
    // QAbstractItemView, where sizeHintForColumn() is public; QTreeView makes it protected.
    for (int column = 1; column < tree->header()->count(); ++column)
        QTRY_VERIFY2(tree->header()->sectionSize(column) >= view->sizeHintForColumn(column),
                     qPrintable(QStringLiteral("column %1: %2 < %3")
                                    .arg(column)
                                    .arg(tree->header()->sectionSize(column))
                                    .arg(view->sizeHintForColumn(column))));
}

QTEST_MAIN(FileDialogFitTest)
#include "tst_filedialogfit.moc"
