/*
 * Operates the settings dialog through its controls, found by object name, and checks what comes
 * out of it: the collected AppSettings, the preview, the main window with its editors, and
 * settings.ini. Some tests build the dialog directly and read collectSettings(). Others open it
 * through MainWindow::openSettings(), which blocks until the dialog closes, so the handler that
 * operates it has to be registered before that call. init() supplies a fresh folder for
 * settings.ini. Expected labels are the German source texts; just the mnemonic test installs a
 * translator, and removes it again.
 */
#include "app/appsettings.h"
#include "dialogs/languageindentstable.h"
#include "dialogs/settingsdialog.h"
#include "dialogs/shortcutspage.h"
#include "editor/editor.h"
#include "look/themepalette.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"
#include "ui/promptbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <memory>

using namespace velnora;

// Makes AppSettings usable as a test data column, for addColumn() and QFETCH.
Q_DECLARE_METATYPE(velnora::AppSettings)

namespace {

// The family passed to most dialogs here. initTestCase() skips the whole program where it is not
// installed.
const QString monospaced = QStringLiteral("DejaVu Sans Mono");

// A record in which every field differs from its default.
AppSettings everythingChanged()
{
    AppSettings settings;
    settings.dark = false;
    settings.fontFamily = monospaced;
    settings.fontSize = 14;
    settings.wrap = true;
    settings.whitespace = true;
    settings.indentGuides = false;
    settings.caretLine = false;
    settings.lineNumbers = false;
    settings.colorProfile.enabled = true;
    settings.colorProfile.setColor(QStringLiteral("keyword"), QStringLiteral("#aa11ff"));
    settings.colorProfile.setColor(QStringLiteral("background"), QStringLiteral("#101010"));
    settings.tabWidth = 8;
    settings.useSpaces = false;
    settings.autoIndent = false;
    settings.autoReload = false;
    // The untouched dialog must still hand back 1234 and not the rounded value from its spin box.
    settings.snapshotDelayMs = 1234; // finer than the spin box shows
    settings.newEncoding = QStringLiteral("UTF-16BE|1");
    settings.newEol = 2;
    settings.keepFormat = false;
    settings.saveAsAsks = false;
    settings.liveIntervalMs = 250;
    settings.liveAutoScroll = false;
    settings.logViewFromMiB = 700;
    settings.liveToLogMiB = 96;
    settings.recentEnabled = false;
    settings.recentCount = 17;
    return settings;
}

// Finds a child at any depth by type and object name. A missing control ends the program through
// qFatal(), so callers use the result without a null check. It works on the main window as well as
// on a dialog.
template<typename T>
T *control(QWidget *dialog, const QString &name)
{
    T *found = dialog->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

QPushButton *restoreDefaultsButton(QWidget *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::RestoreDefaults);
}

// Resolves "auto" with the program's own function, so rows built from it hold on a machine in any
// language.
QString systemLanguage()
{
    return resolveUiLanguage(QStringLiteral("auto"), QLocale::system());
}

// Differs from systemLanguage() in each case: "en" on a German system, "de" on all others.
QString otherLanguage()
{
    return systemLanguage() == QLatin1String("de") ? QStringLiteral("en") : QStringLiteral("de");
}

// Answers the next colour dialog with a colour, or cancels it for an invalid one.
void answerColorDialog(const QColor &color)
{
    // Has to be called before the click that opens the dialog, because that click does not return
    // until the dialog is closed. The colour is captured by value, as the handler runs after this
    // function has returned.
    testsupport::onNextModal([color](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        // Some other modal window is closed, so that its event loop ends and the test can go on to
        // fail instead of hanging.
        if (!dialog) {
            modal->close();
            return;
        }
        if (!color.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(color);
        dialog->accept();
    });
}

// The kind and width controls of a language's row in the indentation table.
struct IndentRow
{
    // Both pointers stay null if the cell holds a widget of another type. The widgets belong to
    // the table, so a row must not be used after its dialog is gone.
    QComboBox *kind = nullptr;
    QSpinBox *width = nullptr;
};

// Finds the row by language id, so the tests don't depend on the order of the table. An unknown id
// ends the program, as in control().
IndentRow indentRow(QWidget *dialog, const QString &languageId)
{
    auto *table = control<LanguageIndentsTable>(dialog, QStringLiteral("languageIndentsTable"));
    const int row = table->rowOf(languageId);
    if (row < 0)
        qFatal("no row for %s", qPrintable(languageId));
    return {qobject_cast<QComboBox *>(table->cellWidget(row, LanguageIndentsTable::KindColumn)),
            qobject_cast<QSpinBox *>(table->cellWidget(row, LanguageIndentsTable::WidthColumn))};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds a test from the _data
// slot of the same name. The tests share no settings, since the folder behind m_dataDir is
// replaced before each run.
class SettingsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void okWithoutChangesKeepsEveryValue_data();
    void okWithoutChangesKeepsEveryValue();
    void secondsBecomeMilliseconds_data();
    void secondsBecomeMilliseconds();
    void recentCountFollowsItsCheckBox();
    void restoreDefaultsShowsOnlyOnThePagesItRestores();
    void restoreDefaultsResetsEveryControl();
    void colourChoiceSwitchesTheProfileOn_data();
    void colourChoiceSwitchesTheProfileOn();
    void resettingTheLastColourKeepsTheProfileOn();
    void lightTemplatePreviewsInsideTheDarkTheme();
    void everyControlOfAPageHasItsOwnMnemonic_data();
    void everyControlOfAPageHasItsOwnMnemonic();
    void previewShowsTheWholeSampleAtTheMinimumSize_data();
    void previewShowsTheWholeSampleAtTheMinimumSize();
    void exportedProfileImportsIntoAnotherDialog();
    void failedExportIsReported();
    void importOfANonProfileChangesNothing();
    void cancelLeavesTheEditorsUntouched();
    void okAppliesToTheEditorsAndTheFile();
    void okSetsTheTogglesWithoutRunningThemAndRebuildsTheRecentMenu();
    void restartPromptOnlyWhenTheResolvedLanguageChanges_data();
    void restartPromptOnlyWhenTheResolvedLanguageChanges();
    void languageIndentsShowAndCollectTheTable();
    void languageIndentChosenInTheDialogIndentsANewFile();

private:
    QString dataDir() const { return m_dataDir->path(); }
    void writeSettings(const AppSettings &settings);
    AppSettings storedSettings() const;

    // A pointer, so that init() can replace the folder; QTemporaryDir deletes the old one from
    // disk when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dataDir;
};

void SettingsDialogTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A skip in initTestCase() skips all the tests of the class, not just this function.
    if (!QFontDatabase::families().contains(monospaced))
        QSKIP("the tests pick DejaVu Sans Mono from the monospaced fonts");
}

void SettingsDialogTest::init()
{
    m_dataDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dataDir->isValid());
}

