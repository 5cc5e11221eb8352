#pragma once

#include "editor/editor.h"

#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace velnora {

// The progress dialog of one load or save of a large file: window-modal over the main window,
// shown with the editor's first report (a file refused before any work shows none), updated
// from its reports with the event loop kept running, and closed when the object goes. A small
// file gets no dialog and its work runs in one piece.
class FileProgress
{
public:
    FileProgress(QWidget *window, const QString &labelText, qint64 bytes);
    ~FileProgress();
    FileProgress(const FileProgress &) = delete;
    FileProgress &operator=(const FileProgress &) = delete;

    // False for a small file, whose callback is empty.
    bool isActive() const { return m_active; }
    Editor::Progress callback();
    // The user asked to stop at a point where the work could stop, so it did.
    bool stopped() const { return m_stopped; }

    // Files of this many bytes or more get a dialog; tests lower it.
    static qint64 threshold();
    static void setThreshold(qint64 bytes);

private:
    bool report(qint64 done, qint64 total, bool stoppable);
    void createDialog();

    QWidget *m_window = nullptr;
    QString m_labelText;
    bool m_active = false;
    QPointer<QProgressDialog> m_dialog;
    bool m_stopRequested = false;
    bool m_stopped = false;
    bool m_stoppable = true;
};

} // namespace velnora
