#pragma once

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace progressfixture {

// Runs action on the progress dialog of the panel's running operation, as soon as the
// operation lets events through.
inline void onProgress(QWidget *panel, std::function<void(QProgressDialog *)> action)
{
    auto *timer = new QTimer(panel);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, panel, [panel, timer, action] {
        if (auto *dialog = panel->findChild<QProgressDialog *>()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

} // namespace progressfixture
