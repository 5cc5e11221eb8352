// One replacement from the span's base must give the text that any sequence of edits made,
// or the session would restore a text the user never had.

#include "text/changespan.h"

#include <QRandomGenerator>
#include <QTest>

using namespace velnora;

namespace {

struct Edit
{
    qint64 position;
    qint64 removed;
    QByteArray inserted;
};

} // namespace

Q_DECLARE_METATYPE(QList<Edit>)

class TestChangeSpan : public QObject
{
    Q_OBJECT

private:
    // Applies the edits to the text and the span alike, then the span's one change to the base.
    static void check(const QByteArray &base, const QList<Edit> &edits, ChangeSpan *span = nullptr)
    {
        ChangeSpan own;
        if (!span) {
            span = &own;
            span->reset(base.size());
        }
        QByteArray text = base;
        for (const Edit &edit : edits) {
            span->edit(edit.position, edit.removed, edit.inserted.size());
            text.replace(edit.position, edit.removed, edit.inserted);
        }
        QVERIFY(span->isKnown());
        QCOMPARE(span->length(), text.size());
        QByteArray rebuilt = base;
        rebuilt.replace(span->start(), span->removedFromBase(),
                        text.sliced(span->start(), span->end() - span->start()));
        QCOMPARE(rebuilt, text);
    }

private slots:
    void oneReplacementGivesTheEditedText_data()
    {
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<qint64>("touched");
        QTest::newRow("nothing") << QList<Edit>{} << qint64(0);
        QTest::newRow("typing at the end")
            << QList<Edit>{{20, 0, "a"}, {21, 0, "b"}, {22, 0, "c"}} << qint64(3);
        QTest::newRow("typing then backspace") << QList<Edit>{{5, 0, "ab"}, {6, 1, {}}} << qint64(1);
        QTest::newRow("typed and taken back entirely") << QList<Edit>{{5, 0, "ab"}, {5, 2, {}}} << qint64(0);
        QTest::newRow("edits at both ends touch everything between")
            << QList<Edit>{{0, 1, "X"}, {19, 1, "Y"}} << qint64(20);
        QTest::newRow("deleting everything") << QList<Edit>{{0, 20, {}}} << qint64(0);
        QTest::newRow("a later edit before an earlier one")
            << QList<Edit>{{15, 0, "late"}, {2, 3, "early"}} << qint64(19);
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
                edit.position = random.bounded(length + 1);
                edit.removed = random.bounded(length - edit.position + 1);
                edit.inserted = QByteArray(int(random.bounded(5)), char('a' + i));
                length += edit.inserted.size() - edit.removed;
                edits.append(edit);
            }
            check(base, edits);
        }
    }

    void anEditThatDoesNotFitIsNotFollowed_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("removed");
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

QTEST_GUILESS_MAIN(TestChangeSpan)
#include "tst_changespan.moc"
