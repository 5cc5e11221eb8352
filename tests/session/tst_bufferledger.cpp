// What a snapshot takes of a tab's buffer, decided from what the session folder holds of it:
// a wrong answer either loses an edit (nothing taken of a changed text, a record for a
// journal the disk does not have) or copies a large text at every keystroke.

#include "session/bufferjournal.h"
#include "session/bufferledger.h"

#include <QTest>

using namespace velnora;
using Take = BufferLedger::Take;

Q_DECLARE_METATYPE(velnora::BufferLedger::Take)
Q_DECLARE_METATYPE(velnora::BufferLedger::Edits)

constexpr qint64 large = 8 * BufferLedger::journalFromBytes;
constexpr qint64 small = BufferLedger::journalFromBytes / 4;

// The ledger's history of the buffer "a" before the snapshot in question.
enum class Past {
    Unknown,             // never written, not found at the start
    FoundPlain,          // found at the start, its journal empty or absent
    FoundWithRecords,    // found at the start, its journal with records of an earlier run
    WrittenSmall,        // written whole, too small for a journal
    WrittenLarge,        // written whole with a journal started
    WrittenLargeRecords, // written whole with a journal, and a record appended since
    WrittenLargeFull,    // its journal as long as an eighth of the text allows
    WrittenThenFailed,   // written whole with a journal, and that write failed
    WrittenThenDropped,  // written, then no longer named by the session (the file was saved)
};
Q_DECLARE_METATYPE(Past)

namespace {

BufferLedger ledgerWith(Past past)
{
    BufferLedger ledger;
    const QString id = QStringLiteral("a");
    switch (past) {
    case Past::Unknown:
        break;
    case Past::FoundPlain:
        ledger.found(id, false);
        break;
    case Past::FoundWithRecords:
        ledger.found(id, true);
        break;
    case Past::WrittenSmall:
        ledger.tookWhole(id, small, false);
        break;
    case Past::WrittenLarge:
        ledger.tookWhole(id, large, false);
        break;
    case Past::WrittenLargeRecords:
        ledger.tookWhole(id, large, false);
        ledger.tookChange(id, 10);
        break;
    case Past::WrittenLargeFull:
        ledger.tookWhole(id, large, false);
        ledger.tookChange(id, large / 8 - 2 * BufferJournal::recordOverhead - 100);
        break;
    case Past::WrittenThenFailed:
        ledger.tookWhole(id, large, false);
        ledger.failed(id);
        break;
    case Past::WrittenThenDropped:
        ledger.tookWhole(id, large, false);
        ledger.keepOnly({QStringLiteral("other")});
        break;
    }
    return ledger;
}

BufferLedger::Edits edits(bool dirty, bool changed, bool spanKnown, qint64 bytes = 10)
{
    BufferLedger::Edits result;
    result.dirty = dirty;
    result.changed = changed;
    result.spanKnown = spanKnown;
    result.changeBytes = bytes;
    return result;
}

} // namespace

