/*
 * Checks how the main window builds its toolbar from the stored item list, how the customisation
 * menu edits that list, and how the icons follow the theme. The tests read the bar back as a line
 * of ids by matching each action's text against a table, so most of them run on the untranslated
 * German texts. A stored list has to be written before the window is built. After that, ticking an
 * entry of the customisation menu changes both the bar and the setting at once, and a test asks
 * for a new menu whenever it wants the current state.
 */
#include "mainwindow/mainwindow.h"
#include "windowfixture.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTranslator>
#include <QWidgetAction>

using namespace velnora;

namespace {

// The registry's ids with the texts of the actions they show.
const QList<QPair<QString, QString>> &itemTexts()
{
    // The texts must match the actions to the letter, with access key and ellipsis; describe()
    // prints an action whose text is not listed here with a question mark.
    static const QList<QPair<QString, QString>> items{
        {"sidebar", "&Seitenleiste"},
        {"new", "&Neu"},
        {"open", "&Öffnen …"},
        {"save", "&Speichern"},
        {"undo", "&Rückgängig"},
        {"redo", "&Wiederholen"},
        {"cut", "&Ausschneiden"},
        {"copy", "&Kopieren"},
        {"paste", "&Einfügen"},
        {"search", "&Suchen …"},
        {"replace", "In &allen Tabs ersetzen …"},
        {"symbol", "S&ymbol einfügen …"},
        {"live", "&Live-Modus (wie tail -f)"},
        {"autoscroll", "&Auto-Scroll im Live-Modus"},
        {"wrap", "&Zeilenumbruch"},
        {"whitespace", "Leerzeichen und &Tabulatoren anzeigen"},
        {"linenumbers", "Zeilennu&mmern anzeigen"},
        {"moon", "&Dunkles Design"},
        {"zoomin", "Schrift ver&größern"},
        {"zoomout", "Schrift ver&kleinern"},
        {"zoomreset", "Schriftgröße zu&rücksetzen"},
        {"settings", "&Einstellungen …"},
    };
    return items;
}

QToolBar *toolbar(MainWindow &window)
{
    // Null when no toolbar has this object name. Only the first test checks for that; describe()
    // uses the result directly.
    return window.findChild<QToolBar *>(QStringLiteral("toolbar"));
}

// The toolbar as ids, with "|" for a separator.
QString describe(MainWindow &window)
{
    QStringList parts;
    const QList<QAction *> actions = toolbar(window)->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator()) {
            parts.append(QStringLiteral("|"));
            continue;
        }
        // The fallback stays in place when no table entry matches, so a failed comparison names
        // the action that was not recognised.
        QString id = QStringLiteral("?") + action->text();
        for (const auto &[itemId, text] : itemTexts()) {
            if (text == action->text())
                id = itemId;
        }
        parts.append(id);
    }
    return parts.join(QLatin1Char(' '));
}

QMenu *customisationMenu(MainWindow &window)
{
    // Goes through QMainWindow, where createPopupMenu() is public and virtual, so an override is
    // still reached. The menu belongs to the caller, hence the scoped pointers in the tests.
    return static_cast<QMainWindow &>(window).createPopupMenu();
}

// Compares the whole text including any "&" and returns null without a match, so a caller that
// does not check must be sure of the label.
QAction *menuEntry(QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QAction *windowAction(MainWindow &window, const QString &text)
{
    // Looks only at actions that are direct children of the window, which leaves out those owned
    // by its menus or other child widgets.
    const QList<QAction *> actions = window.findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// True when some fully opaque pixel of the icon has exactly this colour.
bool drawnIn(const QIcon &icon, const QColor &color)
{
    // Drawn large so that strokes have fully opaque pixels inside. The half-transparent pixels of
    // smoothed edges are skipped below, as their colour need not be exact.
    const QImage image = icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255 && pixel.rgb() == color.rgb())
                return true;
        }
    }
    return false;
}

} // namespace

// The fixture is reset before each test and each data row, so a test that stores nothing sees the
// default toolbar.
class ToolbarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QVERIFY(m_fixture.reset()); }

    void defaultToolbarShowsTheDefaultItemsInGroups();
    void storedListIgnoresUnknownIdsAndDuplicates();
    void emptyStoredListShowsAnEmptyBarUntilDefaultsAreRestored();
    void hidingAWholeGroupLeavesOneSeparator();
    void customisationMenuListsAllItemsWithCheckMarks();
    void customisationLabelsReadAsTheMenuItems_data();
    void customisationLabelsReadAsTheMenuItems();
    void themeSwitchRecoloursTheIcons();

