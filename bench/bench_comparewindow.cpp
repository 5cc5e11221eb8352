// The comparison window on two logs of 1,000,000 lines (about 90 MB) with 1 % changed: the
// time until the marked result is shown, and the longest turn of the event loop meanwhile
// (the window must stay responsive). Prints its figures; run it by hand
// (QT_QPA_PLATFORM=offscreen bench_comparewindow).
#include "compare/comparewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace velnora;

class CompareWindowBench : public QObject
{
    Q_OBJECT

private slots:
    void millionLineLogs_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("100,000 lines") << 100000;
        QTest::newRow("1,000,000 lines") << 1000000;
    }

    void millionLineLogs()
    {
        QFETCH(int, lines);
        QRandomGenerator random(29);
        diff::CompareSide left;
        diff::CompareSide right;
        left.title = QStringLiteral("left.log");
        right.title = QStringLiteral("right.log");
        for (int i = 0; i < lines; ++i) {
            const QByteArray line = "2027-01-03 12:00:00." + QByteArray::number(i % 1000) + " INFO [worker-" +
                                    QByteArray::number(i % 16) + "] request " + QByteArray::number(i) +
                                    " handled in " + QByteArray::number(random.bounded(100)) + " ms\n";
            left.text += line;
            right.text += random.bounded(100) == 0 ? line.left(40) + "edited\n" : line;
        }

        QElapsedTimer turn;
        qint64 longestTurn = 0;
        QTimer ticker;
        ticker.setInterval(1);
        connect(&ticker, &QTimer::timeout, this,
                [&] { longestTurn = std::max(longestTurn, turn.restart()); });
        QElapsedTimer clock;
        clock.start();
        CompareWindow window(left, nullptr, right, nullptr, darkPalette(), QFont());
        QSignalSpy compared(&window, &CompareWindow::compared);
        window.show();
        turn.start();
        ticker.start();
        QVERIFY(compared.wait(60000));
        const qint64 ms = clock.elapsed();
        // The turn that showed the result ends with the next tick.
        QSignalSpy ticks(&ticker, &QTimer::timeout);
        QVERIFY(ticks.wait(10000));
        ticker.stop();
        qInfo("%d lines: %zu changes marked after %lld ms, longest event-loop turn %lld ms", lines,
              window.comparison().hunks.size(), ms, longestTurn);
    }
};

QTEST_MAIN(CompareWindowBench)
#include "bench_comparewindow.moc"
