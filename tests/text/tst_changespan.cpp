// One replacement from the span's base must give the text that any sequence of edits made,
// or the session would restore a text the user never had.

#include "text/changespan.h"

#include <QRandomGenerator>
#include <QTest>

using namespace velnora;

namespace {

// One replacement in a test's list: at position, removed bytes go and inserted takes their place.
// With removed 0 it is plain typing, with an empty inserted a deletion.
struct Edit
{
    // Counts bytes in the text as the edits before it left it, not in the base: the row that types
    // at the end uses 20, 21 and 22 on a base of 20 bytes.
    qint64 position;
    qint64 removed;
    QByteArray inserted;
};

} // namespace

// Makes the list known to Qt's meta-type system, through which addColumn and QFETCH pass a
// column's values. The macro specialises a Qt template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QList<Edit>)

class TestChangeSpan : public QObject
{
    Q_OBJECT

private:
    // Applies the edits to the text and the span alike, then the span's one change to the base.
    static void check(const QByteArray &base, const QList<Edit> &edits, ChangeSpan *span = nullptr)
    {
        // A caller that looks at the span afterwards passes its own, already reset to the size of
        // base. Otherwise this local one is used, which follows nothing until it is reset.
        ChangeSpan own;
        if (!span) {
            span = &own;
            span->reset(base.size());
        }
        QByteArray text = base;
        for (const Edit &edit : edits) {
            // The span learns positions and sizes, not the bytes. It has to see the edits in the
            // same order as the text, since each position refers to the result of the edit before.
            span->edit(edit.position, edit.removed, edit.inserted.size());
            text.replace(edit.position, edit.removed, edit.inserted);
        }
        // A failing check leaves only this helper, so the caller still goes on with its next line
        // or round.
        QVERIFY(span->isKnown());
        QCOMPARE(span->length(), text.size());
        QByteArray rebuilt = base;
        // The start is one offset for both texts, while removedFromBase counts bytes of base and
        // end is an offset in the edited text. Inserting "late" at 15 and then replacing 3 bytes
        // at 2 by "early" gives a span from 2 to 21, which takes the place of 13 bytes of base.
        rebuilt.replace(span->start(), span->removedFromBase(),
                        text.sliced(span->start(), span->end() - span->start()));
        QCOMPARE(rebuilt, text);
    }

private slots:
    void oneReplacementGivesTheEditedText_data()
    {
        QTest::addColumn<QList<Edit>>("edits");
        // The width of the span in the edited text. It pins how tight the span is, since a span
        // over the whole text would rebuild it just as well.
        QTest::addColumn<qint64>("touched");
        QTest::newRow("nothing") << QList<Edit>{} << qint64(0);
        QTest::newRow("typing at the end")
            << QList<Edit>{{20, 0, "a"}, {21, 0, "b"}, {22, 0, "c"}} << qint64(3);
        QTest::newRow("typing then backspace") << QList<Edit>{{5, 0, "ab"}, {6, 1, {}}} << qint64(1);
        QTest::newRow("typed and taken back entirely") << QList<Edit>{{5, 0, "ab"}, {5, 2, {}}} << qint64(0);
        // One span cannot leave a gap, so the 18 untouched bytes between the two edits count too.
        QTest::newRow("edits at both ends touch everything between")
            << QList<Edit>{{0, 1, "X"}, {19, 1, "Y"}} << qint64(20);
        QTest::newRow("deleting everything") << QList<Edit>{{0, 20, {}}} << qint64(0);
        QTest::newRow("a later edit before an earlier one")
            << QList<Edit>{{15, 0, "late"}, {2, 3, "early"}} << qint64(19);
        // The first edit gives a span from 10 to 15; the second swaps one byte inside it for two,
        // which moves the end to 16 and makes 6 bytes.
        QTest::newRow("an edit inside text inserted before")
            << QList<Edit>{{10, 0, "hello"}, {12, 1, "LL"}} << qint64(6);
    }

    void oneReplacementGivesTheEditedText()
    {
        QFETCH(QList<Edit>, edits);
        QFETCH(qint64, touched);
        const QByteArray base = "0123456789abcdefghij";
        ChangeSpan span;
        span.reset(base.size());
        check(base, edits, &span);
        QCOMPARE(span.end() - span.start(), touched);
    }

    void randomEditsRebuildExactly()
    {
        QRandomGenerator random(42);
        for (int round = 0; round < 200; ++round) {
            QByteArray base(int(random.bounded(60)), 'b');
            QList<Edit> edits;
            qint64 length = base.size();
            for (int i = int(random.bounded(8)); i > 0; --i) {
                Edit edit;
                // The upper limit of bounded is exclusive, hence the + 1: an edit may sit at the
                // very end or remove all that follows it, but it always fits, so the span must
                // stay known.
                edit.position = random.bounded(length + 1);
                edit.removed = random.bounded(length - edit.position + 1);
                edit.inserted = QByteArray(int(random.bounded(5)), char('a' + i));
                length += edit.inserted.size() - edit.removed;
                edits.append(edit);
            }
            check(base, edits);
        }
    }

