/*
 * Turns a settings record into the controls of a tabbed dialog and back again. The constructor
 * builds the pages, connects the preview and then calls loadValues(), which fills the controls
 * while m_loading holds the preview back; collectSettings() later reads them into a copy of the
 * record given at the start. The colour profile is edited in m_profile by the slots of the colour
 * page, and its enabled state comes from the check box through currentProfile(). Where a control
 * cannot show a value exactly, the original is kept beside what was shown, so loadValues() and
 * collectSettings() have to change together.
 */
#include "dialogs/settingsdialog.h"

#include "dialogs/formpage.h"
#include "dialogs/languageindentstable.h"
#include "editor/editor.h"
#include "editor/syntaxcoloring.h"
#include "look/themepalette.h"
#include "textfile/textcodec.h"
#include "ui/accesskeys.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velnora {

namespace {

// The sample mixes an include line, a comment, keywords, strings and numbers, so a changed colour
// has something to show on. Its final newline gives the editor a sixteenth, empty line, which
// fitPreviewToSample() counts too.
const char previewSample[] =
    "#include <iostream>\n\n// Sample code\nclass Greeter {\npublic:\n    std::string name = "
    "\"Velnora\";\n    int count(int n) { return n * 42 + 3; }\n};\n\nint main()\n{\n    "
    "Greeter g;\n    std::cout << \"Hello, \" << g.name << '\\n';\n    return g.count(1);\n}\n";

// A value the combo does not list falls back to the first entry instead of leaving the combo
// empty. collectSettings() then reads that entry's data, so the unknown value is replaced on OK;
// whatever is added first to such a combo is also its fallback.
void selectByData(QComboBox *combo, const QVariant &value)
{
    const int index = combo->findData(value);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

// Seconds of a decimal spin box as milliseconds, halves rounded away from zero.
int milliseconds(double seconds)
{
    // A product can land a hair below the whole number; a plain cast would cut 1199.9999 to 1199,
    // rounding gives 1200.
    return int(std::lround(seconds * 1000.0));
}

} // namespace

// The steps depend on each other: the pages must exist before their controls can be searched,
// sized and connected, and loadValues() comes last because it writes into those controls and ends
// by drawing the preview. m_settings keeps the record as passed in, so that a field without a
// control keeps its value.
SettingsDialog::SettingsDialog(const AppSettings &settings, const QString &defaultFontFamily, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_defaultFontFamily(defaultFontFamily)
{
    setWindowTitle(tr("Einstellungen"));
    setMinimumWidth(480);

    // The tab widget has to stay a direct child of the dialog: addPage() and labelColorRoles()
    // find it that way, not through a member.
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("settingsTabs"));
    tabs->addTab(buildAppearancePage(), tr("&Darstellung"));
    tabs->addTab(buildColorPage(), tr("&Farben"));
    tabs->addTab(buildEditingPage(), tr("&Bearbeiten"));
    tabs->addTab(buildFilesPage(), tr("Da&teien"));
    // Needs the tab titles as well as the buttons of the colour page, so it follows the last
    // addTab().
    labelColorRoles();

    // OK and Cancel just close the dialog with a result; the values stay in the controls until
    // collectSettings() is called.
    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton *restore = buttons->button(QDialogButtonBox::RestoreDefaults);
    connect(restore, &QPushButton::clicked, this, &SettingsDialog::restoreDefaults);
    // The button restores the dialog's own pages; a page added later (shortcuts, highlight
    // rules) has a reset of its own, and two such buttons on one page would read as one.
    connect(tabs, &QTabWidget::currentChanged, restore,
            [restore, ownPages = tabs->count()](int index) { restore->setVisible(index < ownPages); });

    // The choices of a page line up at one width, wide enough for the longest of them.
    for (QComboBox *combo : tabs->findChildren<QComboBox *>())
        combo->setMinimumWidth(std::max(combo->sizeHint().width(), 220));
    // The common base class catches integer and decimal spin boxes in one search. A size hint of
    // 90 pixels is raised to 110, one of 130 is kept.
    for (QAbstractSpinBox *spin : tabs->findChildren<QAbstractSpinBox *>())
        spin->setMinimumWidth(std::max(spin->sizeHint().width(), 110));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    // The preview follows the controls from here on, including the values loaded now.
    connect(m_profileCheck, &QCheckBox::toggled, this, &SettingsDialog::refreshPreview);
    connect(m_themeCombo, &QComboBox::currentIndexChanged, this, &SettingsDialog::refreshPreview);
    connect(m_fontCombo, &QFontComboBox::currentFontChanged, this, &SettingsDialog::refreshPreview);
    connect(m_fontSizeSpin, &QSpinBox::valueChanged, this, &SettingsDialog::refreshPreview);
    connect(m_recentEnabledCheck, &QCheckBox::toggled, m_recentCountSpin, &QWidget::setEnabled);

    // An empty family in the record means that none was chosen. The resolved name travels
    // separately, so loadValues() can show a real font and still see the difference.
    loadValues(settings, settings.fontFamily.isEmpty() ? defaultFontFamily : settings.fontFamily);
}

SettingsDialog::~SettingsDialog() = default;

// The check box becomes a child of the widget the form is installed on, so the form must already
// belong to a page. With fullRow the box spans both columns; otherwise the empty label leaves the
// left column free and the box lines up with the fields of the other rows.
QCheckBox *SettingsDialog::addCheckRow(QFormLayout *form, const QString &text, const char *objectName,
                                       bool fullRow, const QString &toolTip)
{
    auto *check = new QCheckBox(text, form->parentWidget());
    check->setObjectName(QLatin1String(objectName));
    if (!toolTip.isEmpty())
        check->setToolTip(toolTip);
    if (fullRow)
        form->addRow(check);
    else
        form->addRow(QString(), check);
    return check;
}

// Creates the controls without values, which loadValues() supplies later. The page starts as a
// child of the dialog and passes to the tab widget when it is added.
QWidget *SettingsDialog::buildAppearancePage()
{
    auto *page = new QWidget(this);
    auto *form = FormPage::create(page);
    FormPage::addSection(form, tr("Oberfläche"));

    m_languageCombo = new QComboBox(page);
    m_languageCombo->setObjectName(QStringLiteral("languageCombo"));
    m_languageCombo->addItem(tr("Automatisch (Systemsprache)"), QStringLiteral("auto"));
    // Each language is named in itself, so it can be found whatever the interface shows.
    m_languageCombo->addItem(QStringLiteral("Deutsch"), QStringLiteral("de"));
    m_languageCombo->addItem(QStringLiteral("English"), QStringLiteral("en"));
    m_languageCombo->setToolTip(tr("Die Oberflächensprache wird nach einem Neustart von Velnora geändert."));
    // The label holds both languages and bypasses tr(), so a user who cannot read the current
    // interface still finds the setting.
    form->addRow(QStringLiteral("Oberflächen&sprache / Interface language"), m_languageCombo);

    m_themeCombo = new QComboBox(page);
    m_themeCombo->setObjectName(QStringLiteral("themeCombo"));
    // The data is the value of the dark flag. loadValues() selects by position, 0 for dark and 1
    // for light, so these two entries must keep their order.
    m_themeCombo->addItem(tr("Dunkel"), true);
    m_themeCombo->addItem(tr("Hell"), false);
    form->addRow(tr("Des&ign"), m_themeCombo);

    FormPage::addSection(form, tr("Schrift"));
    m_fontCombo = new QFontComboBox(page);
    m_fontCombo->setObjectName(QStringLiteral("fontCombo"));
    // A stored family that is not monospaced is missing from this list; m_loadedFontFamily carries
    // its name through to collectSettings().
    m_fontCombo->setFontFilters(QFontComboBox::MonospacedFonts);
    form->addRow(tr("Schrift&art"), m_fontCombo);

    m_fontSizeSpin = new QSpinBox(page);
    m_fontSizeSpin->setObjectName(QStringLiteral("fontSizeSpin"));
    // setValue() clamps silently to this range: a stored size of 4 shows as 6 and is collected as
    // 6, because the size has no kept original as the two delays have.
    m_fontSizeSpin->setRange(6, 48);
    m_fontSizeSpin->setSuffix(QStringLiteral(" pt"));
    form->addRow(tr("Schrift&größe"), m_fontSizeSpin);

    FormPage::addSection(form, tr("Textfläche"));
    m_wrapCheck = addCheckRow(form, tr("Zeilen&umbruch (lange Zeilen umbrechen)"), "wrapCheck", false);
    m_whitespaceCheck =
        addCheckRow(form, tr("&Leerzeichen und Tabulatoren anzeigen"), "whitespaceCheck", false);
    m_indentGuidesCheck = addCheckRow(form, tr("&Einrückungslinien anzeigen"), "indentGuidesCheck", false);
    m_caretLineCheck = addCheckRow(form, tr("Aktuelle &Zeile hervorheben"), "caretLineCheck", false);
    m_lineNumbersCheck = addCheckRow(form, tr("Zeilen&nummern anzeigen"), "lineNumbersCheck", false);
    return page;
}

// Puts the profile controls on the left and the preview on the right. One row is built for each
// role key, and m_colorRows keeps the widgets in that order for refreshColorRows() and
// labelColorRoles(), which fill in colours and texts later.
QWidget *SettingsDialog::buildColorPage()
{
    auto *page = new QWidget(this);
    auto *columns = new QHBoxLayout(page);

    auto *left = new QVBoxLayout;
    m_profileCheck = new QCheckBox(tr("Eigenes Farbprofil für die Textfläche &verwenden"), page);
    m_profileCheck->setObjectName(QStringLiteral("colorProfileCheck"));
    left->addWidget(m_profileCheck);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (const QString &role : ColorProfile::roleKeys()) {
        ColorRow colorRow;
        colorRow.role = role;
        colorRow.colorButton = new QPushButton(page);
        colorRow.colorButton->setObjectName(QStringLiteral("colorButton_") + role);
        colorRow.colorButton->setMinimumWidth(130);
        colorRow.resetButton = new QToolButton(page);
        colorRow.resetButton->setObjectName(QStringLiteral("resetButton_") + role);
        colorRow.resetButton->setText(QStringLiteral("×"));
        colorRow.resetButton->setToolTip(tr("Auf automatisch zurücksetzen"));
        // The text with its access key comes once the page and the tabs are complete.
        colorRow.label = new QLabel(page);
        colorRow.label->setBuddy(colorRow.colorButton);
        grid->addWidget(colorRow.label, row, 0);
        grid->addWidget(colorRow.colorButton, row, 1);
        grid->addWidget(colorRow.resetButton, row, 2);
        // The role is captured by value: the loop's reference ends with the list, while the button
        // lives on.
        connect(colorRow.colorButton, &QPushButton::clicked, this, [this, role] { chooseColor(role); });
        connect(colorRow.resetButton, &QToolButton::clicked, this, [this, role] { resetColor(role); });
        m_colorRows.append(colorRow);
        ++row;
    }
    left->addLayout(grid);

    auto *templates = new QHBoxLayout;
    m_templateCombo = new QComboBox(page);
    m_templateCombo->setObjectName(QStringLiteral("templateCombo"));
    // The data picks darkTemplate() or lightTemplate() in applyTemplate(), independently of the
    // design chosen on the first page.
    m_templateCombo->addItem(tr("Dunkle Vorlage"), true);
    m_templateCombo->addItem(tr("Helle Vorlage"), false);
    auto *applyButton = new QPushButton(tr("Vorlage &übernehmen"), page);
    applyButton->setObjectName(QStringLiteral("applyTemplateButton"));
    connect(applyButton, &QPushButton::clicked, this, &SettingsDialog::applyTemplate);
    templates->addWidget(m_templateCombo, 1);
    templates->addWidget(applyButton);
    left->addLayout(templates);

    auto *files = new QHBoxLayout;
    auto *exportButton = new QPushButton(tr("E&xportieren …"), page);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    auto *importButton = new QPushButton(tr("&Importieren …"), page);
    importButton->setObjectName(QStringLiteral("importButton"));
    connect(exportButton, &QPushButton::clicked, this, &SettingsDialog::exportProfile);
    connect(importButton, &QPushButton::clicked, this, &SettingsDialog::importProfile);
    files->addWidget(exportButton);
    files->addWidget(importButton);
    files->addStretch();
    left->addLayout(files);
    left->addStretch();

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Vorschau"), page));
    m_preview = new Editor(page);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setReadOnly(true);
    // A starting size; fitPreviewToSample() uses the same 380 by 300 as its lower bound and goes
    // above it for larger fonts.
    m_preview->setMinimumSize(380, 300);
    m_preview->setLanguageOverride(QStringLiteral("cpp"));
    m_preview->setTextSilently(QString::fromUtf8(previewSample));
    right->addWidget(m_preview, 1);

    columns->addLayout(left);
    columns->addLayout(right, 1);
    return page;
}

QWidget *SettingsDialog::buildEditingPage()
{
    auto *page = new QWidget(this);
    auto *form = FormPage::create(page);
    FormPage::addSection(form, tr("Einrückung"));

    m_tabWidthSpin = new QSpinBox(page);
    m_tabWidthSpin->setObjectName(QStringLiteral("tabWidthSpin"));
    m_tabWidthSpin->setRange(1, 16);
    form->addRow(tr("Tab&ulatorbreite"), m_tabWidthSpin);
    m_useSpacesCheck =
        addCheckRow(form, tr("Mit der Tabulatortaste &Leerzeichen einfügen"), "useSpacesCheck", false);
    m_autoIndentCheck = addCheckRow(form, tr("&Automatisch einrücken"), "autoIndentCheck", false);
    FormPage::addSection(form, tr("Eingabe"));
    m_autoCompleteCheck =
        addCheckRow(form, tr("Wörter beim Tippen &vervollständigen"), "autoCompleteCheck", false,
                    tr("Bietet ab drei Buchstaben die Wörter aller offenen Tabs an; Strg+Leertaste bietet "
                       "sie immer an."));
    m_languageIndents = new LanguageIndentsTable(page);
    auto *indentsLabel = new QLabel(tr("Einrückung je &Sprache, wo die Datei keine zeigt:"), page);
    // QFormLayout links a label to its field when both are added as one row. These two are added
    // as separate full-width rows, so the access key needs the buddy set by hand.
    indentsLabel->setBuddy(m_languageIndents);
    form->addRow(indentsLabel);
    form->addRow(m_languageIndents);
    return page;
}

// The record holds its two delays in milliseconds, while the page shows them in seconds with one
// decimal. loadValues() and collectSettings() convert between the two.
QWidget *SettingsDialog::buildFilesPage()
{
    auto *page = new QWidget(this);
    auto *form = FormPage::create(page);
    FormPage::addSection(form, tr("Zuletzt geöffnet"));

    m_recentEnabledCheck =
        addCheckRow(form, tr("Zuletzt geöffnete Dateien im Dateimenü an&zeigen"), "recentEnabledCheck", true);
    m_recentCountSpin = new QSpinBox(page);
    m_recentCountSpin->setObjectName(QStringLiteral("recentCountSpin"));
    m_recentCountSpin->setRange(1, 30);
    m_recentCountSpin->setToolTip(tr("So viele Dateien werden im Menü „Zuletzt geöffnet“ gemerkt."));
    form->addRow(tr("A&nzahl zuletzt geöffneter Dateien"), m_recentCountSpin);

    FormPage::addSection(form, tr("Änderungen und Sitzung"));
    m_autoReloadCheck = addCheckRow(
        form, tr("Extern geänderte Dateien automatisch neu &laden (wenn im Tab nichts geändert wurde)"),
        "autoReloadCheck", true, tr("Bei ungespeicherten Änderungen im Tab wird immer nachgefragt."));

    m_snapshotDelaySpin = new QDoubleSpinBox(page);
    m_snapshotDelaySpin->setObjectName(QStringLiteral("snapshotDelaySpin"));
    m_snapshotDelaySpin->setDecimals(1);
    // A stored delay outside this range shows at the nearer end, yet survives while the box is
    // left alone: 200 ms shows as 0.5 s and is still 200 when collectSettings() hands the record
    // to normalize().
    m_snapshotDelaySpin->setRange(0.5, 30.0);
    m_snapshotDelaySpin->setSingleStep(0.5);
    m_snapshotDelaySpin->setSuffix(QStringLiteral(" s"));
    m_snapshotDelaySpin->setToolTip(
        tr("So lange nach einer Änderung wartet Velnora, bevor die Sitzung gesichert wird."));
    form->addRow(tr("&Sitzung sichern nach"), m_snapshotDelaySpin);

    FormPage::addSection(form, tr("Speichern"));
    m_encodingCombo = new QComboBox(page);
    m_encodingCombo->setObjectName(QStringLiteral("encodingCombo"));
    // The label is for display, the key is what gets stored; selectByData() looks the key up again
    // on loading.
    for (const QString &key : TextCodec::encodingKeys())
        m_encodingCombo->addItem(TextCodec::encodingKeyLabel(key), key);
    form->addRow(tr("Standard-&Kodierung beim Speichern"), m_encodingCombo);

    m_eolCombo = new QComboBox(page);
    m_eolCombo->setObjectName(QStringLiteral("eolCombo"));
    // Stored as -1, so the record names no particular line ending. Being the first entry, it is
    // also what an unknown stored value falls back to.
    m_eolCombo->addItem(tr("Standard der Plattform"), -1);
    for (LineEnding eol : {EolCrLf, EolLf, EolCr})
        m_eolCombo->addItem(TextCodec::lineEndingLabel(eol), eol);
    form->addRow(tr("Standard-Zeilen&enden beim Speichern"), m_eolCombo);

    m_keepFormatCheck =
        addCheckRow(form, tr("Kodierung und Zeilenenden &geöffneter Dateien beim Speichern beibehalten"),
                    "keepFormatCheck", true,
                    tr("Ist dies ausgeschaltet, erhält jede Datei beim Speichern die Standard-Kodierung und "
                       "die Standard-Zeilenenden."));
    m_saveAsAsksCheck = addCheckRow(
        form, tr("Bei „Speichern unter“ Kodierung und Zeilenenden &abfragen"), "saveAsAsksCheck", true,
        tr("Zeigt im Dialog zusätzlich die Auswahl von Kodierung und Zeilenenden (dafür wird der "
           "Qt-Dateidialog statt des Systemdialogs verwendet)."));

    FormPage::addSection(form, tr("Live-Modus und Protokolle"));
    m_liveIntervalSpin = new QDoubleSpinBox(page);
    m_liveIntervalSpin->setObjectName(QStringLiteral("liveIntervalSpin"));
    m_liveIntervalSpin->setDecimals(1);
    m_liveIntervalSpin->setRange(0.1, 10.0);
    m_liveIntervalSpin->setSingleStep(0.1);
    m_liveIntervalSpin->setSuffix(QStringLiteral(" s"));
    m_liveIntervalSpin->setToolTip(
        tr("So oft prüft der Live-Modus (wie tail -f), ob die Datei gewachsen ist."));
    form->addRow(tr("Live-Modus: &Prüfintervall"), m_liveIntervalSpin);

    m_liveAutoScrollCheck =
        addCheckRow(form, tr("Im Live-Modus a&utomatisch ans Ende scrollen"), "liveAutoScrollCheck", true,
                    tr("Voreinstellung beim Einschalten; im Menü Ansicht jederzeit umschaltbar."));

    // Both size limits share this row, from 1 MiB up to a maximum of their own. The page owns the
    // spin box that is returned.
    const auto addMebibytesRow = [page, form](const QString &label, const char *name, int maximum,
                                              const QString &toolTip) {
        auto *spin = new QSpinBox(page);
        spin->setObjectName(QLatin1String(name));
        spin->setRange(1, maximum);
        spin->setSuffix(QStringLiteral(" MiB"));
        spin->setToolTip(toolTip);
        form->addRow(label, spin);
        return spin;
    };
    m_logViewFromSpin =
        addMebibytesRow(tr("Dateien über dieser Größe als Pr&otokoll öffnen"), "logViewFromSpin", 2047,
                        tr("Ein Protokoll-Tab zeigt die Datei schreibgeschützt, ohne sie zu laden. Dateien, "
                           "die für den Editor zu groß sind, öffnen immer dort."));
    m_liveToLogSpin =
        addMebibytesRow(tr("Live-Tab als Protokoll &weiterverfolgen ab"), "liveToLogSpin", 1984,
                        tr("Wächst der Text eines Live-Tabs darüber, folgt ein Protokoll-Tab an "
                           "seiner Stelle der Datei weiter."));
    return page;
}

// Serves the first load and restoreDefaults() alike, and leaves m_settings alone. The family is a
// parameter of its own because the record's may be empty.
void SettingsDialog::loadValues(const AppSettings &settings, const QString &fontFamily)
{
    // Restyling the preview costs a new lexer; once for the whole record is enough.
    m_loading = true;
    selectByData(m_languageCombo, settings.language);

    m_profile = settings.colorProfile;
    // From here on the check box holds the state that counts; the flag inside m_profile is
    // replaced in the copy that currentProfile() returns.
    m_profileCheck->setChecked(settings.colorProfile.enabled);
    // No signal reports a change of m_profile, so the colour buttons have to be brought up to date
    // by hand wherever it is replaced or edited.
    refreshColorRows();

    m_themeCombo->setCurrentIndex(settings.dark ? 0 : 1);
    m_fontCombo->setCurrentFont(QFont(fontFamily));
    // An automatic family becomes whatever the list shows; a chosen one stays as written.
    m_loadedFontFamily = settings.fontFamily.isEmpty() ? QString() : fontFamily;
    // Read back from the combo, since it may differ from fontFamily when that family is not in the
    // list. collectSettings() must compare with what was really shown.
    m_shownFontFamily = m_fontCombo->currentFont().family();

    m_fontSizeSpin->setValue(settings.fontSize);
    m_wrapCheck->setChecked(settings.wrap);
    m_whitespaceCheck->setChecked(settings.whitespace);
    m_indentGuidesCheck->setChecked(settings.indentGuides);
    m_caretLineCheck->setChecked(settings.caretLine);
    m_lineNumbersCheck->setChecked(settings.lineNumbers);

    m_tabWidthSpin->setValue(settings.tabWidth);
    m_useSpacesCheck->setChecked(settings.useSpaces);
    m_autoIndentCheck->setChecked(settings.autoIndent);
    m_autoCompleteCheck->setChecked(settings.autoComplete);
    m_languageIndents->setTable(settings.languageIndents);
    m_autoReloadCheck->setChecked(settings.autoReload);

    // A stored 1270 ms becomes 1.27, which the spin box rounds to 1.3. The value read back, not
    // the quotient, is remembered, so that an untouched box can be told from a changed one.
    m_snapshotDelaySpin->setValue(settings.snapshotDelayMs / 1000.0);
    m_loadedSnapshotDelayMs = settings.snapshotDelayMs;
    m_shownSnapshotDelay = m_snapshotDelaySpin->value();

    selectByData(m_encodingCombo, settings.newEncoding);

    m_keepFormatCheck->setChecked(settings.keepFormat);
    m_saveAsAsksCheck->setChecked(settings.saveAsAsks);
    m_liveIntervalSpin->setValue(settings.liveIntervalMs / 1000.0);
    m_loadedLiveIntervalMs = settings.liveIntervalMs;
    m_shownLiveInterval = m_liveIntervalSpin->value();
    m_liveAutoScrollCheck->setChecked(settings.liveAutoScroll);
    m_logViewFromSpin->setValue(settings.logViewFromMiB);
    m_liveToLogSpin->setValue(settings.liveToLogMiB);
    m_recentEnabledCheck->setChecked(settings.recentEnabled);
    m_recentCountSpin->setValue(settings.recentCount);
    // toggled is sent on a change alone. A box that was unchecked and stays so sends nothing, and
    // without this line the count would remain enabled beside it.
    m_recentCountSpin->setEnabled(settings.recentEnabled);

    selectByData(m_eolCombo, settings.newEol);
    // Must come before the refresh, which would otherwise return at once and leave the preview in
    // its old look.
    m_loading = false;
    refreshPreview();
}

// Fills the controls and applies nothing. As m_settings is untouched, a field without a control
// keeps the value it had when the dialog was created, not its default.
void SettingsDialog::restoreDefaults()
{
    // A default record is the documented set of defaults, colour profile disabled and empty.
    loadValues(AppSettings(), m_defaultFontFamily);
}

// Starts from the record passed to the constructor and overwrites the fields that have controls;
// the rest passes through. The dialog itself is not altered, so this can be called more than once.
AppSettings SettingsDialog::collectSettings() const
{
    AppSettings result = m_settings;
    result.language = m_languageCombo->currentData().toString();
    result.colorProfile = currentProfile();
    result.dark = m_themeCombo->currentData().toBool();
    const QString family = m_fontCombo->currentFont().family();
    // If a stored family is missing and another is shown in its place, an untouched combo returns
    // the stored name and a new choice returns the chosen one. After an empty family the first
    // test fails, and the name shown is taken.
    result.fontFamily =
        !m_loadedFontFamily.isEmpty() && family == m_shownFontFamily ? m_loadedFontFamily : family;
    result.fontSize = m_fontSizeSpin->value();
    result.wrap = m_wrapCheck->isChecked();
    result.whitespace = m_whitespaceCheck->isChecked();
    result.indentGuides = m_indentGuidesCheck->isChecked();
    result.caretLine = m_caretLineCheck->isChecked();
    result.lineNumbers = m_lineNumbersCheck->isChecked();
    result.tabWidth = m_tabWidthSpin->value();
    result.useSpaces = m_useSpacesCheck->isChecked();
    result.autoIndent = m_autoIndentCheck->isChecked();
    result.autoComplete = m_autoCompleteCheck->isChecked();
    result.languageIndents = m_languageIndents->table();
    result.autoReload = m_autoReloadCheck->isChecked();
    // Both sides come from value() of the same spin box, so comparing doubles exactly works. With
    // 1270 ms loaded and 1.3 shown, the result is 1270 as long as the box shows 1.3, and 1400 once
    // it shows 1.4.
    result.snapshotDelayMs = m_snapshotDelaySpin->value() == m_shownSnapshotDelay
                                 ? m_loadedSnapshotDelayMs
                                 : milliseconds(m_snapshotDelaySpin->value());
    result.newEncoding = m_encodingCombo->currentData().toString();
    result.newEol = m_eolCombo->currentData().toInt();
    result.keepFormat = m_keepFormatCheck->isChecked();
    result.saveAsAsks = m_saveAsAsksCheck->isChecked();
    // The same rule as for the snapshot delay: 330 ms shows as 0.3 and stays 330 until the box
    // shows another value.
    result.liveIntervalMs = m_liveIntervalSpin->value() == m_shownLiveInterval
                                ? m_loadedLiveIntervalMs
                                : milliseconds(m_liveIntervalSpin->value());
    result.liveAutoScroll = m_liveAutoScrollCheck->isChecked();
    result.logViewFromMiB = m_logViewFromSpin->value();
    result.liveToLogMiB = m_liveToLogSpin->value();
    result.recentEnabled = m_recentEnabledCheck->isChecked();
    result.recentCount = m_recentCountSpin->value();
    // Runs last, so it sees the values of the controls together with those carried over from
    // m_settings.
    result.normalize();
    return result;
}

// The flag in m_profile can be out of date once the box is clicked or a template or file replaces
// the profile, so users of the profile come here instead of reading the member.
ColorProfile SettingsDialog::currentProfile() const
{
    ColorProfile profile = m_profile;
    profile.enabled = m_profileCheck->isChecked();
    return profile;
}

// An empty colour string means automatic: the button loses its style sheet, and its reset button
// is disabled because there is nothing to reset.
void SettingsDialog::refreshColorRows()
{
    for (const ColorRow &row : std::as_const(m_colorRows)) {
        const QString value = m_profile.color(row.role);
        if (value.isEmpty()) {
            row.colorButton->setText(tr("Automatisch"));
            row.colorButton->setStyleSheet(QString());
            row.resetButton->setEnabled(false);
            continue;
        }
        // White text on dark colours, black on light ones: #336699 has an HSL lightness of 0.4 and
        // gets white, #99ccff has 0.8 and gets black.
        const QString contrast =
            QColor(value).lightnessF() < 0.5 ? QStringLiteral("#ffffff") : QStringLiteral("#000000");
        row.colorButton->setText(value);
        row.colorButton->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #888888; }")
                .arg(value, contrast));
        row.resetButton->setEnabled(true);
    }
}

