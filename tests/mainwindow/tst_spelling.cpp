/*
 * Checks spelling in a real main window: which words get underlined, what the context menu offers
 * and what outlives a restart. openWindow writes a file, opens it and chooses English from the
 * menu; marks are then read from Scintilla's indicator. Checking runs in the background, so tests
 * wait for a mark or for an idle marker before judging. Windows of one test share a data folder,
 * through which added words and the language choice reach a second window. Menu entries are found
 * by their German texts, and without the en_US dictionary the whole run is skipped.
 */
#include "editor/editor.h"
#include "editor/spellmarker.h"
#include "look/themepalette.h"
#include "mainwindow/mainwindow.h"
#include "menuentries.h"
#include "spelling/spellchecker.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velnora;
using testsupport::writeBytes;

namespace {

using Sci = QsciScintillaBase;

// An entry of Dokument › Rechtschreibung, by its text without the access key.
QAction *spellingEntry(MainWindow &window, const QString &text)
{
    // This test installs no translators and looks the menus up by German texts. Callers that
    // trigger the result directly rely on the entry existing.
    return testsupport::submenuEntry(window.menuBar(), QStringLiteral("Dokument"),
                                     QStringLiteral("Rechtschreibung"), text);
}

// Counts bytes of UTF-8, as Scintilla's positions do, so letters outside ASCII before the word do
// not shift the result. Finds the first occurrence, also inside a longer word, and gives -1 when
// there is none.
long positionOf(Editor *editor, const QString &word)
{
    return long(editor->utf8Text().indexOf(word.toUtf8()));
}

// Looks at the first byte of the word. A word that is not in the text counts as unmarked.
bool isMarked(Editor *editor, const QString &word)
{
    const long at = positionOf(editor, word);
    return at >= 0 && editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, SpellMarker::indicator, at) != 0;
}

// The entries the marker offers for the word under the mouse, as the context menu gets them.
void fillMenuAt(QMenu *menu, Editor *editor, const QString &word)
{
    // One byte further on, the point lies within the word and not on its edge.
    const long at = positionOf(editor, word) + 1;
    // The y position is the top of the line; two pixels more bring the point into it.
    const QPoint point(int(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0L, at)),
                       int(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0L, at)) + 2);
    SpellMarker::of(editor)->addMenuEntries(menu, point);
}

// Compares the whole text, and just the menu's top level is searched.
QAction *menuEntry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class SpellingWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // A skip in initTestCase skips all tests of the class, since every one of them needs
        // English.
        if (!SpellChecker::dictionaryExists(QStringLiteral("en_US")))
            QSKIP("the English dictionary is not installed (Debian package hunspell-en-us)");
    }
    void init()
    {
        // Runs for every data row as well. Replacing the old object deletes its folder; the
        // windows using it were local to the finished test and are gone by then.
        m_dataDir.reset(new QTemporaryDir);
        m_files.reset(new QTemporaryDir);
        QVERIFY(m_dataDir->isValid() && m_files->isValid());
    }

    void proseIsMarkedAndCodeIsNot_data();
    void proseIsMarkedAndCodeIsNot();
    void typedWordIsMarkedOnceItIsFinished();
    void suggestionReplacesTheWordAsOneUndoStep();
    void contextMenuOpensWithTheCorrections();
    void addedWordIsKeptForTheNextStart();
    void dictionaryChoiceOutlivesARestart();
    void wordAddedInOneTabIsKnownInAnother();
    void underlineTakesTheThemesColour();

private:
    // A window showing the file with the English dictionary chosen for its tab.
    std::unique_ptr<MainWindow> openWindow(const QString &name, const QByteArray &bytes);

    // Handed to every window of a test, so a second one finds what the first left behind.
    QScopedPointer<QTemporaryDir> m_dataDir;
    // Keeps the opened documents apart from the program's own data.
    QScopedPointer<QTemporaryDir> m_files;
};

// Returns null as soon as a step fails, and callers check that with QVERIFY. The macro cannot be
// used in here because it returns without a value.
std::unique_ptr<MainWindow> SpellingWindowTest::openWindow(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files->filePath(name);
    if (!writeBytes(path, bytes))
        return {};
    auto window = std::make_unique<MainWindow>(m_dataDir->path());
    window->resize(900, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()) || !window->openFile(path))
        return {};
    QAction *english = spellingEntry(*window, QStringLiteral("English"));
    if (!english)
        return {};
    // The dictionary is chosen for the current tab, so this has to follow openFile.
    english->trigger();
    return window;
}

