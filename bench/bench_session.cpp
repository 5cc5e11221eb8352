// Session cost with 100 tabs of 1 MiB each: a snapshot after one tab changed, a snapshot
// with nothing changed, and the restore of all tabs at the next start. Prints milliseconds.
//
//     QT_QPA_PLATFORM=offscreen bench/bench_session

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "platform/filesync.h"
#include "session/sessionstore.h"
#include "textfile/safewrite.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace velnora;

namespace {

constexpr int tabCount = 100;
constexpr qsizetype tabBytes = 1024 * 1024;
// Repetitions behind each median; Figures::summary() needs at least one.
constexpr int rounds = 20;

// Exactly 1 MiB of ASCII, so bytes and characters are the same number. The tab's number in every
// line makes each text different.
QByteArray tabText(int tab)
{
    QByteArray text;
    // The loop stops only after passing tabBytes, so the last line may overshoot; the 100 spare
    // bytes hold it without a reallocation. truncate() then cuts that line off in the middle.
    text.reserve(tabBytes + 100);
    for (int line = 0; text.size() < tabBytes; ++line)
        text += "tab " + QByteArray::number(tab) + " line " + QByteArray::number(line) +
                " the quick brown fox jumps over the lazy dog\n";
    text.truncate(tabBytes);
    return text;
}

// Collects the times of one kind of step, in the order measured.
struct Figures
{
    QList<double> ms;

    void add(double value) { ms.append(value); }
    // Sorts a copy, so ms keeps its order. With 20 values the median is the one at index 10, the
    // upper of the two in the middle. An empty list is not allowed, as at() and constFirst() need
    // an element.
    QString summary() const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return QStringLiteral("median %1 ms, min %2 ms, max %3 ms over %4")
            .arg(sorted.at(sorted.size() / 2), 0, 'f', 2)
            .arg(sorted.constFirst(), 0, 'f', 2)
            .arg(sorted.constLast(), 0, 'f', 2)
            .arg(sorted.size());
    }
};

double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Buffer files written since the given moment.
int rewrittenSince(const QString &sessionDir, const QDateTime &since)
{
    int count = 0;
    // Goes by modification time, and a time equal to since counts too. The caller must therefore
    // take since before the change and let some time pass after the previous write.
    const QFileInfoList files = QDir(SessionStore::buffersDirPath(sessionDir)).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files)
        count += file.lastModified() >= since ? 1 : 0;
    return count;
}

} // namespace

// Qt Test runs the private slots in the order they stand, initTestCase() first; the measuring
// helpers are plain methods, so it does not call them as tests. Each test builds a session of its
// own in a temporary folder, closes that window and then times a second one opening the same data.
class BenchSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Each test closes its window and carries on, so the last window closing must not ask the
        // application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void untitledTabs()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dataDir = dir.path();
        const QString sessionDir = dataDir + QLatin1String("/session");
        {
            // The inner block destroys this window before measureRestore() opens another on the
            // same folder.
            MainWindow window(dataDir);
            for (int i = 0; i < tabCount; ++i) {
                // A new window already has one tab, so only 99 are added.
                if (i > 0)
                    window.newTab();
                window.currentEditor()->replaceAllText(QString::fromLatin1(tabText(i)));
            }
            QElapsedTimer timer;
            timer.start();
            QVERIFY(window.takeSnapshot());
            qInfo("first snapshot, every buffer written (%d MiB): %.1f ms", tabCount, elapsedMs(timer));
            measureSnapshots(window, sessionDir);
            QVERIFY(window.close());
        }
        measureRestore(dataDir, "untitled");
    }

    void modifiedFileTabs()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The data folder lies beside the log files, not around them, and is made by hand before
        // the window gets it.
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        const QString sessionDir = dataDir + QLatin1String("/session");
        QVERIFY(QDir().mkpath(dataDir));
        {
            MainWindow window(dataDir);
            for (int i = 0; i < tabCount; ++i) {
                const QString path = dir.filePath(QStringLiteral("file%1.log").arg(i));
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(tabText(i));
                file.close();
                QVERIFY(window.openFile(path));
                // The edit makes the tab differ from its file, so the session has to keep its
                // text. It adds seven characters, so the length check after the restore still
                // holds.
                QVERIFY(window.currentEditor()->insertText(QStringLiteral("edited ")));
            }
            // Not timed: it writes every buffer once, so that the rounds that follow meet only
            // their own change.
            QVERIFY(window.takeSnapshot());
            measureSnapshots(window, sessionDir);
            QVERIFY(window.close());
        }
        measureRestore(dataDir, "modified file");
    }

    // Where the time of a snapshot goes: the durable write of one buffer and of the
    // session file, and the folder sync that each of them ends with.
    void writeCosts()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray buffer = tabText(0);
        const QString path = dir.filePath(QStringLiteral("buffer.txt"));
        Figures safe, folder, unsynced;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            QVERIFY(SafeWrite::writeFile(path, buffer));
            safe.add(elapsedMs(timer));
            timer.restart();
            // The safe write has just synced this folder, so this times a further sync with no new
            // file in between.
            QVERIFY(FileSync::syncFolder(dir.path()));
            folder.add(elapsedMs(timer));
            timer.restart();
            // Opening with WriteOnly empties the file first, so the whole 1 MiB is written again;
            // close() hands it to the system without waiting for the disk.
            QFile plain(path);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write(buffer);
            plain.close();
            unsynced.add(elapsedMs(timer));
        }
        qInfo("1 MiB buffer, safe write with data and folder sync: %s", qPrintable(safe.summary()));
        qInfo("folder sync alone: %s", qPrintable(folder.summary()));
        qInfo("1 MiB plain write without any sync (not durable, for comparison): %s",
              qPrintable(unsynced.summary()));
    }

