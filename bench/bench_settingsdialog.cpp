// Opening the settings dialog (all four pages, the monospaced font list and the coloured
// preview) and restyling its preview, which runs on every change of theme, font or colour.

#include "app/appsettings.h"
#include "dialogs/settingsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QStandardPaths>
#include <QTest>

using namespace velnora;

class SettingsDialogBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void openDialog()
    {
        const AppSettings settings;
        QBENCHMARK
        {
            SettingsDialog dialog(settings, QStringLiteral("DejaVu Sans Mono"));
        }
    }

    void refreshPreview()
    {
        SettingsDialog dialog(AppSettings(), QStringLiteral("DejaVu Sans Mono"));
        QBENCHMARK
        {
            dialog.refreshPreview();
        }
    }
};

QTEST_MAIN(SettingsDialogBench)
#include "bench_settingsdialog.moc"
