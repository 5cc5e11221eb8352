// Opening large logs through the main window, and starting to an idle window.
//
//   bench_open                 runs every case, each in a fresh process, and prints a table
//   bench_open open <MB> [enc] one case: opens a generated <MB> MB log, UTF-8 or in the
//                              encoding named (ANSI, UTF-16LE) (internal)
//   bench_open save <MB>       one case: opens that log and saves it as UTF-8 and as UTF-16 (internal)
//   bench_open start           one case: constructs and shows an empty window (internal)
//
// Peak memory is the process's VmHWM, so every case runs in its own process.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "processmemory.h"
#include "textfile/textcodec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace velnora;
using namespace velnora::bench;

namespace {

// The longest time the event loop went without turning while it runs: what a user feels as a
// frozen window.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = qMax(m_longest, m_clock.restart());
            ++m_turns;
        });
        m_clock.start();
        m_timer.start();
    }

    qint64 stop()
    {
        m_timer.stop();
        return qMax(m_longest, m_clock.elapsed());
    }
    int turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_turns = 0;
};

// A log of plain lines with some non-ASCII text, written in large blocks, as UTF-8 or in
// another encoding ("ANSI", "UTF-16LE" with a BOM).
QString makeLog(const QString &folder, int megabytes, const QString &encoding = TextCodec::Utf8)
{
    const QString path = folder + QStringLiteral("/bench-%1mb-%2.log").arg(megabytes).arg(encoding);
    QFile file(path);
    if (file.exists() && file.size() >= qint64(megabytes) * 1000000)
        return path;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray block;
    for (int i = 0; block.size() < 1 << 20; ++i) {
        block += "2026-12-22 05:41:";
        block += QByteArray::number(i % 60).rightJustified(2, '0');
        block += " INFO worker-" + QByteArray::number(i % 17) + " request handled in ";
        block += QByteArray::number(i % 997) + " ms";
        if (i % 50 == 0)
            block += " — Größe überprüft ✓";
        block += '\n';
    }
    if (encoding != TextCodec::Utf8)
        block = TextCodec::encode(QString::fromUtf8(block), encoding, false);
    if (encoding == TextCodec::Utf16LE)
        file.write("\xFF\xFE");
    const qint64 target = qint64(megabytes) * 1000000;
    while (file.size() < target)
        file.write(block);
    return path;
}

int openCase(int megabytes, const QString &encoding)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/velnora-bench");
    QDir().mkpath(folder);
    const QString path = makeLog(folder, megabytes, encoding);
    QTemporaryDir dataDir;
    MainWindow window(dataDir.path());
    window.show();
    QCoreApplication::processEvents();
    const qint64 before = statusKiB("VmHWM:");

    QElapsedTimer clock;
    clock.start();
    StallMeter stalls;
    const bool opened = window.openFile(path);
    const qint64 stall = stalls.stop();
    // Until the tab is shown: the pending paint and layout work of the new tab.
    QCoreApplication::processEvents();
    window.currentEditor()->repaint();
    const qint64 elapsed = clock.elapsed();
    std::printf("open %4d MB %-8s: %s in %6lld ms, peak RSS %6lld MiB (window before: %lld MiB)\n", megabytes,
                qPrintable(encoding), opened ? "opened" : "FAILED", static_cast<long long>(elapsed),
                static_cast<long long>(statusKiB("VmHWM:") / 1024), static_cast<long long>(before / 1024));
    std::printf("            events handled %d times, longest stall %lld ms\n", stalls.turns(),
                static_cast<long long>(stall));

    // Typing must not cost anything proportional to the document.
    Editor *editor = window.currentEditor();
    editor->setCursorPosition(editor->lines() / 2, 0);
    QElapsedTimer typing;
    typing.start();
    for (int i = 0; i < 200; ++i) {
        editor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1, "x");
        window.updateStatus();
    }
    std::printf("            200 keystrokes with status refresh: %.3f ms each\n",
                typing.nsecsElapsed() / 200e6);
    return opened ? 0 : 1;
}

