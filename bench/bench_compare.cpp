// Comparing texts: two 100,000-line files with 1 % of their lines changed, and two logs of
// 1,000,000 lines (about 100 MB), against GNU diff on the same files: the time of each, and
// whether both find the same changed lines. Prints its figures; run it by hand
// (bench_compare).
#include "diff/textcompare.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#if __has_include(<dtl/dtl.hpp>)
#include <dtl/dtl.hpp>
#define VELNORA_HAVE_DTL 1
#endif

using namespace velnora::diff;

namespace {

// Lines like a service's log; about one in a hundred of the second text's lines is edited,
// removed or has a line added after it.
void makePair(int lines, bool log, QByteArray *left, QByteArray *right)
{
    QRandomGenerator random(29);
    left->clear();
    right->clear();
    for (int i = 0; i < lines; ++i) {
        QByteArray line;
        if (log)
            line = "2027-01-03 12:" + QByteArray::number(10 + i / 60000 % 50) + ":" +
                   QByteArray::number(10 + i / 1000 % 50) + "." + QByteArray::number(100 + i % 900) +
                   " INFO [worker-" + QByteArray::number(i % 16) + "] request " + QByteArray::number(i) +
                   " handled in " + QByteArray::number(random.bounded(100)) + " ms from 10.0.0." +
                   QByteArray::number(random.bounded(250)) + '\n';
        else
            line = "    value_" + QByteArray::number(i) + " = compute(" +
                   QByteArray::number(random.bounded(1000)) + ", limit); // step " +
                   QByteArray::number(i % 10) + '\n';
        left->append(line);
        const int dice = random.bounded(300);
        if (dice == 0)
            continue;
        if (dice == 1) {
            right->append(line.left(line.size() / 2) + " edited" + line.mid(line.size() / 2));
            continue;
        }
        right->append(line);
        if (dice == 2)
            right->append("    inserted line " + QByteArray::number(i) + '\n');
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The left lines removed and the right lines added, as "L12" and "R13", from GNU diff's normal
// output ("12c13", "5,6d4", "7a8,9").
QSet<QString> diffChanges(const QByteArray &output)
{
    static const QRegularExpression command(QStringLiteral("^(\\d+)(?:,(\\d+))?([acd])(\\d+)(?:,(\\d+))?$"));
    QSet<QString> changes;
    for (const QByteArray &line : output.split('\n')) {
        const QRegularExpressionMatch match = command.match(QString::fromLatin1(line));
        if (!match.hasMatch())
            continue;
        const int leftFrom = match.captured(1).toInt();
        const int leftTo = match.captured(2).isEmpty() ? leftFrom : match.captured(2).toInt();
        const int rightFrom = match.captured(4).toInt();
        const int rightTo = match.captured(5).isEmpty() ? rightFrom : match.captured(5).toInt();
        const QString kind = match.captured(3);
        if (kind != QLatin1String("a"))
            for (int i = leftFrom; i <= leftTo; ++i)
                changes.insert(QStringLiteral("L%1").arg(i));
        if (kind != QLatin1String("d"))
            for (int i = rightFrom; i <= rightTo; ++i)
                changes.insert(QStringLiteral("R%1").arg(i));
    }
    return changes;
}

QSet<QString> ownChanges(const Comparison &comparison)
{
    QSet<QString> changes;
    for (const Hunk &hunk : comparison.hunks) {
        for (qsizetype i = 0; i < hunk.leftCount; ++i)
            changes.insert(QStringLiteral("L%1").arg(hunk.leftStart + i + 1));
        for (qsizetype i = 0; i < hunk.rightCount; ++i)
            changes.insert(QStringLiteral("R%1").arg(hunk.rightStart + i + 1));
    }
    return changes;
}

} // namespace

class CompareBench : public QObject
{
    Q_OBJECT

private slots:
    void againstGnuDiff_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("log");
        QTest::newRow("100,000 lines of code, 1 % changed") << 100000 << false;
        QTest::newRow("1,000,000 log lines, 1 % changed") << 1000000 << true;
        // No line in common: where an O(ND) diff pays the most.
        QTest::newRow("20,000 unrelated lines") << -20000 << false;
    }

    void againstGnuDiff()
    {
        QFETCH(int, lines);
        QFETCH(bool, log);
        QByteArray left;
        QByteArray right;
        makePair(std::abs(lines), log, &left, &right);
        if (lines < 0) {
            right = left;
            right.replace("value_", "other_");
            lines = -lines;
        }
        QTemporaryDir dir;
        const QString leftPath = dir.filePath(QStringLiteral("left.txt"));
        const QString rightPath = dir.filePath(QStringLiteral("right.txt"));
        writeFile(leftPath, left);
        writeFile(rightPath, right);

        // The time to the marked result: the hunks and the changed words.
        QElapsedTimer clock;
        clock.start();
        const Comparison comparison = compareTexts(left, right);
        const qint64 ownMs = clock.elapsed();

        const QString diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
        if (diff.isEmpty())
            QSKIP("GNU diff is not installed");
        QProcess process;
        clock.restart();
        process.start(diff, {leftPath, rightPath});
        QVERIFY(process.waitForFinished(120000));
        const QByteArray output = process.readAllStandardOutput();
        const qint64 diffMs = clock.elapsed();

        const QSet<QString> own = ownChanges(comparison);
        const QSet<QString> theirs = diffChanges(output);
        qInfo("%d lines, %.1f MB: %zu hunks, %lld lines added, %lld removed; own %lld ms, GNU diff %lld ms "
              "(%.2fx); changed lines %s",
              lines, left.size() / 1e6, comparison.hunks.size(), qlonglong(comparison.addedLines()),
              qlonglong(comparison.removedLines()), ownMs, diffMs, diffMs > 0 ? double(ownMs) / diffMs : 0.0,
              own == theirs ? "the same"
                            : qPrintable(QStringLiteral("differ in %1 of %2")
                                             .arg((own - theirs).size() + (theirs - own).size())
                                             .arg(theirs.size())));
        QCOMPARE(own.size(), theirs.size());

#ifdef VELNORA_HAVE_DTL
        // Debian's dtl (Wu's O(NP) diff) on the same lines, hashed to ids the same way, for the
        // choice between it and our own.
        QHash<QByteArray, int> ids;
        const auto idsOf = [&ids](const QByteArray &text) {
            std::vector<int> result;
            for (const QByteArray &line : text.split('\n')) {
                auto id = ids.constFind(line);
                if (id == ids.constEnd())
                    id = ids.insert(line, int(ids.size()));
                result.push_back(id.value());
            }
            return result;
        };
        const std::vector<int> leftIds = idsOf(left);
        const std::vector<int> rightIds = idsOf(right);
        clock.restart();
        dtl::Diff<int, std::vector<int>> dtlDiff(leftIds, rightIds);
        dtlDiff.compose();
        qInfo("  dtl on the same line ids (hashing not counted): %lld ms, edit distance %lld",
              clock.elapsed(), qlonglong(dtlDiff.getEditDistance()));
#endif
    }
};

QTEST_GUILESS_MAIN(CompareBench)
#include "bench_compare.moc"
