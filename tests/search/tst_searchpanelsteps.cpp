/*
 * Drives a search panel on a fixture bench and checks what lands in the selection, the text, the
 * summary line and the message signal. The test functions build their own bench, so no editor or
 * search setting carries over between them or between data rows. Functions with a _data partner
 * run once per row, and the two about bad expressions share one table of buttons. The remaining
 * tests cover case folding and very large replacements, both finished and cancelled.
 */
#include "panelfixture.h"
#include "progressfixture.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace panelfixture;

// How the panel steps through hits, refuses expressions and replaces whole documents.
class SearchPanelStepsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at separate locations, so a run does not touch the user's
    // own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void emptyHitsMoveOnAsReplaceAllSteps_data();
    void emptyHitsMoveOnAsReplaceAllSteps();
    void anInvalidExpressionIsRefusedBeforeAnySearch_data();
    void anInvalidExpressionIsRefusedBeforeAnySearch();
    void aCostlyExpressionStopsWithAMessage_data();
    void aCostlyExpressionStopsWithAMessage();
    void ignoringCaseFoldsUnicodeLetters();
    void replaceAllReplacesMillionsOfHitsAsOneStep();
    void aStoppedReplaceAllLeavesTheDocumentAsItWas();
};

void SearchPanelStepsTest::emptyHitsMoveOnAsReplaceAllSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    // Hits are written as "start-end" in component positions, which count UTF-8 bytes.
    QTest::addColumn<QStringList>("forwardHits");  // from the caret at 0
    QTest::addColumn<QStringList>("backwardHits"); // from the caret at the end
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("replaced");

    // The caret already stands on the empty hit at 0, so stepping has to leave it: 3-3 comes
    // first, then the search wraps to 0-0. Replacing differs, as two presses must change both line
    // starts, including the one under the caret.
    QTest::newRow("line starts") << "ab\ncd"
                                 << "^" << QStringList{"3-3", "0-0", "3-3"}
                                 << QStringList{"3-3", "0-0", "3-3"} << "// " << 2 << "// ab\n// cd";
    // Three presses for two hits: no line ends at 0, so the first press can only move to 2-2, and
    // the next two replace.
    QTest::newRow("line ends") << "ab\ncd"
                               << "$" << QStringList{"2-2", "5-5", "2-2"} << QStringList{"2-2", "5-5", "2-2"}
                               << ";" << 3 << "ab;\ncd;";
    // The run 1-3 is followed by an empty hit at 3-3, where it ended. With 0-0 and 4-4 that makes
    // four hits, hence two dashes between a and b.
    QTest::newRow("a repeat that can be empty")
        << "aXXb"
        << "X*" << QStringList{"1-3", "3-3", "4-4", "0-0"} << QStringList{"3-3", "1-3", "0-0", "4-4"} << "-"
        << 4 << "-a--b-";
    QTest::newRow("word boundaries") << "ab cd"
                                     << "\\b" << QStringList{"2-2", "3-3", "5-5", "0-0"}
                                     << QStringList{"3-3", "2-2", "0-0", "5-5"} << "|" << 4 << "|ab| |cd|";
    // Each letter takes two bytes, so the second hit is at 2; a step of one byte would land inside
    // ä.
    QTest::newRow("an empty hit steps over a whole character")
        << "äö"
        << "(?=\\p{L})" << QStringList{"2-2", "0-0"} << QStringList{"2-2", "0-0"} << "_" << 2 << "_ä_ö";
}

void SearchPanelStepsTest::emptyHitsMoveOnAsReplaceAllSteps()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QStringList, forwardHits);
    QFETCH(QStringList, backwardHits);
    QFETCH(QString, replacement);
    QFETCH(int, presses);
    QFETCH(QString, replaced);

    Bench bench;
    Editor *editor = bench.addEditor(text);
    bench.setSearch(search, Regex | MatchCase, replacement);
    auto steps = [&](bool forward, int count) {
        QStringList hits;
        for (int i = 0; i < count; ++i) {
            bench.panel.findNext(forward);
            hits.append(QStringLiteral("%1-%2").arg(selection(editor).first).arg(selection(editor).second));
        }
        return hits;
    };
    select(editor, 0, 0);
    QCOMPARE(steps(true, int(forwardHits.size())), forwardHits);
    select(editor, editor->componentLength(), editor->componentLength());
    QCOMPARE(steps(false, int(backwardHits.size())), backwardHits);

    // Pressing "Ersetzen" from the start gets, hit by hit, what replace all gets at once.
    select(editor, 0, 0);
    for (int i = 0; i < presses; ++i)
        bench.panel.replaceOne();
    // The fetched variable hides the fixture function of the same name, hence the leading colons.
    QCOMPARE(::text(editor), replaced);
    Editor *whole = bench.addEditor(text);
    // Replace all must run on the fresh editor, since the first one already holds the replaced
    // text.
    bench.current = whole;
    bench.setScope(SearchPanel::CurrentTab);
    bench.panel.replaceAll();
    QCOMPARE(::text(whole), replaced);
}

