#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

namespace velnora {

// The window-modal progress of a folder operation, run inside the button's handler. It
// keeps events flowing at least every pumpIntervalMs, between files and within a long one,
// so the window repaints and the cancel button answers; until the dialog shows (after
// 400 ms) only non-input events are handled, so nothing can be typed into or closed in
// the window behind the operation's back.
class FolderProgress
{
public:
    static constexpr int pumpIntervalMs = 40;

    FolderProgress(QWidget *parent, const QString &label, const QString &cancelText, int count);
    ~FolderProgress();

    // Moves the bar to value (at most every pumpIntervalMs); false once cancelled.
    bool advance(int value);
    void keepAlive();
    // For an operation that learns its count on the way (the bar is busy until then).
    void setCount(int count);
    bool cancelled() const { return m_dialog.wasCanceled(); }
    void finish();

private:
    void pump();

    QProgressDialog m_dialog;
    QElapsedTimer m_sincePump;
    int m_count = 0;
    bool m_finished = false;
};

} // namespace velnora
