/*
 * Checks which indentation a tab uses and shows in its status field, by driving a real main window
 * over small files written for the purpose. The tests write a file, open it in a window on the
 * fixture's data folder, trigger entries of the indentation submenu where needed and compare the
 * text of the field. The fixture is reset before a test function or data row runs, so no choice
 * carries over from one to the next. Within a test, a second window on the same data folder stands
 * for a restart of the program.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "menuentries.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// An entry of Dokument › Einrückung, by its text without the access key.
QAction *indentationEntry(MainWindow &window, const QString &text)
{
    return testsupport::submenuEntry(window.menuBar(), QStringLiteral("Dokument"),
                                     QStringLiteral("Einrückung"), text);
}

// A missing label gives a text that no row expects, so the comparison fails with a readable
// message instead of crashing on a null pointer.
QString indentationField(MainWindow &window)
{
    const auto *label = window.findChild<QLabel *>(QStringLiteral("indentationLabel"));
    return label ? label->text() : QStringLiteral("(no field)");
}

} // namespace

class IndentationWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QVERIFY(m_fixture.reset()); }

    void theFieldShowsTheFilesOwnIndentation_data();
    void theFieldShowsTheFilesOwnIndentation();
    void aChoiceForTheTabOutlivesARestart();
    void convertingIsOneUndoStep();

private:
    testsupport::WindowFixture m_fixture;
};

void IndentationWindowTest::theFieldShowsTheFilesOwnIndentation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("field");
    // Bytes on the left, expected field on the right: both indented lines start two columns in, so
    // the file's 2 wins over the 4 used for files without an indent.
    QTest::newRow("two spaces") << "x.txt" << QByteArray("a:\n  b: 1\n  c: 2\n") << "Leerzeichen: 2";
    QTest::newRow("tabs at the tab width of the settings")
        << "x.txt" << QByteArray("all:\n\ttrue\n") << "Tabulator: 4";
    QTest::newRow("no indent: the settings' spaces") << "x.txt" << QByteArray("a\nb\n") << "Leerzeichen: 4";
    QTest::newRow("no indent in a Makefile: its language's tabs")
        << "Makefile" << QByteArray("all: x\n") << "Tabulator: 4";
    QTest::newRow("no indent in YAML: its language's two spaces")
        << "c.yml" << QByteArray("a: 1\n") << "Leerzeichen: 2";
    QTest::newRow("the file's own indent wins over its language's")
        << "x.py" << QByteArray("if x:\n  y()\n  z()\n") << "Leerzeichen: 2";
}

void IndentationWindowTest::theFieldShowsTheFilesOwnIndentation()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, field);
    const QString path = m_fixture.file(name);
    QVERIFY(writeBytes(path, bytes));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    QCOMPARE(indentationField(window), field);
}

void IndentationWindowTest::aChoiceForTheTabOutlivesARestart()
{
    const QString path = m_fixture.file(QStringLiteral("x.txt"));
    QVERIFY(writeBytes(path, "a:\n  b: 1\n"));
    {
        // The block destroys the first window before the second is built on the same data folder.
        MainWindow window(m_fixture.dataDir());
        QVERIFY(window.openFile(path));
        QAction *tabs = indentationEntry(window, QStringLiteral("Tabulatoren"));
        QAction *eight = indentationEntry(window, QStringLiteral("Breite 8"));
        QVERIFY(tabs && eight);
        // The file itself is indented by two spaces, so the field can read "Tabulator: 8" only if
        // both choices hold together, the second not undoing the first.
        tabs->trigger();
        eight->trigger();
        QCOMPARE(indentationField(window), QStringLiteral("Tabulator: 8"));
        QVERIFY(window.currentEditor()->indentationsUseTabs());
        QVERIFY(window.close());
    }
    MainWindow again(m_fixture.dataDir());
    // No file is opened here: the tab, and the choice made for it, have to come back from the data
    // folder.
    QCOMPARE(again.editors().size(), 1);
    QCOMPARE(indentationField(again), QStringLiteral("Tabulator: 8"));
    QVERIFY(again.editors().first()->indentationsUseTabs());
    // Back to the file's own.
    indentationEntry(again, QStringLiteral("Automatisch (wie die Datei)"))->trigger();
    QCOMPARE(indentationField(again), QStringLiteral("Leerzeichen: 2"));
}

void IndentationWindowTest::convertingIsOneUndoStep()
{
    const QString path = m_fixture.file(QStringLiteral("x.txt"));
    const QByteArray bytes("\tx\n\t\ty\n");
    QVERIFY(writeBytes(path, bytes));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QCOMPARE(indentationField(window), QStringLiteral("Tabulator: 4"));
    indentationEntry(window, QStringLiteral("Tabulatoren in Leerzeichen umwandeln"))->trigger();
    // At a width of 4 one tab becomes four spaces and two become eight.
    QCOMPARE(editor->utf8Text(), QByteArray("    x\n        y\n"));
    // What is typed next indents as the text does now.
    QCOMPARE(indentationField(window), QStringLiteral("Leerzeichen: 4"));
    // A single undo has to bring back both lines; a step for each line would leave one of them
    // converted.
    editor->undo();
    QCOMPARE(editor->utf8Text(), bytes);

    // The text has its tabs again, so this conversion has nothing to change in it; the field must
    // still turn from spaces to tabs.
    indentationEntry(window, QStringLiteral("Leerzeichen in Tabulatoren umwandeln"))->trigger();
    QCOMPARE(editor->utf8Text(), bytes);
    QCOMPARE(indentationField(window), QStringLiteral("Tabulator: 4"));
}

QTEST_MAIN(IndentationWindowTest)
#include "tst_indentation.moc"