// Reads the controls and not m_settings, so the preview shows choices that are not confirmed yet.
// It is the slot for the change signals and is also called directly after edits of m_profile.
void SettingsDialog::refreshPreview()
{
    if (m_loading)
        return;
    const ThemePalette theme = m_themeCombo->currentData().toBool() ? darkPalette() : lightPalette();
    const ColorProfile profile = currentProfile();
    QFont font(m_fontCombo->currentFont().family());
    font.setPointSize(m_fontSizeSpin->value());
    m_preview->setAppearance(editorPalette(theme, profile), font, profile);
    // Measures in the font just set, so it has to follow setAppearance().
    fitPreviewToSample();
}

// Asks Scintilla for pixel sizes in the current font. The minimum is worked out afresh on each
// call, so it also goes down again when a smaller font is chosen.
void SettingsDialog::fitPreviewToSample()
{
    // The dialog may never shrink the preview below the whole sample in the chosen font: its
    // widest line beside the margins, and every line above the horizontal scroll bar.
    using Sci = QsciScintillaBase;
    int widest = 0;
    const int lines = int(m_preview->SendScintilla(Sci::SCI_GETLINECOUNT));
    for (int line = 0; line < lines; ++line) {
        const QByteArray text = m_preview->text(line).toUtf8();
        widest = qMax(
            widest, int(m_preview->SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_DEFAULT, text.constData())));
    }
    // The margins lie inside the widget beside the text, so their widths add to what the widest
    // line needs; a hidden one has width 0.
    int margins = 0;
    for (int margin = 0; margin < 5; ++margin)
        margins += int(m_preview->SendScintilla(Sci::SCI_GETMARGINWIDTHN, margin));
    const int lineHeight = int(m_preview->SendScintilla(Sci::SCI_TEXTHEIGHT, 0));
    const int frame = 2 * m_preview->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A little room for the caret and the component's own text margins.
    const int slack = 4 * int(m_preview->SendScintilla(Sci::SCI_GETMARGINLEFT)) + 8;
    // With lines of 20 pixels, a frame of 2 in total and a scroll bar of 15, sixteen lines need 2
    // + 320 + 15 + 4 = 341 pixels. With lines of 16 pixels the sum is 277, and the floor of 300
    // applies.
    m_preview->setMinimumSize(qMax(380, frame + margins + widest + scrollBar + slack),
                              qMax(300, frame + lines * lineHeight + scrollBar + 4));
}

