#include "search/folderprogress.h"

#include <QCoreApplication>

namespace velnora {

FolderProgress::FolderProgress(QWidget *parent, const QString &label, const QString &cancelText, int count)
    : m_dialog(label, cancelText, 0, count, parent)
    , m_count(count)
{
    m_dialog.setWindowModality(Qt::WindowModal);
    // Reaching the maximum would reset the dialog, which forgets a cancel pressed during
    // the last file and hides the dialog while that file is still being worked on.
    m_dialog.setAutoReset(false);
    m_dialog.setAutoClose(false);
    m_dialog.setMinimumDuration(400);
    m_dialog.setValue(0);
    m_sincePump.start();
}

FolderProgress::~FolderProgress()
{
    finish();
}

bool FolderProgress::advance(int value)
{
    if (m_sincePump.elapsed() >= pumpIntervalMs) {
        // Once shown, a modal progress dialog handles events itself when its value changes.
        const bool shown = m_dialog.isVisible();
        // Read before setValue: going from 3 to 4 lets a visible dialog handle events, while
        // staying at 4 needs the explicit pump.
        const bool changes = m_dialog.value() != value;
        m_dialog.setValue(value);
        if (!shown || !changes)
            pump();
        m_sincePump.restart();
    }
    // Checked on each call, even when the interval has not passed.
    return !m_dialog.wasCanceled();
}

void FolderProgress::keepAlive()
{
    if (m_sincePump.elapsed() >= pumpIntervalMs) {
        pump();
        m_sincePump.restart();
    }
}

void FolderProgress::setCount(int count)
{
    m_count = count;
    m_dialog.setMaximum(count);
}

void FolderProgress::finish()
{
    // The destructor calls this again after an explicit finish.
    if (m_finished)
        return;
    m_finished = true;
    m_dialog.setValue(m_count);
    m_dialog.hide();
}

void FolderProgress::pump()
{
    if (m_dialog.isVisible())
        QCoreApplication::processEvents();
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace velnora
