#include "mainwindow/fileprogress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace velnora {

namespace {

// At about 64 MiB a load takes a third of a second, enough to look frozen.
qint64 s_threshold = qint64(64) << 20;

constexpr int barMaximum = 1000;

// Escape, the cancel button and the window's close button only ask to stop; the dialog
// stays until the work is over, also when it cannot stop any more.
class StopRequestDialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;

    void reject() override { Q_EMIT canceled(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        Q_EMIT canceled();
    }
};

} // namespace

FileProgress::FileProgress(QWidget *window, const QString &labelText, qint64 bytes)
    : m_window(window)
    , m_labelText(labelText)
    , m_active(bytes >= s_threshold)
{
}

FileProgress::~FileProgress()
{
    delete m_dialog;
}

Editor::Progress FileProgress::callback()
{
    if (!m_active)
        return {};
    return [this](qint64 done, qint64 total, bool stoppable) { return report(done, total, stoppable); };
}

void FileProgress::createDialog()
{
    auto *dialog = new StopRequestDialog(m_window);
    m_dialog = dialog;
    dialog->setObjectName(QStringLiteral("fileProgress"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QStringLiteral("Velnora"));
    dialog->setLabelText(m_labelText);
    dialog->setCancelButtonText(QCoreApplication::translate("velnora::MainWindow", "&Abbrechen"));
    dialog->setRange(0, barMaximum);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    // Its own reaction to a stop request would hide the dialog and reset the bar.
    QObject::disconnect(dialog, &QProgressDialog::canceled, dialog, &QProgressDialog::cancel);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [this] {
        if (m_stoppable)
            m_stopRequested = true;
    });
    dialog->setValue(0);
    dialog->show();
}

bool FileProgress::report(qint64 done, qint64 total, bool stoppable)
{
    if (!m_dialog)
        createDialog();
    if (!stoppable && m_stoppable) {
        // From here on stopping would lose the document: no button offers it.
        m_stoppable = false;
        m_stopRequested = false;
        if (auto *button = m_dialog->findChild<QPushButton *>())
            button->setEnabled(false);
    }
    const int value = total > 0 ? int(qBound(qint64(0), done, total) * barMaximum / total) : barMaximum;
    if (value != m_dialog->value())
        m_dialog->setValue(value);
    QCoreApplication::processEvents();
    if (m_stoppable && m_stopRequested) {
        m_stopped = true;
        return false;
    }
    return true;
}

qint64 FileProgress::threshold()
{
    return s_threshold;
}

void FileProgress::setThreshold(qint64 bytes)
{
    s_threshold = bytes;
}

} // namespace velnora