// Call it before building the MainWindow, which takes its settings from this file when it is
// created. sync() puts the values on disk at once.
void SettingsDialogTest::writeSettings(const AppSettings &settings)
{
    QSettings file(dataDir() + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    settings.save(file);
    file.sync();
}

// Reads the file without asking the window, so a test can tell what was stored from what was
// merely applied.
AppSettings SettingsDialogTest::storedSettings() const
{
    QSettings file(dataDir() + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    AppSettings settings;
    settings.load(file);
    return settings;
}

void SettingsDialogTest::okWithoutChangesKeepsEveryValue_data()
{
    QTest::addColumn<AppSettings>("settings");

    // The default record has an empty font family, which stands for an automatic choice.
    QTest::newRow("the defaults with an automatic font") << AppSettings();
    QTest::newRow("every value changed") << everythingChanged();
    AppSettings unlisted = everythingChanged();
    // The font list can't select this family, yet OK must hand the name back unchanged instead of
    // the one the list shows in its place.
    unlisted.fontFamily = QStringLiteral("Velnora Proportional Test Face");
    QTest::newRow("a family the font list does not offer") << unlisted;
}

void SettingsDialogTest::okWithoutChangesKeepsEveryValue()
{
    QFETCH(AppSettings, settings);
    writeSettings(settings);
    MainWindow window(dataDir());
    const AppSettings before = window.appSettings();
    // Makes sure the settings survived the way through the file, so that a difference found later
    // comes from the dialog.
    QCOMPARE(before, settings);

    QString shownFamily;
    // Capturing by reference works because openSettings() returns only after the dialog is closed,
    // while shownFamily still exists.
    testsupport::onNextModal([&shownFamily](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        shownFamily = control<QFontComboBox>(dialog, QStringLiteral("fontCombo"))->currentFont().family();
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window.openSettings();

    AppSettings expected = before;
    // An automatic family becomes the one the dialog showed, so it is stored explicitly.
    if (expected.fontFamily.isEmpty())
        expected.fontFamily = shownFamily;
    QVERIFY(!window.appSettings().fontFamily.isEmpty());
    // The window's record and the file are compared separately, as one could be updated without
    // the other.
    QCOMPARE(window.appSettings(), expected);
    QCOMPARE(storedSettings(), expected);
}

void SettingsDialogTest::secondsBecomeMilliseconds_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("snapshotDelayMs");
    QTest::addColumn<int>("liveIntervalMs");

    // Each row edits one of the two spin boxes. The column of the other keeps its starting value,
    // 3000 or 2000, which shows that the edit did not spill over.
    QTest::newRow("1.5 s session delay gives 1500 ms") << "snapshotDelaySpin" << 1.5 << 1500 << 2000;
    QTest::newRow("0.5 s session delay gives 500 ms") << "snapshotDelaySpin" << 0.5 << 500 << 2000;
    QTest::newRow("30 s session delay gives 30000 ms") << "snapshotDelaySpin" << 30.0 << 30000 << 2000;
    QTest::newRow("0.1 s live interval gives 100 ms") << "liveIntervalSpin" << 0.1 << 3000 << 100;
    QTest::newRow("0.3 s live interval gives 300 ms") << "liveIntervalSpin" << 0.3 << 3000 << 300;
    QTest::newRow("10 s live interval gives 10000 ms") << "liveIntervalSpin" << 10.0 << 3000 << 10000;
}

void SettingsDialogTest::secondsBecomeMilliseconds()
{
    QFETCH(QString, spin);
    QFETCH(double, seconds);
    QFETCH(int, snapshotDelayMs);
    QFETCH(int, liveIntervalMs);

    // Two different starting values, so that a mix-up of the two fields would show in the checks.
    AppSettings settings;
    settings.snapshotDelayMs = 3000;
    settings.liveIntervalMs = 2000;
    SettingsDialog dialog(settings, monospaced);
    QCOMPARE(control<QDoubleSpinBox>(&dialog, QStringLiteral("snapshotDelaySpin"))->value(), 3.0);
    QCOMPARE(control<QDoubleSpinBox>(&dialog, QStringLiteral("liveIntervalSpin"))->value(), 2.0);
    // The row names the spin box, so one test body covers both.
    control<QDoubleSpinBox>(&dialog, spin)->setValue(seconds);
    const AppSettings collected = dialog.collectSettings();
    QCOMPARE(collected.snapshotDelayMs, snapshotDelayMs);
    QCOMPARE(collected.liveIntervalMs, liveIntervalMs);
}

void SettingsDialogTest::restoreDefaultsShowsOnlyOnThePagesItRestores()
{
    SettingsDialog dialog(AppSettings(), QStringLiteral("Monospace"));
    dialog.addPage(new QWidget, QStringLiteral("Tastenkürzel"));
    // isVisible() is true only inside a shown window, so the dialog has to be shown before the
    // button can be checked.
    dialog.show();
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("settingsTabs"));
    QPushButton *restore = restoreDefaultsButton(&dialog);
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        // The page added above is the last tab and has nothing for the button to restore; on the
        // tabs before it the button must show.
        QCOMPARE(restore->isVisible(), index < tabs->count() - 1);
    }
    // The loop ended on the page that hides the button, so going back checks that it appears
    // again.
    tabs->setCurrentIndex(0);
    QVERIFY(restore->isVisible());
}

void SettingsDialogTest::recentCountFollowsItsCheckBox()
{
    AppSettings settings;
    settings.recentCount = 17;
    SettingsDialog dialog(settings, monospaced);
    auto *check = control<QCheckBox>(&dialog, QStringLiteral("recentEnabledCheck"));
    auto *spin = control<QSpinBox>(&dialog, QStringLiteral("recentCountSpin"));
    QVERIFY(spin->isEnabled());

    // click() acts as the user would and lets the dialog react to it.
    check->click();
    QVERIFY(!spin->isEnabled());
    // Switching the list off disables the spin box but keeps 17 in it and in the collected
    // settings, so the number is still there when the list is switched on again.
    QCOMPARE(spin->value(), 17);
    QCOMPARE(dialog.collectSettings().recentEnabled, false);
    QCOMPARE(dialog.collectSettings().recentCount, 17);

    check->click();
    QVERIFY(spin->isEnabled());

    settings.recentEnabled = false;
    // A second dialog checks the state set up from the settings, where no click has happened yet.
    SettingsDialog closedList(settings, monospaced);
    QVERIFY(!control<QSpinBox>(&closedList, QStringLiteral("recentCountSpin"))->isEnabled());
}

void SettingsDialogTest::restoreDefaultsResetsEveryControl()
{
    // Starts from changed values, since with defaults the button would have nothing to do and the
    // test would prove nothing.
    SettingsDialog dialog(everythingChanged(), QStringLiteral("Monospace"));
    restoreDefaultsButton(&dialog)->click();

    QCOMPARE(control<QComboBox>(&dialog, QStringLiteral("languageCombo"))->currentData().toString(),
             QStringLiteral("auto"));
    // Index 0 is the dark theme, the default; other tests choose the light one with index 1.
    QCOMPARE(control<QComboBox>(&dialog, QStringLiteral("themeCombo"))->currentIndex(), 0);
    QCOMPARE(control<QPushButton>(&dialog, QStringLiteral("colorButton_keyword"))->text(),
             QStringLiteral("Automatisch"));
    QVERIFY(!control<QToolButton>(&dialog, QStringLiteral("resetButton_keyword"))->isEnabled());
    QVERIFY(control<QSpinBox>(&dialog, QStringLiteral("recentCountSpin"))->isEnabled());

    // The result equals the defaults except for the font. The automatic family is collected as the
    // one the combo box shows, so the expected record has to take over that name.
    AppSettings expected;
    expected.fontFamily =
        control<QFontComboBox>(&dialog, QStringLiteral("fontCombo"))->currentFont().family();
    QCOMPARE(dialog.collectSettings(), expected);
    // The preview must have dropped the old colours too, not just the controls.
    QCOMPARE(dialog.previewEditor()->colorProfile(), ColorProfile());
}

void SettingsDialogTest::colourChoiceSwitchesTheProfileOn_data()
{
    QTest::addColumn<QColor>("choice");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<QString>("textColor");

    QTest::newRow("a dark colour is labelled in white") << QColor("#1b1d21") << "#1b1d21"
                                                        << "#ffffff";
    // Given in capitals but expected in lower case, on the button and in the profile alike.
    QTest::newRow("a light colour is labelled in black") << QColor("#E5A35C") << "#e5a35c"
                                                         << "#000000";
    // An invalid colour tells answerColorDialog() to cancel. The empty text colour is not looked
    // at, because the test returns before the style sheet is compared.
    QTest::newRow("cancelling the colour dialog changes nothing") << QColor() << "Automatisch"
                                                                  << "";
}

void SettingsDialogTest::colourChoiceSwitchesTheProfileOn()
{
    QFETCH(QColor, choice);
    QFETCH(QString, buttonText);
    QFETCH(QString, textColor);

    SettingsDialog dialog(AppSettings(), monospaced);
    auto *check = control<QCheckBox>(&dialog, QStringLiteral("colorProfileCheck"));
    auto *button = control<QPushButton>(&dialog, QStringLiteral("colorButton_keyword"));
    QVERIFY(!check->isChecked());

    // The answer has to be waiting before the click, which opens the modal colour dialog and
    // returns after it.
    answerColorDialog(choice);
    button->click();

    QCOMPARE(button->text(), buttonText);
    const ColorProfile collected = dialog.collectSettings().colorProfile;
    // After a cancel the profile stays off, the button keeps its plain look and no colour is
    // stored.
    if (!choice.isValid()) {
        QVERIFY(!check->isChecked());
        QVERIFY(button->styleSheet().isEmpty());
        QCOMPARE(collected, ColorProfile());
        return;
    }
    // The box was off before the click, so choosing a colour alone has to switch the profile on.
    QVERIFY(check->isChecked());
    QCOMPARE(button->styleSheet(),
             QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #888888; }")
                 .arg(buttonText, textColor));
    QVERIFY(control<QToolButton>(&dialog, QStringLiteral("resetButton_keyword"))->isEnabled());
    QVERIFY(collected.enabled);
    // Only the chosen role is stored; the others stay automatic and have no entry.
    QCOMPARE(collected.colors.size(), 1);
    QCOMPARE(collected.color(QStringLiteral("keyword")), buttonText);
    // The preview already shows the choice.
    QCOMPARE(dialog.previewEditor()->colorProfile(), collected);
}

// The profile's switch and its colours are separate: after the reset the profile is enabled with
// an empty colour list, and the user's tick is not taken away.
void SettingsDialogTest::resettingTheLastColourKeepsTheProfileOn()
{
    AppSettings settings;
    settings.colorProfile.enabled = true;
    settings.colorProfile.setColor(QStringLiteral("string"), QStringLiteral("#00ff00"));
    SettingsDialog dialog(settings, monospaced);
    auto *reset = control<QToolButton>(&dialog, QStringLiteral("resetButton_string"));
    QVERIFY(reset->isEnabled());
    reset->click();
    QCOMPARE(control<QPushButton>(&dialog, QStringLiteral("colorButton_string"))->text(),
             QStringLiteral("Automatisch"));
    // With the colour gone there is nothing left to reset, so the button disables itself.
    QVERIFY(!reset->isEnabled());
    QVERIFY(control<QCheckBox>(&dialog, QStringLiteral("colorProfileCheck"))->isChecked());
    const ColorProfile collected = dialog.collectSettings().colorProfile;
    QVERIFY(collected.enabled);
    QVERIFY(collected.colors.isEmpty());
}

void SettingsDialogTest::everyControlOfAPageHasItsOwnMnemonic_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de";
    QTest::newRow("English") << "en";
}

