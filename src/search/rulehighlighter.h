#pragma once

#include "search/searchengine.h"
#include "text/highlightrules.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

namespace velnora {

class Editor;

// Marks the hits of the user's highlight rules in the part of an editor that is shown, with
// two indicators drawn over the language's colours: one gives the text its colour, one
// paints the box behind it. Later rules win where hits overlap.
class RuleHighlighter : public QObject
{
    Q_OBJECT

public:
    // The two indicators, above the ones the search and the lexers use.
    static constexpr int foregroundIndicator = 20;
    static constexpr int backgroundIndicator = 21;

    // The editor's highlighter, made on first use; none is made for an empty list.
    static void apply(Editor *editor, const QList<HighlightRule> &rules);

    explicit RuleHighlighter(Editor *editor);

    void setRules(const QList<HighlightRule> &rules);
    // Marks the lines on screen anew; called whenever the editor updates its view.
    void refresh();

    // The colour a rule's value names for the editor's palette and profile: a role or "#rrggbb",
    // invalid for none.
    static QColor resolve(const Editor *editor, const QString &value);

private:
    struct Compiled
    {
        SearchPattern pattern;
        QColor foreground;
        QColor background;
    };

    QPointer<Editor> m_editor;
    QList<HighlightRule> m_rules;
    QList<Compiled> m_compiled;
    bool m_dirty = true;
    long m_markedFrom = -1;
    long m_markedTo = -1;
};

} // namespace velnora
