/*
 * Drives the search panel over real folders and open tabs and compares the results tree, the
 * summary line and the bytes left on disk. Bench stands in for the main window: it owns the tabs
 * and answers the panel's callbacks, and a test sets the panel's fields by object name before it
 * searches or replaces. Tests work on the shared folder tree, built anew before each one, or on a
 * temporary folder of their own. Where something must happen in the middle of an operation, the
 * test hooks a signal or the progress dialog, because findAll and replaceAll return only when they
 * are done.
 */
#include "editor/editor.h"
#include "folderfixture.h"
#include "panelfixture.h"
#include "progressfixture.h"
#include "search/filescan.h"
#include "search/folderprogress.h"
#include "search/searchpanel.h"
#include "testsupport.h"
#include "textfile/textcodec.h"

#include <Qsci/qsciscintillabase.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <vector>

using namespace velnora;

namespace {

// A panel on the folder scope, with open tabs that the test owns.
class Bench
{
public:
    explicit Bench(const QString &root)
    {
        // The callbacks hold this, so a Bench has to stay where it was made for as long as its
        // panel is used.
        SearchPanel::Callbacks callbacks;
        callbacks.currentEditor = [this] { return current; };
        callbacks.allEditors = [this] {
            QList<Editor *> list;
            for (const auto &editor : editors)
                list.append(editor.get());
            return list;
        };
        callbacks.activateEditor = [this](Editor *editor) { current = editor; };
        // Each request is counted, but a file that is already open gets its existing tab back.
        // Comparing QFileInfo objects compares files, so two spellings of one path do not lead to
        // two tabs. A file that cannot be loaded yields null.
        callbacks.openFile = [this](const QString &path) -> Editor * {
            ++opened;
            for (const auto &editor : editors) {
                if (QFileInfo(editor->filePath()) == QFileInfo(path))
                    return current = editor.get();
            }
            return open(path);
        };
        panel.setCallbacks(std::move(callbacks));
        // The scope's enum value doubles as the index in the box, so the entries must stand in the
        // order of the enum.
        child<QComboBox>("scopeBox")->setCurrentIndex(SearchPanel::Folder);
        child<QLineEdit>("folderField")->setText(QDir::toNativeSeparators(root));
    }

    // Loads the file into a new tab that the list owns and makes it the current one. The returned
    // pointer stays good while the list grows, since the list moves only the owning pointers, but
    // not after editors is cleared. On failure nothing is added and current stays as it was.
    Editor *open(const QString &path)
    {
        auto editor = std::make_unique<Editor>();
        if (!editor->loadFile(path))
            return nullptr;
        editors.push_back(std::move(editor));
        current = editors.back().get();
        return current;
    }

    template<typename T>
    T *child(const char *name)
    {
        // Returns null when no child of that type has the name, and the callers use the pointer
        // unchecked. The object names of the panel's widgets are thus part of what these tests
        // rely on.
        return panel.findChild<T *>(QLatin1String(name));
    }
    // Sets the match-case box each time, so a call without the last argument also clears what an
    // earlier call had chosen.
    void setSearch(const QString &search, const QString &replacement = QString(), bool matchCase = false)
    {
        child<QLineEdit>("searchField")->setText(search);
        child<QLineEdit>("replaceField")->setText(replacement);
        child<QCheckBox>("matchCaseBox")->setChecked(matchCase);
    }
    QString summary() { return child<QLabel>("summaryLabel")->text(); }
    QTreeWidget *tree() { return child<QTreeWidget>("resultsTree"); }

    // The hits each document line of the results tree counts, by display name.
    QMap<QString, int> listedHits()
    {
        QMap<QString, int> hits;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            const QString text = tree()->topLevelItem(i)->text(0);
            // For "a.txt  (3)" the separator is found at 5: the five characters before it are the
            // name, and the text from 8 on, less the closing bracket, is the count. Searching from
            // the end keeps a bracket within a file name from being taken for it.
            const qsizetype open = text.lastIndexOf(QLatin1String("  ("));
            hits.insert(text.left(open), text.mid(open + 3).chopped(1).toInt());
        }
        return hits;
    }

    // Answers the confirmation with the given mnemonic and remembers its text.
    void replaceAnswering(QChar key, QString *question = nullptr)
    {
        // The answer has to be prepared before the click, because the click returns only after the
        // box has been closed.
        testsupport::answerNextBox(question, key);
        child<QPushButton>("replaceAllButton")->click();
    }

    SearchPanel panel;
    std::vector<std::unique_ptr<Editor>> editors;
    Editor *current = nullptr;
    int opened = 0;
};

QString editorText(Editor *editor)
{
    return TextCodec::fromUtf8(editor->utf8Text());
}

using progressfixture::onProgress;

QByteArray replacedBytes(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    // The fixture's texts hold the search word in two cases only.
    QByteArray capital = from;
    // Only the first letter is raised: for needle the second search word is Needle. The word is
    // taken to start with an ASCII letter and must not be empty.
    capital[0] = char(QChar::toUpper(capital.at(0)));
    return bytes.replace(from, to).replace(capital, to);
}

// The second line of a summary over the shared tree: binary.dat is binary, over.txt too large.
const QString skippedInTree = QStringLiteral("\n2 Datei(en) übersprungen (binär oder zu groß)");

} // namespace

class SearchFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test and each data row, so files changed by one replacement do not reach
    // the next test.
    void init()
    {
        m_tree = std::make_unique<folderfixture::Tree>();
        QVERIFY(m_tree->build());
    }

    void findAllCountsTheHitsOfEveryMatchingFile();
    void findAllHonoursMatchCaseAndPatterns();
    void aHitOpensItsFileAgainAndSelectsItsBytes();
    void filesAndTabsGiveTheSameHits_data();
    void filesAndTabsGiveTheSameHits();
    void eachLineIsListedOnceWithItsHitsMarked_data();
    void eachLineIsListedOnceWithItsHitsMarked();
    void replaceKeepsEncodingBomAndLineEndingsByteForByte();
    void everyEncodingTheEditorOpensIsSearchedAndKept_data();
    void everyEncodingTheEditorOpensIsSearchedAndKept();
    void anOpenModifiedFileChangesOnlyInItsTab();
    void aLiveTabIsChangedNowhere();
    void anAnsiFileThatCannotHoldTheReplacementIsLeftAlone();
    void aMalformedUtf8FileWithBomIsLeftAlone();
    void aLinkedFileStaysALinkAndIsReplacedOnce();
    void aUtf16FileWithALoneSurrogateIsLeftAlone();
    void aFileChangedAfterReadingIsNotOverwritten();
    void foldersAreListedInTheOrderOfOneWalk();
    void aFileIsReplacedWholeOrLeftAsItWas_data();
    void aFileIsReplacedWholeOrLeftAsItWas();
    void aCostlyOrInvalidExpressionChangesNoFile_data();
    void aCostlyOrInvalidExpressionChangesNoFile();
    void cancellingTheConfirmationChangesNothing();
    void cancellingAFindKeepsItsHitsAndMarksTheSummary();
    void aCompleteFindSaysWhetherItListedEveryHit_data();
    void aCompleteFindSaysWhetherItListedEveryHit();
    void cancellingAReplacementKeepsTheFilesDone();
    void aCancelAtTheLastFileIsKept();
    void aMissingFolderOrNoMatchingFileIsReported();

private:
    std::unique_ptr<folderfixture::Tree> m_tree;
};

void SearchFilesTest::findAllCountsTheHitsOfEveryMatchingFile()
{
    Bench bench(m_tree->root);
    bench.setSearch("needle");
    QSignalSpy messages(&bench.panel, &SearchPanel::message);
    bench.panel.findAll();

    QCOMPARE(bench.listedHits(), folderfixture::Tree::hitsIgnoringCase());
    // The tree holds 11 hits in 8 files; binary.dat and over.txt are counted apart, as skipped.
    QCOMPARE(bench.summary(), QString("11 Treffer in 8 Datei(en)") + skippedInTree);
    QCOMPARE(messages.count(), 1);
    for (const SearchResult &result : bench.panel.results()) {
        // No tab is open, so a result names its file by path and carries no editor.
        QVERIFY(!result.editor);
        QVERIFY(QFileInfo(result.path).isAbsolute());
        // Each hit spans the six bytes of needle, in the UTF-16 file too: positions count in the
        // text as UTF-8, not in the bytes on disk.
        QCOMPARE(result.end - result.start, 6);
    }
    // The hit after the zero byte is listed with its line.
    const QList<QTreeWidgetItem *> nul = bench.tree()->findItems("nul.txt  (1)", Qt::MatchExactly);
    QCOMPARE(nul.size(), 1);
    QVERIFY(nul.at(0)->child(0)->text(0).endsWith("and a needle after it"));
}

void SearchFilesTest::findAllHonoursMatchCaseAndPatterns()
{
    Bench bench(m_tree->root);
    bench.setSearch("needle", QString(), true);
    bench.panel.findAll();
    QMap<QString, int> expected = folderfixture::Tree::hitsIgnoringCase();
    // This file holds the word in another case only, so it drops out as a whole when case matters.
    expected.remove("sub/c.TXT");
    QCOMPARE(bench.listedHits(), expected);

    // The pattern *.TXT also has to find the files ending in .txt. Without subfolders, the files
    // under sub and Node_Modules fall away.
    bench.child<QLineEdit>("patternField")->setText("*.TXT; *.cpp");
    bench.child<QCheckBox>("subfoldersBox")->setChecked(false);
    bench.setSearch("needle");
    bench.panel.findAll();
    QCOMPARE(bench.listedHits(), (QMap<QString, int>{{"a.txt", 2},
                                                     {"b.cpp", 1},
                                                     {"utf16.txt", 2},
                                                     {"ansi.txt", 1},
                                                     {"exact.txt", 2},
                                                     {"nul.txt", 1}}));

    // An open tab is searched in its current text, not in the file.
    bench.open(m_tree->path("a.txt"))->setText("no more\nneedle needle needle\n");
    bench.panel.findAll();
    QCOMPARE(bench.listedHits().value("a.txt"), 3);
    int inTab = 0;
    // Adds one for each hit that carries both the tab and the file's path, so a hit in an open tab
    // can still be traced to its file.
    for (const SearchResult &result : bench.panel.results())
        inTab += result.editor == bench.editors.front().get() && result.path == m_tree->path("a.txt");
    QCOMPARE(inTab, 3);
}