void SpellingWindowTest::proseIsMarkedAndCodeIsNot_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Left empty when no word is expected to be marked.
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("unmarked");
    // Both misspellings stand on one line, so the marker has to tell comment from code within the
    // line.
    QTest::newRow("a C++ comment is checked, its code is not")
        << "x.cpp" << QByteArray("int wrogn = 1; // a mistaek here\n") << "mistaek"
        << "wrogn";
    QTest::newRow("a Python string is checked, its names are not")
        << "x.py" << QByteArray("wrogn = \"a mistaek here\"\n") << "mistaek"
        << "wrogn";
    // The underscore makes "wrogn_name" an identifier, which is left alone even in plain text.
    QTest::newRow("plain text is checked, identifiers in it are not")
        << "x.txt" << QByteArray("call wrogn_name, a mistaek\n") << "mistaek"
        << "wrogn_name";
    QTest::newRow("Markdown text is checked, its code is not")
        << "x.md" << QByteArray("a mistaek and `wrogn` code\n") << "mistaek"
        << "wrogn";
    // Here just the absence of a mark is checked.
    QTest::newRow("a log is never checked")
        << "x.log" << QByteArray("2027-01-04 12:00:00 ERROR a mistaek here\n") << ""
        << "mistaek";
}

void SpellingWindowTest::proseIsMarkedAndCodeIsNot()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, marked);
    QFETCH(QString, unmarked);
    const std::unique_ptr<MainWindow> window = openWindow(name, bytes);
    QVERIFY(window);
    Editor *editor = window->currentEditor();
    SpellMarker *marker = SpellMarker::of(editor);
    // Holds for the log too, so its missing mark is not down to the marker being switched off.
    QVERIFY(marker && marker->isActive());
    // A missing mark means something only when checking has finished, so the wait comes before
    // both checks.
    QTRY_VERIFY(marker->isIdle());
    if (!marked.isEmpty())
        QVERIFY2(isMarked(editor, marked), qPrintable(marked));
    QVERIFY2(!isMarked(editor, unmarked), qPrintable(unmarked));
}

void SpellingWindowTest::typedWordIsMarkedOnceItIsFinished()
{
    const std::unique_ptr<MainWindow> window = openWindow(QStringLiteral("x.txt"), "ok\n");
    QVERIFY(window);
    Editor *editor = window->currentEditor();
    SpellMarker *marker = SpellMarker::of(editor);
    QTRY_VERIFY(marker->isIdle());
    // Puts the caret behind "ok", so typing makes the line "ok a mistaek" with the caret still at
    // the last word.
    editor->setCursorPosition(0, 2);
    testsupport::typeText(editor, QStringLiteral(" a mistaek"));
    // Typing has to leave a check pending at once; otherwise the next wait could end before the
    // new text was looked at.
    QVERIFY(!marker->isIdle());
    QTRY_VERIFY(marker->isIdle());
    // The word under the caret is still being typed.
    QVERIFY(!isMarked(editor, QStringLiteral("mistaek")));
    // The space moves the caret off the word, which finishes it.
    testsupport::typeText(editor, QStringLiteral(" "));
    QTRY_VERIFY(isMarked(editor, QStringLiteral("mistaek")));
    // Erasing a letter makes it a word being typed again, mended by the next one.
    QTest::keyClick(editor, Qt::Key_Backspace);
    // The three erasures take the space, the "k" and the "e", leaving "mista"; typing "ke " then
    // gives "mistake ".
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    testsupport::typeText(editor, QStringLiteral("ke "));
    QTRY_VERIFY(marker->isIdle());
    // The line keeps the typed space, and text(0) includes the line end.
    QCOMPARE(editor->text(0), QStringLiteral("ok a mistake \n"));
    QVERIFY(!isMarked(editor, QStringLiteral("mistake")));
}

void SpellingWindowTest::suggestionReplacesTheWordAsOneUndoStep()
{
    const QByteArray bytes("// the dictionnary says\nint x;\n");
    const std::unique_ptr<MainWindow> window = openWindow(QStringLiteral("x.cpp"), bytes);
    QVERIFY(window);
    Editor *editor = window->currentEditor();
    QTRY_VERIFY(isMarked(editor, QStringLiteral("dictionnary")));

    QMenu menu;
    // Added before the marker fills the menu, to show that the spelling entries are put ahead of
    // what is already there.
    menu.addAction(QStringLiteral("the window's own entry"));
    fillMenuAt(&menu, editor, QStringLiteral("dictionnary"));
    QAction *suggestion = menuEntry(&menu, QStringLiteral("dictionary"));
    QVERIFY2(suggestion, "no suggestion 'dictionary'");
    // The spelling entries come first, the window's own after them.
    QCOMPARE(menu.actions().constLast()->text(), QStringLiteral("the window's own entry"));
    suggestion->trigger();
    QCOMPARE(editor->utf8Text(), QByteArray("// the dictionary says\nint x;\n"));
    QTRY_VERIFY(!isMarked(editor, QStringLiteral("dictionary")));
    editor->undo();
    // A single undo has to bring back the exact bytes. If removing the word and inserting the
    // correction were two steps, half of the change would remain.
    QCOMPARE(editor->utf8Text(), bytes);
    // The undo leads back to the saved state, so the tab does not count as changed.
    QVERIFY(!editor->isModified());
}

