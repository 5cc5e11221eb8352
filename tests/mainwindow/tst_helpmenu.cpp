// The Hilfe menu: a keyboard reference that lists the keys each command has now, and the box
// that names the version, the licence and the libraries.

#include "dialogs/aboutdialog.h"
#include "dialogs/keyboardreference.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"

#include <Qsci/qsciglobal.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace velnora;

namespace {

// Compares the full text including the "&" of the mnemonic and returns the first match among all
// descendants of the window, or null if there is none.
QAction *actionNamed(MainWindow &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Looks through the whole list of shortcuts of an action, so a second key sequence counts as well
// as the first.
QAction *actionWithKeys(MainWindow &window, const QString &keys)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcuts().contains(QKeySequence(keys)))
            return action;
    }
    return nullptr;
}

} // namespace

class HelpMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void theReferenceListsTheKeysAsTheyAreNow();
    void theAboutBoxNamesVersionLicenceAndLibraries();
};

void HelpMenuTest::theReferenceListsTheKeysAsTheyAreNow()
{
    QTemporaryDir dataDir;
    QVERIFY(dataDir.isValid());
    {
        // The inner block destroys the QSettings object, which writes settings.ini to disk before
        // the window is built on the same folder.
        QSettings settings(dataDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("shortcuts/sortAscending"), QStringLiteral("Ctrl+Alt+O"));
        settings.setValue(QStringLiteral("shortcuts/lowerCase"), QString());
    }
    MainWindow window(dataDir.path());
    QAction *open = actionNamed(window, QStringLiteral("&Tastaturübersicht"));
    QVERIFY(open);
    open->trigger();
    auto *reference = window.findChild<KeyboardReference *>();
    QVERIFY(reference);
    // Every command once, with its keys as the map of shortcuts gave them, in rows with room
    // around their text.
    const QStringList rows = reference->shownRows();
    QVERIFY(rows.size() > 80);
    auto *tree = reference->findChild<QTreeWidget *>();
    QVERIFY(tree);
    // Commands are children of the top-level rows, so this is the first command of the first
    // group. Its row must be at least one and a half times the font height: 24 pixels for a height
    // of 16.
    const QTreeWidgetItem *first = tree->topLevelItem(0)->child(0);
    QVERIFY(tree->visualItemRect(first).height() >= tree->fontMetrics().height() * 3 / 2);
    // Asks for the rows anew on each call, whereas the list taken above stays as it was. The ": "
    // before the keys makes the match cover all keys of a row: "Ctrl+Tab" alone does not find a
    // row that ends in "Ctrl+PgDown, Ctrl+Tab".
    const auto rowsWithKeys = [reference](const QString &keys) {
        QStringList found;
        for (const QString &row : reference->shownRows()) {
            if (row.endsWith(QStringLiteral(": ") + keys))
                found.append(row);
        }
        return found;
    };
    // Found only if the window has taken the key from the settings file.
    QAction *sort = actionWithKeys(window, QStringLiteral("Ctrl+Alt+O"));
    QVERIFY(sort);
    QCOMPARE(rowsWithKeys(QStringLiteral("Ctrl+Alt+O")).size(), 1);
    QVERIFY(rowsWithKeys(QStringLiteral("Ctrl+Alt+O")).at(0).contains(QString(sort->text()).remove(u'&')));
    QVERIFY(!rows.join(u'\n').contains(QStringLiteral("Ctrl+U")));
    QCOMPARE(rowsWithKeys(QStringLiteral("Ctrl+S")).size(), 1);
    // Commands that only keys reach are listed too, with all their keys.
    QCOMPARE(rowsWithKeys(QStringLiteral("Ctrl+PgDown, Ctrl+Tab")).size(), 1);

    // A key changed while the window is open shows at once, and the filter finds it.
    sort->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+L")));
    // No wait: the reference must have followed the change by the time setShortcut() returns.
    QVERIFY(rowsWithKeys(QStringLiteral("Ctrl+Alt+O")).isEmpty());
    auto *filter = reference->findChild<QLineEdit *>(QStringLiteral("referenceFilter"));
    filter->setText(QStringLiteral("ctrl+alt+l"));
    // The filter was typed in lower case, yet it must find "Ctrl+Alt+L" and hide other rows.
    QVERIFY(reference->shownRows().size() < rows.size());
    QCOMPARE(rowsWithKeys(QStringLiteral("Ctrl+Alt+L")).size(), 1);
    filter->setText(QStringLiteral("qxqxqj"));
    QVERIFY(reference->shownRows().isEmpty());
}

void HelpMenuTest::theAboutBoxNamesVersionLicenceAndLibraries()
{
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(AboutDialog::version()).hasMatch());
    QTemporaryDir dataDir;
    QVERIFY(dataDir.isValid());
    MainWindow window(dataDir.path());
    QString shown;
    // Registered before the action is triggered, because trigger() may not return until the box is
    // closed. The text is copied out while the box exists; without the label it stays empty and
    // the checks below fail.
    testsupport::onNextModal([&shown](QWidget *modal) {
        if (auto *text = modal->findChild<QLabel *>(QStringLiteral("aboutText")))
            shown = text->text();
        modal->close();
    });
    actionNamed(window, QStringLiteral("&Über Velnora"))->trigger();
    QVERIFY2(shown.contains(QStringLiteral("Velnora ") + QStringLiteral(VELNORA_VERSION)), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("Lizenz")));
    // qVersion() gives the Qt version running now, while the QScintilla string is fixed at compile
    // time.
    QVERIFY(shown.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    QVERIFY(shown.contains(QStringLiteral("QScintilla " QSCINTILLA_VERSION_STR)));
}

QTEST_MAIN(HelpMenuTest)
#include "tst_helpmenu.moc"
