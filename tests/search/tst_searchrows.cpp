// Searching a document whose long lines are shown in rows: the search runs on the document's
// own text, so a hit that crosses a cut is found, and every hit is selected, listed and
// replaced where it is in the component, whatever cuts lie in between.

#include "document/longlines.h"
#include "editor/editor.h"
#include "panelfixture.h"
#include "search/searchengine.h"
#include "search/searchpanel.h"

#include <Qsci/qsciscintillabase.h>

#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using namespace velnora;
using namespace panelfixture;

namespace {

QByteArray filler(qsizetype bytes)
{
    QByteArray text;
    while (text.size() < bytes)
        text += "lorem ipsum ";
    text.truncate(bytes);
    return text;
}

QByteArray componentRange(Editor *editor, long from, long to)
{
    const auto *data =
        reinterpret_cast<const char *>(editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArray(data + from, to - from);
}

struct Hit
{
    qsizetype start;
    qsizetype end;
};

QList<Hit> hitsIn(const QByteArray &text, const SearchPattern &pattern)
{
    QList<Hit> hits;
    SearchMatcher matcher(pattern);
    for (auto result = matcher.find(text, 0); result == SearchMatcher::Found; result = matcher.findNext(text))
        hits.append({matcher.start(), matcher.end()});
    return hits;
}

} // namespace

class SearchRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void searchWorksOnTheTrueText_data();
    void searchWorksOnTheTrueText();
};

void SearchRowsTest::searchWorksOnTheTrueText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("eol");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("acrossCut");
    const qsizetype row = LongLines::rowChars;
    const QByteArray tail = filler(20000);
    // A row ends inside a word only where the word has no break before it within reach.
    QTest::newRow("a word across the first cut and one far in")
        << QByteArray(row - 3, 'q') + "needle" + tail + "needle" + filler(700) << int(EolLf)
        << QStringLiteral("needle") << int(Plain) << QStringLiteral("pin") << true;
    QTest::newRow("case folded, many-byte characters at the cut")
        << QByteArray(row - 2, 'a') + "xGR\xC3\x9C\xC3\x9F" + "E" + tail << int(EolLf)
        << QStringLiteral("xgr\u00FC\u00DFe") << int(Plain) << QStringLiteral("\u20AC") << true;
    QTest::newRow("a regular expression over two cuts")
        << filler(row - 10) + "start" + QByteArray(2 * row, 'y') + "end" + tail << int(EolLf)
        << QStringLiteral("start?y+end") << int(Regex) << QStringLiteral("[$0]") << true;
    // The row ends after "word", but the word goes on after the cut: no hit there.
    QTest::newRow("a whole word that ends at a cut")
        << QByteArray(row - 5, 'z') + " word" + "s" + tail + " word " << int(EolLf) << QStringLiteral("word")
        << int(WholeWord) << QStringLiteral("term") << false;
    QTest::newRow("CR LF lines, a hit across a cut of the second line")
        << "first line\r\n" + QByteArray(row - 2, 'q') + "needle" + tail + "\r\nlast needle\r\n"
        << int(EolCrLf) << QStringLiteral("needle") << int(Plain) << QStringLiteral("a\r\nb") << true;
}

// Find all lists every hit of the true text at its true line and selects it where it is
// shown; find next walks the same hits; replace all replaces them in one undo step and
// leaves the rows short.
void SearchRowsTest::searchWorksOnTheTrueText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, eol);
    QFETCH(QString, search);
    QFETCH(int, options);
    QFETCH(QString, replacement);
    QFETCH(bool, acrossCut);

    Bench bench;
    Editor *editor = bench.addEditor(QString());
    editor->setLineEnding(LineEnding(eol), false);
    editor->replaceAllText(QString::fromUtf8(text));
    QVERIFY(editor->showsLongLinesInRows());
    QCOMPARE(editor->utf8Text(), text);
    SearchOptions searchOptions;
    searchOptions.matchCase = false;
    searchOptions.wholeWord = options & WholeWord;
    searchOptions.regex = options & Regex;
    const SearchPattern pattern(search.toUtf8(), searchOptions);
    const QList<Hit> hits = hitsIn(text, pattern);
    QVERIFY(hits.size() >= 1);
    // The case is there for a hit that crosses a cut.
    const long firstStart = editor->componentPosition(hits.first().start);
    const long firstEnd = editor->componentPosition(hits.first().end, true);
    QCOMPARE(componentRange(editor, firstStart, firstEnd).contains('\r'), acrossCut);

    bench.setSearch(search, options, replacement);
    bench.panel.findAll();
    const QList<SearchResult> &results = bench.panel.results();
    QCOMPARE(results.size(), hits.size());
    const QStringList lines = treeLines(bench.tree());
    for (int i = 0; i < hits.size(); ++i) {
        const QByteArray expected = text.mid(hits[i].start, hits[i].end - hits[i].start);
        // A hit holds the range of the document's own text; shown, it covers the match.
        QCOMPARE(text.mid(results[i].start, results[i].end - results[i].start), expected);
        const long shownStart = editor->componentPosition(results[i].start);
        const long shownEnd = editor->componentPosition(results[i].end, results[i].end > results[i].start);
        QCOMPARE(LongLines::strip(componentRange(editor, shownStart, shownEnd), editor->cutRule()), expected);
        const int line = int(text.left(hits[i].start).count('\n')) + 1;
        const QString place = QString::number(line) + QLatin1Char(':');
        QVERIFY2(std::any_of(lines.cbegin() + 1, lines.cend(),
                             [&place](const QString &row) { return row.trimmed().startsWith(place); }),
                 qPrintable(place));
    }

    select(editor, 0, 0);
    for (const Hit &hit : hits) {
        bench.panel.findNext(true);
        const QPair<int, int> selected = selection(editor);
        QCOMPARE(editor->textPosition(selected.first), qint64(hit.start));
        QCOMPARE(editor->textPosition(selected.second), qint64(hit.end));
    }

    const SearchText::ReplaceAllResult outcome =
        SearchText::replaceAll(text, pattern, Replacement(replacement.toUtf8(), options & Regex, pattern));
    QByteArray replaced = text;
    replaced.replace(outcome.from, outcome.to - outcome.from, outcome.text);
    // Line breaks the replacement brings become the document's own.
    if (eol == EolLf)
        replaced.replace("\r\n", "\n");
    bench.panel.replaceAll();
    QCOMPARE(editor->utf8Text(), replaced);
    QVERIFY(editor->showsLongLinesInRows());
    const long rows = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    for (long row = 0; row < rows; ++row) {
        const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, row) -
                            editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, row);
        QVERIFY2(length <= 2 * LongLines::rowChars * 4, qPrintable(QString::number(length)));
    }
    editor->undo();
    QCOMPARE(editor->utf8Text(), text);
}

QTEST_MAIN(SearchRowsTest)
#include "tst_searchrows.moc"