private:
    testsupport::WindowFixture m_fixture;
    void store(const QVariant &items)
    {
        // The settings object is destroyed on return, which writes the file. A window built
        // earlier has already read its list, so call this first.
        QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ui/toolbarItems"), items);
    }
};

void ToolbarTest::defaultToolbarShowsTheDefaultItemsInGroups()
{
    MainWindow window(m_fixture.dataDir());
    QToolBar *bar = toolbar(window);
    QVERIFY(bar);
    // Sixteen of the 22 items are shown by default; the three zoom items, auto-scroll, white space
    // and line numbers are left out.
    QCOMPARE(describe(window),
             QStringLiteral("sidebar | new open save | undo redo | cut copy paste | search replace "
                            "| symbol live | wrap moon | settings"));
    QCOMPARE(bar->windowTitle(), QStringLiteral("Werkzeuge"));
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    QCOMPARE(bar->iconSize(), QSize(18, 18));
    // Hides the action Qt provides for switching the bar off, so it does not turn up in menus.
    QVERIFY(!bar->toggleViewAction()->isVisible());
    // Showing the defaults must not store them: a missing key is what stands for the default bar.
    QVERIFY(!QSettings(m_fixture.settingsPath(), QSettings::IniFormat)
                 .contains(QStringLiteral("ui/toolbarItems")));
}

void ToolbarTest::storedListIgnoresUnknownIdsAndDuplicates()
{
    // Only two entries survive: "bogus" is unknown, the second "save" is a duplicate, and "Undo"
    // fails because ids are case-sensitive.
    store(QStringList{"save", "bogus", "save", "new", "Undo"});
    MainWindow window(m_fixture.dataDir());
    // The order is the registry's, not that of the stored list, which has "save" first.
    QCOMPARE(describe(window), QStringLiteral("new save"));

    QScopedPointer<QMenu> menu(customisationMenu(window));
    QAction *save = menuEntry(menu.get(), QStringLiteral("Speichern"));
    QVERIFY(save && save->isChecked());
    // Unticking takes effect at once, both on the bar and in the stored list, without any
    // confirmation.
    save->setChecked(false);
    QCOMPARE(describe(window), QStringLiteral("new"));
    const QStringList stored = m_fixture.setting(QStringLiteral("ui/toolbarItems")).toStringList();
    QVERIFY2(!stored.contains(QStringLiteral("save")), qPrintable(stored.join(QLatin1Char(','))));
    QVERIFY(stored.contains(QStringLiteral("new")));
}

void ToolbarTest::emptyStoredListShowsAnEmptyBarUntilDefaultsAreRestored()
{
    // A stored empty list is a choice of its own and differs from a missing key, which would bring
    // up the defaults.
    store(QStringList());
    MainWindow window(m_fixture.dataDir());
    QCOMPARE(describe(window), QString());

    QScopedPointer<QMenu> menu(customisationMenu(window));
    for (QAction *entry : menu->actions())
        QVERIFY(!entry->isChecked());
    QAction *restore = menuEntry(menu.get(), QStringLiteral("&Standard wiederherstellen"));
    QVERIFY(restore);
    restore->trigger();
    QCOMPARE(describe(window),
             QStringLiteral("sidebar | new open save | undo redo | cut copy paste | search replace "
                            "| symbol live | wrap moon | settings"));
    // Restoring removes the key instead of storing the default list, so the settings are again as
    // they were before any customisation.
    QVERIFY(!QSettings(m_fixture.settingsPath(), QSettings::IniFormat)
                 .contains(QStringLiteral("ui/toolbarItems")));
}

