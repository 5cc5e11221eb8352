// A folder hit holds a range of the file's own text; the file may open with its long lines
// shown in rows, whose cuts the text does not hold, so the hit is placed among the rows only
// when it is selected.

#include "document/longlines.h"
#include "editor/editor.h"
#include "folderfixture.h"
#include "search/resultrows.h"
#include "search/searchengine.h"
#include "search/searchpanel.h"

#include <Qsci/qsciscintillabase.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

using namespace velnora;

namespace {

// A panel on the folder scope that opens the files of its hits as the main window does.
struct Bench
{
    // The folder holds one file, long.txt, with these bytes, or a link of that name to a
    // file outside the folder.
    explicit Bench(const QByteArray &bytes, bool throughLink = false)
        : path(folder.filePath("long.txt"))
    {
        const QString target = throughLink ? elsewhere.filePath("target.txt") : path;
        written = folder.isValid() && elsewhere.isValid() && folderfixture::writeFile(target, bytes) &&
                  (!throughLink || QFile::link(target, path));
        SearchPanel::Callbacks callbacks;
        callbacks.currentEditor = [this] { return current; };
        callbacks.allEditors = [this] {
            QList<Editor *> list;
            for (const auto &editor : editors)
                list.append(editor.get());
            return list;
        };
        callbacks.activateEditor = [this](Editor *editor) { current = editor; };
        callbacks.openFile = [this](const QString &file) -> Editor * {
            Editor *open = find(file);
            return current = open ? open : openTab(file);
        };
        panel.setCallbacks(std::move(callbacks));
        panel.findChild<QComboBox *>("scopeBox")->setCurrentIndex(SearchPanel::Folder);
        panel.findChild<QLineEdit *>("folderField")->setText(QDir::toNativeSeparators(folder.path()));
    }

    Editor *openTab(const QString &file)
    {
        auto editor = std::make_unique<Editor>();
        if (!editor->loadFile(file))
            return nullptr;
        editors.push_back(std::move(editor));
        return editors.back().get();
    }
    void findAll(const QString &search)
    {
        panel.findChild<QLineEdit *>("searchField")->setText(search);
        panel.findAll();
    }
    void activate(QTreeWidgetItem *item)
    {
        Q_EMIT panel.findChild<QTreeWidget *>("resultsTree")->itemActivated(item, 0);
    }
    // A line's row goes to its first hit; the others are reached as a row for them would.
    void activateResult(int index)
    {
        QTreeWidgetItem row;
        row.setData(0, ResultRows::resultRole, index);
        activate(&row);
    }

    Editor *find(const QString &path) const
    {
        for (const auto &editor : editors) {
            if (QFileInfo(editor->filePath()) == QFileInfo(path))
                return editor.get();
        }
        return nullptr;
    }

    QList<QTreeWidgetItem *> hitItems() const
    {
        QList<QTreeWidgetItem *> items;
        const auto *tree = panel.findChild<QTreeWidget *>("resultsTree");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                items.append(tree->topLevelItem(i)->child(j));
        }
        return items;
    }

    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QString path;
    bool written = false;
    SearchPanel panel;
    std::vector<std::unique_ptr<Editor>> editors;
    Editor *current = nullptr;
};

QByteArray longLine(qsizetype length, const QList<qsizetype> &needles)
{
    QByteArray line(length, 'a');
    for (qsizetype at : needles)
        line.replace(at, 6, "needle");
    return line;
}

QByteArray selectedText(Editor *editor)
{
    const long from = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const auto *data =
        reinterpret_cast<const char *>(editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return LongLines::strip(QByteArrayView(data + from, to - from), editor->cutRule());
}

} // namespace

class FolderHitRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void hitSelectsItsMatchOnceTheFileOpens_data();
    void hitSelectsItsMatchOnceTheFileOpens();
    void anOpenTabIsSearchedAsItHoldsIt_data();
    void anOpenTabIsSearchedAsItHoldsIt();
};