void SearchFilesTest::aHitOpensItsFileAgainAndSelectsItsBytes()
{
    Bench bench(m_tree->root);
    bench.child<QLineEdit>("patternField")->setText("nul.txt utf16.txt");
    // The search is in capitals while the files hold small letters; the selection checked below
    // must be the file's text, not the search text.
    bench.setSearch("NEEDLE");
    bench.panel.findAll();
    QCOMPARE(bench.panel.results().size(), 3);

    for (int i = 0; i < bench.tree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *document = bench.tree()->topLevelItem(i);
        for (int j = 0; j < document->childCount(); ++j) {
            // The signal is sent by hand in place of a mouse click. Rows are lines, and each of
            // the three lines here has one hit.
            emit bench.tree()->itemClicked(document->child(j), 0);
            QVERIFY(bench.current);
            QCOMPARE(bench.current->selectedText(), QString("needle"));
        }
    }
    // Folder hits carry no editor: every click asks for the file, which is loaded once.
    QCOMPARE(bench.opened, 3);
    // Three clicks lead to two tabs, because utf16.txt has two of the hits and its second click
    // finds the tab already open.
    QCOMPARE(bench.editors.size(), size_t(2));
}

void SearchFilesTest::filesAndTabsGiveTheSameHits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("options");
    // Bits, tested by number in the test: 1 for match case, 2 for whole words and 4 for a regular
    // expression.
    QTest::addColumn<int>("expectedHits");
    enum { MatchCase = 1, WholeWord = 2, Regex = 4 };
    // Hits do not overlap: in aaaaa they are 0-2 and 2-4, and the last a is left over.
    QTest::newRow("overlapping byte matches") << "aaaaa"
                                              << "aa" << 0 << 2;
    QTest::newRow("whole words only") << "cat concat cat_x cat"
                                      << "cat" << int(WholeWord) << 2;
    QTest::newRow("match case") << "Cat cat CAT"
                                << "cat" << int(MatchCase) << 1;
    QTest::newRow("another case") << "Cat cat CAT"
                                  << "cAT" << 0 << 3;
    // An expected count of -1 leaves the number open; the row then asks only that file and tab
    // agree.
    QTest::newRow("a needle with umlauts") << "Größe größe GRÖSSE"
                                           << "größe" << 0 << -1;
    // The long s is a character that some folding rules treat as a plain s. Which rule holds is
    // not fixed here, only that it is the same for files and tabs.
    QTest::newRow("characters that may fold to ASCII") << "ſtop STOP stop K"
                                                       << "stop" << 0 << -1;
    QTest::newRow("a regular expression") << "a1 b22 c333"
                                          << "[0-9]+" << int(Regex) << 3;
    QTest::newRow("CRLF lines") << "ab\r\nab\r\n"
                                << "ab" << 0 << 2;
}

void SearchFilesTest::filesAndTabsGiveTheSameHits()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(int, options);
    QFETCH(int, expectedHits);
    text.replace("\\r", "\r").replace("\\n", "\n");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(folderfixture::writeFile(dir.filePath("t.txt"), text.toUtf8()));
    Bench bench(dir.path());
    bench.setSearch(search, QString(), options & 1);
    bench.child<QCheckBox>("wholeWordBox")->setChecked(options & 2);
    bench.child<QCheckBox>("regexBox")->setChecked(options & 4);
    bench.panel.findAll();
    QList<QPair<int, int>> inFile;
    for (const SearchResult &result : bench.panel.results())
        inFile.append({result.start, result.end});
    // The rows below the document's own, which names the file or the tab.
    const QStringList fileRows = panelfixture::markedLines(bench.tree()).mid(1);

    Editor tab;
    tab.setTextSilently(text);
    // The tab belongs to this test and not to the list in Bench, so the panel sees it only through
    // current.
    bench.current = &tab;
    bench.child<QComboBox>("scopeBox")->setCurrentIndex(SearchPanel::CurrentTab);
    bench.panel.findAll();
    QList<QPair<int, int>> inTab;
    for (const SearchResult &result : bench.panel.results())
        inTab.append({result.start, result.end});
    const QStringList tabRows = panelfixture::markedLines(bench.tree()).mid(1);
    // The local tab is destroyed before bench, so the pointer to it is taken back first.
    bench.current = nullptr;

    // Both the ranges and the listed rows must agree: the ranges show the same search, the rows
    // the same line numbers, columns and marks.
    QCOMPARE(inFile, inTab);
    QCOMPARE(fileRows, tabRows);
    if (expectedHits >= 0)
        QCOMPARE(inFile.size(), expectedHits);
}

void SearchFilesTest::eachLineIsListedOnceWithItsHitsMarked_data()
{
    QTest::addColumn<QStringList>("fileTexts"); // a.txt, b.txt, …
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<int>("hits");

    // Each file with its count, then each line once with the column of its first hit; the
    // hits in brackets.
    QTest::newRow("a line with three hits is one row with three marks")
        << QStringList{"needle, needle and needle\n"}
        << QStringList{"a.txt  (3)", "    1:1    [needle], [needle] and [needle]"} << 3;
    // The third line starts with a tab that the row leaves out, yet the column counts it: the tab
    // is 1, and needle starts at 6.
    QTest::newRow("the count of each file, its lines in order")
        << QStringList{QStringLiteral("needle needle\nnone\n\tand needle\n"), QStringLiteral("x needle")}
        << QStringList{"a.txt  (3)", "    1:1    [needle] [needle]", "    3:6    and [needle]", "b.txt  (1)",
                       "    1:3    x [needle]"}
        << 4;
    // needle is the ninth character but starts at the thirteenth byte, as ö and ß take two bytes
    // and € three.
    QTest::newRow("columns count characters, not bytes")
        << QStringList{"Größe € needle 😀needle"}
        << QStringList{"a.txt  (2)", "    1:9    Größe € [needle] 😀[needle]"} << 2;
    // The row shows 200 characters, "needle " with its 7 and then 193 x, and ends in an ellipsis.
    // The second hit lies beyond that: it raises the count to 2 but has no mark.
    QTest::newRow("a hit past the preview counts but is not marked")
        << QStringList{"needle " + QString(300, 'x') + " needle"}
        << QStringList{"a.txt  (2)", "    1:1    [needle] " + QString(193, 'x') + "…"} << 2;
}

