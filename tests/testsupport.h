#pragma once

// Small helpers shared by the window tests: answering modal boxes and waiting for them.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace testsupport {

// Types text like a keyboard would, one key event per character, also for characters
// outside Latin-1 (which QTest::keyClicks cannot send).
inline void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QCoreApplication::sendEvent(widget, &release);
        i += length - 1;
    }
}

// Shows the window and waits until it has the focus, as the external-change check needs;
// false when it never got it.
[[nodiscard]] inline bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Runs handler on the next modal widget that opens (polling every 20 ms, for at most
// timeoutMs while none is open), passing over the progress dialogs of long work. Use it before
// the call that will block in exec(). The watcher ends by itself once it has run or its time
// is over; a test that expects no modal at all deletes the returned timer after the call, so
// that the watcher cannot answer a box of a later test.
inline QPointer<QTimer> onNextModal(std::function<void(QWidget *)> handler, int timeoutMs = 5000)
{
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, handler, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QProgressDialog *>(modal)) {
            if (clock->elapsed() > timeoutMs) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        handler(modal);
    });
    timer->start();
    return timer;
}

// Answers the next message box by typing the given key (a mnemonic letter for a
// PromptBox) and remembers its text.
inline void answerNextBox(QString *text, QChar key)
{
    onNextModal([text, key](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (text)
                *text = box->text();
            QTest::keyClick(box, key.toLatin1());
        }
    });
}

// Closes the next message box with its default (or escape) button and remembers its text.
inline void acceptNextBox(QString *text = nullptr, QString *title = nullptr)
{
    onNextModal([text, title](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (text)
                *text = box->text();
            if (title)
                *title = box->windowTitle();
            if (QAbstractButton *button = box->defaultButton())
                button->click();
            else if (QAbstractButton *escape = box->escapeButton())
                escape->click();
            else if (!box->buttons().isEmpty())
                box->buttons().constFirst()->click();
            else
                box->reject();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        }
    });
}

// Answers every message box that opens while it lives, in order: the n-th box gets the n-th
// key (a mnemonic letter, as a user would type it), an empty key or a box beyond the list
// its default button (else its escape button). Keeps every box's text.
class BoxAnswers : public QObject
{
public:
    explicit BoxAnswers(const QStringList &keys = {})
        : m_keys(keys)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_answered)
                return;
            m_answered = box;
            const QString key = m_texts.size() < m_keys.size() ? m_keys.at(m_texts.size()) : QString();
            m_texts.append(box->text());
            if (!key.isEmpty())
                QTest::keyClick(box, key.at(0).toLatin1());
            else if (QAbstractButton *button =
                         box->defaultButton() ? box->defaultButton() : box->escapeButton())
                button->click();
            else
                box->reject();
        });
        m_timer.start(20);
    }
    const QStringList &texts() const { return m_texts; }

private:
    QStringList m_keys;
    QStringList m_texts;
    QPointer<QMessageBox> m_answered;
    QTimer m_timer;
};

} // namespace testsupport
