// "Alle suchen" in a folder, timed beside grep and ripgrep on the same tree in the same run.
//
//   VELNORA_BENCH_TREE=/path/to/tree bench_search [word ...]
//
// Without VELNORA_BENCH_TREE the tree is a copy of /usr/include and /usr/share/doc in a
// temporary folder. For every word the search runs with and without
// "Groß-/Kleinschreibung" and is compared with "grep -rcF" and "rg -cF" (all threads);
// the summary's hit count must equal grep's count of occurrences ("grep -roF | wc -l").
// Each figure is the best of three runs on a warm cache.

#include "editor/editor.h"
#include "search/filescan.h"
#include "search/searchpanel.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace velnora;

namespace {

// Totals for the line that heads the report; measure() fills both by going through the tree once.
struct Tree
{
    int files = 0;
    qint64 bytes = 0;
};

// Counts hidden files as well, because grep -r reads them too. Links to folders are not entered,
// since QDirIterator does that only with FollowSymlinks.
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

// True only when cp exits with 0, so a copy that fails in part, for instance at a dangling link,
// counts as failed and main() gives up.
bool copyTree(const QString &from, const QString &to)
{
    // Links are followed so that grep, which does not follow them below its argument,
    // sees the same files as the search.
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-rL"), from, to}) == 0;
}

// Runs a program to its end and returns its standard output. The time put into seconds covers the
// start of the process and the reading of its output; a null pointer skips it. The exit code is
// not passed on: grep exits with 1 when it merely finds nothing.
QByteArray run(const QString &program, const QStringList &arguments, double *seconds)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces whatever locale the caller has. In the C locale grep compares bytes, and -i folds
    // ASCII letters only, so both its speed and its counts would otherwise vary with the
    // environment.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    // The argument -1 lifts the default limit of 30 seconds, which a large tree on a cold cache
    // could exceed. QProcess collects the output while it waits, so the child does not block on a
    // full pipe.
    process.waitForFinished(-1);
    const QByteArray output = process.readAllStandardOutput();
    if (seconds)
        *seconds = clock.nsecsElapsed() / 1e9;
    return output;
}

// The best of three runs of a program.
double best(const QString &program, const QStringList &arguments)
{
    // A start value above any real run, so the first measurement replaces it.
    double fastest = 1e9;
    for (int i = 0; i < 3; ++i) {
        double seconds = 0;
        run(program, arguments, &seconds);
        fastest = std::min(fastest, seconds);
    }
    return fastest;
}

// With -o grep prints each match on a line of its own, so the newlines are the occurrences. A line
// holding the word twice counts 2 here, whereas -c would count it once; that makes this the figure
// to hold the panel's hits against.
qint64 occurrences(const QString &root, const QString &word, bool matchCase)
{
    QStringList arguments{QStringLiteral("-roF")};
    if (!matchCase)
        arguments.append(QStringLiteral("-i"));
    return run(QStringLiteral("grep"), arguments + QStringList{word, root}, nullptr).count('\n');
}

// The outcome of one word in one case setting: the fastest time, and the hits and summary text
// left by the last repetition.
struct SearchRun
{
    double seconds = 1e9;
    qint64 hits = 0;
    QString summary;
};

// Works the panel through its widgets, found by object name, so the names here must match those
// the panel gives them; findChild() returns null for an unknown one. Scope and folder are not
// touched: the caller sets them beforehand.
SearchRun search(SearchPanel &panel, const QString &word, bool matchCase)
{
    panel.findChild<QLineEdit *>(QStringLiteral("searchField"))->setText(word);
    panel.findChild<QCheckBox *>(QStringLiteral("matchCaseBox"))->setChecked(matchCase);
    SearchRun result;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        panel.findAll();
        result.seconds = std::min(result.seconds, clock.nsecsElapsed() / 1e9);
    }
    // Read once after the loop, as the three runs search for the same thing. The first word of the
    // text is the number, so "12 Treffer in ..." gives 12; a first word that is not a number gives
    // 0.
    result.summary = panel.findChild<QLabel *>(QStringLiteral("summaryLabel"))->text();
    // "N Treffer in M Dokument(en)…" counts every hit; the tree lists at most 20000.
    result.hits = result.summary.section(QLatin1Char(' '), 0, 0).toLongLong();
    return result;
}

// Measures only what happens before work() returns; anything it leaves to the event loop is not in
// the figure.
double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e9;
}