void SearchFilesTest::eachLineIsListedOnceWithItsHitsMarked()
{
    QFETCH(QStringList, fileTexts);
    QFETCH(QStringList, expectedLines);
    QFETCH(int, hits);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int i = 0; i < fileTexts.size(); ++i) {
        // The names run a.txt, b.txt and so on with the index, as the expected rows assume.
        const QString name = QChar(u'a' + i) + QStringLiteral(".txt");
        QVERIFY(folderfixture::writeFile(dir.filePath(name), fileTexts.at(i).toUtf8()));
    }
    Bench bench(dir.path());
    bench.setSearch("needle");
    bench.panel.findAll();
    // The files in the order of the walk, which is not the order of their names.
    const auto byFile = [](const QStringList &lines) {
        QStringList files;
        for (const QString &line : lines) {
            if (!line.startsWith(u' ') || files.isEmpty())
                files.append(line);
            else
                files.last() += u'\n' + line;
        }
        files.sort();
        return files;
    };
    QCOMPARE(byFile(panelfixture::markedLines(bench.tree())), byFile(expectedLines));
    // Every hit stays a result of its own, for stepping through them.
    QCOMPARE(bench.panel.results().size(), qsizetype(hits));
}

void SearchFilesTest::replaceKeepsEncodingBomAndLineEndingsByteForByte()
{
    // The file gets permissions of its own, so that a replacement which writes a new file with
    // default ones would show.
    QVERIFY(QFile::setPermissions(m_tree->path("a.txt"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back instead of using the flags just set, because the platform may report more than
    // those.
    const QFile::Permissions permissions = QFile::permissions(m_tree->path("a.txt"));
    Bench bench(m_tree->root);
    bench.setSearch("needle", "pin");
    QString question;
    bench.replaceAnswering('e', &question);

    // The 11 here counts the files in scope, not the 11 hits: the question comes before the files
    // are replaced, hence the „bis zu“. In the end 8 of them change.
    QCOMPARE(question.left(question.indexOf("\n")),
             QString("„needle“ durch „pin“ in bis zu 11 Datei(en) ersetzen?"));
    QVERIFY(question.contains("Ordner: " + QDir::toNativeSeparators(m_tree->root)));
    QCOMPARE(
        bench.summary(),
        QString("11 Ersetzungen: 8 Datei(en) auf dem Datenträger, 0 geöffnete Tab(s) (nicht gespeichert)") +
            skippedInTree);

    for (const char *name :
         {"a.txt", "b.cpp", "sub/c.TXT", "Node_Modules/z.txt", "ansi.txt", "exact.txt", "nul.txt"})
        QCOMPARE(m_tree->bytes(name), replacedBytes(m_tree->files.value(name), "needle", "pin"));
    // Checked apart from the others because replacedBytes looks for single-byte text, which UTF-16
    // does not contain.
    QCOMPARE(m_tree->bytes("utf16.txt"), folderfixture::utf16le("pin ü\r\nsecond pin\r\n"));
    // Binary, too large, hidden and excluded files must keep their bytes, as must a file in scope
    // without the word.
    for (const char *name : {"binary.dat", "over.txt", ".hidden.txt", ".hiddendir/h.txt",
                             "node_modules/y.txt", "sub/deeper/node_modules/x.txt", "sub/deeper/d.txt"})
        QCOMPARE(m_tree->bytes(name), m_tree->files.value(name));
    QCOMPARE(QFile::permissions(m_tree->path("a.txt")), permissions);
    // The listed positions belong to the old texts, so the list is emptied after a replacement.
    QCOMPARE(bench.tree()->topLevelItemCount(), 0);
}

void SearchFilesTest::everyEncodingTheEditorOpensIsSearchedAndKept_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("malformed"); // bytes put after the first word, when any

    QTest::newRow("UTF-16LE without BOM") << TextCodec::Utf16LE << false << QByteArray();
    QTest::newRow("UTF-16BE without BOM") << TextCodec::Utf16BE << false << QByteArray();
    QTest::newRow("UTF-32LE with BOM") << TextCodec::Utf32LE << true << QByteArray();
    QTest::newRow("UTF-32BE with BOM") << TextCodec::Utf32BE << true << QByteArray();
    QTest::newRow("UTF-8 with BOM") << TextCodec::Utf8 << true << QByteArray();
    QTest::newRow("ANSI") << TextCodec::Ansi << false << QByteArray();
    // A malformed byte makes the file ANSI when it is opened: so it is searched and written.
    QTest::newRow("malformed UTF-8") << TextCodec::Utf8 << false << QByteArray("\xC3(");
}

void SearchFilesTest::everyEncodingTheEditorOpensIsSearchedAndKept()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QByteArray, malformed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The text has both spellings of the word, a letter outside ASCII and CRLF line ends, so a
    // loss in any of these shows in the bytes.
    const QString text = QStringLiteral("Needle \u00E4\r\nx needle\r\n");
    QByteArray bytes = TextCodec::encode(text, encoding, bom);
    // Six is the length of Needle in a one-byte encoding, so the malformed bytes land right behind
    // the first word and would shift a wrongly decoded second hit.
    if (!malformed.isEmpty())
        bytes.insert(6, malformed);
    const QString path = dir.filePath("t.txt");
    QVERIFY(folderfixture::writeFile(path, bytes));
    // The length is given because the text holds zero bytes: 6 letters, 2 zeros and one more byte.
    // Without it the array would end at the first zero.
    QVERIFY(folderfixture::writeFile(dir.filePath("b.dat"), QByteArray("needle\0\0\x01", 9)));

    Bench bench(dir.path());
    bench.setSearch("needle", "pin");
    bench.panel.findAll();
    QCOMPARE(bench.summary(),
             QString("2 Treffer in 1 Datei(en)\n1 Datei(en) übersprungen (binär oder zu groß)"));
    // Positions are those of the text as the editor holds it once the file is opened.
    Editor *opened = bench.open(path);
    QVERIFY(opened);
    const QByteArray held = opened->utf8Text();
    QCOMPARE(bench.panel.results().size(), 2);
    for (const SearchResult &result : bench.panel.results())
        QCOMPARE(held.mid(result.start, result.end - result.start).toLower(), QByteArray("needle"));
    // The text is copied out before the tab goes. The tab has to be closed, or the replacement
    // would change it and leave the file alone.
    const QString heldText = QString::fromUtf8(held);
    bench.editors.clear();
    bench.current = nullptr;

    bench.replaceAnswering('e');
    QCOMPARE(bench.summary(), QString("2 Ersetzungen: 1 Datei(en) auf dem Datenträger, 0 geöffnete Tab(s) "
                                      "(nicht gespeichert)\n1 Datei(en) "
                                      "übersprungen (binär oder zu groß)"));
    const QString expected = QString(heldText).replace("Needle", "pin").replace("needle", "pin");
    const QByteArray written = folderfixture::readFile(path);
    // A malformed UTF-8 file is expected back as ANSI, the encoding it was opened with; the other
    // rows keep their own.
    QCOMPARE(written, TextCodec::encode(expected, malformed.isEmpty() ? encoding : TextCodec::Ansi, bom));
    // Outside the replaced words, every byte is as it was.
    QCOMPARE(QByteArray(written).replace(TextCodec::encode("pin", encoding, false), ""),
             QByteArray(bytes)
                 .replace(TextCodec::encode("Needle", encoding, false), "")
                 .replace(TextCodec::encode("needle", encoding, false), ""));
}

void SearchFilesTest::anOpenModifiedFileChangesOnlyInItsTab()
{
    Bench bench(m_tree->root);
    Editor *tab = bench.open(m_tree->path("a.txt"));
    tab->setCursorPosition(0, 0);
    // The unsaved text has three hits where the file has two, so the result shows which of them
    // was searched.
    tab->insert("typed needle ");
    QVERIFY(tab->isModified());
    const QString typed = editorText(tab);
    bench.setSearch("needle", "pin");
    bench.replaceAnswering('e');

    QCOMPARE(m_tree->bytes("a.txt"), m_tree->files.value("a.txt"));
    QCOMPARE(editorText(tab), QString("typed pin pin one\npin two\n"));
    QVERIFY(tab->isModified());
    QCOMPARE(
        bench.summary(),
        QString("12 Ersetzungen: 7 Datei(en) auf dem Datenträger, 1 geöffnete Tab(s) (nicht gespeichert)") +
            skippedInTree);
    // One undo has to take back all three replacements in the tab and leave the typed text.
    tab->undo();
    QCOMPARE(editorText(tab), typed);
}

void SearchFilesTest::aLiveTabIsChangedNowhere()
{
    Bench bench(m_tree->root);
    Editor *tab = bench.open(m_tree->path("a.txt"));
    // While a tab is live, neither its text nor its file may be changed. The two hits of a.txt are
    // therefore missing from the 11, which leaves 9 in 7 files.
    QVERIFY(tab->startLive());
    bench.setSearch("needle", "pin");
    bench.replaceAnswering('e');
    QCOMPARE(m_tree->bytes("a.txt"), m_tree->files.value("a.txt"));
    QCOMPARE(editorText(tab), QString::fromUtf8(m_tree->files.value("a.txt")));
    QCOMPARE(
        bench.summary(),
        QString("9 Ersetzungen: 7 Datei(en) auf dem Datenträger, 0 geöffnete Tab(s) (nicht gespeichert)") +
            skippedInTree);
    tab->stopLive();
}

void SearchFilesTest::anAnsiFileThatCannotHoldTheReplacementIsLeftAlone()
{
    Bench bench(m_tree->root);
    // The arrow exists in the Unicode encodings but not in the ANSI one. Writing it there would
    // put some other character in its place, so the file is passed over and its single hit is not
    // counted: 10 of 11.
    bench.setSearch("needle", "→");
    bench.replaceAnswering('e');
    QCOMPARE(m_tree->bytes("ansi.txt"), m_tree->files.value("ansi.txt"));
    QCOMPARE(m_tree->bytes("a.txt"), QByteArray("→ one\n→ two\n"));
    QCOMPARE(m_tree->bytes("utf16.txt"), folderfixture::utf16le("→ ü\r\nsecond →\r\n"));
    QCOMPARE(bench.summary(),
             QString("10 Ersetzungen: 7 Datei(en) auf dem Datenträger, 0 geöffnete Tab(s) (nicht "
                     "gespeichert) – 1 Datei(en) nicht schreibbar") +
                 skippedInTree);
}

void SearchFilesTest::aMalformedUtf8FileWithBomIsLeftAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The byte order mark says UTF-8, but 0xFF and 0xFE can never occur in it. Decoding and
    // writing back would not return these bytes, so the file stays as it is and is reported.
    const QByteArray malformed("\xEF\xBB\xBFneedle \xFF\xFE bytes\n");
    QVERIFY(folderfixture::writeFile(dir.filePath("bom.txt"), malformed));
    QVERIFY(folderfixture::writeFile(dir.filePath("fine.txt"), "\xEF\xBB\xBFneedle\n"));
    Bench bench(dir.path());
    bench.setSearch("needle", "pin");
    bench.replaceAnswering('e');
    QCOMPARE(folderfixture::readFile(dir.filePath("bom.txt")), malformed);
    // The neighbour with the same mark and valid text is still replaced: one file that cannot be
    // written does not stop the others.
    QCOMPARE(folderfixture::readFile(dir.filePath("fine.txt")), QByteArray("\xEF\xBB\xBFpin\n"));
    QVERIFY(bench.summary().endsWith(" – 1 Datei(en) nicht schreibbar"));
}