// Saving a large document through the window, once in its own UTF-8 and once re-encoded to
// UTF-16, each time to a new file in a temporary folder so the generated log stays as it is.
int saveCase(int megabytes)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/velnora-bench");
    QDir().mkpath(folder);
    const QString path = makeLog(folder, megabytes);
    QTemporaryDir dataDir;
    QTemporaryDir target;
    MainWindow window(dataDir.path());
    window.show();
    if (!window.openFile(path))
        return 1;
    QCoreApplication::processEvents();
    Editor *editor = window.currentEditor();
    // As after typing a character at the start: the component's gap is away from the end.
    editor->setCursorPosition(0, 0);
    editor->insertText(QStringLiteral("x"));
    bool saved = true;
    const struct
    {
        const char *name;
        QString encoding;
        bool bom;
    } formats[] = {{"UTF-8", TextCodec::Utf8, false}, {"UTF-16LE", TextCodec::Utf16LE, true}};
    for (const auto &format : formats) {
        editor->setEncoding(format.encoding, format.bom);
        editor->setFilePath(target.filePath(QStringLiteral("saved-%1.log").arg(QLatin1String(format.name))));
        QElapsedTimer clock;
        clock.start();
        StallMeter stalls;
        saved = window.saveEditor(editor, false) && saved;
        const qint64 stall = stalls.stop();
        const qint64 ms = clock.elapsed();
        std::printf("save %4d MB as %-8s: %s in %6lld ms, peak RSS %6lld MiB, longest stall %lld ms\n",
                    megabytes, format.name, saved ? "saved" : "FAILED", static_cast<long long>(ms),
                    static_cast<long long>(statusKiB("VmHWM:") / 1024), static_cast<long long>(stall));
        if (format.encoding == TextCodec::Utf8) {
            // The disk's own pace for the same bytes, in the same run: copy, sync, rename.
            const QString copy = target.filePath(QStringLiteral("copy.tmp"));
            clock.restart();
            QProcess::execute(QStringLiteral("sh"),
                              {QStringLiteral("-c"),
                               QStringLiteral("cp \"$1\" \"$2\" && sync -d \"$2\" && mv \"$2\" \"$3\""),
                               QStringLiteral("sh"), path, copy,
                               target.filePath(QStringLiteral("copy.log"))});
            const qint64 reference = clock.elapsed();
            std::printf("            cp + sync + mv of the same file: %6lld ms; Velnora / reference = %.2f "
                        "(shared machine: figures are noisy)\n",
                        static_cast<long long>(reference),
                        reference > 0 ? double(ms) / double(reference) : 0.0);
        }
        std::fflush(stdout);
    }
    // Once more over the file just written, as a user saves again: the check of the file on
    // disk comes in here (the change watcher has reported the write by then).
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QElapsedTimer clock;
    clock.start();
    saved = window.saveEditor(editor, false) && saved;
    std::printf("save %4d MB again as UTF-16LE over itself: %s in %6lld ms\n", megabytes,
                saved ? "saved" : "FAILED", static_cast<long long>(clock.elapsed()));
    return saved ? 0 : 1;
}

int startCase()
{
    QElapsedTimer clock;
    clock.start();
    QTemporaryDir dataDir;
    MainWindow window(dataDir.path());
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    std::printf("start to an idle window (in process, after QApplication): %lld ms\n",
                static_cast<long long>(clock.elapsed()));
    return 0;
}

// Wall time of the real binary until its window is mapped on an X server.
void startBinaryUnderX()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::printf("start of the binary: skipped (needs DISPLAY and xdotool; run under xvfb-run)\n");
        return;
    }
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dataDir;
        QProcess editor;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELNORA_DATA_DIR"), dataDir.path());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        editor.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        editor.start(QStringLiteral(VELNORA_BINARY), {QStringLiteral("--new-instance")});
        // xdotool's own --sync polls only twice a second, so ask it every 10 ms instead.
        const QStringList search = {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"), QString::number(editor.processId())};
        auto windowShown = [&search] {
            QProcess xdotool;
            xdotool.setStandardOutputFile(QProcess::nullDevice());
            xdotool.start(QStringLiteral("xdotool"), search);
            return xdotool.waitForFinished() && xdotool.exitCode() == 0;
        };
        while (clock.elapsed() < 10000 && !windowShown())
            QThread::msleep(10);
        std::printf("start of the binary to a mapped window: %lld ms\n",
                    static_cast<long long>(clock.elapsed()));
        editor.terminate();
        editor.waitForFinished(5000);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && qstrcmp(argv[1], "open") == 0) {
        QApplication application(argc, argv);
        QStandardPaths::setTestModeEnabled(true);
        return openCase(argc >= 3 ? std::atoi(argv[2]) : 100,
                        argc >= 4 ? QString::fromLatin1(argv[3]) : TextCodec::Utf8);
    }
    if (argc >= 2 && qstrcmp(argv[1], "save") == 0) {
        QApplication application(argc, argv);
        QStandardPaths::setTestModeEnabled(true);
        return saveCase(argc >= 3 ? std::atoi(argv[2]) : 100);
    }
    if (argc >= 2 && qstrcmp(argv[1], "start") == 0) {
        QApplication application(argc, argv);
        QStandardPaths::setTestModeEnabled(true);
        return startCase();
    }
    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("start")}, QStringList{QStringLiteral("open"), QStringLiteral("100")},
          QStringList{QStringLiteral("open"), QStringLiteral("500")},
          QStringList{QStringLiteral("open"), QStringLiteral("100"), TextCodec::Ansi},
          QStringList{QStringLiteral("open"), QStringLiteral("100"), TextCodec::Utf16LE},
          QStringList{QStringLiteral("save"), QStringLiteral("100")},
          QStringList{QStringLiteral("save"), QStringLiteral("500")}}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(self, arguments);
        process.waitForFinished(-1);
    }
    startBinaryUnderX();
    return 0;
}
