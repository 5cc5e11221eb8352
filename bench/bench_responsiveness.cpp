// The figures the tests hold only to generous bounds: the worst of 40 keys in a long line
// shown in rows, formatting twenty megabytes of JSON, and one slice of the word index.
// Plain timing, printed; the targets are 50 ms a key, a second for the JSON and the slice's
// own deadline of 2 ms.
//   bench_responsiveness

#include "../tests/longlinekeys.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "text/jsonformat.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace velnora;

namespace {

using longlinekeys::minifiedJson;

void keysInRows(const QTemporaryDir &dir, qsizetype bytes)
{
    const QString path = dir.filePath(QStringLiteral("long-%1.json").arg(bytes));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(minifiedJson(bytes)) < 0)
        return;
    file.close();
    MainWindow window(dir.filePath(QStringLiteral("data-%1").arg(bytes)));
    window.resize(1400, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !window.openFile(path))
        return;
    Editor *editor = window.currentEditor();
    editor->setFocus();
    QApplication::processEvents();
    editor->repaint();
    for (const longlinekeys::Key &key : longlinekeys::keys) {
        const qint64 worst = longlinekeys::worstOf40(editor, key, bytes);
        std::printf("%8lld MiB %-10s worst of 40 keys %5lld ms\n", qlonglong(bytes >> 20), key.name, worst);
        std::fflush(stdout);
    }
}

void formatJson()
{
    const QByteArray record(R"({"id":12345,"name":"abc def","tags":["a","b"],"v":[1.50,2e3,-7]},)");
    const QByteArray json = "[" + record.repeated(20000000 / record.size()) + "{}]";
    QElapsedTimer clock;
    clock.start();
    const JsonFormat::Result result = JsonFormat::format(json);
    std::printf("20 MB of JSON formatted in %lld ms (%s)\n", clock.elapsed(), result.ok ? "ok" : "failed");
}

void indexWords()
{
    QString text;
    for (int line = 0; line < 60000; ++line)
        text += QStringLiteral("alpha beta gamma%1\n").arg(line % 997);
    Editor editor;
    editor.setTextSilently(text);
    qint64 worst = 0;
    int calls = 0;
    for (bool more = true; more; ++calls) {
        QElapsedTimer clock;
        clock.start();
        more = editor.indexMoreWords(QDeadlineTimer(2));
        worst = qMax(worst, clock.elapsed());
    }
    std::printf("word index of 60000 lines: %d slices of 2 ms, the longest %lld ms\n", calls, worst);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    for (qsizetype bytes : {qsizetype(2) << 20, qsizetype(20) << 20})
        keysInRows(dir, bytes);
    formatJson();
    indexWords();
    return 0;
}