// Find all, find next and replace all in open documents.
void documentFigures()
{
    Editor editor;
    SearchPanel panel;
    SearchPanel::Callbacks callbacks;
    // The callback holds a reference to the editor, which is declared before the panel and so
    // outlives it.
    callbacks.currentEditor = [&editor] { return &editor; };
    panel.setCallbacks(std::move(callbacks));
    // The enum value serves as the index in the box, so the entries have to stand in the order of
    // the enum.
    panel.findChild<QComboBox *>(QStringLiteral("scopeBox"))->setCurrentIndex(SearchPanel::CurrentTab);
    auto *searchField = panel.findChild<QLineEdit *>(QStringLiteral("searchField"));
    auto *replaceField = panel.findChild<QLineEdit *>(QStringLiteral("replaceField"));
    auto *summary = panel.findChild<QLabel *>(QStringLiteral("summaryLabel"));

    // 100 MB of 64-byte lines, a hit in every 40th.
    QString line = QStringLiteral("lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do\n");
    QString hitLine = QStringLiteral("lorem ipsum dolor sit amet, needle adipiscing elit, sed do eius\n");
    const QString block = line.repeated(39) + hitLine;
    // A block is 40 lines of 64 bytes, 2560 in all. 100000000 / 2560 gives 39062 whole blocks, so
    // there are 39062 hits in 99998726 bytes, counting the six of "first ".
    editor.setTextSilently(QStringLiteral("first ") + block.repeated(100000000 / block.size()));
    std::printf("document: %.1f MB\n", editor.componentLength() / 1e6);
    for (bool matchCase : {true, false}) {
        panel.findChild<QCheckBox *>(QStringLiteral("matchCaseBox"))->setChecked(matchCase);
        searchField->setText(QStringLiteral("needle"));
        const double all = secondsOf([&] { panel.findAll(); });
        std::printf("  find all \"needle\" (%s): %.3f s, %s\n", matchCase ? "match case" : "ignore case", all,
                    qPrintable(summary->text()));
        // Puts the caret back at the start, so that the 50 presses begin at the same place in both
        // passes of the loop.
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0ul, 0l);
        double slowest = 0;
        for (int i = 0; i < 50; ++i)
            slowest = std::max(slowest, secondsOf([&] { panel.findNext(true); }));
        // "first" stands only at the start: from just after it the search goes over the whole
        // document and around.
        searchField->setText(QStringLiteral("first"));
        // Position 1 lies behind the "f", so the only hit begins before the caret and a forward
        // search must wrap to reach it. The backward press then starts from the selection this one
        // leaves.
        editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, 1ul, 1l);
        const double wrap = secondsOf([&] { panel.findNext(true); });
        const double back = secondsOf([&] { panel.findNext(false); });
        std::printf("  find next: slowest of 50 presses %.1f ms; over the whole document and around %.1f ms; "
                    "backward around %.1f ms\n",
                    slowest * 1e3, wrap * 1e3, back * 1e3);
    }

    // One line without a break: 1210000 pairs make as many hits, and the 200000 trailing letters
    // bring it to 2620000 characters. The replacement is as long as the hit, so the size printed
    // afterwards is also the size before.
    editor.setTextSilently(QStringLiteral("a;").repeated(1210000) + QString(200000, QLatin1Char('x')));
    searchField->setText(QStringLiteral(";"));
    replaceField->setText(QStringLiteral(","));
    const double replace = secondsOf([&] { panel.replaceAll(); });
    std::printf("replace all: %.3f s on %.1f MB, %s\n", replace, editor.componentLength() / 1e6,
                qPrintable(summary->text()));
}

} // namespace