void SettingsDialogTest::everyControlOfAPageHasItsOwnMnemonic()
{
    QFETCH(QString, language);
    QTranslator english;
    if (language == QLatin1String("en")) {
        // Installed before the dialog exists, because the widgets fetch their texts while they are
        // built.
        QVERIFY(english.load(QStringLiteral(":/i18n/velnora_en.qm")));
        QCoreApplication::installTranslator(&english);
    }
    SettingsDialog dialog(AppSettings(), monospaced);
    // The window adds its shortcuts page so.
    dialog.addPage(new ShortcutsPage({{QStringLiteral("save"), QStringLiteral("Datei › Speichern"),
                                       QKeySequence::Save, QKeySequence::Save}},
                                     &dialog),
                   QCoreApplication::translate("velnora::MainWindow", "Tastenkü&rzel"));
    // The dialog and the added page have their texts by now. In the German run no translator was
    // installed, and the call does nothing.
    QCoreApplication::removeTranslator(&english);
    auto *tabs = control<QTabWidget>(&dialog, QStringLiteral("settingsTabs"));
    // Four pages of the dialog itself plus the one just added. A new page changes this number.
    QCOMPARE(tabs->count(), 5);
    for (int page = 0; page < tabs->count(); ++page) {
        QStringList texts;
        // The colour roles are names from a table; the page may run out of letters for them
        // (in English two roles find every letter of theirs taken).
        QStringList roleTexts;
        // A label's mnemonic moves the focus to its buddy, so a label without one takes no key and
        // is passed over.
        for (QLabel *label : tabs->widget(page)->findChildren<QLabel *>()) {
            if (!label->buddy())
                continue;
            if (label->buddy()->objectName().startsWith(QLatin1String("colorButton_")))
                roleTexts.append(label->text());
            else
                texts.append(label->text());
        }
        // QAbstractButton covers check boxes, push buttons and tool buttons in one search.
        for (QAbstractButton *button : tabs->widget(page)->findChildren<QAbstractButton *>()) {
            // The colour buttons show a colour value; the reset buttons carry a tool tip, as
            // does the clear button of the shortcut field.
            if (!button->objectName().startsWith(QLatin1String("colorButton_")) &&
                !button->objectName().startsWith(QLatin1String("resetButton_")) && !button->text().isEmpty())
                texts.append(button->text());
        }
        // Guards against an empty search, with which the checks below would pass without having
        // looked at anything.
        QVERIFY(texts.size() >= 3);
        // The tab titles are keys on every page.
        for (int tab = 0; tab < tabs->count(); ++tab)
            texts.append(tabs->tabText(tab));
        QSet<QChar> keys;
        QStringList keyless;
        // The role names come last, so the fixed controls and the tabs have claimed their keys
        // before a role is tested against them.
        for (const QString &text : texts + roleTexts) {
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            // A missing "&" is accepted for role names alone; any other text without one fails in
            // the check below.
            if (at < 0 && roleTexts.contains(text)) {
                keyless.append(text);
                continue;
            }
            // The "&" needs a character after it. In "Tastenkü&rzel" it stands at index 8, so the
            // key is the "r" at index 9.
            QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(tabs->tabText(page) + ": " + text));
            const QChar key = text.at(at + 1).toLower();
            // Keys are compared in lower case, since Alt with a letter does not tell "S" from "s".
            QVERIFY2(!keys.contains(key), qPrintable(tabs->tabText(page) + ": " + text));
            keys.insert(key);
        }
        // A role may go without a key only if no letter was left for it: each character of its
        // name, spaces aside, must already be in use. One free letter fails the test.
        for (const QString &text : std::as_const(keyless)) {
            for (const QChar c : text)
                QVERIFY2(c.isSpace() || keys.contains(c.toLower()),
                         qPrintable(tabs->tabText(page) + ": no key for " + text));
        }
    }
}

