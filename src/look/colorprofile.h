#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QSettings;

namespace velnora {

// The user's colour overrides for the text area, one optional colour per role.
// Stored colours are always "#" and six lower-case hexadecimal digits; an absent role
// is automatic.
struct ColorProfile
{
    bool enabled = false;
    QMap<QString, QString> colors;

    static const QStringList &roleKeys();
    // The translated label of a role as the settings dialog shows it; empty for an unknown role.
    static QString roleLabel(const QString &role);
    static QString normalizeColor(const QString &text);
    static ColorProfile darkTemplate();
    static ColorProfile lightTemplate();

    // The stored colour of a role, or an empty string when it is automatic.
    QString color(const QString &role) const;
    void setColor(const QString &role, const QString &value);

    void loadFrom(QSettings &settings);
    void saveTo(QSettings &settings) const;
    bool importFile(const QString &path);
    bool exportFile(const QString &path) const;

    bool operator==(const ColorProfile &other) const = default;
};

} // namespace velnora
