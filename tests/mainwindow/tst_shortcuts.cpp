#include "app/startup.h"
#include "dialogs/settingsdialog.h"
#include "dialogs/shortcutspage.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

QAction *actionWithShortcut(MainWindow &window, const QKeySequence &shortcut)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcuts().contains(shortcut))
            return action;
    }
    return nullptr;
}

QStringList holdersOf(MainWindow &window, const QKeySequence &shortcut)
{
    QStringList texts;
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcuts().contains(shortcut))
            texts.append(action->text());
    }
    return texts;
}

int rowOf(const ShortcutsPage &page, const QString &id)
{
    const QList<ShortcutsPage::Row> rows = page.rows();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).id == id)
            return row;
    }
    return -1;
}

} // namespace

class ShortcutsTest : public QObject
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

    void aShortcutInUseIsRefusedWithItsCommand();
    void changedShortcutsAreStoredAppliedAndReadAgain();
    void storedEntriesThePageWouldRefuseKeepTheDefault_data();
    void storedEntriesThePageWouldRefuseKeepTheDefault();

private:
    QScopedPointer<QTemporaryDir> m_dataDir;
};

void ShortcutsTest::aShortcutInUseIsRefusedWithItsCommand()
{
    const QList<ShortcutsPage::Row> rows = {
        {QStringLiteral("a"), QStringLiteral("Edit › Duplicate line"), QKeySequence(QStringLiteral("Ctrl+D")),
         QKeySequence(QStringLiteral("Ctrl+D"))},
        {QStringLiteral("b"), QStringLiteral("Edit › Lines › Sort ascending"), QKeySequence(),
         QKeySequence(QStringLiteral("F6"))},
    };
    ShortcutsPage page(rows);
    QString conflict;
    QVERIFY(!page.assign(1, QKeySequence(QStringLiteral("Ctrl+D")), &conflict));
    QCOMPARE(conflict, QStringLiteral("Edit › Duplicate line"));
    QCOMPARE(page.rows().at(1).keys, QKeySequence(QStringLiteral("F6")));
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("shortcutMessage"))
                ->text()
                .contains(QStringLiteral("Edit › Duplicate line")));

    // Cleared, the keys are free for the other command.
    QVERIFY(page.assign(0, QKeySequence()));
    QVERIFY(page.assign(1, QKeySequence(QStringLiteral("Ctrl+D"))));
    // Now the first command's own default is taken and cannot come back.
    page.resetRow(0);
    QVERIFY(page.rows().at(0).keys.isEmpty());
    page.resetAll();
    QCOMPARE(page.rows().at(0).keys, QKeySequence(QStringLiteral("Ctrl+D")));
    QVERIFY(page.rows().at(1).keys.isEmpty());
}