void SettingsDialogTest::previewShowsTheWholeSampleAtTheMinimumSize_data()
{
    QTest::addColumn<int>("pointSize");
    // Taken from the record and not written as a number, so the row follows a changed default.
    QTest::newRow("the default size") << AppSettings().fontSize;
    QTest::newRow("a large font") << 16;
}

void SettingsDialogTest::previewShowsTheWholeSampleAtTheMinimumSize()
{
    QFETCH(int, pointSize);
    AppSettings settings;
    settings.fontSize = pointSize;
    SettingsDialog dialog(settings, monospaced);
    auto *tabs = control<QTabWidget>(&dialog, QStringLiteral("settingsTabs"));
    // The preview's page has to be the current one, or the preview would not be laid out at the
    // size measured here.
    tabs->setCurrentIndex(1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The smallest size the layout allows is the hardest case for the preview.
    dialog.resize(dialog.minimumSizeHint());
    // The preview lays itself out again through posted events and the component's idle
    // work, which signal nothing.
    QTest::qWait(50);

    using Sci = QsciScintillaBase;
    Editor *preview = dialog.previewEditor();
    const int lines = int(preview->SendScintilla(Sci::SCI_GETLINECOUNT));
    // Makes sure a real sample is loaded; an empty editor would pass the size checks without
    // effort.
    QVERIFY(lines > 10);
    QVERIFY2(
        preview->SendScintilla(Sci::SCI_LINESONSCREEN) >= lines,
        qPrintable(
            QStringLiteral("%1 of %2 lines").arg(preview->SendScintilla(Sci::SCI_LINESONSCREEN)).arg(lines)));
    // The end of the widest line lies inside the visible text area.
    int textRight = preview->viewport()->width();
    // Each line is measured and not just the longest, as the line with the most characters need
    // not be the widest on screen.
    for (int line = 0; line < lines; ++line) {
        // The position before the line break, so the break itself does not count towards the
        // width.
        const long end = preview->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
        // Gives the x coordinate inside the editor window, margins included, which makes it
        // comparable with the viewport's width.
        const int x = int(preview->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0, end));
        QVERIFY2(x < textRight,
                 qPrintable(QStringLiteral("line %1 ends at %2 of %3").arg(line).arg(x).arg(textRight)));
    }
}

