/*
 * Checks reloading an open file in an encoding picked by the user, and what a later save does to
 * its bytes. Most tests write exact bytes, open them in a MainWindow, trigger an entry of the
 * reload menu and then compare the editor's text, encoding name and check mark. Others save and
 * compare the file byte by byte, or expect a question before bytes would be lost. Menus and
 * message boxes block while they are open, so whatever answers them is set up before the call that
 * opens them. Restart tests build a second window on the same data folder.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"
#include "textfile/textcodec.h"
#include "windowfixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velnora;

namespace {

// Opens without text mode, so line ends and zero bytes reach the disk unchanged. A short write
// counts as failure too. An argument given as a bare literal ends at its first zero byte, so rows
// that contain zeros state their length.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The entries of a menu and of its submenus (the legacy encodings' regions).
QList<QAction *> entriesOf(QMenu *menu)
{
    // Submenus are replaced by their own entries, in menu order, so callers need not know under
    // which region an encoding stands.
    QList<QAction *> entries;
    for (QAction *action : menu->actions()) {
        if (action->menu())
            entries.append(entriesOf(action->menu()));
        else if (!action->isSeparator())
            entries.append(action);
    }
    return entries;
}

// The Dokument menu's "Neu laden mit Kodierung", as it is when the menu opens.
QAction *reloadMenu(MainWindow &window)
{
    for (QAction *top : window.menuBar()->actions()) {
        if (top->text() != QLatin1String("D&okument"))
            continue;
        // Runs the updates tied to opening the menu without showing it. Directly connected slots
        // finish before emit returns, so the loop below sees current entries, marks and enabled
        // state.
        emit top->menu()->aboutToShow();
        for (QAction *sub : top->menu()->actions()) {
            if (sub->text() == QLatin1String("&Neu laden mit Kodierung") && sub->menu())
                return sub;
        }
    }
    // Reached only if the titles do not match. A menu without a file to reload is still returned,
    // but disabled.
    return nullptr;
}

// The entry of that menu for one encoding label; none while the menu is disabled.
QAction *reloadEntry(MainWindow &window, const QString &label)
{
    QAction *sub = reloadMenu(window);
    if (!sub || !sub->isEnabled())
        return nullptr;
    for (QAction *entry : entriesOf(sub->menu())) {
        // The mnemonic ampersand is removed from the entry, so labels are given here as the user
        // reads them.
        if (QString(entry->text()).remove(QLatin1Char('&')) == label)
            return entry;
    }
    return nullptr;
}

// The entries of that menu with a check mark, as the menu shows them when opened.
QStringList checkedReloadEntries(MainWindow &window)
{
    QStringList checked;
    // UTF-8 serves only as a way to the menu: looking it up refreshes the marks, and its parent is
    // the menu whose entries are then searched. It must therefore sit directly in the reload menu,
    // not in a submenu.
    QAction *any = reloadEntry(window, QStringLiteral("UTF-8"));
    // The returned text equals no encoding label, so a comparison fails with a readable reason.
    if (!any)
        return {QStringLiteral("(menu disabled)")};
    for (const QAction *entry : entriesOf(qobject_cast<QMenu *>(any->parent()))) {
        if (entry->isChecked())
            checked.append(QString(entry->text()).remove(QLatin1Char('&')));
    }
    return checked;
}

} // namespace

class ReloadEncodingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QVERIFY(m_fixture.reset()); }

    void readsTheBytesInTheChosenEncoding_data();
    void readsTheBytesInTheChosenEncoding();
    void aSaveKeepsTheBytesOrWarns_data();
    void aSaveKeepsTheBytesOrWarns();
    void aGuessOffersItsRelativeFromTheEncodingField();
    void aCharacterTheEncodingCannotCarryWarns();
    void bytesKeptAsTheyAreWarnBeforeAnotherEncoding();
    void aModifiedTabAsksFirst_data();
    void aModifiedTabAsksFirst();
    void theChoiceOutlivesARestart();
    void anEditedLegacyTabOutlivesARestartInItsEncoding();
    void anUntitledTabHasNothingToReload();

private:
    testsupport::WindowFixture m_fixture;
};

void ReloadEncodingTest::readsTheBytesInTheChosenEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("before"); // the entry marked as the file is first read

    // ü is C3 BC and ß is C3 9F in UTF-8. Read one by one, the eight bytes give eight characters,
    // with Ã¼ and ÃŸ in the middle; the expected text assumes windows-1252 as the ANSI code page.
    QTest::newRow("UTF-8 read as ANSI shows its bytes one by one")
        << QByteArray("Gr\xc3\xbc\xc3\x9f"
                      "e\n")
        << "ANSI (Systemcodepage)" << QString::fromUtf8("GrÃ¼ÃŸe\n") << "ANSI" << false << "UTF-8";
    // FC and DF are not valid UTF-8 here, so each becomes one U+FFFD.
    QTest::newRow("ANSI read as UTF-8 marks the bytes that are no UTF-8")
        << QByteArray("Gr\xfc\xdf"
                      "e\n")
        << "UTF-8" << QString::fromUtf8("Gr\uFFFD\uFFFDe\n") << "UTF-8" << false << "ANSI (Systemcodepage)";
    // The length 6 is needed because the literal contains zero bytes. The file has no BOM, but the
    // chosen entry stands for UTF-16 with one, so the tab reports a BOM after the reload.
    QTest::newRow("UTF-16 without a BOM read as UTF-16 LE")
        << QByteArray("h\0i\0\n\0", 6) << "UTF-16 LE (mit BOM)"
        << "hi\n"
        << "UTF-16LE"
        << true
        // Read without a BOM, UTF-16 has no entry of its own; the one that reads it so is marked.
        << "UTF-16 LE (mit BOM)";
    // The file starts with a BOM but is reloaded as plain UTF-8: the mark must not show up as a
    // character, and the tab no longer counts as having one.
    QTest::newRow("the encoding's own BOM is skipped") << QByteArray("\xef\xbb\xbfok\n") << "UTF-8"
                                                       << "ok\n"
                                                       << "UTF-8" << false << "UTF-8 mit BOM";
    // Three bytes hold one complete UTF-16 unit, "h", and half of another. The leftover byte must
    // stay visible in the text and not disappear.
    QTest::newRow("an odd last byte of UTF-16 is kept as a replacement")
        << QByteArray("h\0i", 3) << "UTF-16 LE (mit BOM)" << QString::fromUtf8("h\uFFFD") << "UTF-16LE"
        << true << "UTF-8";
}

void ReloadEncodingTest::readsTheBytesInTheChosenEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QString, before);
    const QString path = m_fixture.file(QStringLiteral("x.txt"));
    QVERIFY(writeBytes(path, bytes));

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    // The mark first shows what was detected on opening, which is the starting point the reload
    // has to change.
    QCOMPARE(checkedReloadEntries(window), QStringList{before});
    QAction *entry = reloadEntry(window, label);
    QVERIFY(entry);
    entry->trigger();
    // The check mark moves to the encoding the tab is read in now.
    QCOMPARE(checkedReloadEntries(window), QStringList{label});
    // The editor hands out its text as UTF-8 bytes. Bytes that are not valid UTF-8 turn into
    // U+FFFD in this conversion, which is what the expected texts contain.
    QCOMPARE(TextCodec::fromUtf8(editor->utf8Text()), text);
    QCOMPARE(editor->encodingName(), encoding);
    QCOMPARE(editor->hasBom(), bom);
    // A reload replaces the text but is no edit, so the tab must not ask to be saved.
    QVERIFY(!editor->isModified());
    QVERIFY(editor->encodingChosen());
}

void ReloadEncodingTest::aSaveKeepsTheBytesOrWarns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("warns");

    // FC, DF and F6 are malformed as UTF-8 but are kept as they are, so a save in the same
    // encoding writes them again.
    QTest::newRow("Latin-1 read as UTF-8 keeps its umlauts' bytes") << QByteArray("Gr\xfc\xdf"
                                                                                  "e \xf6\n")
                                                                    << "UTF-8" << false;
    QTest::newRow("malformed UTF-8 after a BOM read as UTF-8 keeps its bytes") << QByteArray("\xef\xbb\xbf"
                                                                                             "a\xff\n")
                                                                               << "UTF-8 mit BOM" << false;
    QTest::newRow("UTF-8 read as ANSI gives every byte back")
        << QByteArray("Gr\xc3\xbc\xc3\x9f\n") << "ANSI (Systemcodepage)" << false;
    // The single byte at the end forms no UTF-16 unit. Its replacement character cannot be turned
    // back into that byte.
    QTest::newRow("an odd last byte of UTF-16 warns")
        << QByteArray("h\0i", 3) << "UTF-16 LE (mit BOM)" << true;
    // Eight bytes are two UTF-32 units: 0x61 for "a" and 0xFFFFFFFF, far above the highest code
    // point 0x10FFFF.
    QTest::newRow("a value beyond Unicode read as UTF-32 warns")
        << QByteArray("a\0\0\0\xff\xff\xff\xff", 8) << "UTF-32 LE (mit BOM)" << true;
}

// After a reload in an encoding that does not fit, the next save either writes the file's
// own bytes or is known to change them, so that the window warns before it does.
void ReloadEncodingTest::aSaveKeepsTheBytesOrWarns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, label);
    QFETCH(bool, warns);
    const QString path = m_fixture.file(QStringLiteral("x.txt"));
    QVERIFY(writeBytes(path, bytes));

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QAction *entry = reloadEntry(window, label);
    QVERIFY(entry);
    entry->trigger();
    // The editor has to know right after the reload whether its text can still give the original
    // bytes back.
    QCOMPARE(editor->holdsUnrepresentableBytes(), warns);
    // Rows that warn end here, since a save would not reproduce their bytes.
    if (warns)
        return;
    QVERIFY(editor->saveToFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compares the whole file, so an added or lost BOM or a changed line end would show as well.
    QCOMPARE(file.readAll(), bytes);
}

// ISO-8859-2 text, which the detector takes for windows-1250.
const QByteArray czechLatin2("P\xf8\xedli\xb9 \xbelu\xbbou\xe8k\xfd k\xf9\xf2 \xfap\xecl \xef\xe1"
                             "belsk\xe9 \xf3"
                             "dy. Za\xbf\xf3\xb3\xe6 g\xea\xb6l\xb1 ja\xbc\xf1. \xc1rv\xedzt\xfbr\xf5 "
                             "t\xfck\xf6rf\xfar\xf3g\xe9p.\n");

void ReloadEncodingTest::aGuessOffersItsRelativeFromTheEncodingField()
{
    const QString path = m_fixture.file(QStringLiteral("cz.txt"));
    QVERIFY(writeBytes(path, czechLatin2));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    auto *field = window.findChild<QLabel *>(QStringLiteral("encodingLabel"));
    QVERIFY(field);
    // The field marks a detected encoding as a guess, and its tool tip names the related encoding
    // that may fit better.
    QCOMPARE(field->text(), QStringLiteral("windows-1250 (erraten)"));
    QVERIFY(field->toolTip().contains(QStringLiteral("ISO-8859-2")));

    // A click on the field opens its choices; the relative is the first of them.
    QStringList offered;
    // Queued before the click, because the popup may keep control until it is closed. If no popup
    // is open, offered stays empty and the checks after the click fail.
    QTimer::singleShot(0, &window, [&offered] {
        auto *choices = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!choices)
            return;
        for (QAction *action : choices->actions())
            offered.append(action->text());
        // value(0) gives a null pointer for an empty menu, where at(0) would not be allowed. The
        // action is fetched first, then the popup is closed, and only then is the reload
        // triggered.
        QAction *relative = choices->actions().value(0);
        choices->close();
        if (relative)
            relative->trigger();
    });
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(offered.value(0), QStringLiteral("Neu laden als ISO-8859-2"));
    QVERIFY(offered.contains(QStringLiteral("&Neu laden mit Kodierung")));
    QVERIFY(offered.contains(QStringLiteral("&Kodierung beim Speichern")));
    // Keeps checking while events are processed, so the reload may finish some time after the
    // click returns.
    QTRY_COMPARE(editor->encodingName(), QStringLiteral("ISO-8859-2"));
    QCOMPARE(TextCodec::fromUtf8(editor->utf8Text()),
             QStringLiteral(
                 "Příliš žluťoučký kůň úpěl ďábelské ódy. Zażółć gęślą jaźń. Árvíztűrő tükörfúrógép.\n"));
    // Chosen, no longer guessed.
    QCOMPARE(field->text(), QStringLiteral("ISO-8859-2"));
    QCOMPARE(checkedReloadEntries(window), QStringList{"ISO-8859-2"});
    QVERIFY(editor->saveToFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read and saved as ISO-8859-2, the text gives back exactly the bytes it came from.
    QCOMPARE(file.readAll(), czechLatin2);
}

void ReloadEncodingTest::aCharacterTheEncodingCannotCarryWarns()
{
    const QString path = m_fixture.file(QStringLiteral("cz.txt"));
    QVERIFY(writeBytes(path, czechLatin2));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QAction *entry = reloadEntry(window, QStringLiteral("ISO-8859-2"));
    QVERIFY(entry);
    entry->trigger();
    // The typed Cyrillic letter has no code in ISO-8859-2, while the rest of the text fits, so it
    // alone causes the question.
    editor->setCursorPosition(0, 0);
    testsupport::typeText(editor, QStringLiteral("Ж"));

    QString question;
    // Must come before saveEditor(), which does not return until its box is answered.
    testsupport::answerNextBox(&question, QLatin1Char('a')); // "&Abbrechen"
    QVERIFY(!window.saveEditor(editor, false));
    // The question names both the character and the encoding, so the user can tell what would be
    // lost.
    QVERIFY2(question.contains(QStringLiteral("„Ж“")) && question.contains(QStringLiteral("ISO-8859-2")),
             qPrintable(question));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Cancelling leaves the file on disk byte for byte as it was.
    QCOMPARE(file.readAll(), czechLatin2);
}

// Latin-1 read as UTF-8 holds bytes that are no UTF-8; saved in another encoding they would
// become U+FFFD, so the save asks first.
void ReloadEncodingTest::bytesKeptAsTheyAreWarnBeforeAnotherEncoding()
{
    const QString path = m_fixture.file(QStringLiteral("x.txt"));
    const QByteArray bytes("Gr\xfc\xdf"
                           "e\n");
    QVERIFY(writeBytes(path, bytes));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    // FC and DF are now held as raw bytes. Saving as UTF-8 would keep them; the change of encoding
    // on the next line is what puts them at risk.
    reloadEntry(window, QStringLiteral("UTF-8"))->trigger();
    editor->setEncoding(TextCodec::Utf16LE, true);

    QString question;
    testsupport::answerNextBox(&question, QLatin1Char('a')); // "&Abbrechen"
    QVERIFY(!window.saveEditor(editor, false));
    QVERIFY2(question.contains(QStringLiteral("UTF-16 LE")), qPrintable(question));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void ReloadEncodingTest::aModifiedTabAsksFirst_data()
{
    QTest::addColumn<QChar>("answer");
    QTest::addColumn<bool>("reloaded");
    // The answers are the mnemonic letters of the buttons: "b" keeps the edited text and "n"
    // reloads.
    QTest::newRow("keeping my version") << QChar('b') << false;
    QTest::newRow("reloading") << QChar('n') << true;
}

void ReloadEncodingTest::aModifiedTabAsksFirst()
{
    QFETCH(QChar, answer);
    QFETCH(bool, reloaded);
    const QString path = m_fixture.file(QStringLiteral("x.txt"));
    QVERIFY(writeBytes(path, "Gr\xc3\xbc\xc3\x9f"
                             "e\n"));

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    // Gives the tab an unsaved change that can be recognised later: the prefix is still there only
    // if no reload took place.
    editor->insertText(QStringLiteral("typed "));
    QVERIFY(editor->isModified());

    QString asked;
    testsupport::answerNextBox(&asked, answer);
    reloadEntry(window, QStringLiteral("ANSI (Systemcodepage)"))->trigger();
    QVERIFY2(asked.contains(QStringLiteral("ungespeicherte Änderungen")), qPrintable(asked));
    const QString text = TextCodec::fromUtf8(editor->utf8Text());
    // A reload drops the typed prefix and switches to ANSI. A refusal must leave both the text and
    // the encoding alone.
    QCOMPARE(text.startsWith(QStringLiteral("typed ")), !reloaded);
    QCOMPARE(editor->encodingName(), reloaded ? QStringLiteral("ANSI") : QStringLiteral("UTF-8"));
    // A reload called off leaves the mark where it was.
    QCOMPARE(checkedReloadEntries(window),
             QStringList{reloaded ? QStringLiteral("ANSI (Systemcodepage)") : QStringLiteral("UTF-8")});
}

// A tab with unsaved changes comes back from its buffer, and its save writes the encoding it
// was read in, not UTF-8.
void ReloadEncodingTest::anEditedLegacyTabOutlivesARestartInItsEncoding()
{
    const QString path = m_fixture.file(QStringLiteral("cz.txt"));
    QVERIFY(writeBytes(path, czechLatin2));
    {
        // The scope ends the first window before the second one starts on the same data folder.
        MainWindow window(m_fixture.dataDir());
        QVERIFY(window.openFile(path));
        reloadEntry(window, QStringLiteral("ISO-8859-2"))->trigger();
        Editor *editor = window.currentEditor();
        editor->setCursorPosition(0, 0);
        // š exists in ISO-8859-2 as the single byte B9, so this edit can be saved without a
        // question.
        testsupport::typeText(editor, QStringLiteral("š"));
        QVERIFY(editor->isModified());
        // No answer is prepared here, so closing has to succeed with the unsaved change and
        // without asking.
        QVERIFY(window.close());
    }
    MainWindow again(m_fixture.dataDir());
    QCOMPARE(again.editors().size(), 1);
    Editor *editor = again.editors().first();
    // The change comes back still unsaved; the file on disk does not contain it yet.
    QVERIFY(editor->isModified());
    QCOMPARE(editor->encodingName(), QStringLiteral("ISO-8859-2"));
    QVERIFY(again.saveEditor(editor, false));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One byte B9 in front shows the encoding survived. Written as UTF-8, the letter would be the
    // two bytes C5 A1.
    QCOMPARE(file.readAll(), QByteArray("\xb9") + czechLatin2);
}

void ReloadEncodingTest::theChoiceOutlivesARestart()
{
    const QString path = m_fixture.file(QStringLiteral("x.txt"));
    QVERIFY(writeBytes(path, "Gr\xc3\xbc\xc3\x9f"
                             "e\n"));
    {
        MainWindow window(m_fixture.dataDir());
        QVERIFY(window.openFile(path));
        // The bytes are valid UTF-8, so after the restart only a remembered choice explains a tab
        // in ANSI.
        reloadEntry(window, QStringLiteral("ANSI (Systemcodepage)"))->trigger();
        QVERIFY(window.close());
    }
    MainWindow again(m_fixture.dataDir());
    QCOMPARE(again.editors().size(), 1);
    Editor *editor = again.editors().first();
    QCOMPARE(editor->encodingName(), QStringLiteral("ANSI"));
    QCOMPARE(TextCodec::fromUtf8(editor->utf8Text()), QString::fromUtf8("GrÃ¼ÃŸe\n"));
    QVERIFY(!editor->isModified());

    // An outside change is read in the chosen encoding too.
    QVERIFY(writeBytes(path, "\xc3\xa4\n"));
    // C3 A4 is ä in UTF-8 but the two characters Ã¤ in ANSI, so the result shows which encoding
    // the reload used.
    QVERIFY(editor->reloadFromDisk());
    QCOMPARE(TextCodec::fromUtf8(editor->utf8Text()), QString::fromUtf8("Ã¤\n"));
}

void ReloadEncodingTest::anUntitledTabHasNothingToReload()
{
    MainWindow window(m_fixture.dataDir());
    window.newTab();
    // Asks for the menu itself, because reloadEntry() gives null both for a disabled menu and for
    // an unknown label.
    QAction *menu = reloadMenu(window);
    QVERIFY(menu);
    QVERIFY(!menu->isEnabled());
    // The menu is there for a tab with a file.
    const QString path = m_fixture.file(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(path, "a\n"));
    QVERIFY(window.openFile(path));
    // With a file open, the same lookup finds an entry, which also proves that the menu has become
    // enabled.
    QVERIFY(reloadEntry(window, QStringLiteral("UTF-8")));
}

QTEST_MAIN(ReloadEncodingTest)
#include "tst_reloadencoding.moc"
