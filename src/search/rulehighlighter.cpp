/*
 * Colours the text matched by a list of highlight rules in an editor, by filling two Scintilla
 * indicators over the displayed range. Setting the rules compiles each pattern, settles its
 * colours against the current palette and prepares the indicators, then forces a marking pass.
 * Later passes come from the editor's update signal and return early unless the range moved or the
 * dirty flag is set. A pass clears both indicators over the whole document, then runs the compiled
 * rules in list order, so a later fill overwrites an earlier one.
 */
#include "search/rulehighlighter.h"

#include "editor/editor.h"
#include "editor/syntaxcoloring.h"

namespace velnora {

namespace {

using Sci = QsciScintillaBase;

// SC_INDICFLAG_VALUEFORE: each hit takes the colour of its value, so two indicators serve
// any number of rules.
constexpr long valueForeground = 1;

// Packs a colour with red in the lowest byte, as Scintilla expects: #FF8000 gives 255 | 128 << 8 =
// 0x0080FF.
long bgr(const QColor &color)
{
    return long(color.red()) | (long(color.green()) << 8) | (long(color.blue()) << 16);
}

} // namespace

void RuleHighlighter::apply(Editor *editor, const QList<HighlightRule> &rules)
{
    auto *highlighter = editor->findChild<RuleHighlighter *>(QString(), Qt::FindDirectChildrenOnly);
    if (!highlighter) {
        // Only an editor without a highlighter can skip an empty list; an existing one must still
        // receive it so that its old marks are cleared.
        if (rules.isEmpty())
            return;
        highlighter = new RuleHighlighter(editor);
    }
    highlighter->setRules(rules);
}

RuleHighlighter::RuleHighlighter(Editor *editor)
    : QObject(editor)
    , m_editor(editor)
{
    // Marking changes the view too: only a scroll, a resize or an edit marks anew.
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { refresh(); });
    // An edit can leave the shown range as it was, for instance when one letter replaces another,
    // so comparing positions in refresh() would miss it.
    connect(editor, &QsciScintilla::textChanged, this, [this] { m_dirty = true; });
}

QColor RuleHighlighter::resolve(const Editor *editor, const QString &value)
{
    if (value.startsWith(QLatin1Char('#')))
        return QColor(value);
    if (value.isEmpty())
        return {};
    const ColorProfile &profile = editor->colorProfile();
    // A disabled profile, or one with no colour for this role, falls back to the built-in template
    // that suits the editor's dark or light surface.
    QString chosen = profile.enabled ? profile.color(value) : QString();
    if (chosen.isEmpty()) {
        const ColorProfile theme = editor->textAreaPalette().darkSurface ? ColorProfile::darkTemplate()
                                                                         : ColorProfile::lightTemplate();
        chosen = theme.color(value);
    }
    return chosen.isEmpty() ? QColor() : QColor(chosen);
}

void RuleHighlighter::setRules(const QList<HighlightRule> &rules)
{
    Editor *editor = m_editor;
    if (!editor)
        return;
    m_rules = rules;
    m_compiled.clear();
    const QColor paper = editor->textAreaPalette().bg;
    for (const HighlightRule &rule : rules) {
        Compiled compiled;
        compiled.pattern = SearchPattern(rule.pattern.toUtf8(), {rule.matchCase, rule.wholeWord, rule.regex});
        if (!compiled.pattern.isValid() || compiled.pattern.isEmpty())
            continue;
        compiled.background = resolve(editor, rule.background);
        // Text on a box of its own must read on that box, otherwise on the paper.
        const QColor under = compiled.background.isValid() ? compiled.background : paper;
        QColor foreground = resolve(editor, rule.foreground);
        // A rule that gives only a box still gets a text colour, the palette's own, so that it too
        // goes through the readability step against that box.
        if (!foreground.isValid() && compiled.background.isValid())
            foreground = editor->textAreaPalette().text;
        if (foreground.isValid())
            compiled.foreground = readableColorOn(foreground, under);
        if (compiled.foreground.isValid() || compiled.background.isValid())
            m_compiled.append(compiled);
    }

    editor->SendScintilla(Sci::SCI_INDICSETSTYLE, foregroundIndicator, long(Sci::INDIC_TEXTFORE));
    editor->SendScintilla(Sci::SCI_INDICSETFLAGS, foregroundIndicator, valueForeground);
    editor->SendScintilla(Sci::SCI_INDICSETSTYLE, backgroundIndicator, long(Sci::INDIC_STRAIGHTBOX));
    editor->SendScintilla(Sci::SCI_INDICSETFLAGS, backgroundIndicator, valueForeground);
    editor->SendScintilla(Sci::SCI_INDICSETALPHA, backgroundIndicator, 255L);
    editor->SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, backgroundIndicator, 255L);
    editor->SendScintilla(Sci::SCI_INDICSETUNDER, backgroundIndicator, 1L);
    // New rules usually meet an unchanged range, which refresh() would otherwise skip.
    m_dirty = true;
    refresh();
}