void FolderHitRowsTest::hitSelectsItsMatchOnceTheFileOpens_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rows");
    const qsizetype length = 33 * 1024;
    const QByteArray first = longLine(length, {3000});
    const QByteArray second = longLine(length, {700, 20000});
    QTest::newRow("one long line, in rows") << "start\n" + first + "\nend needle\n" << true;
    QTest::newRow("two long lines, in rows") << first + "\nneedle\n" + second + "\n" << true;
    QTest::newRow("one long line among CR LF lines, in rows") << "start\r\n" + first + "\r\n" << true;
    // Under CR line breaks a cut could not be told from a line break: no rows.
    QTest::newRow("one long line, wrapped without rows") << "start\r" + first + "\rend needle\r" << false;
    QTest::newRow("two long lines, wrapped without rows") << first + "\rneedle\r" + second + "\r" << false;
    QTest::newRow("a short line") << "start\n" + longLine(5000, {3000}) + "\n" << false;
    QTest::newRow("a long line after many-byte characters")
        << QByteArray("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC\n") + first + "\n"
        << true;
}

// The hits are listed from the file on disk; each, activated, opens the file and selects
// exactly its match there, among rows or not.
void FolderHitRowsTest::hitSelectsItsMatchOnceTheFileOpens()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rows);
    Bench bench(bytes);
    QVERIFY(bench.written);
    QList<QPair<qint64, qint64>> expected;
    QSet<int> lines;
    SearchText::LineCursor lineCursor(bytes);
    SearchMatcher matcher(SearchPattern("needle", SearchOptions{}));
    for (auto result = matcher.find(bytes, 0); result == SearchMatcher::Found;
         result = matcher.findNext(bytes)) {
        expected.append({matcher.start(), matcher.end()});
        lines.insert(lineCursor.lineOf(matcher.start()));
    }

    bench.findAll("needle");
    QVERIFY(bench.editors.empty());
    QCOMPARE(bench.hitItems().size(), lines.size());
    QCOMPARE(bench.panel.results().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        bench.activateResult(i);
        Editor *editor = bench.current;
        QVERIFY(editor);
        QCOMPARE(editor->showsLongLinesInRows(), rows);
        QCOMPARE(selectedText(editor), QByteArray("needle"));
        const long from = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long to = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        QCOMPARE(qMakePair(editor->textPosition(from), editor->textPosition(to)), expected.at(i));
    }
    QCOMPARE(bench.editors.size(), size_t(1));
}

void FolderHitRowsTest::anOpenTabIsSearchedAsItHoldsIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("throughLink");
    const QByteArray line = longLine(33 * 1024, {3000});
    QTest::newRow("in rows") << "start\n" + line + "\n" << true << false;
    QTest::newRow("wrapped without rows") << "start\r" + line + "\r" << false << false;
    // Tabs outside the folder are not handed to the workers: the panel searches them.
    QTest::newRow("in rows, outside the folder through a link") << "start\n" + line + "\n" << true << true;
}

// A file open in a tab with unsaved changes is listed once, from the tab, and its hits
// select their matches in the tab.
void FolderHitRowsTest::anOpenTabIsSearchedAsItHoldsIt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rows);
    QFETCH(bool, throughLink);
    Bench bench(bytes, throughLink);
    QVERIFY(bench.written);
    Editor *tab = bench.openTab(bench.path);
    QVERIFY(tab);
    QCOMPARE(tab->showsLongLinesInRows(), rows);
    // Unsaved: a hit before the one on disk and one far into the long line.
    tab->replaceTextRange(20000, 20000, "needle");
    tab->replaceTextRange(6, 6, "needle");
    const QByteArray held = tab->utf8Text();
    QCOMPARE(held.count("needle"), 3);

    bench.findAll("needle");
    // The three hits share the long line: one row.
    QCOMPARE(bench.hitItems().size(), 1);
    QCOMPARE(bench.panel.findChild<QTreeWidget *>("resultsTree")->topLevelItemCount(), 1);
    QCOMPARE(bench.panel.results().size(), 3);
    for (const SearchResult &result : bench.panel.results())
        QCOMPARE(result.editor.data(), tab);
    qint64 from = 0;
    for (int i = 0; i < 3; ++i) {
        bench.activateResult(i);
        QCOMPARE(bench.current, tab);
        QCOMPARE(selectedText(tab), QByteArray("needle"));
        const qint64 start = tab->textPosition(tab->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
        QCOMPARE(start, qint64(held.indexOf("needle", from)));
        from = start + 1;
    }
    QCOMPARE(bench.editors.size(), size_t(1));
}

QTEST_MAIN(FolderHitRowsTest)
#include "tst_folderhitrows.moc"