void SearchFilesTest::aLinkedFileStaysALinkAndIsReplacedOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(folderfixture::writeFile(dir.filePath("outside/target.txt"), "a b\n"));
    QVERIFY(folderfixture::writeFile(dir.filePath("root/inside.txt"), "a\n"));
    QVERIFY(QFile::link(dir.filePath("outside/target.txt"), dir.filePath("root/link.txt")));
    QVERIFY(QFile::link(dir.filePath("root/inside.txt"), dir.filePath("root/alias.txt")));
    Bench bench(dir.filePath("root"));
    // The replacement contains the search text, so a second pass over the same file would show: aa
    // would become aaaa.
    bench.setSearch("a", "aa");
    bench.replaceAnswering('e');

    QVERIFY(QFileInfo(dir.filePath("root/link.txt")).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("root/alias.txt")).isSymLink());
    // The link leads out of the chosen folder: its target is not touched.
    QCOMPARE(folderfixture::readFile(dir.filePath("outside/target.txt")), QByteArray("a b\n"));
    // The file can be reached by its own name and through alias.txt, yet it is replaced only once.
    QCOMPARE(folderfixture::readFile(dir.filePath("root/inside.txt")), QByteArray("aa\n"));
    // The link that leads outside counts as not writable, while the alias within the folder is
    // neither an error nor a second file.
    QCOMPARE(bench.summary(),
             QString("1 Ersetzungen: 1 Datei(en) auf dem Datenträger, 0 geöffnete Tab(s) (nicht "
                     "gespeichert) – 1 Datei(en) nicht schreibbar"));
}

