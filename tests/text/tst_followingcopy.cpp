// A copy taken in slices while the text is edited must come out as the text is when the copy
// is done, or a snapshot would store a text the user never had.

#include "text/followingcopy.h"

#include <QRandomGenerator>
#include <QTest>

using namespace velnora;

namespace {

// Takes slices of the text into the copy until it holds count bytes (or all of it).
void copyUpTo(FollowingCopy &copy, const QByteArray &text, qint64 count)
{
    while (copy.copied() < qMin(count, qint64(text.size()))) {
        const qint64 slice = qMin(qint64(3), qMin(count, qint64(text.size())) - copy.copied());
        copy.append(text.constData() + copy.copied(), slice);
    }
}

} // namespace

class TestFollowingCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsAnEdit_data();
    void followsAnEdit();
    void followsRandomEditsBetweenSlices();
    void clearedCopyIgnoresEdits();
};

void TestFollowingCopy::followsAnEdit_data()
{
    // How much was copied when the edit came; the edit: where, how much it removes, what it
    // inserts, and whether the inserted text was told.
    QTest::addColumn<qint64>("copied");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("removed");
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<bool>("told");

    QTest::newRow("insert inside the copy")
        << qint64(10) << qint64(4) << qint64(0) << QByteArray("new") << true;
    QTest::newRow("insert at the copy's end")
        << qint64(10) << qint64(10) << qint64(0) << QByteArray("new") << true;
    QTest::newRow("insert past the copy")
        << qint64(10) << qint64(15) << qint64(0) << QByteArray("new") << true;
    QTest::newRow("insert at the start") << qint64(10) << qint64(0) << qint64(0) << QByteArray("new") << true;
    QTest::newRow("untold insert inside")
        << qint64(10) << qint64(4) << qint64(0) << QByteArray("new") << false;
    QTest::newRow("remove inside the copy") << qint64(10) << qint64(2) << qint64(5) << QByteArray() << true;
    QTest::newRow("remove up to the copy's end")
        << qint64(10) << qint64(5) << qint64(5) << QByteArray() << true;
    QTest::newRow("remove across the copy's end")
        << qint64(10) << qint64(8) << qint64(6) << QByteArray() << true;
    QTest::newRow("remove past the copy") << qint64(10) << qint64(12) << qint64(6) << QByteArray() << true;
    QTest::newRow("remove everything") << qint64(10) << qint64(0) << qint64(26) << QByteArray() << true;
    QTest::newRow("nothing copied yet") << qint64(0) << qint64(0) << qint64(3) << QByteArray() << true;
    QTest::newRow("all copied, insert at the end")
        << qint64(26) << qint64(26) << qint64(0) << QByteArray("tail") << true;
}

void TestFollowingCopy::followsAnEdit()
{
    QFETCH(qint64, copied);
    QFETCH(qint64, position);
    QFETCH(qint64, removed);
    QFETCH(QByteArray, inserted);
    QFETCH(bool, told);

    QByteArray text = "abcdefghijklmnopqrstuvwxyz";
    FollowingCopy copy;
    copy.start(text.size());
    copyUpTo(copy, text, copied);
    // As the editing component reports a replacement: the removal, then the insertion.
    copy.remove(position, removed);
    text.remove(position, removed);
    copy.insert(position, told ? inserted.constData() : nullptr, inserted.size());
    text.insert(position, inserted);
    // What the copy holds is always the start of the text as it is now.
    QVERIFY(copy.copied() <= text.size());
    QCOMPARE(copy.bytes(), text.left(copy.copied()));
    copyUpTo(copy, text, text.size());
    QVERIFY(copy.isComplete(text.size()));
    QCOMPARE(copy.take(), text);
    QVERIFY(!copy.isActive());
}

void TestFollowingCopy::followsRandomEditsBetweenSlices()
{
    QRandomGenerator random(17);
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int length = random.bounded(1, 400);
        for (int i = 0; i < length; ++i)
            text += char('a' + random.bounded(26));
        FollowingCopy copy;
        copy.start(text.size());
        int steps = 0;
        while (!copy.isComplete(text.size())) {
            QVERIFY(++steps < 100000);
            if (random.bounded(3) > 0) {
                const qint64 slice = qMin(qint64(random.bounded(1, 40)), qint64(text.size()) - copy.copied());
                copy.append(text.constData() + copy.copied(), slice);
                continue;
            }
            const qint64 position = random.bounded(text.size() + 1);
            if (random.bounded(2) == 0 && position < text.size()) {
                const qint64 removed = random.bounded(1, int(text.size() - position) + 1);
                copy.remove(position, removed);
                text.remove(position, removed);
            } else {
                QByteArray inserted(random.bounded(1, 30), char('A' + random.bounded(26)));
                copy.insert(position, random.bounded(8) == 0 ? nullptr : inserted.constData(),
                            inserted.size());
                text.insert(position, inserted);
            }
            QCOMPARE(copy.bytes(), text.left(copy.copied()));
        }
        QCOMPARE(copy.take(), text);
    }
}

void TestFollowingCopy::clearedCopyIgnoresEdits()
{
    FollowingCopy copy;
    copy.insert(0, "abc", 3);
    copy.append("abc", 3);
    QVERIFY(!copy.isActive());
    QCOMPARE(copy.copied(), 0);
    copy.start(3);
    copy.append("abc", 3);
    copy.clear();
    QVERIFY(!copy.isActive());
    QVERIFY(!copy.isComplete(0));
    QCOMPARE(copy.take(), QByteArray());
}

QTEST_APPLESS_MAIN(TestFollowingCopy)
#include "tst_followingcopy.moc"
