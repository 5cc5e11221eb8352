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
#include <QWidget>

#include <cstdio>

using namespace velnora;

int main(int argc, char *argv[])
{
    // Help and version need no window, so they also work where no display is.
    {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        const CommandLine early = parseCommandLine(arguments);
        if (early.help || early.version) {
            QCoreApplication core(argc, argv);
            core.setApplicationName(QStringLiteral("Velnora"));
            const QString text = early.help ? usageText(resolveDataDir()) : versionText();
            std::fputs(text.toLocal8Bit().constData(), stdout);
            return 0;
        }
    }

    QApplication application(argc, argv);
    setApplicationIdentity(application);

    const QString dataDir = resolveDataDir();
    PrivateFiles::makeFolder(dataDir);

    const CommandLine commandLine = parseCommandLine(commandLineArguments(argc, argv));

    // Once the instance socket answers, a test or a session manager may ask the program to
    // end; the request waits for the window instead of killing the start half-way.
    Platform::holdTerminationRequests();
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
    window.setRestartCommand(QCoreApplication::applicationFilePath(),
                             commandLine.newInstance ? QStringList{QStringLiteral("--new-instance")}
                                                     : QStringList{});
    QObject::connect(&instance, &SingleInstance::openRequested, &window, &MainWindow::openHandedOver);
    bool terminationRequested = false;
    Platform::handleTerminationRequests(&window, [&window, &terminationRequested] {
        terminationRequested = true;
        // A box still open (a file of the command line that could not be opened) runs its
        // own event loop: it goes first, or it would outlive the window it belongs to.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget != &window && widget->isModal() && widget->isVisible())
                widget->close();
        }
        window.close();
        QCoreApplication::quit();
    });
    window.show();
    // Shown once the window is, so that the message takes the status bar's place in full.
    if (!tightened)
        window.statusBar()->showMessage(
            QCoreApplication::translate(
                "velnora::MainWindow",
                "Der Datenordner ist für andere Benutzer lesbar und ließ sich nicht schützen: %1")
                .arg(tightenError),
            15000);
    window.openPaths(commandLine.paths);
    // A request that came while the start's boxes were open has closed the window already,
    // before there was an event loop for quit() to end.
    if (terminationRequested)
        return 0;
    return application.exec();
}