void SettingsDialogTest::lightTemplatePreviewsInsideTheDarkTheme()
{
    SettingsDialog dialog(AppSettings(), monospaced);
    Editor *preview = dialog.previewEditor();
    // The sample is for looking at only; the language fixes the lexer whose colours it shows.
    QVERIFY(preview->isReadOnly());
    QCOMPARE(preview->languageId(), QStringLiteral("cpp"));
    QVERIFY(preview->text().startsWith(QStringLiteral("#include <iostream>\n\n// Sample code\n")));
    QCOMPARE(preview->textAreaPalette(), darkPalette());

    auto *templates = control<QComboBox>(&dialog, QStringLiteral("templateCombo"));
    // The entries carry a bool as their data, and false selects the light template.
    templates->setCurrentIndex(templates->findData(false));
    control<QPushButton>(&dialog, QStringLiteral("applyTemplateButton"))->click();

    QVERIFY(control<QCheckBox>(&dialog, QStringLiteral("colorProfileCheck"))->isChecked());
    QCOMPARE(dialog.currentProfile().colors, ColorProfile::lightTemplate().colors);
    // The dialog's theme is still dark here, so the white background comes from the profile, which
    // takes precedence over the theme.
    QCOMPARE(preview->textAreaPalette().bg, QColor("#ffffff"));
    QVERIFY(!preview->textAreaPalette().darkSurface);
    QCOMPARE(control<QPushButton>(&dialog, QStringLiteral("colorButton_background"))->text(),
             QStringLiteral("#ffffff"));

    // Switching the profile off shows the theme chosen in the dialog again, then the other one.
    control<QCheckBox>(&dialog, QStringLiteral("colorProfileCheck"))->click();
    // Without the profile the preview falls back to the theme in the combo box, so the change to
    // index 1 below shows at once.
    QCOMPARE(preview->textAreaPalette(), darkPalette());
    control<QComboBox>(&dialog, QStringLiteral("themeCombo"))->setCurrentIndex(1);
    QCOMPARE(preview->textAreaPalette(), lightPalette());
    // The preview follows the size while the dialog is open, without OK.
    control<QSpinBox>(&dialog, QStringLiteral("fontSizeSpin"))->setValue(23);
    QCOMPARE(preview->editorFont().pointSize(), 23);
}

void SettingsDialogTest::exportedProfileImportsIntoAnotherDialog()
{
    const QString path = dataDir() + QStringLiteral("/exported.ini");
    AppSettings settings;
    // A colour is set but the profile is left disabled, so that the exported flag and the exported
    // colours can be told apart.
    settings.colorProfile.setColor(QStringLiteral("comment"), QStringLiteral("#123456"));
    SettingsDialog exporting(settings, monospaced);
    QVERIFY(exporting.exportProfileTo(path));
    {
        // Reads the exported file directly, independent of the import code tested further down.
        QSettings written(path, QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("colors/comment")).toString(), QStringLiteral("#123456"));
        // The flag written is the check box's, not the stored profile's.
        QCOMPARE(written.value(QStringLiteral("colors/enabled")).toBool(), false);
    }

    SettingsDialog importing(AppSettings(), monospaced);
    // The file says enabled = false, yet importing ticks the box, so the user sees the imported
    // colours straight away.
    QVERIFY(importing.importProfileFrom(path));
    QVERIFY(control<QCheckBox>(&importing, QStringLiteral("colorProfileCheck"))->isChecked());
    QCOMPARE(control<QPushButton>(&importing, QStringLiteral("colorButton_comment"))->text(),
             QStringLiteral("#123456"));
    QCOMPARE(importing.previewEditor()->colorProfile().color(QStringLiteral("comment")),
             QStringLiteral("#123456"));
    // Compares the colours alone, because the enabled flags differ: off in the exporting settings,
    // on after the import.
    QCOMPARE(importing.collectSettings().colorProfile.colors, settings.colorProfile.colors);
}