void ShortcutsTest::changedShortcutsAreStoredAppliedAndReadAgain()
{
    const QString settingsPath = m_dataDir->filePath(QStringLiteral("settings.ini"));
    {
        MainWindow window(m_dataDir->path());
        testsupport::onNextModal([](QWidget *modal) {
            auto *dialog = qobject_cast<SettingsDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            auto *tabs = dialog->findChild<QTabWidget *>();
            QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Key&board shortcuts"));
            auto *page = dialog->findChild<ShortcutsPage *>();
            QVERIFY(page->rows().size() > 60);
            const int sort = rowOf(*page, QStringLiteral("sortAscending"));
            const int lower = rowOf(*page, QStringLiteral("lowerCase"));
            QCOMPARE(page->rows().at(sort).name, QStringLiteral("Edit › Lines › Sort ascending"));
            QVERIFY(page->assign(sort, QKeySequence(QStringLiteral("Ctrl+Alt+O"))));
            QVERIFY(page->assign(lower, QKeySequence()));
            dialog->accept();
        });
        QAction *lower = actionWithShortcut(window, QKeySequence(QStringLiteral("Ctrl+U")));
        QVERIFY(lower);
        QCOMPARE(lower->toolTip(), QStringLiteral("lowercase (Ctrl+U)"));
        window.openSettings();
        QAction *sort = actionWithShortcut(window, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        QVERIFY(sort);
        QCOMPARE(sort->text(), QStringLiteral("Sort &ascending"));
        QVERIFY(!actionWithShortcut(window, QKeySequence(QStringLiteral("Ctrl+U"))));
        // The tips name the keys as they are now.
        QVERIFY2(sort->toolTip().startsWith(QStringLiteral("Sorts the lines from A to Z")),
                 qPrintable(sort->toolTip()));
        QVERIFY2(sort->toolTip().endsWith(QStringLiteral("is selected (Ctrl+Alt+O)")),
                 qPrintable(sort->toolTip()));
        QCOMPARE(lower->toolTip(), QStringLiteral("lowercase"));
    }
    QSettings stored(settingsPath, QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("shortcuts"));
    QCOMPARE(stored.childKeys().size(), 2);
    QCOMPARE(stored.value(QStringLiteral("sortAscending")).toString(), QStringLiteral("Ctrl+Alt+O"));
    QCOMPARE(stored.value(QStringLiteral("lowerCase")).toString(), QString());
    stored.endGroup();

    MainWindow again(m_dataDir->path());
    QAction *sort = actionWithShortcut(again, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    QVERIFY(sort);
    QVERIFY2(sort->toolTip().endsWith(QStringLiteral("is selected (Ctrl+Alt+O)")),
             qPrintable(sort->toolTip()));
    QVERIFY(!actionWithShortcut(again, QKeySequence(QStringLiteral("Ctrl+U"))));
    QVERIFY(actionWithShortcut(again, QKeySequence(QStringLiteral("Ctrl+D"))));
}

void ShortcutsTest::storedEntriesThePageWouldRefuseKeepTheDefault_data()
{
    // settings.ini as edited by hand, then which command holds which keys.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("holders");
    // What the status bar names, or nothing when every entry is applied.
    QTest::addColumn<QStringList>("named");
    QTest::newRow("keys a default has stay with that command")
        << QStringList{"sortAscending=Ctrl+S"} << QStringList{"Ctrl+S=&Save"}
        << QStringList{"Sort ascending", "Save"};
    QTest::newRow("of two entries with the same keys the first command wins")
        << QStringList{"sortDescending=Ctrl+Alt+1", "sortAscending=Ctrl+Alt+1"}
        << QStringList{"Ctrl+Alt+1=Sort &ascending"} << QStringList{"Sort descending", "Sort ascending"};
    QTest::newRow("keys that are not keys")
        << QStringList{"save=Strg+Foo"} << QStringList{"Ctrl+S=&Save"} << QStringList{"Strg+Foo"};
    QTest::newRow("a default moved away is free for another command")
        << QStringList{"save=Ctrl+Shift+F9", "sortAscending=Ctrl+S"}
        << QStringList{"Ctrl+S=Sort &ascending", "Ctrl+Shift+F9=&Save"} << QStringList{};
    QTest::newRow("a refused command gets its default back, which beats another entry")
        << QStringList{"save=Ctrl+O", "sortAscending=Ctrl+S"} << QStringList{"Ctrl+S=&Save", "Ctrl+O=&Open …"}
        << QStringList{"Save", "Open", "Sort ascending"};
}

void ShortcutsTest::storedEntriesThePageWouldRefuseKeepTheDefault()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, holders);
    QFETCH(QStringList, named);
    {
        QSettings stored(m_dataDir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        stored.beginGroup(QStringLiteral("shortcuts"));
        for (const QString &entry : entries)
            stored.setValue(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    }
    MainWindow window(m_dataDir->path());
    for (const QString &holder : holders) {
        const QKeySequence keys(holder.section(u'=', 0, 0));
        QCOMPARE(holdersOf(window, keys), QStringList{holder.section(u'=', 1)});
    }
    const QString message = window.statusBar()->currentMessage();
    for (const QString &name : named)
        QVERIFY2(message.contains(name), qPrintable(message));
    if (named.isEmpty())
        QVERIFY2(!message.contains(QStringLiteral("settings.ini")), qPrintable(message));
}

QTEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
