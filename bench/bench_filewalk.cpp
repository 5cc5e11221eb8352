// What the folder search's walk pays for finding the names Qt's listing leaves out (those
// that are not UTF-8): the walk as it lists today against Qt's listing alone, on the same
// trees in the same run, best of five.
//   bench_filewalk [FOLDER...]   (default: /usr/include /usr/share/doc /usr/lib/python3)

#include "search/filescan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

using namespace velnora;

namespace {

// The walk with Qt's listing alone, as it was before the raw names were looked for.
QStringList qtListingAlone(const QString &root)
{
    QStringList files;
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        QDir dir(folder);
        dir.setFilter(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
        dir.setSorting(QDir::Unsorted);
        for (const QFileInfo &entry : dir.entryInfoList())
            files.append(entry.absoluteFilePath());
        QStringList folders;
        for (const QFileInfo &info :
             QDir(folder).entryInfoList(QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!info.isSymLink() && info.fileName() != QLatin1String("node_modules"))
                folders.append(info.absoluteFilePath());
        }
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            pending.append(*it);
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList roots = app.arguments().mid(1);
    if (roots.isEmpty())
        roots = {QStringLiteral("/usr/include"), QStringLiteral("/usr/share/doc"),
                 QStringLiteral("/usr/lib/python3")};
    std::printf("%-20s %8s %10s %8s %10s %6s\n", "tree", "files", "Qt alone", "files", "walk", "ratio");
    for (const QString &root : std::as_const(roots)) {
        double best[2] = {1e18, 1e18};
        qsizetype counts[2] = {0, 0};
        for (int round = 0; round < 5; ++round) {
            for (int which = 0; which < 2; ++which) {
                QElapsedTimer clock;
                clock.start();
                counts[which] = which == 0 ? qtListingAlone(root).size()
                                           : FileScan::collectFiles(root, {QStringLiteral("*")}, true).size();
                best[which] = std::min(best[which], clock.nsecsElapsed() / 1e6);
            }
        }
        std::printf("%-20s %8lld %7.1f ms %8lld %7.1f ms %6.2f\n", qPrintable(root), qint64(counts[0]),
                    best[0], qint64(counts[1]), best[1], best[1] / best[0]);
    }
    return 0;
}
