#pragma once

#include <QList>
#include <QString>

class QSettings;

namespace velnora {

// A pattern the user wants to stand out in every tab, with its colours. A colour is a role of
// the colour profile ("keyword", "string", …) or "#rrggbb"; empty where the rule leaves it.
struct HighlightRule
{
    QString pattern;
    bool regex = false;
    bool matchCase = false;
    bool wholeWord = false;
    QString foreground;
    QString background;

    bool operator==(const HighlightRule &other) const = default;
};

namespace HighlightRules {

// The rules of settings.ini's [highlightRules]; rows without a pattern or without any colour
// are dropped, and a colour that is neither a role nor "#rrggbb" is read as none.
QList<HighlightRule> load(QSettings &settings);
void save(QSettings &settings, const QList<HighlightRule> &rules);
// A role key of the colour profile or "#rrggbb" in lower case; empty for anything else.
QString normalizeColor(const QString &value);

} // namespace HighlightRules
} // namespace velnora
