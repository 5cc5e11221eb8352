#pragma once

#include "app/appsettings.h"
#include "look/colorprofile.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace velnora {

class Editor;
class LanguageIndentsTable;

// Every preference on four tabs, the colour profile with a live preview, and nothing
// applied until OK: the caller takes collectSettings() and applies it.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    SettingsDialog(const AppSettings &settings, const QString &defaultFontFamily, QWidget *parent = nullptr);
    ~SettingsDialog() override;

    void loadValues(const AppSettings &settings, const QString &fontFamily);
    void restoreDefaults();
    AppSettings collectSettings() const;

    // The dialog's profile with the state of the "use a custom profile" check box.
    ColorProfile currentProfile() const;
    void refreshColorRows();
    void labelColorRoles();
    void refreshPreview();
    void fitPreviewToSample();

    // The file commands behind "Exportieren …" and "Importieren …" once a file is chosen;
    // failures are shown in a warning box and leave the dialog's profile as it was.
    bool exportProfileTo(const QString &path);
    bool importProfileFrom(const QString &path);

    Editor *previewEditor() const { return m_preview; }
    // A further tab after the dialog's own, for settings kept by others.
    void addPage(QWidget *page, const QString &title);

private:
    struct ColorRow
    {
        QString role;
        QLabel *label = nullptr;
        QPushButton *colorButton = nullptr;
        QToolButton *resetButton = nullptr;
    };

    QWidget *buildAppearancePage();
    QWidget *buildColorPage();
    QWidget *buildEditingPage();
    QWidget *buildFilesPage();
    QCheckBox *addCheckRow(QFormLayout *form, const QString &text, const char *objectName, bool fullRow,
                           const QString &toolTip = QString());

    void chooseColor(const QString &role);
    void resetColor(const QString &role);
    void applyTemplate();
    void exportProfile();
    void importProfile();

    AppSettings m_settings;
    QString m_defaultFontFamily;
    ColorProfile m_profile;
    QList<ColorRow> m_colorRows;
    Editor *m_preview = nullptr;
    bool m_loading = false;

    // What loading showed, so values the controls cannot represent exactly (a delay of
    // 1234 ms, a family the list does not offer) survive an OK without changes.
    QString m_loadedFontFamily;
    QString m_shownFontFamily;
    int m_loadedSnapshotDelayMs = 0;
    double m_shownSnapshotDelay = 0;
    int m_loadedLiveIntervalMs = 0;
    double m_shownLiveInterval = 0;

    QComboBox *m_languageCombo = nullptr;
    QComboBox *m_themeCombo = nullptr;
    QFontComboBox *m_fontCombo = nullptr;
    QSpinBox *m_fontSizeSpin = nullptr;
    QCheckBox *m_wrapCheck = nullptr;
    QCheckBox *m_whitespaceCheck = nullptr;
    QCheckBox *m_indentGuidesCheck = nullptr;
    QCheckBox *m_caretLineCheck = nullptr;
    QCheckBox *m_lineNumbersCheck = nullptr;

    QCheckBox *m_profileCheck = nullptr;
    QComboBox *m_templateCombo = nullptr;

    QSpinBox *m_tabWidthSpin = nullptr;
    QCheckBox *m_useSpacesCheck = nullptr;
    QCheckBox *m_autoIndentCheck = nullptr;
    QCheckBox *m_autoCompleteCheck = nullptr;
    LanguageIndentsTable *m_languageIndents = nullptr;

    QCheckBox *m_recentEnabledCheck = nullptr;
    QSpinBox *m_recentCountSpin = nullptr;
    QCheckBox *m_autoReloadCheck = nullptr;
    QDoubleSpinBox *m_snapshotDelaySpin = nullptr;
    QComboBox *m_encodingCombo = nullptr;
    QComboBox *m_eolCombo = nullptr;
    QCheckBox *m_keepFormatCheck = nullptr;
    QCheckBox *m_saveAsAsksCheck = nullptr;
    QDoubleSpinBox *m_liveIntervalSpin = nullptr;
    QCheckBox *m_liveAutoScrollCheck = nullptr;
    QSpinBox *m_logViewFromSpin = nullptr;
    QSpinBox *m_liveToLogSpin = nullptr;
};

} // namespace velnora
