#include "app/startup.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

QAction *actionWithShortcut(MainWindow &window, const QKeySequence &shortcut)
{
    const QList<QAction *> actions = window.findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->shortcuts().contains(shortcut))
            return action;
    }
    return nullptr;
}

void trigger(MainWindow &window, const QString &shortcut)
{
    QAction *action = actionWithShortcut(window, QKeySequence(shortcut));
    QVERIFY2(action, qPrintable(QStringLiteral("no action has the shortcut %1").arg(shortcut)));
    action->trigger();
}

} // namespace

class EditingCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        installTranslators(*qApp, QStringLiteral("en"));
    }
    void init()
    {
        m_dataDir.reset(new QTemporaryDir);
        QVERIFY(m_dataDir->isValid());
    }

    void caseChangeOfARectangleWorksPerLine();
    void lineBreakToolWorksOnEverySelection();

private:
    QScopedPointer<QTemporaryDir> m_dataDir;
};

void EditingCommandsTest::caseChangeOfARectangleWorksPerLine()
{
    MainWindow window(m_dataDir->path());
    Editor *editor = window.currentEditor();
    editor->setTextSilently(QStringLiteral("line1\nline2\nline3\n"));
    editor->setCursorPosition(0, 0);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(editor, key, Qt::AltModifier | Qt::ShiftModifier);
    trigger(window, QStringLiteral("Ctrl+Shift+U"));
    QCOMPARE(editor->text(), QStringLiteral("LIne1\nLIne2\nLIne3\n"));
    QVERIFY(editor->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));
    trigger(window, QStringLiteral("Ctrl+U"));
    QCOMPARE(editor->text(), QStringLiteral("line1\nline2\nline3\n"));
    editor->undo();
    editor->undo();
    QCOMPARE(editor->text(), QStringLiteral("line1\nline2\nline3\n"));
    QVERIFY(!editor->isUndoAvailable());
}

void EditingCommandsTest::lineBreakToolWorksOnEverySelection()
{
    MainWindow window(m_dataDir->path());
    Editor *editor = window.currentEditor();
    const QString text = QStringLiteral("a\nb\n--\nc\nd\n");
    editor->setTextSilently(text);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, 3ul, 0l);
    editor->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 10ul, 7l);
    window.removeLineBreaks(true);
    QCOMPARE(editor->text(), QStringLiteral("a b\n--\nc d\n"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("2 line breaks removed"));
    editor->undo();
    QCOMPARE(editor->text(), text);
}

QTEST_MAIN(EditingCommandsTest)
#include "tst_editingcommands.moc"
