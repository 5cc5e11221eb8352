/*
 * Checks how a recorded stamp of a file, made of time, size, identity and content hash, is
 * compared with the file's present state. A table feeds made-up stamps to the comparison and also
 * counts which facts it had to ask for through its callbacks. Two further tests work on real files
 * in a temporary directory: one looks at what a freshly taken stamp holds, the other at a rewrite
 * that leaves time and size as they were.
 */
#include "testfiles.h"
#include "textfile/contenthash.h"
#include "textfile/diskstamp.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::writeBytes;

// QtTest carries table values through the meta-type system, so these types must be declared before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(velnora::DiskStamp)
Q_DECLARE_METATYPE(velnora::DiskStamp::Verdict)
Q_DECLARE_METATYPE(std::optional<quint64>)

class DiskStampTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void compare_data();
    void compare();
    void stampsOfAFile();
    void aRewriteKeepingTimeAndSizeShowsInIdentityAndContent();
};

void DiskStampTest::compare_data()
{
    QTest::addColumn<DiskStamp>("recorded");
    QTest::addColumn<DiskStamp>("present");
    QTest::addColumn<bool>("doubted");
    QTest::addColumn<quint64>("identityNow");
    QTest::addColumn<std::optional<quint64>>("hashNow");
    QTest::addColumn<DiskStamp::Verdict>("verdict");
    // What the comparison had to find out: a system call for the identity, a read for the hash.
    QTest::addColumn<bool>("askedIdentity");
    QTest::addColumn<bool>("askedHash");

    using V = DiskStamp::Verdict;
    // Fields left out of these initialisers keep their defaults, identity 0 and no hash, which the
    // comparison takes as unknown.
    const DiskStamp read{.mtimeMs = 5000, .size = 10, .identity = 7, .hash = 1};
    const DiskStamp sameTimeAndSize{.mtimeMs = 5000, .size = 10};
    const std::optional<quint64> sameBytes = 1;
    const std::optional<quint64> otherBytes = 2;
    const std::optional<quint64> unreadable;

    // The callbacks would report another identity and other bytes, yet neither is asked: without a
    // doubt, time and size settle it.
    QTest::newRow("the same time and size, no doubt: the same")
        << read << sameTimeAndSize << false << quint64(8) << otherBytes << V::Same << false << false;
    // Even with a doubt and matching identity and hash, 5001 against 5000 decides before any
    // callback runs.
    QTest::newRow("a later time is a change, however sure the rest")
        << read << DiskStamp{.mtimeMs = 5001, .size = 10} << true << quint64(7) << sameBytes << V::Changed
        << false << false;
    QTest::newRow("an earlier time is a change too")
        << read << DiskStamp{.mtimeMs = 4000, .size = 10} << false << quint64(7) << sameBytes << V::Changed
        << false << false;
    QTest::newRow("another size at the same time is a change")
        << read << DiskStamp{.mtimeMs = 5000, .size = 11} << false << quint64(7) << sameBytes << V::Changed
        << false << false;
    QTest::newRow("a file that is gone is a change")
        << read << DiskStamp() << false << quint64(0) << unreadable << V::Changed << false << false;
    QTest::newRow("an unknown size leaves the time to decide")
        << DiskStamp{.mtimeMs = 5000} << DiskStamp{.mtimeMs = 5000, .size = 99} << false << quint64(0)
        << unreadable << V::Same << false << false;
    QTest::newRow("an unknown size does not hide another time")
        << DiskStamp{.mtimeMs = 5000} << DiskStamp{.mtimeMs = 6000, .size = 99} << false << quint64(0)
        << unreadable << V::Changed << false << false;
    // Identity 7 is recorded and 8 would be reported, but without a recorded hash the identity is
    // not even asked for.
    QTest::newRow("a doubt with no fingerprint to compare: time and size stand")
        << DiskStamp{.mtimeMs = 5000, .size = 10, .identity = 7} << sameTimeAndSize << true << quint64(8)
        << otherBytes << V::Same << false << false;
    // Identity 7 meets 7, so the answer is Same although the hash callback would return 2 against
    // the recorded 1.
    QTest::newRow("a doubt about the program's own write is settled by the identity, unread")
        << read << sameTimeAndSize << true << quint64(7) << otherBytes << V::Same << true << false;
    QTest::newRow("a doubt with another identity and the same bytes: the same")
        << read << sameTimeAndSize << true << quint64(8) << sameBytes << V::Same << true << true;
    QTest::newRow("a rewrite that kept time and size shows in the bytes")
        << read << sameTimeAndSize << true << quint64(8) << otherBytes << V::Changed << true << true;
    // The recorded identity is 0, so asking for the present one is skipped and hash 1 is held
    // against 2.
    QTest::newRow("with no identity known the bytes decide at once")
        << DiskStamp{.mtimeMs = 5000, .size = 10, .hash = 1} << sameTimeAndSize << true << quint64(0)
        << otherBytes << V::Changed << false << true;
    // Identity 8 differs from 7 and the read yields no hash, so neither Same nor Changed can be
    // claimed.
    QTest::newRow("bytes that cannot be read leave the doubt unsettled")
        << read << sameTimeAndSize << true << quint64(8) << unreadable << V::Unsettled << true << true;
}

