#pragma once

#include "text/logscanner.h"

#include <QObject>
#include <QPointer>

namespace velnora {

class Editor;

// Moves an editor's caret to the next or previous line of a level class, starting over at the
// other end. The text is read a slice at a time between turns of the event loop, so a document
// of hundreds of megabytes without such a line never freezes the window.
class LevelNavigator : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Error, Warning };

    explicit LevelNavigator(Editor *editor);

    // Starts a search from the caret's line, calling off one still running.
    void start(Kind kind, bool forward);
    void cancel();
    bool isRunning() const { return m_running; }
    // Of the search started last.
    Kind kind() const { return m_kind; }
    bool forward() const { return m_forward; }

    // The bytes read in one slice; a turn reads slices until its time is up.
    static constexpr qsizetype sliceBytes = 1 << 20;

Q_SIGNALS:
    // line is -1 where the document has no line of the kind; the caret has moved otherwise.
    void finished(int line, bool wrapped);

private:
    void step();
    bool searchSlice();
    void finish(qsizetype position);

    QPointer<Editor> m_editor;
    Kind m_kind = Kind::Error;
    LogScanner::Level m_lowest = LogScanner::Level::Error;
    LogScanner::Level m_highest = LogScanner::Level::Fatal;
    bool m_forward = true;
    bool m_running = false;
    bool m_wrapped = false;
    // The part still to read in this pass, [m_from, m_to), and where the second pass stops.
    qsizetype m_from = 0;
    qsizetype m_to = 0;
    qsizetype m_origin = 0;
    quint64 m_generation = 0;
};

} // namespace velnora