void SearchFilesTest::aUtf16FileWithALoneSurrogateIsLeftAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "ab", a lone high surrogate, "cd": the editing component holds UTF-8, which cannot carry it.
    const QByteArray lone("\xFF\xFE"
                          "a\0b\0\x00\xD8"
                          "c\0d\0",
                          12);
    QVERIFY(folderfixture::writeFile(dir.filePath("lone.txt"), lone));
    Bench bench(dir.path());
    // The hit lies before the surrogate and is intact. The file is still left alone, because a
    // replacement writes the text as a whole and would lose the surrogate.
    bench.setSearch("ab", "xy");
    bench.replaceAnswering('e');
    QCOMPARE(folderfixture::readFile(dir.filePath("lone.txt")), lone);
    QVERIFY(bench.summary().endsWith(" – 1 Datei(en) nicht schreibbar"));
}

void SearchFilesTest::aFileChangedAfterReadingIsNotOverwritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("busy.txt");
    QVERIFY(folderfixture::writeFile(path, QByteArray("x ").repeated(4000000)));
    Bench bench(dir.path());
    bench.setSearch("x", "y");
    // The replacement of 4000000 hits outlasts the first moment the operation lets
    // events through; another program writes the file then.
    const QByteArray theirs("written by another program\n");
    bool wrote = false;
    // The handler writes the file while the replacement is under way, after its text was read and
    // before the result is written. The operation has to notice this and give up its own result.
    onProgress(&bench.panel, [&](QProgressDialog *) { wrote = folderfixture::writeFile(path, theirs); });
    bench.replaceAnswering('e');
    // Shows that the handler did run; otherwise the checks below would say nothing about a file
    // changed in between.
    QVERIFY(wrote);
    QCOMPARE(folderfixture::readFile(path), theirs);
    QVERIFY(bench.summary().endsWith(" – 1 Datei(en) nicht schreibbar"));
}

void SearchFilesTest::foldersAreListedInTheOrderOfOneWalk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Wide and deep, so that the workers list folders out of order.
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            const QString folder = QStringLiteral("d%1/e%2").arg(a).arg(b);
            QVERIFY(folderfixture::writeFile(dir.filePath(folder + "/x.txt"), "needle\n"));
            QVERIFY(folderfixture::writeFile(dir.filePath(folder + "/f/y.txt"), "needle\n"));
        }
        QVERIFY(folderfixture::writeFile(dir.filePath(QStringLiteral("d%1/z.txt").arg(a)), "needle\n"));
    }
    QStringList walk;
    // One plain walk gives the expected order. Each of the 78 files has one hit, so each row ends
    // in the count 1.
    for (const QString &path : FileScan::collectFiles(dir.path(), {"*"}, true))
        walk.append(QDir(dir.path()).relativeFilePath(path) + "  (1)");
    Bench bench(dir.path());
    bench.setSearch("needle");
    // The workers' timing differs from run to run, so a wrong order might not show in a single
    // one.
    for (int run = 0; run < 3; ++run) {
        bench.panel.findAll();
        QStringList listed;
        for (int i = 0; i < bench.tree()->topLevelItemCount(); ++i)
            listed.append(bench.tree()->topLevelItem(i)->text(0));
        QCOMPARE(listed, walk);
    }
}

