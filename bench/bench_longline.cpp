// How long a document with one very long line takes to open and paint, with and without
// wrapping: the figures behind the editor's long-line limits. The component lays the line out
// when it first paints it unwrapped, or when the text goes in wrapped; either way the
// window waits. Plain timing, printed.
//   bench_longline [megabytes ...]   (default 1 2 4 8 16)

#include "editor/editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace velnora;

namespace {

double openSeconds(const QString &path, QsciScintilla::WrapMode wrap)
{
    Editor editor;
    editor.resize(1000, 700);
    editor.show();
    editor.grab();
    QElapsedTimer clock;
    clock.start();
    // Held on by hand, so that the editor's own choice does not decide the row.
    editor.setWrapMode(wrap);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    editor.setTextSilently(text);
    editor.grab();
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {1, 2, 4, 8, 16};

    QTemporaryDir dir;
    std::printf("open and first paint of one line, seconds\n%8s %12s %12s %12s\n", "MiB", "no wrap",
                "word wrap", "char wrap");
    for (int megabytes : sizes) {
        const QString path = dir.filePath(QStringLiteral("line-%1.txt").arg(megabytes));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Words of a log line, no line break anywhere.
        const QByteArray unit("2024-05-01T12:00:00 INFO request handled in 12 ms; ");
        QByteArray line;
        line.reserve(qsizetype(megabytes) << 20);
        while (line.size() < (qsizetype(megabytes) << 20))
            line += unit;
        line.truncate(qsizetype(megabytes) << 20);
        file.write(line);
        file.close();
        const double none = openSeconds(path, QsciScintilla::WrapNone);
        const double word = openSeconds(path, QsciScintilla::WrapWord);
        const double character = openSeconds(path, QsciScintilla::WrapCharacter);
        std::printf("%8d %12.2f %12.2f %12.2f\n", megabytes, none, word, character);
        std::fflush(stdout);
    }
    return 0;
}
