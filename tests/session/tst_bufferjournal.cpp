// The journal that carries a large buffer's edits between its whole writes: whatever a crash
// leaves of it, replay gives a text the user had, never a half-applied record.

#include "session/bufferjournal.h"
#include "session/sessionstore.h"
#include "testfiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Builds journals out of small edits and checks that replaying them over the base text gives what
// plain splicing gives. applied() is the reference for one edit, and journalOf() chains it into a
// header, a run of records and the text expected after each of them. The table test cuts, alters
// or extends such a journal and states how many records still count. The last test goes through
// SessionStore, where the checksum handed back by writeBufferWithJournal() has to go into the
// records appended afterwards.
const QByteArray base = "first line\nsecond line\nthird line\n";

QByteArray applied(QByteArray text, const TextChange &change)
{
    // One call covers the three kinds of edit: with removed at 0 it inserts, with inserted empty
    // it deletes, otherwise it replaces.
    return text.replace(change.position, change.removed, change.inserted);
}

// The journal of base with these changes, and the text after each of them.
QByteArray journalOf(const QList<TextChange> &changes, QList<QByteArray> *texts = nullptr)
{
    // Taken once, from base and not from the running text: the header and the records all carry
    // this one value, which ties them to the buffer they start from.
    const quint32 crc = BufferJournal::checksum(base);
    QByteArray journal = BufferJournal::header(base.size(), crc);
    QByteArray text = base;
    for (const TextChange &change : changes) {
        // The change is applied first because its record needs the length of the text after it:
        // for the first of threeChanges, 34 bytes less 5 plus 3 make 32.
        text = applied(text, change);
        journal += BufferJournal::record(change, text.size(), crc);
        if (texts)
            texts->append(text);
    }
    return journal;
}

// Each position counts in the text the changes before it have made, so the order matters. The
// lengths go from 34 to 32, 35 and 31 bytes, and the last change takes "line" out of the third
// line.
const QList<TextChange> threeChanges = {
    {0, 5, "1st"},                    // replace at the start
    {15, 0, QByteArray("\xC3\xA4 ")}, // insert in the middle
    {30, 4, {}},                      // delete near the end
};

} // namespace