private:
    // Expects a snapshot to have been taken already, otherwise the first round would write all
    // buffers. A failed check returns from this helper only; the calling test goes on, though it
    // is marked as failed.
    void measureSnapshots(MainWindow &window, const QString &sessionDir)
    {
        const QList<Editor *> editors = window.editors();
        QCOMPARE(editors.size(), tabCount);
        Figures oneDirty, noneDirty;
        int rewrittenWithOne = 0;
        int rewrittenWithNone = 0;
        for (int i = 0; i < rounds; ++i) {
            QTest::qWait(5); // file times of the next round differ from this one's
            const QDateTime since = QDateTime::currentDateTime();
            // 37 and 100 share no factor, so the 20 rounds change 20 different tabs: 0, 37, 74,
            // 11, 48 and so on.
            editors.at((i * 37) % tabCount)->insertText(QStringLiteral("x"));
            QElapsedTimer timer;
            timer.start();
            QVERIFY(window.takeSnapshot());
            oneDirty.add(elapsedMs(timer));
            // Keeps the worst round, so a single round that rewrites a second buffer fails the
            // comparison with 1 below.
            rewrittenWithOne = qMax(rewrittenWithOne, rewrittenSince(sessionDir, since));
        }
        // The same rounds without an edit; here not one buffer may be written.
        for (int i = 0; i < rounds; ++i) {
            QTest::qWait(5);
            const QDateTime since = QDateTime::currentDateTime();
            QElapsedTimer timer;
            timer.start();
            QVERIFY(window.takeSnapshot());
            noneDirty.add(elapsedMs(timer));
            rewrittenWithNone = qMax(rewrittenWithNone, rewrittenSince(sessionDir, since));
        }
        qInfo("snapshot, one tab changed: %s (at most %d buffer(s) rewritten)",
              qPrintable(oneDirty.summary()), rewrittenWithOne);
        qInfo("snapshot, nothing changed: %s (at most %d buffer(s) rewritten)",
              qPrintable(noneDirty.summary()), rewrittenWithNone);
        QCOMPARE(rewrittenWithOne, 1);
        QCOMPARE(rewrittenWithNone, 0);
    }

    void measureRestore(const QString &dataDir, const char *kind)
    {
        // The baseline: what constructing a window costs with an empty data folder. It is
        // destroyed before the restore is timed.
        Figures empty;
        {
            QTemporaryDir other;
            QElapsedTimer timer;
            timer.start();
            MainWindow window(other.path());
            empty.add(elapsedMs(timer));
        }
        QElapsedTimer timer;
        timer.start();
        // The constructor itself restores the session, so timing the construction times the
        // restore.
        MainWindow window(dataDir);
        const double ms = elapsedMs(timer);
        QCOMPARE(window.tabWidget()->count(), tabCount);
        // The tabs not shown load when they are first shown or their text is wanted.
        timer.restart();
        window.loadAllTabs();
        const double allMs = elapsedMs(timer);
        QCOMPARE(window.editors().size(), tabCount);
        // Looks at the last tab's text as well as the number of editors, since an editor could
        // exist without its content. The edits only add characters, so 1048576 is the lower bound.
        QVERIFY(window.editors().constLast()->componentLength() >= tabBytes);
        qInfo("restore of %d %s tabs of 1 MiB (window construction included): %.1f ms, loading the %d not "
              "shown: %.1f ms; a window without a session takes %.1f ms",
              tabCount, kind, ms, tabCount - 1, allMs, empty.ms.constFirst());
    }
};

// Supplies main() with a QApplication, which the windows need. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(BenchSession)
#include "bench_session.moc"
