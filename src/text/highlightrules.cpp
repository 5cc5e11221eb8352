/*
 * Reads and writes the list of highlight rules as a QSettings array, one row per rule. Checking
 * happens on reading: load passes both colours through normalizeColor and drops unusable rows,
 * while save writes the rules as they are given. A rule without a pattern or colour can therefore
 * be saved but does not come back.
 */
#include "text/highlightrules.h"

#include "look/colorprofile.h"

#include <QRegularExpression>
#include <QSettings>

namespace velnora::HighlightRules {

namespace {

const QString group = QStringLiteral("highlightRules");

} // namespace

QString normalizeColor(const QString &value)
{
    const QString text = value.trimmed();
    // Compiled once, on the first call. "#FFAA00" becomes "#ffaa00", while the short form "#fff"
    // fits neither test and gives an empty string. Role keys are compared with case.
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    if (hex.match(text).hasMatch())
        return text.toLower();
    return ColorProfile::roleKeys().contains(text) ? text : QString();
}

QList<HighlightRule> load(QSettings &settings)
{
    QList<HighlightRule> rules;
    const int count = settings.beginReadArray(group);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        HighlightRule rule;
        rule.pattern = settings.value(QStringLiteral("pattern")).toString();
        rule.regex = settings.value(QStringLiteral("regex"), false).toBool();
        rule.matchCase = settings.value(QStringLiteral("matchCase"), false).toBool();
        rule.wholeWord = settings.value(QStringLiteral("wholeWord"), false).toBool();
        rule.foreground = normalizeColor(settings.value(QStringLiteral("foreground")).toString());
        rule.background = normalizeColor(settings.value(QStringLiteral("background")).toString());
        // Tested after normalizing, so a row whose only colour is unreadable is dropped too.
        if (!rule.pattern.isEmpty() && (!rule.foreground.isEmpty() || !rule.background.isEmpty()))
            rules.append(rule);
    }
    // Closes the array's group; without it, later keys would be looked up inside the array.
    settings.endArray();
    return rules;
}

void save(QSettings &settings, const QList<HighlightRule> &rules)
{
    // Clears the old rows first: when 5 rules shrink to 3, rows 4 and 5 would otherwise stay in
    // the settings.
    settings.remove(group);
    settings.beginWriteArray(group, int(rules.size()));
    for (int i = 0; i < rules.size(); ++i) {
        const HighlightRule &rule = rules.at(i);
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("pattern"), rule.pattern);
        settings.setValue(QStringLiteral("regex"), rule.regex);
        settings.setValue(QStringLiteral("matchCase"), rule.matchCase);
        settings.setValue(QStringLiteral("wholeWord"), rule.wholeWord);
        settings.setValue(QStringLiteral("foreground"), rule.foreground);
        settings.setValue(QStringLiteral("background"), rule.background);
    }
    settings.endArray();
}

} // namespace velnora::HighlightRules
