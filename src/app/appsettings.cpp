// Placeholder until the settings model lands: defaults only.
#include "app/appsettings.h"

#include <QSettings>

namespace velnora {

void AppSettings::load(QSettings &)
{
    *this = AppSettings();
}

void AppSettings::save(QSettings &) const {}

void AppSettings::normalize() {}

QString resolveUiLanguage(const QString &setting, const QLocale &systemLocale)
{
    if (setting == QLatin1String("de") || setting == QLatin1String("en"))
        return setting;
    return systemLocale.language() == QLocale::German ? QStringLiteral("de") : QStringLiteral("en");
}

} // namespace velnora