void SettingsDialogTest::failedExportIsReported()
{
    // A file where a folder would have to be: nothing can be written below it.
    const QString blocker = dataDir() + QStringLiteral("/not-a-folder");
    // Opening for writing creates the empty file; its content does not matter.
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    SettingsDialog dialog(AppSettings(), monospaced);

    QString title;
    QString message;
    // Registered first, as the export stays inside its message box until somebody accepts it.
    // Title and text are written through the pointers, so both strings have to live until then.
    testsupport::acceptNextBox(&message, &title);
    QVERIFY(!dialog.exportProfileTo(blocker + QStringLiteral("/velnora-farben.ini")));
    QCOMPARE(title, QStringLiteral("Export fehlgeschlagen"));
    QCOMPARE(message, QStringLiteral("Die Datei konnte nicht geschrieben werden."));
}

void SettingsDialogTest::importOfANonProfileChangesNothing()
{
    const QString path = dataDir() + QStringLiteral("/not-a-profile.ini");
    {
        // The key names are those of a profile, but "purple" is a colour name where the profile
        // stores hex values. The enabled flag alone does not make the file a profile. The block
        // writes it to disk before the import.
        QSettings other(path, QSettings::IniFormat);
        other.setValue(QStringLiteral("colors/enabled"), true);
        other.setValue(QStringLiteral("colors/keyword"), QStringLiteral("purple"));
    }
    AppSettings settings;
    settings.colorProfile.setColor(QStringLiteral("text"), QStringLiteral("#abcdef"));
    SettingsDialog dialog(settings, monospaced);

    QString title;
    QString message;
    testsupport::acceptNextBox(&message, &title);
    QVERIFY(!dialog.importProfileFrom(path));
    QCOMPARE(title, QStringLiteral("Import fehlgeschlagen"));
    QCOMPARE(message, QStringLiteral("Die Datei enthält kein gültiges Farbprofil."));
    // The flag read from the refused file must not reach the check box, and the colour from before
    // must still be there.
    QVERIFY(!control<QCheckBox>(&dialog, QStringLiteral("colorProfileCheck"))->isChecked());
    QCOMPARE(dialog.currentProfile().colors, settings.colorProfile.colors);
}

void SettingsDialogTest::cancelLeavesTheEditorsUntouched()
{
    // Records everything OK could change before the dialog opens, including the application's
    // style sheet, to compare it afterwards.
    MainWindow window(dataDir());
    Editor *editor = window.currentEditor();
    const ThemePalette palette = editor->textAreaPalette();
    const QFont font = editor->editorFont();
    const ColorProfile profile = editor->colorProfile();
    const AppSettings settings = window.appSettings();
    const QString styleSheet = qApp->styleSheet();

    testsupport::onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        // Applies a template, the other theme and a new size, so that a change leaking out of the
        // preview into the open editor would be noticed before Cancel.
        auto *templates = control<QComboBox>(dialog, QStringLiteral("templateCombo"));
        templates->setCurrentIndex(templates->findData(false));
        control<QPushButton>(dialog, QStringLiteral("applyTemplateButton"))->click();
        control<QComboBox>(dialog, QStringLiteral("themeCombo"))->setCurrentIndex(1);
        control<QSpinBox>(dialog, QStringLiteral("fontSizeSpin"))->setValue(30);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    window.openSettings();

    QCOMPARE(editor->textAreaPalette(), palette);
    QCOMPARE(editor->editorFont(), font);
    QCOMPARE(editor->colorProfile(), profile);
    QCOMPARE(window.appSettings(), settings);
    QCOMPARE(qApp->styleSheet(), styleSheet);
    // Both outcomes are fine: no file was written at all, or the one there still holds the old
    // settings.
    QVERIFY(!QFile::exists(dataDir() + QStringLiteral("/settings.ini")) || storedSettings() == settings);
}

void SettingsDialogTest::okAppliesToTheEditorsAndTheFile()
{
    MainWindow window(dataDir());
    // A further tab, so that the loop below also covers an editor that is not the current one.
    window.newTab();
    testsupport::onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        control<QComboBox>(dialog, QStringLiteral("themeCombo"))->setCurrentIndex(1);
        control<QSpinBox>(dialog, QStringLiteral("fontSizeSpin"))->setValue(20);
        control<QSpinBox>(dialog, QStringLiteral("tabWidthSpin"))->setValue(3);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window.openSettings();

    QVERIFY(!window.appSettings().dark);
    QCOMPARE(window.themePalette(), lightPalette());
    // Theme, font size and tab width must reach all the open editors and not wait for the next new
    // tab.
    for (Editor *editor : window.editors()) {
        QCOMPARE(editor->textAreaPalette(), lightPalette());
        QCOMPARE(editor->editorFont().pointSize(), 20);
        QCOMPARE(editor->tabWidth(), 3);
    }
    // Read back from disk, since the window's own record is no proof that the file was written.
    const AppSettings stored = storedSettings();
    QCOMPARE(stored.dark, false);
    QCOMPARE(stored.fontSize, 20);
    QCOMPARE(stored.tabWidth, 3);
}

