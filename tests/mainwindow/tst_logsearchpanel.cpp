// The search panel over log tabs: all tabs, replace passing them by, and the folder search.
#include "editor/editor.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "search/searchpanel.h"
#include "testfiles.h"
#include "testsupport.h"
#include "textfile/settingsfile.h"
#include "textfile/textcodec.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace velnora;
using testsupport::writeBytes;

namespace {

// Lines of a log with a needle on each of the given 0-based lines.
QString logWithNeedles(int lines, const QList<int> &needleLines)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += needleLines.contains(i) ? QStringLiteral("2027-01-03 ERROR the needle %1\n").arg(i)
                                        : QStringLiteral("2027-01-03 INFO request %1 done\n").arg(i);
    }
    return text;
}

// Matches by prefix because the hit count follows the file name, as in "first.log  (2)". Returns
// the first match, or null when no group fits, so callers check the result before using it.
QTreeWidgetItem *groupNamed(QTreeWidget *tree, const QString &start)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0).startsWith(start))
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// The 1-based line numbers the rows of a group show.
QList<int> rowLines(QTreeWidgetItem *group)
{
    // Takes the part before the first colon, so a row starting "6:  2027-01-03" gives 6. A row
    // without a leading number gives 0, which no expected list contains.
    QList<int> lines;
    for (int i = 0; i < group->childCount(); ++i)
        lines.append(group->child(i)->text(0).section(QLatin1Char(':'), 0, 0).trimmed().toInt());
    return lines;
}

} // namespace

// Each test writes its files, opens some of them in a MainWindow and drives the SearchPanel found
// inside it. Results are read from the panel's own widgets, looked up by object name, so renaming
// resultsTree, summaryLabel, scopeBox, folderField or replaceField breaks these tests.
class TestLogSearchPanel : public QObject
{
    Q_OBJECT

private slots:
    // Test mode moves the standard paths to separate locations, so a run does not touch the user's
    // own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void allTabsFindsInEveryLogTab();
    void replacePassesLogTabsByAndSaysSo();
    void folderOperationsTakeFilesOpenAsLogs();

private:
    // Returns the full path, or an empty string if writing fails. Text in an encoding other than
    // UTF-8 is written with a BOM.
    QString writeLog(const QString &name, const QString &text, const QString &encoding = TextCodec::Utf8);
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestLogSearchPanel::init()
{
    // Runs before each test function; replacing the pointers deletes the directories of the test
    // before, so no session or settings carry over.
    m_dataDir = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dataDir->isValid() && m_files->isValid());
    QSettings settings(m_dataDir->filePath(QStringLiteral("settings.ini")), SettingsFile::privateFormat());
    settings.setValue(QStringLiteral("files/logViewFromMiB"), 1);
}

QString TestLogSearchPanel::writeLog(const QString &name, const QString &text, const QString &encoding)
{
    const QString path = m_files->filePath(name);
    return writeBytes(path, TextCodec::encode(text, encoding, encoding != TextCodec::Utf8)) ? path
                                                                                            : QString();
}