void DiskStampTest::compare()
{
    QFETCH(DiskStamp, recorded);
    QFETCH(DiskStamp, present);
    QFETCH(bool, doubted);
    QFETCH(quint64, identityNow);
    QFETCH(std::optional<quint64>, hashNow);
    QFETCH(DiskStamp::Verdict, verdict);
    QFETCH(bool, askedIdentity);
    QFETCH(bool, askedHash);

    int identityAsks = 0;
    int hashAsks = 0;
    const DiskStamp::Verdict found = recorded.compare(
        present, doubted,
        [&] {
            ++identityAsks;
            return identityNow;
        },
        [&] {
            ++hashAsks;
            return hashNow;
        });
    QCOMPARE(found, verdict);
    // The exact count also catches a comparison that asks twice for the same fact.
    QCOMPARE(identityAsks, askedIdentity ? 1 : 0);
    QCOMPARE(hashAsks, askedHash ? 1 : 0);
}

void DiskStampTest::stampsOfAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(path, "twelve bytes"));

    const DiskStamp byPath = DiskStamp::ofFile(path);
    QCOMPARE(byPath.size, qint64(12));
    QVERIFY(byPath.mtimeMs > 0);
    // Taking a stamp by path fills in time and size only; identity and hash stay unknown until
    // withContent adds them.
    QCOMPARE(byPath.identity, quint64(0));
    QVERIFY(!byPath.hash);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<DiskStamp> byHandle = DiskStamp::ofOpenFile(file);
    QVERIFY(byHandle);
    QCOMPARE(*byHandle, byPath);

    // A missing file gives the default stamp, the same value the table uses for a file that is
    // gone.
    QCOMPARE(DiskStamp::ofFile(dir.filePath(QStringLiteral("missing.txt"))), DiskStamp());
}

void DiskStampTest::aRewriteKeepingTimeAndSizeShowsInIdentityAndContent()
{
#ifndef Q_OS_UNIX
    QSKIP("the file's identity is known on Unix only");
#else
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(path, "first bytes"));
    ContentHash hash;
    hash.add("first bytes");
    const DiskStamp read = DiskStamp::ofFile(path).withContent(path, hash.value());
    QVERIFY(read.identity != 0);
    QCOMPARE(read.hash, std::optional<quint64>(hash.value()));
    // The hash 0 passed here is a filler; only the identity that withContent looks up is used.
    const auto identityNow = [&] { return DiskStamp().withContent(path, 0).identity; };
    const auto hashNow = [&] { return ContentHash::ofFile(path); };
    QCOMPARE(read.compare(DiskStamp::ofFile(path), true, identityNow, hashNow), DiskStamp::Verdict::Same);

    // Another program writes as many bytes and sets the old time back.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(read.mtimeMs);
    // Both texts are 11 bytes long, so the size cannot give the rewrite away.
    QVERIFY(writeBytes(path, "other bytes"));
    QFile touched(path);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // The time is set after the write, which would otherwise leave a new one, and through an open
    // file, as setFileTime requires. ReadWrite does not truncate the content.
    QVERIFY(touched.setFileTime(time, QFileDevice::FileModificationTime));
    touched.close();
    const DiskStamp present = DiskStamp::ofFile(path);
    QVERIFY(read.sameTimeAndSize(present));
    // Without a doubt the rewrite goes unnoticed. With one, Changed needs the identity to differ
    // as well as the bytes, since an equal identity would end the comparison as Same before the
    // read.
    QCOMPARE(read.compare(present, false, identityNow, hashNow), DiskStamp::Verdict::Same);
    QCOMPARE(read.compare(present, true, identityNow, hashNow), DiskStamp::Verdict::Changed);
#endif
}

QTEST_GUILESS_MAIN(DiskStampTest)
#include "tst_diskstamp.moc"