// Exits with 0 when all counts agree, 1 when the tree could not be copied and 2 when a count
// differs from grep's. The document figures come first and need no tree.
int main(int argc, char **argv)
{
    // Has to happen before QApplication is constructed, which picks the platform then. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    QStringList words = app.arguments().mid(1);
    if (words.isEmpty())
        words = {QStringLiteral("struct"), QStringLiteral("sigaction"), QStringLiteral("Velnora")};

    documentFigures();

    // Lives until main() returns, and takes the copied tree with it when it goes.
    QTemporaryDir scratch;
    QString root = qEnvironmentVariable("VELNORA_BENCH_TREE");
    if (root.isEmpty()) {
        if (!scratch.isValid())
            return 1;
        root = scratch.filePath(QStringLiteral("tree"));
        // The folder must exist before cp runs, while its include and doc must not: cp then
        // creates them under these names instead of copying into them.
        QDir().mkpath(root);
        if (!copyTree(QStringLiteral("/usr/include"), root + QStringLiteral("/include")) ||
            !copyTree(QStringLiteral("/usr/share/doc"), root + QStringLiteral("/doc")))
            return 1;
    }
    const Tree tree = measure(root);
    std::printf("tree: %d files, %.1f MB (%s), %d threads\n", tree.files, tree.bytes / 1e6, qPrintable(root),
                QThread::idealThreadCount());

    SearchPanel panel;
    // Set once for all words; search() relies on this scope and folder.
    panel.findChild<QComboBox *>(QStringLiteral("scopeBox"))->setCurrentIndex(SearchPanel::Folder);
    panel.findChild<QLineEdit *>(QStringLiteral("folderField"))->setText(QDir::toNativeSeparators(root));

    {
        QElapsedTimer clock;
        clock.start();
        const int listed = int(FileScan::collectFiles(root, {QStringLiteral("*")}, true).size());
        std::printf("walk alone: %d files in %.3f s\n", listed, clock.nsecsElapsed() / 1e9);
    }

    // Every program reads every file once before anything is timed, so the cache is warm.
    run(QStringLiteral("grep"), {QStringLiteral("-rcF"), words.constFirst(), root}, nullptr);
    // The result is dropped; this run only brings the panel's own reading into the cache.
    search(panel, words.constFirst(), true);

    std::printf("%-10s %-6s %9s %9s %9s %8s %8s %10s %10s  %s\n", "word", "case", "grep s", "rg s",
                "velnora s", "/grep", "/rg", "grep -o", "hits", "counts");
    bool allAgree = true;
    for (const QString &word : std::as_const(words)) {
        for (bool matchCase : {true, false}) {
            // Both grep and rg take -i, so one list serves the two timed commands.
            const QStringList caseArgument = matchCase ? QStringList() : QStringList{QStringLiteral("-i")};
            const double grepSeconds =
                best(QStringLiteral("grep"),
                     QStringList{QStringLiteral("-rcF")} + caseArgument + QStringList{word, root});
            const double rgSeconds = best(QStringLiteral("rg"), QStringList{QStringLiteral("-cF")} +
                                                                    caseArgument + QStringList{word, root});
            // A separate run outside the timing, because the timed grep counts lines and not
            // occurrences.
            const qint64 reference = occurrences(root, word, matchCase);
            const SearchRun velnora = search(panel, word, matchCase);
            const bool agree = velnora.hits == reference;
            // One disagreement stays recorded to the end and decides the exit code, while the
            // remaining words are still measured.
            allAgree &= agree;
            std::printf("%-10s %-6s %9.3f %9.3f %9.3f %7.2fx %7.2fx %10lld %10lld  %s\n", qPrintable(word),
                        matchCase ? "match" : "ignore", grepSeconds, rgSeconds, velnora.seconds,
                        velnora.seconds / grepSeconds, velnora.seconds / rgSeconds,
                        static_cast<long long>(reference), static_cast<long long>(velnora.hits),
                        agree ? "equal" : "DIFFERENT");
            if (!agree)
                std::printf(
                    "    summary: %s\n",
                    qPrintable(QString(velnora.summary).replace(QLatin1Char('\n'), QStringLiteral(" / "))));
        }
    }

    // "Abbrechen" pressed while the search runs: how long until the call returns.
    panel.findChild<QLineEdit *>(QStringLiteral("searchField"))->setText(words.constFirst());
    // Stays invalid until the timer's callback starts it, which is how the code below tells a
    // cancelled search from one that ended first.
    QElapsedTimer sinceCancel;
    // The callback can run only while findAll() processes events, as main() starts no event loop
    // of its own. If no progress dialog exists after 40 ms, nothing is cancelled.
    QTimer::singleShot(40, &panel, [&panel, &sinceCancel] {
        if (auto *dialog = panel.findChild<QProgressDialog *>()) {
            sinceCancel.start();
            dialog->cancel();
        }
    });
    panel.findAll();
    if (sinceCancel.isValid())
        std::printf("cancel: returned %.1f ms after \"Abbrechen\", %s\n", sinceCancel.nsecsElapsed() / 1e6,
                    qPrintable(panel.findChild<QLabel *>(QStringLiteral("summaryLabel"))->text()));
    else
        std::printf("cancel: the search ended before it could be cancelled\n");
    return allAgree ? 0 : 2;
}