void TestLogSearchPanel::allTabsFindsInEveryLogTab()
{
    // These 30,000 lines come to 1,038,888 bytes in UTF-8, just under the 1 MiB setting, so the
    // test calls openLogFile, which gives a log tab for small files too.
    const QString first = writeLog(QStringLiteral("first.log"), logWithNeedles(30000, {5, 29990}));
    // The needles sit on the first line, right behind the BOM, in the middle and on the last line,
    // so an offset error at either end of a two-byte encoding shows up.
    const QString wide =
        writeLog(QStringLiteral("wide.log"), logWithNeedles(30000, {0, 17000, 29999}), TextCodec::Utf16LE);
    const QString notes = writeLog(QStringLiteral("notes.txt"), QStringLiteral("a needle\n"));
    MainWindow window(m_dataDir->path());
    QVERIFY(window.openLogFile(first));
    QVERIFY(window.openLogFile(wide));
    QVERIFY(window.openFile(notes));
    QCOMPARE(window.logViews().size(), 2);
    auto *panel = window.findChild<SearchPanel *>();
    auto *tree = panel->findChild<QTreeWidget *>(QStringLiteral("resultsTree"));
    auto *summary = panel->findChild<QLabel *>(QStringLiteral("summaryLabel"));

    // With the editor tab in front, every log tab is searched as well.
    panel->prepare(QStringLiteral("needle"), true, false);
    panel->findAll();
    // Log tabs deliver their hits later, so the total is awaited: 2 in first.log, 3 in wide.log
    // and 1 in notes.txt.
    QTRY_VERIFY_WITH_TIMEOUT(summary->text().startsWith(QStringLiteral("6 Treffer")), 20000);
    QVERIFY2(summary->text().contains(QStringLiteral("in 3 Tab")), qPrintable(summary->text()));
    QTreeWidgetItem *firstGroup = groupNamed(tree, QStringLiteral("first.log"));
    QTreeWidgetItem *wideGroup = groupNamed(tree, QStringLiteral("wide.log"));
    QVERIFY(firstGroup && wideGroup && groupNamed(tree, QStringLiteral("notes.txt")));
    QCOMPARE(firstGroup->text(0), QStringLiteral("first.log  (2)"));
    // The panel shows lines from 1, so the needles at 5 and 29990 appear as 6 and 29991.
    QCOMPARE(rowLines(firstGroup), QList<int>({6, 29991}));
    QCOMPARE(rowLines(wideGroup), QList<int>({1, 17001, 30000}));
    QVERIFY(wideGroup->child(1)->text(0).endsWith(QStringLiteral("ERROR the needle 17000")));

    // A row of a log tab that is not in front takes the user there, to the hit.
    emit tree->itemActivated(wideGroup->child(1), 0);
    // Emitting itemActivated stands in for a double click or Enter on the row. The editor tab was
    // in front until then, so a current log view proves that the tab was switched.
    LogView *wideView = window.currentLogView();
    QVERIFY(wideView && wideView->filePath() == wide);
    QTRY_VERIFY_WITH_TIMEOUT(!wideView->document()->isCounting(), 20000);
    QCOMPARE(wideView->caretLine(), qint64(17001));
    QCOMPARE(wideView->selectedText(), QStringLiteral("needle"));

    // The current tab alone, a log tab: only its own hits.
    panel->prepare(QStringLiteral("needle"), false, false);
    panel->findAll();
    // wide.log is in front since the activated row, hence 3 hits. The summary still began with 6
    // before this search, so the wait cannot be met by the old result.
    QTRY_VERIFY_WITH_TIMEOUT(summary->text().startsWith(QStringLiteral("3 Treffer")), 20000);
    QCOMPARE(tree->topLevelItemCount(), 1);
}

void TestLogSearchPanel::replacePassesLogTabsByAndSaysSo()
{
    // Kept as the reference for the comparison with the file on disk at the end.
    const QByteArray logBytes = TextCodec::encode(logWithNeedles(30000, {7}), TextCodec::Utf8, false);
    const QString log = writeLog(QStringLiteral("app.log"), QString::fromUtf8(logBytes));
    const QString notes = writeLog(QStringLiteral("notes.txt"), QStringLiteral("a needle\n"));
    MainWindow window(m_dataDir->path());
    QVERIFY(window.openLogFile(log));
    QVERIFY(window.openFile(notes));
    auto *panel = window.findChild<SearchPanel *>();
    auto *summary = panel->findChild<QLabel *>(QStringLiteral("summaryLabel"));
    panel->prepare(QStringLiteral("needle"), true, true);
    panel->findChild<QLineEdit *>(QStringLiteral("replaceField"))->setText(QStringLiteral("pin"));
    panel->replaceAll();
    // The editor tab in the same scope is still replaced; the log tab does not stop the whole
    // operation.
    QCOMPARE(window.currentEditor()->text(), QStringLiteral("a pin\n"));
    // The note about skipped tabs starts on the second line of the summary, after the first line
    // break. Only its beginning and end are checked, which leaves the wording between them free.
    QVERIFY2(summary->text().section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("1 Protokoll-Tab")) &&
                 summary->text().endsWith(QStringLiteral("übersprungen (schreibgeschützt)")),
             qPrintable(summary->text()));

    // In front and alone in scope, the log tab is left as it is, with the reason.
    window.tabWidget()->setCurrentWidget(window.logViews().constFirst());
    panel->prepare(QStringLiteral("needle"), false, true);
    panel->replaceAll();
    QCOMPARE(summary->text(), QStringLiteral("Nichts ersetzt: Protokoll-Tabs sind schreibgeschützt"));
    // replaceOne must give the same message as replaceAll, so the old text is cleared first;
    // otherwise it would satisfy the next check by itself.
    summary->clear();
    panel->replaceOne();
    QCOMPARE(summary->text(), QStringLiteral("Nichts ersetzt: Protokoll-Tabs sind schreibgeschützt"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), logBytes);
}