void SearchFilesTest::aFileIsReplacedWholeOrLeftAsItWas_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("a CSV of 1.21 million separators") << 1210000 << false;
    // Long enough to outlast the first moment the operation lets events through.
    QTest::newRow("cancelled inside the file") << 4000000 << true;
}

void SearchFilesTest::aFileIsReplacedWholeOrLeftAsItWas()
{
    QFETCH(int, hits);
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("data.csv");
    const QByteArray original = QByteArray("a;").repeated(hits);
    QVERIFY(folderfixture::writeFile(path, original));
    Bench bench(dir.path());
    bench.setSearch(";", ",");
    if (cancel)
        onProgress(&bench.panel, [](QProgressDialog *dialog) { dialog->cancel(); });
    bench.replaceAnswering('e');
    const QByteArray bytes = folderfixture::readFile(path);
    if (cancel) {
        QCOMPARE(bytes, original);
        return;
    }
    QCOMPARE(bytes, QByteArray("a,").repeated(hits));
    // The summary has to give the full number: the limit on listed hits does not apply to
    // replacing.
    QCOMPARE(bench.summary(),
             QStringLiteral(
                 "%1 Ersetzungen: 1 Datei(en) auf dem Datenträger, 0 geöffnete Tab(s) (nicht gespeichert)")
                 .arg(hits));
}

void SearchFilesTest::aCostlyOrInvalidExpressionChangesNoFile_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("expected");
    // The run of a below ends in !, so $ fails after each way of splitting the run, and the search
    // gives up instead of trying them all.
    QTest::newRow("costly") << "(a|aa)+$"
                            << "Suche abgebrochen: der Ausdruck ist zu aufwendig";
    QTest::newRow("invalid")
        << "a["
        << "Ungültiger regulärer Ausdruck: die schließende eckige Klammer „]“ fehlt (Zeichen 2)";
}

void SearchFilesTest::aCostlyOrInvalidExpressionChangesNoFile()
{
    QFETCH(QString, search);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray original = QByteArray(100000, 'a') + "!\n";
    QVERIFY(folderfixture::writeFile(dir.filePath("a.txt"), original));
    Bench bench(dir.path());
    bench.setSearch(search, "b");
    bench.child<QCheckBox>("regexBox")->setChecked(true);
    bench.panel.findAll();
    QCOMPARE(bench.summary(), expected);
    QCOMPARE(bench.tree()->topLevelItemCount(), 0);
    // The same text is expected again, so the old one is cleared; otherwise the second check would
    // pass without a new message.
    bench.child<QLabel>("summaryLabel")->clear();
    // An invalid expression is refused before the question; a costly one after it.
    if (search == "(a|aa)+$")
        bench.replaceAnswering('e');
    else
        bench.panel.replaceAll();
    QCOMPARE(bench.summary(), expected);
    QCOMPARE(folderfixture::readFile(dir.filePath("a.txt")), original);
}

void SearchFilesTest::cancellingTheConfirmationChangesNothing()
{
    Bench bench(m_tree->root);
    bench.setSearch("needle", "pin");
    bench.panel.findAll();
    const QString summary = bench.summary();
    // The key a declines the question, where e in the other tests accepts it. Files, summary and
    // the 8 listed files must all stay as they were.
    bench.replaceAnswering('a');
    QCOMPARE(bench.summary(), summary);
    for (auto it = m_tree->files.cbegin(); it != m_tree->files.cend(); ++it)
        QCOMPARE(m_tree->bytes(it.key()), it.value());
    QCOMPARE(bench.tree()->topLevelItemCount(), 8);
}

void SearchFilesTest::cancellingAFindKeepsItsHitsAndMarksTheSummary()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int count = 40;
    const int perFile = 5;
    for (int i = 0; i < count; ++i)
        QVERIFY(folderfixture::writeFile(dir.filePath(QStringLiteral("f%1.txt").arg(i)),
                                         QByteArray("a needle\n").repeated(perFile)));
    Bench bench(dir.path());
    bench.setSearch("needle");
    // Cancelled as the first file's hits are listed, while the others still come in.
    QObject::connect(bench.tree()->model(), &QAbstractItemModel::rowsInserted, &bench.panel,
                     [&bench](const QModelIndex &parent) {
                         auto *dialog = bench.panel.findChild<QProgressDialog *>();
                         // An invalid parent marks a new top-level row, which is a file; rows for
                         // its lines have that file as parent. The dialog exists only while the
                         // operation runs, hence the check.
                         if (!parent.isValid() && dialog)
                             dialog->cancel();
                     });
    bench.panel.findAll();
    // The file being listed is finished: all 5 of its hits stay, and none of the other 39 files is
    // added.
    QCOMPARE(bench.panel.results().size(), perFile);
    QCOMPARE(bench.tree()->topLevelItemCount(), 1);
    QCOMPARE(bench.summary(), QStringLiteral("%1 Treffer in 1 Datei(en) – Anzeige begrenzt").arg(perFile));
}

void SearchFilesTest::aCompleteFindSaysWhetherItListedEveryHit_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<bool>("limited");
    QTest::newRow("one hit short of the limit") << SearchPanel::maxHits - 1 << false;
    // Reaching the limit is not enough for the note; there must be a hit that was left out.
    QTest::newRow("exactly the limit lists every hit") << SearchPanel::maxHits << false;
    QTest::newRow("one hit over the limit") << SearchPanel::maxHits + 1 << true;
}

