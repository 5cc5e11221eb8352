// Costs of the command layer that run on every key press or cursor move: the status and
// document-menu refresh, and the check that lets window shortcuts win over the editor's own
// key bindings. Run it by hand (QT_QPA_PLATFORM=offscreen bench_actions).
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

// Each benchmark slot builds its own MainWindow on a fresh temporary directory, and only the work
// inside QBENCHMARK is timed, so building the window and filling it stay out of the figures. One
// slot repeats the status update on a document of 1000 lines, another sends a ShortcutOverride
// event to the current editor for the key of its data row, and the last keeps adding recent files
// to a list filled beforehand.
class ActionsBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void statusAndDocumentMenus()
    {
        QTemporaryDir dir;
        MainWindow window(dir.path());
        window.currentEditor()->setText(QStringLiteral("some text\n").repeated(1000));
        QBENCHMARK
        {
            window.updateStatus();
        }
    }

    void shortcutCheck_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("a typed letter") << int(Qt::Key_A) << int(Qt::NoModifier);
        QTest::newRow("a key no command has (Ctrl+J)") << int(Qt::Key_J) << int(Qt::ControlModifier);
        QTest::newRow("a command's key (Ctrl+D)") << int(Qt::Key_D) << int(Qt::ControlModifier);
    }

    void shortcutCheck()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTemporaryDir dir;
        MainWindow window(dir.path());
        Editor *editor = window.currentEditor();
        QBENCHMARK
        {
            QKeyEvent event(QEvent::ShortcutOverride, key, Qt::KeyboardModifiers(modifiers));
            QApplication::sendEvent(editor, &event);
        }
    }

    void recentMenuWithThirtyEntries()
    {
        QTemporaryDir dir;
        // The count must be in the settings file before the window is built on the same directory;
        // the temporary QSettings writes it out when it is destroyed at the end of this statement.
        QSettings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("files/recentCount"), 30);
        MainWindow window(dir.path());
        for (int i = 0; i < 30; ++i)
            window.addRecentFile(dir.filePath(QStringLiteral("file %1 & more.txt").arg(i)));
        // i++ % 30 runs through the thirty names added above, so file 29 is followed by file 0 and
        // each timed call adds a path that was added before.
        int i = 0;
        QBENCHMARK
        {
            window.addRecentFile(dir.filePath(QStringLiteral("file %1 & more.txt").arg(i++ % 30)));
        }
    }
};

QTEST_MAIN(ActionsBench)
#include "bench_actions.moc"