void ToolbarTest::hidingAWholeGroupLeavesOneSeparator()
{
    MainWindow window(m_fixture.dataDir());
    for (const QString &label :
         {QStringLiteral("Neu"), QStringLiteral("Öffnen"), QStringLiteral("Speichern")}) {
        // A new menu for each label, deleted at the end of the pass, so that each change starts
        // from the bar's current state.
        QScopedPointer<QMenu> menu(customisationMenu(window));
        menuEntry(menu.get(), label)->setChecked(false);
    }
    // With new, open and save gone, the separators on both sides of the group must collapse into
    // one between sidebar and undo.
    QCOMPARE(describe(window),
             QStringLiteral("sidebar | undo redo | cut copy paste | search replace | symbol live | "
                            "wrap moon | settings"));

    // Showing an item again puts it at its registry place, whatever order the list has.
    QScopedPointer<QMenu> menu(customisationMenu(window));
    menuEntry(menu.get(), QStringLiteral("Schrift vergrößern"))->setChecked(true);
    // Deletes the previous menu and asks for one that reflects the item just added.
    menu.reset(customisationMenu(window));
    menuEntry(menu.get(), QStringLiteral("Öffnen"))->setChecked(true);
    // Although "zoomin" was added before "open", each lands in its own group, and the zoom group
    // gets a separator of its own.
    QCOMPARE(describe(window),
             QStringLiteral("sidebar | open | undo redo | cut copy paste | search replace | symbol "
                            "live | wrap moon | zoomin | settings"));

    // A new window reads the same choice back.
    MainWindow again(m_fixture.dataDir());
    // The first window is still open, so the second can only have learned of the choice from the
    // stored setting.
    QCOMPARE(describe(again), describe(window));
}

void ToolbarTest::customisationMenuListsAllItemsWithCheckMarks()
{
    store(QStringList{"open", "symbol"});
    MainWindow window(m_fixture.dataDir());
    QScopedPointer<QMenu> menu(customisationMenu(window));
    // A menu that the user opens frees itself on closing. This one is not closed, so the scoped
    // pointer is what deletes it.
    QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));

    QStringList lines;
    int items = 0;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator()) {
            // Turns the menu into one comparable line: a plain separator becomes "-" and a heading
            // starts with "#", whether it is a separator with text or a label widget.
            lines.append(action->text().isEmpty() ? QStringLiteral("-")
                                                  : QStringLiteral("# ") + action->text());
            continue;
        }
        if (auto *title = qobject_cast<const QWidgetAction *>(action)) {
            auto *label = qobject_cast<QLabel *>(title->defaultWidget());
            QVERIFY(label);
            lines.append(QStringLiteral("# ") + label->text());
            continue;
        }
        // Only toolbar items can be ticked, so the entry that restores the defaults is listed but
        // not counted.
        if (action->isCheckable())
            ++items;
        lines.append(action->text() + (action->isChecked() ? QStringLiteral(" [x]") : QString()));
    }
    QCOMPARE(items, 22);

    // A shown item carries a drawn check mark beside its label, a hidden one nothing there.
    menu->ensurePolished();
    // Renders the menu off screen. The check mark is drawn, not part of the text, so it can only
    // be verified in the picture.
    const QImage image = menu->grab().toImage();
    const auto markArea = [&](const QString &text) {
        // Cuts out the first 16 pixels of the entry's row, the strip where the mark is drawn.
        const QRect row = menu->actionGeometry(menuEntry(menu.data(), text));
        return image.copy(QRect(row.left(), row.top(), 16, row.height()));
    };
    const auto inkOf = [](const QImage &area) {
        int ink = 0;
        // Takes the corner pixel as background and counts the pixels that differ, so the mark must
        // not reach the top left corner.
        const QRgb background = area.pixel(0, 0);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                ink += area.pixel(x, y) != background;
        return ink;
    };
    QCOMPARE(inkOf(markArea(QStringLiteral("Neu"))), 0);
    // A lower bound instead of an exact count leaves room for differences in how the mark is
    // rendered.
    QVERIFY(inkOf(markArea(QStringLiteral("Öffnen"))) > 10);
    // isVisibleTo() asks whether the heading would be visible if the menu were, as the menu itself
    // is not on screen.
    QVERIFY(menu->findChild<QLabel *>(QStringLiteral("menuSection"))->isVisibleTo(menu.data()));
    QCOMPARE(lines.join(QStringLiteral(" | ")),
             QStringLiteral(
                 "# Symbolleiste anpassen | Seitenleiste | - | Neu | Öffnen [x] | Speichern | - | "
                 "Rückgängig | Wiederholen | - | Ausschneiden | Kopieren | Einfügen | - | Suchen | "
                 "In allen Tabs ersetzen | - | Symbol einfügen [x] | Live-Modus (wie tail -f) | "
                 "Auto-Scroll im Live-Modus | - | Zeilenumbruch | Leerzeichen und Tabulatoren anzeigen | "
                 "Zeilennummern anzeigen | Dunkles Design | - | Schrift vergrößern | Schrift verkleinern | "
                 "Schriftgröße zurücksetzen | - | Einstellungen | - | &Standard wiederherstellen"));
}

