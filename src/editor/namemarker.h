#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

namespace velnora {

class Editor;

// Colours what the lexers leave plain: the names of called and defined functions in C-like
// code (an identifier followed by "("), and the text of a Markdown heading after its "#".
// It marks only the lines on screen and a margin around them, with a text-colour indicator
// drawn over the lexer's styles, so the lexers stay as they are and typing never waits.
class NameMarker : public QObject
{
    Q_OBJECT

public:
    // Below the highlight rules' indicators, so a user's rule wins over a name's colour.
    static constexpr int indicator = 19;

    explicit NameMarker(Editor *editor);

    // Marks the lines around the view anew where the view left the marked part, the text
    // changed or the colours did; called whenever the editor updates its view.
    void refresh();

private:
    enum class Kind { None, Functions, Headings };

    Kind kindOfLexer() const;
    void markFunctions(long from, const QByteArray &styled, const QColor &color);
    void markHeadings(long from, const QByteArray &styled);

    QPointer<Editor> m_editor;
    bool m_dirty = true;
    long m_markedFrom = -1;
    long m_markedTo = -1;
    const void *m_markedLexer = nullptr;
    QColor m_markedColor;
    bool m_anyMarked = false;
};

} // namespace velnora