// The picker opens at the role's present colour, or at white when the role is automatic. Choosing
// a colour also switches the custom profile on.
void SettingsDialog::chooseColor(const QString &role)
{
    const QString value = m_profile.color(role);
    const QColor initial = value.isEmpty() ? QColor(Qt::white) : QColor(value);
    const QColor chosen = QColorDialog::getColor(initial, this, tr("Farbe wählen"));
    // A cancelled picker yields an invalid colour; the role keeps its value, and an automatic one
    // stays automatic.
    if (!chosen.isValid())
        return;
    m_profile.setColor(role, chosen.name());
    m_profileCheck->setChecked(true);
    refreshColorRows();
    // setChecked() leads to a refresh through toggled just when the box was off; this call covers
    // a box that was already on.
    refreshPreview();
}

// The check box stays as it is, so a profile can remain in use even when its last colour has been
// reset.
void SettingsDialog::resetColor(const QString &role)
{
    m_profile.setColor(role, QString());
    refreshColorRows();
    refreshPreview();
}

// Replaces the whole profile, including colours picked by hand before; Cancel still discards the
// change with the rest of the dialog.
void SettingsDialog::applyTemplate()
{
    m_profile = m_templateCombo->currentData().toBool() ? ColorProfile::darkTemplate()
                                                        : ColorProfile::lightTemplate();
    m_profileCheck->setChecked(true);
    refreshColorRows();
    refreshPreview();
}