void SettingsDialogTest::okSetsTheTogglesWithoutRunningThemAndRebuildsTheRecentMenu()
{
    MainWindow window(dataDir());
    // Looks an action up by its exact text, "&" included, so a moved mnemonic breaks the lookup.
    // qFatal() does not return, and so the lambda needs no result after it.
    const auto action = [&window](const QString &text) -> QAction * {
        for (QAction *candidate : window.findChildren<QAction *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        qFatal("no action %s", qPrintable(text));
    };
    // An action and the check mark it must have after OK; before the dialog opens it must have the
    // opposite one.
    struct Toggle
    {
        QAction *action;
        bool expected;
    };
    // Each of these is also a setting in the dialog, so its check mark has to follow when OK
    // applies the settings.
    const QList<Toggle> toggles = {{action(QStringLiteral("&Dunkles Design")), false},
                                   {action(QStringLiteral("&Zeilenumbruch")), true},
                                   {action(QStringLiteral("Leerzeichen und &Tabulatoren anzeigen")), true},
                                   {action(QStringLiteral("Zeilennu&mmern anzeigen")), false},
                                   {action(QStringLiteral("&Auto-Scroll im Live-Modus")), false}};
    QMenu *recent = nullptr;
    for (QMenu *menu : window.findChildren<QMenu *>()) {
        if (menu->title() == QStringLiteral("&Zuletzt geöffnet"))
            recent = menu;
    }
    QVERIFY(recent);
    QVERIFY(recent->menuAction()->isVisible());
    // A QSignalSpy can't be copied, so the list holds shared pointers to them.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const Toggle &toggle : toggles) {
        // Starting from the opposite state makes sure that each action really has to change.
        QCOMPARE(toggle.action->isChecked(), !toggle.expected);
        spies.append(std::make_shared<QSignalSpy>(toggle.action, &QAction::toggled));
    }

    testsupport::onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        control<QComboBox>(dialog, QStringLiteral("themeCombo"))->setCurrentIndex(1);
        control<QCheckBox>(dialog, QStringLiteral("wrapCheck"))->setChecked(true);
        control<QCheckBox>(dialog, QStringLiteral("whitespaceCheck"))->setChecked(true);
        control<QCheckBox>(dialog, QStringLiteral("lineNumbersCheck"))->setChecked(false);
        control<QCheckBox>(dialog, QStringLiteral("liveAutoScrollCheck"))->setChecked(false);
        control<QCheckBox>(dialog, QStringLiteral("recentEnabledCheck"))->setChecked(false);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window.openSettings();

    for (qsizetype i = 0; i < toggles.size(); ++i) {
        QCOMPARE(toggles.at(i).action->isChecked(), toggles.at(i).expected);
        // The check marks moved without a toggled signal, so nothing connected to it ran. The new
        // values reach the window through the applied settings alone.
        QCOMPARE(spies.at(i)->count(), 0);
    }
    const AppSettings applied = window.appSettings();
    QVERIFY(!applied.dark && applied.wrap && applied.whitespace && !applied.lineNumbers &&
            !applied.liveAutoScroll);
}

void SettingsDialogTest::restartPromptOnlyWhenTheResolvedLanguageChanges_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("asks");

    // The rows use the machine's own language, so they mean the same everywhere. On a German
    // system this one goes from "auto" to "de": the stored text differs, the resolved language
    // does not, and no prompt may come.
    QTest::newRow("automatic to the system's own language asks nothing")
        << "auto" << systemLanguage() << false;
    QTest::newRow("the system's language to automatic asks nothing") << systemLanguage() << "auto" << false;
    QTest::newRow("automatic to the other language asks") << "auto" << otherLanguage() << true;
    QTest::newRow("the other language to automatic asks") << otherLanguage() << "auto" << true;
    // Two explicit languages, for which the system's own plays no part.
    QTest::newRow("German to English asks") << "de"
                                            << "en" << true;
}

void SettingsDialogTest::restartPromptOnlyWhenTheResolvedLanguageChanges()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(bool, asks);

    AppSettings settings;
    settings.language = stored;
    // The old language must be in the file before the window starts, as the prompt compares the
    // new choice with it.
    writeSettings(settings);
    MainWindow window(dataDir());
    // Shown because the last check asks whether the window is still visible after "later".
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString title;
    QString text;
    QString defaultButton;
    QStringList buttons;
    // The prompt, if any, opens inside openSettings(); watching for it until that returns
    // tells a missing prompt from a late one.
    QTimer promptWatch;
    // The timer keeps firing inside the modal loops of the dialog and the prompt, while
    // openSettings() has not returned yet.
    promptWatch.setInterval(20);
    connect(&promptWatch, &QTimer::timeout, this, [&] {
        // While the settings dialog is the active modal window the cast gives null, and this tick
        // does nothing.
        auto *prompt = qobject_cast<PromptBox *>(QApplication::activeModalWidget());
        if (!prompt)
            return;
        // Title, text and buttons are copied now, because the click below closes the prompt. They
        // are compared after openSettings() has returned.
        title = prompt->windowTitle();
        text = prompt->text();
        defaultButton = prompt->defaultButton() ? prompt->defaultButton()->text() : QString();
        for (QAbstractButton *button : prompt->buttons())
            buttons.append(button->text());
        // Declines the restart, so the test program keeps running.
        prompt->escapeButton()->click();
    });
    promptWatch.start();
    testsupport::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<SettingsDialog *>(modal);
        if (!dialog)
            return;
        auto *languages = control<QComboBox>(dialog, QStringLiteral("languageCombo"));
        // Selects by language code, or "auto", and not by the name shown.
        languages->setCurrentIndex(languages->findData(chosen));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window.openSettings();
    promptWatch.stop();

    // The choice is stored as made: "auto" stays "auto" and is not replaced by the language it
    // resolves to.
    QCOMPARE(window.appSettings().language, chosen);
    // The title is filled only by the timer, so an empty one means that no prompt was seen.
    if (!asks) {
        QVERIFY2(title.isEmpty(), qPrintable(title));
        return;
    }
    QCOMPARE(title, QStringLiteral("Oberflächensprache ändern"));
    QCOMPARE(text,
             QStringLiteral(
                 "Die neue Oberflächensprache wird nach einem Neustart von Velnora wirksam.\n\nJetzt neu "
                 "starten? Alle geöffneten Tabs bleiben erhalten, auch ungespeicherte."));
    QCOMPARE(defaultButton, QStringLiteral("&Jetzt neu starten"));
    QCOMPARE(buttons.size(), 2);
    QVERIFY(buttons.contains(QStringLiteral("&Später")));
    // "Later" keeps the window open.
    QVERIFY(window.isVisible());
}

