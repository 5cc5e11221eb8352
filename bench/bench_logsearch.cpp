// The log view's worker search on its own: every hit of a word over a log (find all, as the
// search panel runs it), in UTF-8 and, decoded a buffer at a time, in UTF-16LE. Prints the
// time and GB/s of the best of three runs.
//
//   taskset -c 0,1 build/bench/bench_logsearch LOG WORD [UTF-16 LOG]
#include "logfile/filereader.h"
#include "logfile/logsearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <cstdio>
#include <memory>

using namespace velnora;

namespace {

void timeSearch(const QString &path, const QByteArray &word)
{
    auto reader = std::make_shared<FileReader>();
    QString error;
    if (!reader->open(path, &error)) {
        std::printf("%s: %s\n", qPrintable(path), qPrintable(error));
        return;
    }
    const LogEncoding encoding = LogEncoding::detect(reader->read(0, LogEncoding::headBytes));
    const SearchPattern pattern(word, {});
    double best = 1e300;
    qint64 hits = 0;
    for (int round = 0; round < 3; ++round) {
        LogSearch search;
        QSignalSpy finished(&search, &LogSearch::allFinished);
        QElapsedTimer timer;
        timer.start();
        search.startAll(reader, encoding, reader->size(), pattern, 20000);
        if (finished.isEmpty() && !finished.wait(600000))
            return;
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        hits = finished.first().at(1).toLongLong();
    }
    std::printf("%-10s %7.2f GB  %lld hits of \"%s\"  %6.2f s  %5.2f GB/s\n", qPrintable(encoding.name),
                reader->size() / 1e9, static_cast<long long>(hits), word.constData(), best,
                reader->size() / 1e9 / best);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::printf("usage: bench_logsearch LOG WORD [UTF-16 LOG]\n");
        return 1;
    }
    timeSearch(QString::fromLocal8Bit(argv[1]), argv[2]);
    if (argc > 3)
        timeSearch(QString::fromLocal8Bit(argv[3]), argv[2]);
    return 0;
}
