#pragma once

#include "editor/syntaxcoloring.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QMenu;
class QPoint;
class QsciLexer;

namespace velnora {

class Editor;
class SpellChecker;
class SpellDictionaries;

// Underlines the misspelt words of an editor's prose: all of plain text and Markdown, the
// comments and strings of source code (by the lexer's styles), never a log and never code.
// Only the lines on screen and a margin around them are checked, in slices of a few
// milliseconds once the editor is idle, so a keystroke never waits for the dictionary.
class SpellMarker : public QObject
{
    Q_OBJECT

public:
    // The indicator of the underline, apart from the search's and the highlight rules'.
    static constexpr int indicator = misspellingIndicator;
    // Lines checked above and below the screen, so a short scroll shows its marks at once.
    static constexpr int marginLines = 20;

    SpellMarker(Editor *editor, std::shared_ptr<SpellDictionaries> dictionaries);
    // The editor's marker; none when spelling was never set up for it.
    static SpellMarker *of(const Editor *editor);

    // The dictionary's language tag ("de_DE"), empty for no checking. chosen: the user picked
    // it for this tab, rather than it following the interface language.
    void setLanguage(const QString &tag, bool chosen);
    QString language() const { return m_language; }
    bool languageChosen() const { return m_languageChosen; }
    // Whether the dictionary of the language could be loaded (it is, on this first question).
    bool isActive() const;

    // The misspelt word at a position of the component, as [start, end); false for none.
    bool misspeltWordAt(long position, long *start, long *end) const;
    // Puts the suggestions, "add to dictionary" and "ignore" for the misspelt word under the
    // point (in the editor's coordinates) at the top of the menu; nothing when there is none.
    void addMenuEntries(QMenu *menu, const QPoint &point);
    // Replaces [start, end) by the word as one undo step.
    void replaceWord(long start, long end, const QString &word);
    // Both act for every tab with this dictionary; this editor's marks are renewed at once.
    bool addToDictionary(const QString &word, QString *errorText = nullptr);
    void ignoreWord(const QString &word);

    // Checks the lines on screen again on the next idle turn.
    void schedule();
    // True once the lines on screen are checked and nothing is waiting.
    bool isIdle() const { return !m_pending; }

Q_SIGNALS:
    // The lines on screen are checked (for tests and measurements).
    void passFinished();
    // A word could not be kept in the personal dictionary (it counts as correct until the end).
    void personalDictionaryFailed(const QString &errorText);

private:
    void runSlice();
    void markLine(long line);
    void updateStyleTable();
    bool isProseAt(long position) const;
    QString wordText(long start, long end) const;

    QPointer<Editor> m_editor;
    std::shared_ptr<SpellDictionaries> m_dictionaries;
    mutable std::shared_ptr<SpellChecker> m_checker;
    mutable bool m_checkerLoaded = false;
    QString m_language;
    bool m_languageChosen = false;
    int m_checkedGeneration = -1;

    // The pass over the lines on screen: the next line to check and the last one.
    QTimer m_idle;
    bool m_pending = false;
    long m_nextLine = 0;
    long m_lastLine = -1;
    long m_firstChecked = -1;
    long m_lastChecked = -1;
    // The caret's position after the last typed character: the word being typed is not
    // marked until the caret leaves it.
    long m_typingAt = -1;

    // Which of the lexer's styles hold prose, for the lexer they were read from.
    const QsciLexer *m_styledBy = nullptr;
    QString m_styledLanguage;
    std::vector<bool> m_proseStyles;
    bool m_allProse = true;
};

} // namespace velnora