void SpellingWindowTest::contextMenuOpensWithTheCorrections()
{
    const std::unique_ptr<MainWindow> window = openWindow(QStringLiteral("x.txt"), "a mistaek and more\n");
    QVERIFY(window);
    Editor *editor = window->currentEditor();
    QTRY_VERIFY(isMarked(editor, QStringLiteral("mistaek")));

    // The menu runs while sendEvent is still busy, so the test cannot read it from outside. A
    // timer started beforehand fires inside the menu's event loop, notes the entries and closes
    // the menu. The captured locals stay valid because the timer ends with this call.
    const auto openMenuAt = [editor](const QString &word) {
        QStringList texts;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, editor, [&texts, &poll] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // No menu is open yet, so the next tick looks again.
            if (!menu)
                return;
            for (const QAction *action : menu->actions())
                texts.append(action->text());
            // Stopped before closing, so the entries are collected once.
            poll.stop();
            // Lets sendEvent return, and with it the whole helper.
            menu->close();
        });
        poll.start();
        const long at = positionOf(editor, word) + 1;
        const QPoint point(int(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0L, at)),
                           int(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0L, at)) + 2);
        // The local point says which word was hit, the global one where the menu goes. Both belong
        // to the viewport, which therefore also receives the event.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, editor->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(editor->viewport(), &event);
        return texts;
    };
    const QStringList onMisspelt = openMenuAt(QStringLiteral("mistaek"));
    // value(0) gives an empty text if no menu came up, so the check fails with a message and not
    // with an index out of range.
    QVERIFY2(onMisspelt.value(0) == QStringLiteral("mistake"), qPrintable(onMisspelt.join(QLatin1Char('|'))));
    QVERIFY(onMisspelt.contains(QStringLiteral("Zum Wörterbuch hinzufügen")));
    QVERIFY(onMisspelt.contains(QStringLiteral("Ignorieren")));
    // On a word spelt right the menu is the window's own.
    const QStringList onCorrect = openMenuAt(QStringLiteral("more"));
    // Shows that a menu did open; an empty list would pass the next check without proving
    // anything.
    QVERIFY(!onCorrect.isEmpty());
    QVERIFY(!onCorrect.contains(QStringLiteral("Ignorieren")));
}

void SpellingWindowTest::addedWordIsKeptForTheNextStart()
{
    // Two invented words, one to be added to the dictionary and one to be ignored, so the restart
    // can tell the two apart.
    const QByteArray bytes("Velnorisch and Quxelbrumm\n");
    {
        const std::unique_ptr<MainWindow> window = openWindow(QStringLiteral("x.txt"), bytes);
        QVERIFY(window);
        Editor *editor = window->currentEditor();
        QTRY_VERIFY(isMarked(editor, QStringLiteral("Velnorisch")));
        QTRY_VERIFY(isMarked(editor, QStringLiteral("Quxelbrumm")));
        QMenu add;
        fillMenuAt(&add, editor, QStringLiteral("Velnorisch"));
        QAction *addEntry = menuEntry(&add, QStringLiteral("Zum Wörterbuch hinzufügen"));
        QVERIFY(addEntry);
        addEntry->trigger();
        QMenu ignore;
        fillMenuAt(&ignore, editor, QStringLiteral("Quxelbrumm"));
        QAction *ignoreEntry = menuEntry(&ignore, QStringLiteral("Ignorieren"));
        QVERIFY(ignoreEntry);
        ignoreEntry->trigger();
        QTRY_VERIFY(!isMarked(editor, QStringLiteral("Velnorisch")) &&
                    !isMarked(editor, QStringLiteral("Quxelbrumm")));
        // close() is true when the window accepts closing. The block then destroys it before the
        // file is read and the second window starts.
        QVERIFY(window->close());
    }
    // In the data folder, not in enchant's folder in the user's home.
    QFile personal(m_dataDir->filePath(QStringLiteral("spelling/en_US.dic")));
    QVERIFY(personal.open(QIODevice::ReadOnly));
    // One word per line, and the ignored word is not among them.
    QCOMPARE(personal.readAll(), QByteArray("Velnorisch\n"));

    MainWindow again(m_dataDir->path());
    again.resize(900, 600);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // No file is opened here: the tab comes back from the data folder together with its
    // dictionary.
    Editor *editor = again.currentEditor();
    QVERIFY(editor);
    // Ignoring held for that session only.
    QTRY_VERIFY(isMarked(editor, QStringLiteral("Quxelbrumm")));
    // The mark on the other word shows that checking is at work here, so this one is missing
    // because the word was kept.
    QVERIFY(!isMarked(editor, QStringLiteral("Velnorisch")));
}