void SearchPanelStepsTest::anInvalidExpressionIsRefusedBeforeAnySearch_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("find next") << "findNextButton";
    QTest::newRow("replace") << "replaceButton";
    QTest::newRow("find all") << "findAllButton";
    QTest::newRow("replace all") << "replaceAllButton";
}

void SearchPanelStepsTest::anInvalidExpressionIsRefusedBeforeAnySearch()
{
    QFETCH(QString, button);
    Bench bench;
    // The text contains "a[" literally, so falling back to a plain search would find a hit and
    // show up in the checks below.
    Editor *editor = bench.addEditor("a[b [");
    select(editor, 1, 2);
    bench.setSearch("a[", Regex, "x");
    QSignalSpy messages(&bench.panel, &SearchPanel::message);
    // The temporary byte array lives until the end of this statement, long enough for the call.
    bench.click(button.toLatin1().constData());
    const QString expected = QStringLiteral(
        "Ungültiger regulärer Ausdruck: die schließende eckige Klammer „]“ fehlt (Zeichen 2)");
    QCOMPARE(bench.summary(), expected);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), expected);
    QCOMPARE(::text(editor), QString("a[b ["));
    // The outer parentheses keep the macro from splitting its arguments at the commas of the pair.
    QCOMPARE(selection(editor), (QPair<int, int>(1, 2)));
    QCOMPARE(bench.tree()->topLevelItemCount(), 0);
}

void SearchPanelStepsTest::aCostlyExpressionStopsWithAMessage_data()
{
    anInvalidExpressionIsRefusedBeforeAnySearch_data();
}

void SearchPanelStepsTest::aCostlyExpressionStopsWithAMessage()
{
    QFETCH(QString, button);
    Bench bench;
    const QString line = QString(100000, 'a') + "!";
    Editor *editor = bench.addEditor(line);
    // The closing "!" rules out a match at the end, so backtracking tries every way to split the
    // run into a and aa. Four letters already have five splits, and the number grows exponentially
    // with length.
    bench.setSearch("(a|aa)+$", Regex, "x");
    QSignalSpy messages(&bench.panel, &SearchPanel::message);
    QElapsedTimer timer;
    timer.start();
    bench.click(button.toLatin1().constData());
    // Only the click is timed; building the long line and the bench is left out.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(bench.summary(), QString("Suche abgebrochen: der Ausdruck ist zu aufwendig"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(::text(editor), line);
    QVERIFY(!editor->isModified());
}

void SearchPanelStepsTest::ignoringCaseFoldsUnicodeLetters()
{
    Bench bench;
    bench.addEditor("Über ÜBER über straße STRASSE STRAẞE");
    bench.setSearch("über");
    bench.panel.findAll();
    QCOMPARE(bench.summary(), QString("3 Treffer in 1 Tab(s)"));
    bench.setSearch("straße");
    bench.panel.findAll();
    // PCRE2 folds one character to one: ß meets ẞ, not SS.
    QCOMPARE(bench.summary(), QString("2 Treffer in 1 Tab(s)"));
    // With case respected, only the second word of the text is left.
    bench.setSearch("ÜBER", MatchCase);
    bench.panel.findAll();
    QCOMPARE(bench.summary(), QString("1 Treffer in 1 Tab(s)"));
}

void SearchPanelStepsTest::replaceAllReplacesMillionsOfHitsAsOneStep()
{
    Bench bench;
    const QString original = QString("a;").repeated(1210000);
    Editor *editor = bench.addEditor(original);
    bench.setScope(SearchPanel::CurrentTab);
    bench.setSearch(";", Plain, ",");
    bench.panel.replaceAll();
    QCOMPARE(bench.summary(), QString("1210000 Ersetzungen in 1 Tab(s)"));
    const QByteArray bytes = editor->utf8Text();
    QVERIFY(!bytes.contains(';'));
    QCOMPARE(bytes.count(','), 1210000);
    // A single undo has to bring back all 1210000 semicolons; one undo step per hit would restore
    // just one of them.
    editor->undo();
    QCOMPARE(::text(editor), original);
}

void SearchPanelStepsTest::aStoppedReplaceAllLeavesTheDocumentAsItWas()
{
    Bench bench;
    const QString original = QString("a;").repeated(3000000);
    Editor *editor = bench.addEditor(original);
    bench.setScope(SearchPanel::CurrentTab);
    bench.setSearch("(;)", Regex, "$1,");
    // Set up before replaceAll(), because the outcome is checked as soon as that call returns.
    // Three million hits give the progress dialog time to appear and be cancelled.
    progressfixture::onProgress(&bench.panel, [](QProgressDialog *dialog) { dialog->cancel(); });
    bench.panel.replaceAll();
    QCOMPARE(editor->utf8Text(), original.toUtf8());
    QVERIFY(!editor->isModified());
    // Stricter than comparing text: replacing part of the document and then undoing it could
    // restore the bytes but would not satisfy a check for untouched history as directly as this
    // one.
    QVERIFY(!editor->isUndoAvailable());
}

// Creates the QApplication the widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SearchPanelStepsTest)
#include "tst_searchpanelsteps.moc"
