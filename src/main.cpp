#include "app/appsettings.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "mainwindow/mainwindow.h"
#include "platform/foreground.h"
#include "platform/privatefiles.h"
#include "platform/terminationsignal.h"

#include <QApplication>
#include <QSettings>
#include <QStatusBar>

using namespace velnora;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    setApplicationIdentity(application);

    const QString dataDir = resolveDataDir();
    PrivateFiles::makeFolder(dataDir);

    const CommandLine commandLine = parseCommandLine(QCoreApplication::arguments().mid(1));

    // A window started with --new-instance neither hands over nor is found by later starts.
    SingleInstance instance(dataDir);
    if (!commandLine.newInstance) {
        Platform::allowAnyProcessToTakeForeground();
        if (instance.handOver(commandLine.paths) == HandOverResult::HandedOver)
            return 0;
    }

    // The language is fixed for the whole run; this record serves only the translators.
    {
        QSettings settings(dataDir + QLatin1String("/settings.ini"), QSettings::IniFormat);
        AppSettings startupSettings;
        startupSettings.load(settings);
        installTranslators(application, resolveUiLanguage(startupSettings.language, QLocale::system()));
    }

    MainWindow window(dataDir);
    // After the window has taken its locks and its session: everything there is the user's
    // alone, also what an older version or a umask of 000 left readable to others.
    QString tightenError;
    const bool tightened = PrivateFiles::tighten(dataDir, &tightenError);
    QObject::connect(&instance, &SingleInstance::openRequested, &window, [&window](const QStringList &paths) {
        window.openFiles(paths);
        window.bringToFront();
    });
    Platform::handleTerminationRequests(&window, [&window] { window.close(); });
    window.show();
    // Shown once the window is, so that the message takes the status bar's place in full.
    if (!tightened)
        window.statusBar()->showMessage(
            QCoreApplication::translate(
                "velnora::MainWindow",
                "Der Datenordner ist für andere Benutzer lesbar und ließ sich nicht schützen: %1")
                .arg(tightenError),
            15000);
    window.openFiles(commandLine.paths);
    return application.exec();
}