void ToolbarTest::customisationLabelsReadAsTheMenuItems_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("German") << false;
    QTest::newRow("English") << true;
}

namespace {

// Every item text of a menu and its submenus, as read: without the access key.
void collectPlainTexts(const QList<QAction *> &actions, QStringList *texts)
{
    for (const QAction *action : actions) {
        QString plain;
        const QString text = action->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Skips the "&" and takes the character after it, so "S&ymbol" reads "Symbol" and a
            // doubled "&&" becomes a single one. An "&" at the very end is kept.
            if (text.at(i) == u'&' && i + 1 < text.size())
                ++i;
            plain.append(text.at(i));
        }
        texts->append(plain);
        // Descends into submenus, because the menu bar's own actions are merely the menu titles.
        if (action->menu())
            collectPlainTexts(action->menu()->actions(), texts);
    }
}

} // namespace

void ToolbarTest::customisationLabelsReadAsTheMenuItems()
{
    QFETCH(bool, english);
    // Declared before the window, so it outlives it. Its destructor removes it from the
    // application, and the following tests see German again.
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(":/i18n/velnora_en.qm")));
        // Installed before the window is built, since its texts are looked up during construction.
        QCoreApplication::installTranslator(&translator);
    }
    MainWindow window(m_fixture.dataDir());
    QStringList menuTexts;
    collectPlainTexts(window.menuBar()->actions(), &menuTexts);
    QScopedPointer<QMenu> menu(customisationMenu(window));
    QStringList labels;
    for (const QAction *action : menu->actions()) {
        if (action->isCheckable())
            labels.append(action->text());
    }
    // Also keeps the loop below from passing on an empty list.
    QCOMPARE(labels.size(), 22);
    // A label is its menu item's text; only an ellipsis is left off, as a toolbar button
    // opens nothing more than the item does.
    for (const QString &label : std::as_const(labels))
        QVERIFY2(menuTexts.contains(label) || menuTexts.contains(label + QStringLiteral(" …")) ||
                     menuTexts.contains(label + QStringLiteral("…")),
                 qPrintable(label));
    // The symbol item, its toolbar label and the dialog it opens say the same.
    const QString symbol = QCoreApplication::translate("velnora::SymbolDialog", "Symbol einfügen");
    QVERIFY2(labels.contains(symbol), qPrintable(labels.join(", ")));
    QVERIFY(menuTexts.contains(symbol + QStringLiteral(" …")) ||
            menuTexts.contains(symbol + QStringLiteral("…")));
}

void ToolbarTest::themeSwitchRecoloursTheIcons()
{
    MainWindow window(m_fixture.dataDir());
    // The test assumes a start in the dark theme, which makes the trigger below switch to the
    // light one.
    QVERIFY(window.themePalette().dark);
    const QColor darkText = window.themePalette().text;
    QList<QAction *> shown;
    // Keeps the action pointers across the switch, so the same actions must receive new icons.
    for (QAction *action : toolbar(window)->actions()) {
        if (!action->isSeparator())
            shown.append(action);
    }
    // The number of default items, which also guards the loops below against an empty list.
    QCOMPARE(shown.size(), 16);
    for (const QAction *action : std::as_const(shown))
        QVERIFY2(drawnIn(action->icon(), darkText), qPrintable(action->text()));

    windowAction(window, QStringLiteral("&Dunkles Design"))->trigger();
    QVERIFY(!window.themePalette().dark);
    const QColor lightText = window.themePalette().text;
    // If both themes used one text colour, the pixel checks below could not tell a recoloured icon
    // from an old one.
    QVERIFY(lightText != darkText);
    for (const QAction *action : std::as_const(shown)) {
        QVERIFY2(drawnIn(action->icon(), lightText), qPrintable(action->text()));
        // No opaque pixel of the old colour may remain, which rules out an icon that was only
        // partly redrawn.
        QVERIFY(!drawnIn(action->icon(), darkText));
    }
    // Items off the bar are recoloured too, so showing one later needs no redraw.
    QVERIFY(drawnIn(windowAction(window, QStringLiteral("Schrift ver&größern"))->icon(), lightText));
}

QTEST_MAIN(ToolbarTest)
#include "tst_toolbar.moc"
