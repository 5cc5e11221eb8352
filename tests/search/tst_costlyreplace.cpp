// A replace all whose pattern is costly on every hit (bounded, but a millisecond or more a
// line) runs for seconds over a large document: the window must answer meanwhile, show its
// progress, and stop on Cancel with the document as it was.

#include "panelfixture.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace panelfixture;

class CostlyReplaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cancelOfACostlyReplaceAllLeavesTheDocument();
};

void CostlyReplaceTest::cancelOfACostlyReplaceAllLeavesTheDocument()
{
    Bench bench;
    bench.panel.show();
    // Fewer hits than a count-based check would wait for, each one backtracking through
    // its run of x (well within the engine's limit, so it is not refused as too costly).
    const QString original = (QString(19, u'x') + QStringLiteral("z\n")).repeated(4000);
    Editor *editor = bench.addEditor(original);
    bench.setScope(SearchPanel::CurrentTab);
    bench.setSearch(QStringLiteral("(x+x+)+y|z"), Regex, QStringLiteral("Z"));

    // As a user would: wait for the progress to show, then press its Cancel button.
    bool clicked = false;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, &bench.panel, [&] {
        auto *dialog = bench.panel.findChild<QProgressDialog *>();
        if (clicked || !dialog || !dialog->isVisible())
            return;
        if (auto *cancel = dialog->findChild<QPushButton *>()) {
            clicked = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    watcher.start();
    bench.panel.replaceAll();
    watcher.stop();

    QVERIFY2(clicked, "no progress was shown while the replace ran");
    QCOMPARE(editor->utf8Text(), original.toUtf8());
    QVERIFY(!editor->isModified());
    QVERIFY(!editor->isUndoAvailable());
}

QTEST_MAIN(CostlyReplaceTest)
#include "tst_costlyreplace.moc"
