/*
 * Supplies the steps of a program start: naming the application, finding the data directory,
 * choosing locale and translations, and turning the command line into options and paths. The
 * functions keep no state of their own; what they share is the state of the Qt application object.
 * Order matters for that reason: the identity has to be set before the data directory is looked
 * up, and the translators go in before the first widget.
 */
#include "app/startup.h"

#include "platform/filenames.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTranslator>

namespace velnora {

QString resolveDataDir()
{
    // Taken exactly as given: the user may point it at a relative or not yet existing folder.
    const QString fromEnvironment = qEnvironmentVariable("VELNORA_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString programDir = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(programDir + QStringLiteral("/portable.txt")))
        return programDir + QStringLiteral("/data");
    // This location contains the application name, so setApplicationIdentity must have run;
    // otherwise the path is built from another name. The two earlier cases do not depend on it.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Any language other than "en" counts as German. A system locale of the wanted language is kept
// whole, with its regional number and date formats: on an Austrian system "de" gives de_AT, while
// "en" gives en_US.
QLocale interfaceLocale(const QString &language, const QLocale &system)
{
    const QLocale::Language wanted = language == QLatin1String("en") ? QLocale::English : QLocale::German;
    if (system.language() == wanted)
        return system;
    return wanted == QLocale::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                      : QLocale(QLocale::German, QLocale::Germany);
}

void installTranslators(QApplication &application, const QString &language)
{
    // Before any widget exists: spin boxes, file dialogs and QLocale() take the default.
    QLocale::setDefault(interfaceLocale(language, QLocale::system()));
    auto *translator = new QTranslator(&application);
    if (language == QLatin1String("en")) {
        // If the catalogue does not load, the texts stay in the German of the source. A translator
        // that is not installed is deleted at once instead of lingering as a child of the
        // application.
        if (translator->load(QStringLiteral(":/i18n/velnora_en.qm")))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
        // Qt's own texts are English in its source, so they need no catalogue here.
        return;
    }
    // The program's own texts are German already, except for the singular and plural forms
    // of counted texts ("1 Tab", "2 Tabs"), which only a catalogue can choose.
    auto *numerus = new QTranslator(&application);
    if (numerus->load(QStringLiteral(":/i18n/velnora_de.qm")))
        QCoreApplication::installTranslator(numerus);
    else
        delete numerus;
    // Qt's dialogs and buttons come with Qt's own German catalogue.
    const QStringList directories = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                     QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/translations")};
    for (const QString &directory : directories) {
        // Looks for names such as qt_de.qm. The first folder that has one wins, so the catalogue
        // of the Qt installation goes before a copy beside the program.
        if (translator->load(QLocale(QLocale::German), QStringLiteral("qt"), QStringLiteral("_"),
                             directory)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

QStringList commandLineArguments(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // argv on Windows is in the local code page and can lose characters of a file name; Qt takes
    // the arguments from the wide command line. This needs an existing application object, and
    // mid(1) drops the program name.
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    return QCoreApplication::arguments().mid(1);
#else
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(decodeFileName(QByteArray(argv[i])));
    return arguments;
#endif
}

// Unknown options are not rejected but taken as file names. Only the first "--" is swallowed:
// "--help -- --help --" sets help and gives two paths, made from "--help" and "--".
CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    bool options = true;
    for (const QString &argument : arguments) {
        if (options && argument == QLatin1String("--"))
            options = false;
        else if (options && argument == QLatin1String("--new-instance"))
            result.newInstance = true;
        else if (options && argument == QLatin1String("--help"))
            result.help = true;
        else if (options && argument == QLatin1String("--version"))
            result.version = true;
        else if (!argument.isEmpty()) // an empty argument names no file and has no absolute form
            result.paths.append(absoluteFileName(argument));
    }
    return result;
}

// The options and the search order for the data directory are written out by hand here, so a
// change to parseCommandLine or resolveDataDir has to be repeated in this text.
QString usageText(const QString &dataDir)
{
    return QStringLiteral(
               "Usage: velnora [--new-instance] [--] [FILE...]\n"
               "\n"
               "Opens each FILE in a tab, after the tabs of the last session. While a window runs,\n"
               "a second start hands its files to that window and exits.\n"
               "\n"
               "Options:\n"
               "  --new-instance  open an independent window instead of handing the files over\n"
               "  --help          print this help and exit\n"
               "  --version       print the version and exit\n"
               "  --              end of the options: every later argument is a FILE, even one\n"
               "                  that starts with a dash\n"
               "\n"
               "Environment:\n"
               "  VELNORA_DATA_DIR  the data directory, when set and not empty\n"
               "\n"
               "Data directory (settings.ini, the session and instance.lock):\n"
               "  $VELNORA_DATA_DIR; otherwise data/ beside the program when portable.txt lies\n"
               "  beside it; otherwise the per-user application data folder.\n"
               "  This start uses: %1\n")
        .arg(QDir::toNativeSeparators(dataDir));
}

QString versionText()
{
    // VELNORA_VERSION must expand to a string literal, as the compiler joins it to its neighbours.
    return QStringLiteral("Velnora " VELNORA_VERSION "\n");
}

void setApplicationIdentity(QApplication &application)
{
    application.setApplicationName(QStringLiteral("Velnora"));
    application.setApplicationVersion(QStringLiteral(VELNORA_VERSION));
    // The base name of the desktop entry, without its ".desktop" suffix; Linux desktops use it to
    // match windows to that entry.
    application.setDesktopFileName(QStringLiteral("velnora"));
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QIcon icon;
    // Each size needs a resource of that name, 16 giving :/app/velnora-16.png, so a new size means
    // a new image too.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app/velnora-%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);
}

} // namespace velnora