void SettingsDialog::exportProfile()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Farbprofil exportieren"), QStringLiteral("velnora-farben.ini"), tr("Farbprofil (*.ini)"));
    if (!path.isEmpty())
        exportProfileTo(path);
}

// Exports the profile as the dialog shows it, with edits that OK has not confirmed yet.
bool SettingsDialog::exportProfileTo(const QString &path)
{
    if (currentProfile().exportFile(path))
        return true;
    QMessageBox::warning(this, tr("Export fehlgeschlagen"), tr("Die Datei konnte nicht geschrieben werden."),
                         QMessageBox::Ok);
    return false;
}

void SettingsDialog::importProfile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Farbprofil importieren"), QString(), tr("Farbprofil (*.ini)"));
    if (!path.isEmpty())
        importProfileFrom(path);
}

bool SettingsDialog::importProfileFrom(const QString &path)
{
    // The file is read into a copy, so a read that fails part of the way cannot leave a mixture of
    // old and new colours in m_profile.
    ColorProfile imported = m_profile;
    if (!imported.importFile(path)) {
        QMessageBox::warning(this, tr("Import fehlgeschlagen"),
                             tr("Die Datei enthält kein gültiges Farbprofil."), QMessageBox::Ok);
        return false;
    }
    m_profile = imported;
    m_profileCheck->setChecked(true);
    refreshColorRows();
    refreshPreview();
    return true;
}