    void differingLinesAreFoundWhole_data();
    void differingLinesAreFoundWhole();
    void differingLinesOfLongTexts();
    void anEditThatDoesNotFitIsNotFollowed_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("removed");
        // Position 8 lies inside the 10 bytes, but 8 + 3 reaches 11, so the sum has to be checked
        // and not just the position.
        QTest::newRow("beyond the end") << qint64(11) << qint64(0);
        QTest::newRow("removing past the end") << qint64(8) << qint64(3);
        QTest::newRow("a negative position") << qint64(-1) << qint64(0);
    }

    void anEditThatDoesNotFitIsNotFollowed()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, removed);
        ChangeSpan span;
        QVERIFY(!span.isKnown());
        span.reset(10);
        span.edit(position, removed, 1);
        QVERIFY(!span.isKnown());
        // Only a new base makes it usable again.
        span.edit(0, 0, 1);
        QVERIFY(!span.isKnown());
        span.reset(10);
        QVERIFY(span.isKnown());
        QVERIFY(!span.isChanged());
    }
};

// Replacing the differing lines of before by those of after gives after, and the stretch
// starts and ends at line starts, as small as whole lines allow.
void TestChangeSpan::differingLinesAreFoundWhole_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("beforeEnd");
    QTest::addColumn<int>("afterEnd");
    QTest::newRow("the same text") << QByteArray("a\nb\n") << QByteArray("a\nb\n") << 4 << 4 << 4;
    // Offset 2, where the equal texts end, is not a line start, so the empty stretch sits at 0. In
    // the row above the text ends with a break, and its end, 4, is a line start.
    QTest::newRow("the same text without a last break")
        << QByteArray("ab") << QByteArray("ab") << 0 << 0 << 0;
    QTest::newRow("two lines swapped in the middle")
        << QByteArray("a\nc\nb\nd\n") << QByteArray("a\nb\nc\nd\n") << 2 << 6 << 6;
    QTest::newRow("a change inside a line takes the whole line")
        << QByteArray("head\nabcX\ntail\n") << QByteArray("head\nabcY\ntail\n") << 5 << 10 << 10;
    QTest::newRow("CR LF lines") << QByteArray("x\r\nb  \r\ny\r\n") << QByteArray("x\r\nb\r\ny\r\n") << 3 << 8
                                 << 6;
    // The differing bytes lie inside the characters (\xC3\xA9 and \xC3\xA8).
    QTest::newRow("multi-byte characters stay whole")
        << QByteArray("\xC3\xA9\n\xC3\xA8\n") << QByteArray("\xC3\xA8\n\xC3\xA9\n") << 0 << 6 << 6;
    QTest::newRow("a removed last line without a break")
        << QByteArray("a\nb\na") << QByteArray("a\nb\n") << 4 << 5 << 4;
    // Read from the back, the texts share the lines "b" and "c", but in the second text that "b"
    // belongs to "ab", before the common start 3. The match from the back must stop at "c", which
    // leaves 3 to 5 in before and nothing in after.
    QTest::newRow("a removed line whose end matches the next")
        << QByteArray("ab\nb\nc\n") << QByteArray("ab\nc\n") << 3 << 5 << 3;
    QTest::newRow("everything differs") << QByteArray("ab") << QByteArray("cd") << 0 << 2 << 2;
}

void TestChangeSpan::differingLinesAreFoundWhole()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, start);
    QFETCH(int, beforeEnd);
    QFETCH(int, afterEnd);
    const LineDifference difference = differingLines(before, after);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(difference, (LineDifference{start, beforeEnd, afterEnd}));
    QByteArray rebuilt = before;
    rebuilt.replace(difference.start, difference.beforeEnd - difference.start,
                    after.mid(difference.start, difference.afterEnd - difference.start));
    QCOMPARE(rebuilt, after);
}

// Long texts with one digit put in somewhere, past the blocks the comparison skips at once:
// the stretch is the line or two around it, and nothing more.
void TestChangeSpan::differingLinesOfLongTexts()
{
    QRandomGenerator random(7);
    for (int round = 0; round < 50; ++round) {
        QByteArray before;
        for (int line = 0; line < 5000; ++line)
            before += QByteArray::number(random.bounded(100)) + '\n';
        QByteArray after = before;
        // The + 1 also allows the place after the last break, where the stretch in before is
        // empty.
        const int at = random.bounded(int(after.size()) + 1);
        after.insert(at, QByteArray::number(random.bounded(10)));
        const LineDifference difference = differingLines(before, after);
        QVERIFY(difference.start <= at && at <= difference.beforeEnd);
        // A line has at most two digits and its break, so 6 bytes are two full lines.
        QVERIFY(difference.beforeEnd - difference.start <= 6);
        // Behind the stretch both texts are equal, so its two ends differ by just the inserted
        // digit.
        QCOMPARE(difference.afterEnd - difference.beforeEnd, 1);
        QByteArray rebuilt = before;
        rebuilt.replace(difference.start, difference.beforeEnd - difference.start,
                        after.mid(difference.start, difference.afterEnd - difference.start));
        QCOMPARE(rebuilt, after);
    }
}

QTEST_GUILESS_MAIN(TestChangeSpan)
#include "tst_changespan.moc"