void SpellingWindowTest::dictionaryChoiceOutlivesARestart()
{
    {
        const std::unique_ptr<MainWindow> window = openWindow(QStringLiteral("x.txt"), "a mistaek\n");
        QVERIFY(window);
        Editor *editor = window->currentEditor();
        QTRY_VERIFY(isMarked(editor, QStringLiteral("mistaek")));
        // Switching off removes the marks at once, so the next check does not wait.
        spellingEntry(*window, QStringLiteral("Aus"))->trigger();
        QVERIFY(!isMarked(editor, QStringLiteral("mistaek")));
        QVERIFY(window->close());
    }
    // Not shown, since just the marker's state and the menu are examined.
    MainWindow again(m_dataDir->path());
    const SpellMarker *marker = SpellMarker::of(again.currentEditor());
    QVERIFY(marker);
    // Off is a choice of its own: languageChosen is true while the language is empty, which keeps
    // it apart from a tab for which nothing was chosen.
    QVERIFY(marker->languageChosen());
    QVERIFY(marker->language().isEmpty());
    QVERIFY(!spellingEntry(again, QStringLiteral("English"))->isChecked());
    QVERIFY(spellingEntry(again, QStringLiteral("Aus"))->isChecked());
}

void SpellingWindowTest::wordAddedInOneTabIsKnownInAnother()
{
    const QByteArray bytes("Velnorisch\n");
    const std::unique_ptr<MainWindow> window = openWindow(QStringLiteral("first.txt"), bytes);
    QVERIFY(window);
    Editor *first = window->currentEditor();
    QTRY_VERIFY(isMarked(first, QStringLiteral("Velnorisch")));
    const QString second = m_files->filePath(QStringLiteral("second.txt"));
    QVERIFY(writeBytes(second, bytes));
    QVERIFY(window->openFile(second));
    Editor *other = window->currentEditor();
    QVERIFY(other != first);
    // The new tab needs its own choice of dictionary; the one made in openWindow was for the first
    // tab.
    spellingEntry(*window, QStringLiteral("English"))->trigger();
    QTRY_VERIFY(isMarked(other, QStringLiteral("Velnorisch")));

    QMenu menu;
    fillMenuAt(&menu, other, QStringLiteral("Velnorisch"));
    menuEntry(&menu, QStringLiteral("Zum Wörterbuch hinzufügen"))->trigger();
    QTRY_VERIFY(!isMarked(other, QStringLiteral("Velnorisch")));
    // The tab behind kept its mark until it comes to the front.
    window->findChild<QTabWidget *>()->setCurrentWidget(first);
    // Coming to the front makes the first tab check again with the word now known.
    QTRY_VERIFY(!isMarked(first, QStringLiteral("Velnorisch")));
}

void SpellingWindowTest::underlineTakesTheThemesColour()
{
    const std::unique_ptr<MainWindow> window = openWindow(QStringLiteral("x.txt"), "a mistaek\n");
    QVERIFY(window);
    Editor *editor = window->currentEditor();
    const auto underline = [editor] {
        // Scintilla stores colours as blue, green, red with red in the lowest byte: 0x0000ff gives
        // QColor(255, 0, 0).
        const long bgr = editor->SendScintilla(Sci::SCI_INDICGETFORE, SpellMarker::indicator);
        return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
    };
    // The theme at the start is not assumed; the expected palettes are swapped according to what
    // the editor reports.
    const bool dark = editor->textAreaPalette().darkSurface;
    QCOMPARE(underline(), (dark ? darkPalette() : lightPalette()).misspelling);
    QAction *darkTheme = nullptr;
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("&Dunkles Design"))
            darkTheme = action;
    }
    QVERIFY(darkTheme);
    // toggle() leaves whichever theme was active. The new colour is expected at once, without
    // waiting.
    darkTheme->toggle();
    QCOMPARE(underline(), (dark ? lightPalette() : darkPalette()).misspelling);
    // Makes sure that the two themes differ in this colour, as the check before would otherwise
    // pass without any change.
    QVERIFY(underline() != (dark ? darkPalette() : lightPalette()).misspelling);
}

QTEST_MAIN(SpellingWindowTest)
#include "tst_spelling.moc"