// The first page added here gets index 4, behind the four built in the constructor, and the
// handler installed there hides the restore button for it.
void SettingsDialog::addPage(QWidget *page, const QString &title)
{
    // Limited to direct children, so that a tab widget inside one of the pages is not found
    // instead.
    if (auto *tabs = findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly))
        tabs->addTab(page, title);
    // The new title may claim a key that a role label is using, so the labels get their keys anew.
    labelColorRoles();
}

// Can be run repeatedly: each label's text is rebuilt from the role's name, so a key given by an
// earlier run leaves no trace.
void SettingsDialog::labelColorRoles()
{
    // The tab titles are keys on every page; the role labels take what the colour page and
    // the tabs leave free.
    QSet<QChar> taken;
    if (auto *tabs = findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        for (int i = 0; i < tabs->count(); ++i)
            taken.insert(AccessKeys::of(tabs->tabText(i)));
    }
    // The parent of the check box is the colour page. The buttons of the colour rows are left out:
    // their texts are a colour value, a word or a cross, and the colour buttons get their keys
    // through their labels.
    for (const QAbstractButton *button : m_profileCheck->parentWidget()->findChildren<QAbstractButton *>()) {
        if (!button->objectName().startsWith(QLatin1String("colorButton_")) &&
            !button->objectName().startsWith(QLatin1String("resetButton_")))
            taken.insert(AccessKeys::of(button->text()));
    }
    // A null QChar means no key, not a letter in use.
    taken.remove(QChar());
    QStringList names;
    for (const ColorRow &row : std::as_const(m_colorRows))
        names.append(ColorProfile::roleLabel(row.role));
    // The texts are matched to the rows by index below, so names must be in the order of
    // m_colorRows.
    const QStringList texts = AccessKeys::withAccessKeys(names, taken);
    for (qsizetype i = 0; i < m_colorRows.size(); ++i)
        m_colorRows.at(i).label->setText(texts.at(i));
}

} // namespace velnora
