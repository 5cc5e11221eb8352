// "Alle suchen" in a folder, timed beside grep on the same tree in the same run.
//
//   bench_search [word ...]
//
// The tree is a copy of /usr/include (with Debian's Boost headers when they are installed),
// copied again under further names until it holds more than 20,000 files. For every word
// the search runs with and without "Groß-/Kleinschreibung" and is compared with
// "grep -rc" and "grep -rci"; the hit counts must equal grep's count of occurrences
// ("grep -o", not lines). The search lists at most 20,000 hits, so the words should have
// fewer.

#include "search/searchpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

using namespace velnora;

namespace {

struct Tree
{
    int files = 0;
    qint64 bytes = 0;
};

Tree measure(const QString &root)
{
    Tree tree;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++tree.files;
        tree.bytes += it.fileInfo().size();
    }
    return tree;
}

bool copyTree(const QString &from, const QString &to)
{
    // Links are followed so that grep, which does not follow them below its argument,
    // sees the same files as the search.
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-rL"), from, to}) == 0;
}

struct GrepResult
{
    double seconds = 0;
    qint64 occurrences = 0;
};

QByteArray run(const QString &program, const QStringList &arguments, double *seconds)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const QByteArray output = process.readAllStandardOutput();
    if (seconds)
        *seconds = clock.nsecsElapsed() / 1e9;
    return output;
}

GrepResult grep(const QString &root, const QString &word, bool matchCase)
{
    GrepResult result;
    QStringList lines{QStringLiteral("-rc")};
    if (!matchCase)
        lines.append(QStringLiteral("-i"));
    run(QStringLiteral("grep"), lines + QStringList{QStringLiteral("-F"), word, root}, &result.seconds);
    QStringList only{QStringLiteral("-roF")};
    if (!matchCase)
        only.append(QStringLiteral("-i"));
    const QByteArray output = run(QStringLiteral("grep"), only + QStringList{word, root}, nullptr);
    result.occurrences = output.count('\n');
    return result;
}

struct SearchRun
{
    double seconds = 0;
    qsizetype hits = 0;
    QString summary;
};

SearchRun search(SearchPanel &panel, const QString &word, bool matchCase)
{
    panel.findChild<QLineEdit *>(QStringLiteral("searchField"))->setText(word);
    panel.findChild<QCheckBox *>(QStringLiteral("matchCaseBox"))->setChecked(matchCase);
    SearchRun run;
    QElapsedTimer clock;
    clock.start();
    panel.findAll();
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.hits = panel.results().size();
    run.summary = panel.findChild<QLabel *>(QStringLiteral("summaryLabel"))->text();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    QStringList words = app.arguments().mid(1);
    if (words.isEmpty())
        words = {QStringLiteral("sigaction"), QStringLiteral("mutex"), QStringLiteral("Velnora")};

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    const QString root = scratch.filePath(QStringLiteral("tree"));
    QDir().mkpath(root);
    if (!copyTree(QStringLiteral("/usr/include"), root + QStringLiteral("/include")))
        return 1;
    for (int copy = 2; measure(root).files <= 20000; ++copy) {
        if (!copyTree(QStringLiteral("/usr/include"), root + QStringLiteral("/include-%1").arg(copy)))
            return 1;
    }
    const Tree tree = measure(root);
    std::printf("tree: %d files, %.1f MB (copy of /usr/include%s)\n", tree.files, tree.bytes / 1e6,
                QFileInfo::exists(QStringLiteral("/usr/include/boost")) ? " with Boost" : ", copied again");

    SearchPanel panel;
    panel.findChild<QComboBox *>(QStringLiteral("scopeBox"))->setCurrentIndex(SearchPanel::Folder);
    panel.findChild<QLineEdit *>(QStringLiteral("folderField"))->setText(QDir::toNativeSeparators(root));

    // Both read every file once before anything is timed, so the page cache is warm.
    grep(root, words.constFirst(), true);
    search(panel, words.constFirst(), true);

    std::printf("%-12s %-6s %10s %10s %8s %10s %10s  %s\n", "word", "case", "grep -rc s", "search s", "ratio",
                "grep -o", "hits", "counts");
    bool allAgree = true;
    for (const QString &word : std::as_const(words)) {
        for (bool matchCase : {true, false}) {
            const GrepResult reference = grep(root, word, matchCase);
            const SearchRun run = search(panel, word, matchCase);
            const bool capped = run.hits >= SearchPanel::maxHits;
            const bool agree = !capped && run.hits == reference.occurrences;
            allAgree &= agree || capped;
            std::printf("%-12s %-6s %10.3f %10.3f %7.2fx %10lld %10lld  %s\n", qPrintable(word),
                        matchCase ? "match" : "ignore", reference.seconds, run.seconds,
                        run.seconds / reference.seconds, static_cast<long long>(reference.occurrences),
                        static_cast<long long>(run.hits),
                        capped ? "capped at 20000" : (agree ? "equal" : "DIFFERENT"));
        }
    }
    return allAgree ? 0 : 2;
}
