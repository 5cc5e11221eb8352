/*
 * Checks the list of recently opened files at two levels. Data-driven slots pass plain string
 * lists to the free list functions, which covers path cleaning, letter case and the maximum
 * without a window. The other slots build a MainWindow on the fixture's data folder, open real
 * files and compare two views of one list: the actions in the menu and the files/recent key in the
 * settings file. Settings that a test depends on are written before its window is constructed, and
 * the fixture is reset before each test because the exact comparisons need a list that starts
 * empty.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/recentfiles.h"
#include "platform/filenames.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace velnora;

namespace {

// Finds the submenu by its visible German titles, mnemonic ampersands included, so a changed title
// has to be changed here too. Callers ask again after each step instead of keeping the actions,
// since the window replaces them when the list changes.
QMenu *recentMenu(MainWindow &window)
{
    for (QAction *menu : window.menuBar()->actions()) {
        if (menu->text() != QStringLiteral("&Datei"))
            continue;
        for (QAction *entry : menu->menu()->actions()) {
            if (entry->menu() && entry->text() == QStringLiteral("&Zuletzt geöffnet"))
                return entry->menu();
        }
    }
    return nullptr;
}

// A separator becomes "-", so the whole content of a menu can be compared with one string list.
QStringList texts(QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

} // namespace

class RecentFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. Test mode points QStandardPaths at separate locations, which
    // keeps the tests away from the user's own configuration.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before every test function and again before every data row.
    void init() { QVERIFY(m_fixture.reset()); }

    void limitRecentList_data();
    void limitRecentList();
    void removeRecentPath_data();
    void removeRecentPath();
    void pushRecentPath_data();
    void pushRecentPath();

    void menuNumbersEntriesAndEscapesAmpersands();
    void countLimitsTheStoredListAndTheMenu();
    void clearingTheListLeavesTheEmptyItem();
    void clickingAnEntryReopensOrForgetsIt();
    void disabledFeatureHidesTheMenuAndRecordsNothing();
    void aNameThatIsNotUtf8ComesBackFromTheSettingsFile();

private:
    testsupport::WindowFixture m_fixture;
    // Every file gets the same short text, because these tests look at paths and not at content.
    QString makeFile(const QString &name)
    {
        const QString path = m_fixture.file(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("text\n");
        return path;
    }
    // toStringList() gives an empty list for an absent key and a list of one for a plain string,
    // so callers can compare lists in either case.
    QStringList stored() const { return m_fixture.setting(QStringLiteral("files/recent")).toStringList(); }
};

void RecentFilesTest::limitRecentList_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("sensitivity"); // -1: the platform's own comparison

    const QStringList abc{"/a", "/b", "/c"};
    QTest::newRow("a shorter list stays whole") << abc << 5 << abc;
    QTest::newRow("a list of exactly max stays whole") << abc << 3 << abc;
    // The newest entry stands first, so cutting to 2 drops "/c" from the end.
    QTest::newRow("a longer list keeps its newest entries") << abc << 2 << QStringList{"/a", "/b"};
    QTest::newRow("max zero gives nothing") << abc << 0 << QStringList();
    QTest::newRow("a negative max gives nothing") << abc << -3 << QStringList();
    QTest::newRow("an empty list stays empty") << QStringList() << 10 << QStringList();
}

void RecentFilesTest::limitRecentList()
{
    QFETCH(QStringList, list);
    QFETCH(int, max);
    QFETCH(QStringList, expected);
    // The namespace is needed: inside this class the bare name finds the test slot, which takes no
    // arguments and hides the free function.
    QCOMPARE(velnora::limitRecentList(list, max), expected);
}

void RecentFilesTest::removeRecentPath_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("sensitivity"); // -1: the platform's own comparison

    // The first and third entries differ only in letter case, so one removal takes out both, one
    // or neither, depending on the sensitivity passed.
    const QStringList list{"/home/u/Notes.txt", "/home/u/other.txt", "/home/u/notes.TXT"};
    QTest::newRow("other letter case is the same entry where names ignore case")
        << list << "/HOME/U/NOTES.txt" << QStringList{"/home/u/other.txt"} << int(Qt::CaseInsensitive);
    QTest::newRow("other letter case is another file where names keep case")
        << list << "/HOME/U/NOTES.txt" << list << int(Qt::CaseSensitive);
    // Only the third entry matches exactly. The first stays, which shows that its different case
    // counts as a different file.
    QTest::newRow("exact spelling is the same entry where names keep case")
        << list << "/home/u/notes.TXT" << QStringList{"/home/u/Notes.txt", "/home/u/other.txt"}
        << int(Qt::CaseSensitive);
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    QTest::newRow("this platform ignores case")
        << QStringList{"/t/Case.txt"} << "/t/case.txt" << QStringList() << -1;
#else
    QTest::newRow("this platform keeps case: Case.txt and case.txt are two files")
        << QStringList{"/t/Case.txt"} << "/t/case.txt" << QStringList{"/t/Case.txt"} << -1;
#endif
    // The path cleans to /home/u/other.txt: the double slash collapses, "." drops out and "sub/.."
    // cancels itself.
    QTest::newRow("redundant separators and dots are the same entry")
        << list << "/home//u/./sub/../other.txt" << QStringList{"/home/u/Notes.txt", "/home/u/notes.TXT"}
        << -1;
    QTest::newRow("stored entries are compared in their cleaned form")
        << QStringList{"/home/u//a.txt", "/b.txt"} << "/home/u/a.txt" << QStringList{"/b.txt"} << -1;
    // Nothing matches, so the entries must come back unchanged, in order and in spelling.
    QTest::newRow("an unknown path keeps the list and its spelling")
        << list << "/home/u/none.txt" << list << -1;
    QTest::newRow("a prefix of an entry is another entry")
        << QStringList{"/home/u/a.txt.bak"} << "/home/u/a.txt" << QStringList{"/home/u/a.txt.bak"} << -1;
#ifdef Q_OS_WIN
    QTest::newRow("backslashes are the same entry as slashes")
        << QStringList{"C:/Users/u/a.txt"} << "c:\\users\\u\\A.TXT" << QStringList() << -1;
#else
    QTest::newRow("a backslash is part of a file name here")
        << QStringList{"/tmp/a/b.txt"} << "/tmp/a\\b.txt" << QStringList{"/tmp/a/b.txt"} << -1;
#endif
}

void RecentFilesTest::removeRecentPath()
{
    QFETCH(QStringList, list);
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    QFETCH(int, sensitivity);
    // Qt::CaseInsensitive is 0 and Qt::CaseSensitive is 1, so -1 can stand for leaving the
    // argument out and testing the default.
    if (sensitivity < 0)
        QCOMPARE(velnora::removeRecentPath(list, path), expected);
    else
        QCOMPARE(velnora::removeRecentPath(list, path, Qt::CaseSensitivity(sensitivity)), expected);
}

void RecentFilesTest::pushRecentPath_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("sensitivity"); // -1: the platform's own comparison

    // The path is stored in its cleaned form: /x//y/./a.txt becomes /x/y/a.txt.
    QTest::newRow("a new path goes first, cleaned")
        << QStringList{"/b"} << "/x//y/./a.txt" << 10 << QStringList{"/x/y/a.txt", "/b"} << -1;
    // The old entry is removed and the new spelling put in front, so the list still has three
    // entries and the others keep their order.
    QTest::newRow("a known path moves up in its new spelling where names ignore case")
        << QStringList{"/b", "/x/A.txt", "/c"} << "/x/a.txt" << 10 << QStringList{"/x/a.txt", "/b", "/c"}
        << int(Qt::CaseInsensitive);
    QTest::newRow("another spelling is a new entry where names keep case")
        << QStringList{"/b", "/x/A.txt", "/c"} << "/x/a.txt" << 10
        << QStringList{"/x/a.txt", "/b", "/x/A.txt", "/c"} << int(Qt::CaseSensitive);
    QTest::newRow("the oldest entry drops out at max")
        << QStringList{"/a", "/b", "/c"} << "/d" << 3 << QStringList{"/d", "/a", "/b"} << -1;
    // With "/e" in front there are five entries, and the cut to 2 leaves "/e" and "/a". One push
    // can therefore drop several entries, as after the maximum was lowered.
    QTest::newRow("a list longer than max is cut back")
        << QStringList{"/a", "/b", "/c", "/d"} << "/e" << 2 << QStringList{"/e", "/a"} << -1;
    // An empty path adds no entry, but the limit still applies: three entries become two.
    QTest::newRow("an empty path only limits the list")
        << QStringList{"/a", "/b", "/c"} << "" << 2 << QStringList{"/a", "/b"} << -1;
    QTest::newRow("max zero records nothing") << QStringList{"/a"} << "/b" << 0 << QStringList() << -1;
    QTest::newRow("max one keeps the newest only")
        << QStringList{"/a", "/b"} << "/c" << 1 << QStringList{"/c"} << -1;
#ifdef Q_OS_WIN
    // The result takes the letter case of the new path but has forward slashes, so the stored form
    // does not depend on how the path was typed.
    QTest::newRow("the other kind of slash is the same entry")
        << QStringList{"C:/data/log.txt"} << "c:\\DATA\\log.txt" << 10 << QStringList{"c:/DATA/log.txt"}
        << -1;
#endif
}

void RecentFilesTest::pushRecentPath()
{
    QFETCH(QStringList, list);
    QFETCH(QString, path);
    QFETCH(int, max);
    QFETCH(QStringList, expected);
    QFETCH(int, sensitivity);
    if (sensitivity < 0)
        QCOMPARE(velnora::pushRecentPath(list, path, max), expected);
    else
        QCOMPARE(velnora::pushRecentPath(list, path, max, Qt::CaseSensitivity(sensitivity)), expected);
}

void RecentFilesTest::menuNumbersEntriesAndEscapesAmpersands()
{
    QStringList paths;
    // Eleven files reach the labels with two digits. The second one opened is the tenth newest at
    // the end, so the name with the ampersand lands on the entry numbered 10.
    for (int i = 1; i <= 11; ++i)
        paths.append(makeFile(i == 2 ? QStringLiteral("Tom & Jerry.txt") : QStringLiteral("f%1.txt").arg(i)));
    {
        // The count must be in the settings before the window is constructed. 30 leaves room for
        // all eleven entries.
        QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("files/recentCount"), 30);
    }
    MainWindow window(m_fixture.dataDir());
    QCOMPARE(texts(recentMenu(window)), QStringList{"(leer)"});
    QVERIFY(!recentMenu(window)->actions().constFirst()->isEnabled());

    for (const QString &path : std::as_const(paths))
        QVERIFY(window.openFile(path));
    const QList<QAction *> entries = recentMenu(window)->actions();
    // Eleven files, then the separator and the item that clears the list.
    QCOMPARE(entries.size(), 11 + 2);
    // Gives the path of the i-th newest file. Paths are kept in opening order, so shown(1) is
    // paths.at(10) and shown(10) is paths.at(1).
    const auto shown = [&](int i) { return QDir::toNativeSeparators(paths.at(paths.size() - i)); };
    // Only the numbers 1 to 9 get a mnemonic. This row compares the path unescaped, so it relies
    // on a fixture folder without an ampersand in its name.
    QCOMPARE(entries.at(0)->text(), QStringLiteral("&1  ") + shown(1));
    QCOMPARE(entries.at(8)->text(), QStringLiteral("&9  ") + shown(9));
    // A single ampersand in an action's text would mark a mnemonic and vanish from view, so the
    // label has to double it. The tool tip takes the path as it is.
    QCOMPARE(entries.at(9)->text(), QStringLiteral("10  ") + QString(shown(10)).replace("&", "&&"));
    QCOMPARE(entries.at(9)->toolTip(), shown(10));
    // Makes sure that entry 10 really is the name with the ampersand; otherwise the two checks
    // above would prove nothing about escaping.
    QVERIFY(shown(10).endsWith(QStringLiteral("Tom & Jerry.txt")));
    QCOMPARE(entries.at(10)->text(), QStringLiteral("11  ") + shown(11));
    QVERIFY(entries.at(11)->isSeparator());
    QCOMPARE(entries.at(12)->text(), QStringLiteral("Liste &leeren"));
}

void RecentFilesTest::countLimitsTheStoredListAndTheMenu()
{
    {
        QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("files/recentCount"), 3);
    }
    QStringList paths;
    {
        MainWindow window(m_fixture.dataDir());
        for (int i = 1; i <= 5; ++i) {
            paths.append(makeFile(QStringLiteral("n%1.txt").arg(i)));
            QVERIFY(window.openFile(paths.last()));
        }
        // Five files were opened with a limit of 3, so n5, n4 and n3 remain, newest first.
        QCOMPARE(stored(), (QStringList{paths.at(4), paths.at(3), paths.at(2)}));
        QCOMPARE(recentMenu(window)->actions().size(), 3 + 2);
    }
    {
        // Lowers the limit between two windows, while three entries are stored.
        QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("files/recentCount"), 2);
    }
    MainWindow window(m_fixture.dataDir());
    QCOMPARE(recentMenu(window)->actions().size(), 2 + 2);
    // Starting with a lower limit shortens the menu only. The stored list keeps its three entries,
    // so a start alone loses nothing.
    QCOMPARE(stored().size(), 3);
}

void RecentFilesTest::clearingTheListLeavesTheEmptyItem()
{
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(makeFile(QStringLiteral("a.txt"))));
    // One entry, the separator and the clearing item, which is the last action and is triggered
    // next.
    QCOMPARE(recentMenu(window)->actions().size(), 3);
    recentMenu(window)->actions().last()->trigger();
    QCOMPARE(texts(recentMenu(window)), QStringList{"(leer)"});
    // Clearing removes the key itself and does not leave an empty list behind.
    QVERIFY(
        !QSettings(m_fixture.settingsPath(), QSettings::IniFormat).contains(QStringLiteral("files/recent")));
}

void RecentFilesTest::clickingAnEntryReopensOrForgetsIt()
{
    const QString kept = makeFile(QStringLiteral("kept.txt"));
    const QString gone = makeFile(QStringLiteral("gone.txt"));
    MainWindow window(m_fixture.dataDir());
    // Opened in this order, gone.txt is entry 0 of the menu and kept.txt entry 1.
    QVERIFY(window.openFile(kept));
    QVERIFY(window.openFile(gone));
    // Closes the higher index first, so that index 0 is still valid for the second call.
    QVERIFY(window.closeTab(1));
    QVERIFY(window.closeTab(0));
    QVERIFY(!window.findEditor(kept));

    // The entry's own action is replaced while its signal runs; that must hold.
    recentMenu(window)->actions().at(1)->trigger();
    QVERIFY(window.findEditor(kept));
    // Opening from the menu counts as a new use: kept.txt moves to the front and gone.txt becomes
    // entry 1.
    QCOMPARE(stored(), (QStringList{kept, gone}));
    // Lets queued events run before the menu is read again, so the check sees the state the user
    // would see.
    QApplication::processEvents();
    QCOMPARE(recentMenu(window)->actions().at(0)->toolTip(), QDir::toNativeSeparators(kept));

    QVERIFY(QFile::remove(gone));
    QString message;
    // Has to be queued before the trigger: the message box runs its own event loop, in which this
    // timer fires and accepts it. If no box appears, message stays empty and the check below
    // fails.
    QTimer::singleShot(0, &window, [&message] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    recentMenu(window)->actions().at(1)->trigger();
    QVERIFY2(message.contains(QDir::toNativeSeparators(gone)), qPrintable(message));
    // A file that cannot be found is dropped from the stored list after the message.
    QCOMPARE(stored(), QStringList{kept});
    QCOMPARE(texts(recentMenu(window)).size(), 1 + 2);
}

void RecentFilesTest::disabledFeatureHidesTheMenuAndRecordsNothing()
{
    const QString before = makeFile(QStringLiteral("before.txt"));
    {
        // Puts an entry in the list and turns the feature off before the window starts, so both
        // showing and recording can be checked.
        QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("files/recent"), QStringList{before});
        settings.setValue(QStringLiteral("files/recentEnabled"), false);
    }
    MainWindow window(m_fixture.dataDir());
    // The submenu still exists and can be found; only its action in the parent menu is hidden.
    QVERIFY(!recentMenu(window)->menuAction()->isVisible());
    QVERIFY(recentMenu(window)->actions().isEmpty());
    QVERIFY(window.openFile(makeFile(QStringLiteral("after.txt"))));
    // Switched off, the feature neither adds after.txt nor erases what was stored earlier.
    QCOMPARE(stored(), QStringList{before});
}

void RecentFilesTest::aNameThatIsNotUtf8ComesBackFromTheSettingsFile()
{
#ifdef Q_OS_WIN
    QSKIP("File names are UTF-16 on Windows.");
#else
    const QByteArray folder = QFile::encodeName(m_fixture.filesDir());
    // The byte 0xFF never occurs in valid UTF-8. The literal is split because "b" is a hex digit
    // and would otherwise be read as part of the escape.
    const QByteArray name = folder + "/a\xff"
                                     "b.txt";
    testsupport::RawNames raw;
    QVERIFY(raw.writeFile(name, "the right file\n"));
    // The file settings.ini would name if the byte were stored as U+FFFD.
    QVERIFY(raw.writeFile(folder + "/a\xef\xbf\xbd"
                                   "b.txt",
                          "the look-alike\n"));
    const QString plain = makeFile(QStringLiteral("plain.txt"));
    {
        MainWindow window(m_fixture.dataDir());
        QVERIFY(window.openFile(plain));
        // decodeFileName() gives the string form of the raw name. Opened last, this file heads the
        // list.
        QVERIFY(window.openFile(decodeFileName(name)));
    }
    // Brings the settings file up to date, because it is read as raw bytes next.
    QSettings(m_fixture.settingsPath(), QSettings::IniFormat).sync();
    QFile ini(m_fixture.settingsPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // Such a name is stored as "bytes:" followed by the Base64 form of its bytes, which keeps the
    // settings file plain text and the name exact.
    QVERIFY2(text.contains("bytes:" + name.toBase64()), text.constData());
    QVERIFY(!text.contains("\xef\xbf\xbd"));
    // Reading back restores the same string that was opened, while the ordinary path needs no
    // special form.
    QCOMPARE(recentListFromStorage(stored()), (QStringList{decodeFileName(name), plain}));
    // What an older version or a person may leave there.
    QCOMPARE(recentListFromStorage({"bytes:not base64!", "bytes:", plain}), QStringList{plain});

    MainWindow window(m_fixture.dataDir());
    QApplication::processEvents();
    // For display the byte is replaced by U+FFFD, which makes the tool tip identical to the
    // look-alike's name. Only the text of the opened file tells the two apart.
    QCOMPARE(recentMenu(window)->actions().at(0)->toolTip(),
             QDir::toNativeSeparators(m_fixture.filesDir()) + QStringLiteral("/a\uFFFDb.txt"));
    recentMenu(window)->actions().at(0)->trigger();
    QVERIFY(window.currentEditor());
    QCOMPARE(window.currentEditor()->text(), QStringLiteral("the right file\n"));
#endif
}

// Creates the QApplication that widgets need and runs the slots. The moc include has to follow
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(RecentFilesTest)
#include "tst_recentfiles.moc"