class TestBufferJournal : public QObject
{
    Q_OBJECT

private slots:
    void checksumIsCrc32_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("empty") << QByteArray() << quint32(0);
        // Counted in steps of eight bytes, this row is one step and one byte over; the 43 bytes of
        // the next row are five steps and three over.
        QTest::newRow("the check string of the polynomial") << QByteArray("123456789") << quint32(0xCBF43926);
        QTest::newRow("longer than one eight-byte step")
            << QByteArray("The quick brown fox jumps over the lazy dog") << quint32(0x414FA339);
    }

    void checksumIsCrc32()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, crc);
        QCOMPARE(BufferJournal::checksum(bytes), crc);
        // Continued piece by piece it gives the same.
        const qsizetype half = bytes.size() / 2;
        // The second argument carries the checksum of the bytes before. The nine-byte row is split
        // into 4 and 5 bytes, both shorter than one step; in the empty row both pieces are empty
        // and the result stays 0.
        QCOMPARE(BufferJournal::checksum(bytes.sliced(half), BufferJournal::checksum(bytes.first(half))),
                 crc);
    }

    void replayStopsAtTheFirstBadRecord_data()
    {
        QTest::addColumn<QByteArray>("journal");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<int>("applied");

        QList<QByteArray> texts;
        const QByteArray whole = journalOf(threeChanges, &texts);
        // A record takes a fixed overhead plus its inserted bytes. The last change only deletes,
        // so its record is the bare overhead.
        const qsizetype lastRecord = BufferJournal::recordOverhead + threeChanges.last().inserted.size();
        const qsizetype lastStart = whole.size() - lastRecord;

        QTest::newRow("an intact journal applies every record") << whole << true << 3;
        QTest::newRow("a header alone applies nothing")
            << whole.first(BufferJournal::headerSize) << true << 0;
        for (qsizetype cut : {qsizetype(1), qsizetype(4), lastRecord / 2, lastRecord - 1})
            QTest::addRow("the last record cut %lld bytes short is dropped", qlonglong(cut))
                << whole.first(whole.size() - cut) << true << 2;
        QByteArray flipped = whole;
        flipped[whole.size() - 6] = char(flipped.at(whole.size() - 6) ^ 0x01);
        QTest::newRow("a flipped bit in the last record drops it") << flipped << true << 2;
        QByteArray middle = whole;
        // The second record starts behind the header and the first record, whose inserted text is
        // 3 bytes long.
        const qsizetype second =
            BufferJournal::headerSize + BufferJournal::recordOverhead + threeChanges.first().inserted.size();
        middle[second + 5] = char(middle.at(second + 5) ^ 0x40);
        // The third record is still whole, but its position counts in the text the second would
        // have made. After the first change alone there are 32 bytes, and removing 4 at position
        // 30 would reach past them.
        QTest::newRow("a flipped bit in the second record drops it and all after") << middle << true << 1;
        QByteArray garbage = whole;
        garbage.append(QByteArray(64, '\0'));
        QTest::newRow("zeros after the last record are ignored") << garbage << true << 3;
        QByteArray swapped = whole.first(lastStart);
        // The change and its result length are right for this place, so the checksum is the only
        // reason to refuse the record.
        swapped.append(BufferJournal::record(threeChanges.last(), texts.last().size(), 0x12345678));
        QTest::newRow("a record bound to another buffer is dropped") << swapped << true << 2;

        const quint32 crc = BufferJournal::checksum(base);
        QByteArray beyond = BufferJournal::header(base.size(), crc);
        // Position 32 plus 5 removed bytes reaches 37 in a text of 34. The stated result, 30,
        // agrees with 34 - 5 + 1, so a check of the length alone would let the record through.
        beyond += BufferJournal::record({base.size() - 2, 5, "x"}, base.size() - 4, crc);
        QTest::newRow("a record removing more than the text holds is dropped") << beyond << true << 0;
        QByteArray wrongLength = BufferJournal::header(base.size(), crc);
        // Inserting one byte into 34 gives 35, while the record claims 34.
        wrongLength += BufferJournal::record({0, 0, "x"}, base.size(), crc);
        QTest::newRow("a record whose result length is wrong is dropped") << wrongLength << true << 0;

        QByteArray otherBase = base;
        // Another letter of the same size keeps the length at 34, so that only the checksum tells
        // the two texts apart.
        otherBase[0] = 'F';
        QByteArray foreign = BufferJournal::header(otherBase.size(), BufferJournal::checksum(otherBase));
        foreign += whole.sliced(BufferJournal::headerSize);
        QTest::newRow("a journal of another text is ignored") << foreign << false << 0;
        QTest::newRow("a torn header is ignored") << whole.first(BufferJournal::headerSize - 1) << false << 0;
        QByteArray badHeader = whole;
        badHeader[9] = char(badHeader.at(9) ^ 0x01);
        QTest::newRow("a header whose checksum fails is ignored") << badHeader << false << 0;
    }

    void replayStopsAtTheFirstBadRecord()
    {
        QFETCH(QByteArray, journal);
        QFETCH(bool, matches);
        QFETCH(int, applied);

        QList<QByteArray> texts;
        // Only the texts are wanted here: texts.at(n - 1) is the text after n changes, and with
        // none applied the text must still be base.
        journalOf(threeChanges, &texts);
        QByteArray text = base;
        const BufferJournal::Replay replay = BufferJournal::replay(&text, journal);
        QCOMPARE(replay.matches, matches);
        QCOMPARE(replay.applied, applied);
        QCOMPARE(text, applied == 0 ? base : texts.at(applied - 1));
        // Appending after the good part is what a writer that found a torn end would do.
        QVERIFY(replay.goodBytes <= journal.size());
    }

    void replayOfManyScatteredEditsMatchesApplyingThem()
    {
        // The fixed seed gives the same edits on every run, so a failure can be repeated.
        QRandomGenerator random(17);
        QByteArray expected = base.repeated(200);
        const QByteArray start = expected;
        const quint32 crc = BufferJournal::checksum(start);
        QByteArray journal = BufferJournal::header(start.size(), crc);
        for (int i = 0; i < 500; ++i) {
            TextChange change;
            // The bounds are exclusive, hence the + 1 here and below. A position equal to the size
            // is an insertion at the very end; no bytes remain there, so removed can only be 0.
            change.position = random.bounded(expected.size() + 1);
            change.removed = random.bounded(qMin<qint64>(40, expected.size() - change.position) + 1);
            // Now and then a piece larger than the room the replay keeps at the edit.
            change.inserted = QByteArray(int(i % 50 == 0 ? 5000 : random.bounded(30)), char('a' + i % 26));
            expected = applied(expected, change);
            journal += BufferJournal::record(change, expected.size(), crc);
        }
        QByteArray text = start;
        const BufferJournal::Replay replay = BufferJournal::replay(&text, journal);
        QCOMPARE(replay.applied, 500);
        QCOMPARE(text, expected);
    }

    void storedJournalIsReplayedAndDroppedByAWholeWrite()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString session = dir.path();
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        quint32 crc = 0;
        QVERIFY(SessionStore::writeBufferWithJournal(session, id, base, &crc));
        // The records below are bound to the returned value, so it must be the checksum of exactly
        // the bytes written.
        QCOMPARE(crc, BufferJournal::checksum(base));

        QByteArray text = base;
        for (const TextChange &change : threeChanges) {
            text = applied(text, change);
            QVERIFY(
                SessionStore::appendToJournal(session, id, BufferJournal::record(change, text.size(), crc)));
        }
        QByteArray read;
        // Reading puts two files together: the buffer still holds base, and the journal adds the
        // three edits.
        QVERIFY(SessionStore::readBufferUtf8(session, id, &read));
        QCOMPARE(read, text);
        // The buffer itself is untouched: an older reader gets the text it was written with.
        QCOMPARE(readBytes(SessionStore::bufferFilePath(session, id)), base);

        // A torn append leaves what came before.
        const QString journal = SessionStore::journalFilePath(session, id);
        const QByteArray intact = readBytes(journal);
        // The stated length, 31 + 4 bytes, is right for this edit, so the record fails only
        // because it ends after 9 bytes.
        QVERIFY(writeBytes(journal,
                           intact + BufferJournal::record({0, 0, "lost"}, text.size() + 4, crc).first(9)));
        QVERIFY(SessionStore::readBufferUtf8(session, id, &read));
        QCOMPARE(read, text);

        // Written whole without a journal, the old one goes, even for the base's own text.
        QVERIFY(SessionStore::writeBufferUtf8(session, id, base));
        // If the journal stayed, its header would still match these bytes, and the next read would
        // bring the three edits back.
        QVERIFY(!QFileInfo::exists(journal));
        QVERIFY(SessionStore::readBufferUtf8(session, id, &read));
        QCOMPARE(read, base);
        // The record itself would fit, with the right checksum and 34 + 1 bytes. The append has to
        // report failure because there is no journal left to take it.
        QVERIFY(!SessionStore::appendToJournal(session, id,
                                               BufferJournal::record({0, 0, "x"}, base.size() + 1, crc)));

        // A stale tab's journal goes with its buffer.
        QVERIFY(SessionStore::writeBufferWithJournal(session, id, base, &crc));
        // The empty list names no buffer to keep, so this tab's files count as stale.
        SessionStore::removeStaleBuffers(session, {});
        QVERIFY(!QFileInfo::exists(journal));
        QVERIFY(!SessionStore::bufferExists(session, id));
    }
};

// Nothing here opens a window, so the test needs neither a GUI application nor a display.
QTEST_GUILESS_MAIN(TestBufferJournal)
#include "tst_bufferjournal.moc"