void SearchFilesTest::aCompleteFindSaysWhetherItListedEveryHit()
{
    QFETCH(int, hits);
    QFETCH(bool, limited);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Spread over a few files, so the limit falls inside one of them.
    const int files = 4;
    for (int i = 0; i < files; ++i) {
        // Shares out the remainder one by one, so the parts add up: 10 hits over 4 files would
        // give 3, 3, 2 and 2.
        const int inFile = hits / files + (i < hits % files ? 1 : 0);
        QVERIFY(folderfixture::writeFile(dir.filePath(QStringLiteral("f%1.txt").arg(i)),
                                         QByteArray("needle\n").repeated(inFile)));
    }
    Bench bench(dir.path());
    bench.setSearch("needle");
    bench.panel.findAll();
    // The list stops at the limit, but the summary still names the full number of hits, since the
    // search goes on counting.
    QCOMPARE(bench.panel.results().size(), std::min(hits, int(SearchPanel::maxHits)));
    QCOMPARE(bench.summary(), QStringLiteral("%1 Treffer in %2 Datei(en)%3")
                                  .arg(hits)
                                  .arg(files)
                                  .arg(limited ? QStringLiteral(" – Anzeige begrenzt") : QString()));
}

void SearchFilesTest::cancellingAReplacementKeepsTheFilesDone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One file per folder: folders are walked in name order, files within one are not.
    const int count = 10;
    const int openIndex = 4;
    // With ten folders the digits 0 to 9 sort by name as they do by number, so index 4 is also the
    // fifth file to be reached.
    auto fileOf = [&dir](int i) { return dir.filePath(QStringLiteral("d%1/f.txt").arg(i)); };
    for (int i = 0; i < count; ++i)
        QVERIFY(folderfixture::writeFile(fileOf(i), "a needle\n"));
    Bench bench(dir.path());
    Editor *open = bench.open(fileOf(openIndex));
    QVERIFY(open);
    bench.setSearch("needle", "pin");
    // Cancelled as the replacement reaches the open tab, with the files before it written.
    QObject::connect(open, &Editor::textChanged, &bench.panel, [&bench] {
        if (auto *dialog = bench.panel.findChild<QProgressDialog *>())
            dialog->cancel();
    });
    bench.replaceAnswering('e');
    QCOMPARE(editorText(open), QString("a pin\n"));
    // File 4 keeps its old bytes too, because its replacement is in the tab, which has not been
    // saved. The summary counts 5 replacements: 4 files and 1 tab.
    for (int i = 0; i < count; ++i)
        QCOMPARE(folderfixture::readFile(fileOf(i)), QByteArray(i < openIndex ? "a pin\n" : "a needle\n"));
    QCOMPARE(bench.summary(),
             QStringLiteral(
                 "%1 Ersetzungen: %2 Datei(en) auf dem Datenträger, 1 geöffnete Tab(s) (nicht gespeichert)")
                 .arg(openIndex + 1)
                 .arg(openIndex));
}

void SearchFilesTest::aCancelAtTheLastFileIsKept()
{
    // The bar reaches its end as the last file is taken on; a cancel pressed then (the
    // dialog lets events through as its value changes) must still stop the operation.
    QWidget window;
    const int count = 3;
    FolderProgress progress(&window, "busy", "stop", count);
    auto *dialog = window.findChild<QProgressDialog *>();
    QVERIFY(dialog);
    auto *bar = dialog->findChild<QProgressBar *>();
    QVERIFY(bar);
    bool cancelledAtTheEnd = false;
    // Reacts on the bar inside the dialog, as that changes while the dialog is still taking on its
    // new value. This puts the cancel right at the step to the maximum.
    QObject::connect(bar, &QProgressBar::valueChanged, dialog, [dialog, &cancelledAtTheEnd](int value) {
        if (value == count) {
            cancelledAtTheEnd = true;
            dialog->cancel();
        }
    });
    // The bar moves at most every few milliseconds; the last file is handed on until it has.
    QTRY_VERIFY(!progress.advance(count));
    QVERIFY(cancelledAtTheEnd);
    // By default a QProgressDialog resets itself at its maximum. The cancel has to outlast that,
    // so progress is asked and not the dialog.
    QVERIFY(progress.cancelled());
}

void SearchFilesTest::aMissingFolderOrNoMatchingFileIsReported()
{
    Bench bench(m_tree->path("no such folder"));
    // A replacement text is set as well, since both operations run against the missing folder.
    // Each of them sends one message, which makes two.
    bench.setSearch("needle", "pin");
    QSignalSpy messages(&bench.panel, &SearchPanel::message);
    bench.panel.findAll();
    QCOMPARE(bench.summary(), QString("Ordner nicht gefunden"));
    bench.panel.replaceAll();
    QCOMPARE(bench.summary(), QString("Ordner nicht gefunden"));
    QCOMPARE(messages.count(), 2);

    // The blanks behind the path must not matter: the folder is found, and the next message is
    // about the files.
    bench.child<QLineEdit>("folderField")->setText(QDir::toNativeSeparators(m_tree->root) + "  ");
    bench.child<QLineEdit>("patternField")->setText("*.none");
    // No question may come up when no file fits, so the call is made without preparing an answer.
    // The summary alone tells the outcome, and the message count stays at 2.
    bench.panel.replaceAll();
    QCOMPARE(bench.summary(), QString("Keine passenden Dateien gefunden"));
    QCOMPARE(messages.count(), 2);
    bench.panel.findAll();
    QCOMPARE(bench.summary(), QString("Nicht gefunden"));
}

QTEST_MAIN(SearchFilesTest)
#include "tst_searchfiles.moc"