class TestBufferLedger : public QObject
{
    Q_OBJECT

private slots:
    void take_data()
    {
        QTest::addColumn<Past>("past");
        QTest::addColumn<BufferLedger::Edits>("edits");
        QTest::addColumn<bool>("final");
        QTest::addColumn<Take>("expected");

        const BufferLedger::Edits none = edits(false, false, false);
        const BufferLedger::Edits typed = edits(false, true, true);
        QTest::newRow("an unchanged buffer the folder holds is left alone")
            << Past::FoundPlain << none << false << Take::Nothing;
        QTest::newRow("an unchanged buffer the folder does not hold is written whole")
            << Past::Unknown << none << false << Take::Whole;
        QTest::newRow("a changed text with a known stretch becomes a record")
            << Past::WrittenLarge << edits(true, true, true) << false << Take::Change;
        QTest::newRow("a text marked changed with nothing in its span is written whole")
            << Past::WrittenLarge << edits(true, false, false) << false << Take::Whole;
        QTest::newRow("an edit the text has not reported yet still becomes a record")
            << Past::WrittenLarge << edits(false, true, true) << false << Take::Change;
        QTest::newRow("an edit to a buffer whose journal has records becomes another record")
            << Past::WrittenLargeRecords << typed << false << Take::Change;
        QTest::newRow("an edit that would pass an eighth of the text rewrites it whole")
            << Past::WrittenLargeFull << edits(false, true, true, 200) << false << Take::Whole;
        QTest::newRow("an edit that still fits the eighth becomes a record")
            << Past::WrittenLargeFull << edits(false, true, true, 50) << false << Take::Change;
        QTest::newRow("an edit without a known stretch is written whole")
            << Past::WrittenLarge << edits(false, true, false) << false << Take::Whole;
        QTest::newRow("an edit to a small buffer is written whole")
            << Past::WrittenSmall << typed << false << Take::Whole;
        QTest::newRow(
            "an edit to a buffer found at the start is written whole, its journal being another run's")
            << Past::FoundWithRecords << typed << false << Take::Whole;
        QTest::newRow("after a failed write the buffer is written whole, even unchanged")
            << Past::WrittenThenFailed << none << false << Take::Whole;
        QTest::newRow("a buffer the session stopped naming is written whole when it returns")
            << Past::WrittenThenDropped << none << false << Take::Whole;
        QTest::newRow("the final snapshot folds a journal with records into the buffer")
            << Past::WrittenLargeRecords << none << true << Take::Whole;
        QTest::newRow("the final snapshot folds an earlier run's records into the buffer")
            << Past::FoundWithRecords << none << true << Take::Whole;
        QTest::newRow("the final snapshot writes an edit whole, not as a record")
            << Past::WrittenLarge << typed << true << Take::Whole;
        QTest::newRow("the final snapshot leaves a journal without records alone")
            << Past::WrittenLarge << none << true << Take::Nothing;
        QTest::newRow("the final snapshot leaves a plain unchanged buffer alone")
            << Past::FoundPlain << none << true << Take::Nothing;
    }

    void take()
    {
        QFETCH(Past, past);
        QFETCH(BufferLedger::Edits, edits);
        QFETCH(bool, final);
        QFETCH(Take, expected);
        const BufferLedger ledger = ledgerWith(past);
        QCOMPARE(ledger.take(QStringLiteral("a"), edits, final), expected);
        // Each buffer has its own entry: another id knows nothing of this one's past.
        QCOMPARE(ledger.take(QStringLiteral("b"), BufferLedger::Edits(), final), Take::Whole);
    }

    // Only a large text outside the final snapshot starts a journal; a journal means the
    // writer appends records, so a wrong answer here makes records of a text it never saw.
    void wholeTextStartsJournal_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("final");
        QTest::addColumn<bool>("journal");
        QTest::newRow("a small text stands alone") << small << false << false;
        QTest::newRow("a text of the threshold starts a journal")
            << BufferLedger::journalFromBytes << false << true;
        QTest::newRow("the final snapshot starts none") << large << true << false;
    }

    void wholeTextStartsJournal()
    {
        QFETCH(qint64, length);
        QFETCH(bool, final);
        QFETCH(bool, journal);
        BufferLedger ledger;
        QCOMPARE(ledger.tookWhole(QStringLiteral("a"), length, final), journal);
        QVERIFY(ledger.holds(QStringLiteral("a")));
        const Take next = ledger.take(QStringLiteral("a"), edits(false, true, true), false);
        QCOMPARE(next, journal ? Take::Change : Take::Whole);
    }

    // A record counts with its overhead: a journal of many tiny records reaches the eighth too.
    void recordsCountTheirOverhead()
    {
        BufferLedger ledger;
        const qint64 length = BufferLedger::journalFromBytes;
        ledger.tookWhole(QStringLiteral("a"), length, false);
        int records = 0;
        while (ledger.take(QStringLiteral("a"), edits(false, true, true, 0), false) == Take::Change) {
            ledger.tookChange(QStringLiteral("a"), 0);
            ++records;
            QVERIFY(records <= length);
        }
        QCOMPARE(records, int(length / 8 / BufferJournal::recordOverhead));
    }
};

QTEST_GUILESS_MAIN(TestBufferLedger)
#include "tst_bufferledger.moc"