void TestLogSearchPanel::folderOperationsTakeFilesOpenAsLogs()
{
    // Over the folder search's size for files read whole, so only the log's own search
    // reaches it.
    const int lines = 700000;
    const QString log = writeLog(QStringLiteral("big.log"), logWithNeedles(lines, {3, lines - 2}));
    // Guards the premise of the test: 700,000 lines make about 25.1 million bytes, against a limit
    // of 20,971,520. With fewer lines the ordinary folder search could find the hits and the test
    // would prove nothing.
    QVERIFY(QFileInfo(log).size() > 20 * 1024 * 1024);
    writeLog(QStringLiteral("small.txt"), QStringLiteral("one needle\n"));
    MainWindow window(m_dataDir->path());
    LogView *view = window.openLogFile(log);
    QVERIFY(view);
    auto *panel = window.findChild<SearchPanel *>();
    auto *tree = panel->findChild<QTreeWidget *>(QStringLiteral("resultsTree"));
    auto *summary = panel->findChild<QLabel *>(QStringLiteral("summaryLabel"));
    panel->prepare(QStringLiteral("needle"), false, false);
    // Chosen after prepare, whose second argument settles the scope in the other tests, so that
    // the folder has the last word.
    panel->findChild<QComboBox *>(QStringLiteral("scopeBox"))->setCurrentIndex(SearchPanel::Folder);
    panel->findChild<QLineEdit *>(QStringLiteral("folderField"))->setText(m_files->path());
    panel->findAll();
    // Read without a wait, so findAll must return with the folder's results complete, the log's
    // two hits and the one in small.txt.
    QVERIFY2(summary->text().startsWith(QStringLiteral("3 Treffer in 2 Datei")), qPrintable(summary->text()));
    QVERIFY2(!summary->text().contains(QStringLiteral("übersprungen")), qPrintable(summary->text()));
    QTreeWidgetItem *group = groupNamed(tree, QStringLiteral("big.log"));
    QVERIFY(group);
    QCOMPARE(group->text(0), QStringLiteral("big.log  (2)"));
    // Needles at 3 and 699,998 show as 4 and 699,999, the latter being lines - 1.
    QCOMPARE(rowLines(group), QList<int>({4, lines - 1}));
    emit tree->itemActivated(group->child(1), 0);
    // The row leads to the log tab already open, not to a second tab for the same file.
    QCOMPARE(window.currentLogView(), view);
    QTRY_VERIFY_WITH_TIMEOUT(!view->document()->isCounting(), 20000);
    QCOMPARE(view->caretLine(), qint64(lines - 1));
    QCOMPARE(view->selectedText(), QStringLiteral("needle"));

    // Replacing in the folder leaves the file of a log tab alone, on disk too, and says so.
    const QByteArray logBytes = [&log] {
        QFile file(log);
        // A failed read gives an empty array, which cannot equal the contents read at the end, so
        // the failure does not pass unnoticed.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    panel->findChild<QLineEdit *>(QStringLiteral("replaceField"))->setText(QStringLiteral("pin"));
    // Set up before replaceAll, because the question appears during that call and has to be
    // answered for it to go on.
    testsupport::answerNextBox(nullptr, QLatin1Char('e'));
    panel->replaceAll();
    QVERIFY2(summary->text().endsWith(QStringLiteral("übersprungen (schreibgeschützt)")),
             qPrintable(summary->text()));
    QFile small(m_files->filePath(QStringLiteral("small.txt")));
    QVERIFY(small.open(QIODevice::ReadOnly));
    // small.txt is open in no tab, so its replacement is checked in the file itself.
    QCOMPARE(small.readAll(), QByteArray("one pin\n"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == logBytes);
}

QTEST_MAIN(TestLogSearchPanel)
#include "tst_logsearchpanel.moc"