void SettingsDialogTest::languageIndentsShowAndCollectTheTable()
{
    AppSettings settings;
    // Each entry is a language, a letter for the kind and a width: python=s4 is four spaces,
    // makefile=t0 tabs with the general width. There is no row for cobol in the table, which is
    // what the test needs it for.
    settings.languageIndents = QStringLiteral("python=s4;makefile=t0;cobol=s8");
    SettingsDialog dialog(settings, monospaced);

    const IndentRow python = indentRow(&dialog, QStringLiteral("python"));
    QCOMPARE(python.kind->currentText(), QStringLiteral("Leerzeichen"));
    QCOMPARE(python.width->value(), 4);
    const IndentRow makefile = indentRow(&dialog, QStringLiteral("makefile"));
    QCOMPARE(makefile.kind->currentText(), QStringLiteral("Tabulatoren"));
    // Width 0 shows a word in place of the number, so the text is checked here and not the value.
    QCOMPARE(makefile.width->text(), QStringLiteral("Tabulatorbreite"));
    // yaml has no entry in the string, so its row follows the general setting and there is no
    // width to edit.
    const IndentRow yaml = indentRow(&dialog, QStringLiteral("yaml"));
    QCOMPARE(yaml.kind->currentText(), QStringLiteral("Wie allgemein eingestellt"));
    QVERIFY(!yaml.width->isEnabled());
    // Unchanged, the table comes back as it was written.
    QCOMPARE(dialog.collectSettings().languageIndents, settings.languageIndents);

    yaml.kind->setCurrentIndex(LanguageIndentsTable::TabsKind);
    QVERIFY(yaml.width->isEnabled());
    yaml.width->setValue(8);
    // Going back to the general setting removes the entry, so python is gone from the string
    // collected below.
    python.kind->setCurrentIndex(LanguageIndentsTable::GeneralKind);
    // Spaces need a count: the general width is for tabs only.
    makefile.kind->setCurrentIndex(LanguageIndentsTable::SpacesKind);
    // The width was 0, which spaces don't allow, so the change of kind raises it to 1.
    QCOMPARE(makefile.width->value(), 1);
    // Listed languages come first in the collected string and the unlisted one follows them:
    // makefile=s3, yaml=t8, then cobol=s8.
    makefile.width->setValue(3);
    // A language the table does not list keeps its entry.
    QCOMPARE(dialog.collectSettings().languageIndents, QStringLiteral("makefile=s3;yaml=t8;cobol=s8"));

    // Puts the default string back as a whole. That also drops the cobol entry and gives yaml a
    // row with spaces, which the settings passed in here did not have.
    restoreDefaultsButton(&dialog)->click();
    QCOMPARE(dialog.collectSettings().languageIndents, AppSettings().languageIndents);
    QCOMPARE(indentRow(&dialog, QStringLiteral("yaml")).kind->currentText(), QStringLiteral("Leerzeichen"));
}

void SettingsDialogTest::languageIndentChosenInTheDialogIndentsANewFile()
{
    MainWindow window(dataDir());
    testsupport::onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog)
            return;
        // Edits yaml in its own row and leaves the general tab width alone, so the 3 seen at the
        // end can come from this row only.
        const IndentRow yaml = indentRow(dialog, QStringLiteral("yaml"));
        yaml.kind->setCurrentIndex(LanguageIndentsTable::SpacesKind);
        yaml.width->setValue(3);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    window.openSettings();
    // Looks for the one entry, as the string also carries those of other languages.
    QVERIFY(window.appSettings().languageIndents.contains(QStringLiteral("yaml=s3")));
    QCOMPARE(storedSettings().languageIndents, window.appSettings().languageIndents);

    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("c.yml"));
    QFile file(path);
    // The five bytes of "a: 1\n" contain no indented line, so the text gives no hint of a width
    // and the setting has to decide. The file is closed before the window opens it, which puts the
    // bytes on disk.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a: 1\n") == 5);
    file.close();
    QVERIFY(window.openFile(path));
    // The ending .yml is enough to pick the yaml entry, and the label in the window shows the
    // indentation in use for the new tab.
    QCOMPARE(control<QLabel>(&window, QStringLiteral("indentationLabel"))->text(),
             QStringLiteral("Leerzeichen: 3"));
}

QTEST_MAIN(SettingsDialogTest)
#include "tst_settingsdialog.moc"
