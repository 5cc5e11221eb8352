#include "app/startup.h"

#include <QApplication>
#include <QCoreApplication>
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
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void installTranslators(QApplication &application, const QString &language)
{
    auto *translator = new QTranslator(&application);
    if (language == QLatin1String("en")) {
        if (translator->load(QStringLiteral(":/i18n/velnora_en.qm")))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
        return;
    }
    // The program's own texts are German already; only Qt's dialogs and buttons need it.
    const QStringList directories = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                     QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/translations")};
    for (const QString &directory : directories) {
        if (translator->load(QLocale(QLocale::German), QStringLiteral("qt"), QStringLiteral("_"),
                             directory)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--new-instance"))
            result.newInstance = true;
        else if (!argument.isEmpty()) // an empty argument names no file and has no absolute form
            result.paths.append(QFileInfo(argument).absoluteFilePath());
    }
    return result;
}

void setApplicationIdentity(QApplication &application)
{
    application.setApplicationName(QStringLiteral("Velnora"));
    application.setApplicationVersion(QStringLiteral(VELNORA_VERSION));
    application.setDesktopFileName(QStringLiteral("velnora"));
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app/velnora-%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);
}

} // namespace velnora
