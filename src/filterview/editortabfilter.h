#pragma once

#include "filterview/tabfilter.h"

#include <QPointer>
#include <QTimer>

namespace velnora {

class Editor;

// The filter of an editor tab. The lines are read from the component a slice at a time
// between turns of the event loop; an edit shifts the passing lines below it at once and
// leaves the lines it touched to be filtered again when the window is idle, so typing never
// waits for the filter. Passing lines carry a marker in the bookmarks' margin.
class EditorTabFilter : public TabFilter
{
    Q_OBJECT

public:
    // A child of editor, going with it.
    explicit EditorTabFilter(Editor *editor);

    qint64 totalLines() const override;
    bool isRunning() const override { return m_dirtyFrom >= 0; }
    void goTo(const FilteredLine &line) override;

    // The bytes one slice reads; a turn reads slices until its time is up.
    static constexpr qsizetype sliceBytes = 1 << 20;

private:
    void refilter() override;
    void onModified(int position, int modificationType, int length);
    // Takes in the lines an insertion announced before it happened added.
    void settleInsertion();
    // Lines [first, last] are to be filtered again.
    void markDirty(qint64 first, qint64 last);
    // Line numbers after an edit at line that added (or, negative, removed) lines.
    qint64 mapLine(qint64 line, qint64 editLine, qint64 added) const;
    void linesMoved(qint64 editLine, qint64 added);
    // The document's own line of a component position, and where a line starts and ends (its
    // break included) in the component.
    qint64 lineAt(long position) const;
    long lineStart(qint64 line) const;
    long lineEnd(qint64 line) const;
    void work();
    void filterSlice();
    QString rowText(const FilteredLine &line) const;

    QPointer<Editor> m_editor;
    QTimer m_idle;
    // The lines still to filter again, or -1.
    qint64 m_dirtyFrom = -1;
    qint64 m_dirtyTo = -1;
    // An insertion announced but not yet counted: its line and the line count before it.
    qint64 m_insertLine = -1;
    qint64 m_linesBeforeInsert = 0;
};

} // namespace velnora
