// Placeholder until colour profiles land.
#include "languages/colorprofile.h"

namespace velnora {

// The list is created on the first call and shared by later ones, so the returned reference stays
// valid.
const QStringList &ColorProfile::roleKeys()
{
    static const QStringList keys;
    return keys;
}
QString ColorProfile::normalizeColor(const QString &)
{
    return {};
}
ColorProfile ColorProfile::darkTemplate()
{
    return {};
}
ColorProfile ColorProfile::lightTemplate()
{
    return {};
}
// A role without a colour yields an empty string, and asking for it adds no entry.
QString ColorProfile::color(const QString &role) const
{
    return colors.value(role);
}
void ColorProfile::setColor(const QString &, const QString &) {}
void ColorProfile::loadFrom(QSettings &) {}
void ColorProfile::saveTo(QSettings &) const {}
bool ColorProfile::importFile(const QString &)
{
    return false;
}
bool ColorProfile::exportFile(const QString &) const
{
    return false;
}

} // namespace velnora