void RuleHighlighter::refresh()
{
    Editor *editor = m_editor;
    if (!editor)
        return;
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    // Only the shown lines are marked: a rule costs nothing for the rest of a large file.
    const long firstVisible = editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long firstLine = editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstVisible);
    // Counts in display lines, which folding and wrapping make differ from document lines. The
    // extra line covers one cut off at the bottom: first 100 with 40 on screen asks for 141.
    const long lastLine = editor->SendScintilla(
        Sci::SCI_DOCLINEFROMVISIBLE, firstVisible + editor->SendScintilla(Sci::SCI_LINESONSCREEN) + 1);
    const long from = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
    long to = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, lastLine);
    if (from < 0 || to < from)
        to = from;
    // Ends the cycle in which filling indicators triggers another view update, which calls this
    // method again.
    if (!m_dirty && from == m_markedFrom && to == m_markedTo)
        return;
    m_dirty = false;
    m_markedFrom = from;
    m_markedTo = to;
    // What was marked before, and is now off screen, goes too, so an edit never leaves stale marks.
    for (const int indicator : {foregroundIndicator, backgroundIndicator}) {
        // Clearing and filling act on whichever indicator is current, so it is selected before
        // each.
        editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
        editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, length);
    }
    if (m_compiled.isEmpty() || to <= from)
        return;

    // This points into Scintilla's own buffer rather than a copy, so nothing in the loop below may
    // change the text.
    const auto *text =
        reinterpret_cast<const char *>(editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, to - from));
    if (!text)
        return;
    const QByteArrayView subject(text, to - from);
    for (const Compiled &rule : std::as_const(m_compiled)) {
        SearchMatcher matcher(rule.pattern);
        SearchMatcher::Result result = matcher.find(subject, 0);
        // A search that proves too costly also ends the loop: this rule's earlier hits stay marked
        // and the next rule still runs.
        while (result == SearchMatcher::Found) {
            // The matcher counts from the start of the slice: with from at 5000, a hit at 12 to 17
            // is filled from 5012 for 5 bytes.
            const long start = from + long(matcher.start());
            const long hitLength = long(matcher.end() - matcher.start());
            // An expression such as x* can match nothing; there is nothing to fill, and findNext()
            // moves on by a character.
            if (hitLength > 0) {
                if (rule.foreground.isValid()) {
                    editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, foregroundIndicator);
                    // The added bit marks the value as a colour and keeps it non-zero for black,
                    // whose colour bits are all 0.
                    editor->SendScintilla(Sci::SCI_SETINDICATORVALUE,
                                          bgr(rule.foreground) | Sci::SC_INDICVALUEBIT);
                    editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, start, hitLength);
                }
                if (rule.background.isValid()) {
                    editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, backgroundIndicator);
                    editor->SendScintilla(Sci::SCI_SETINDICATORVALUE,
                                          bgr(rule.background) | Sci::SC_INDICVALUEBIT);
                    editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, start, hitLength);
                }
            }
            result = matcher.findNext(subject);
        }
    }
}

} // namespace velnora
