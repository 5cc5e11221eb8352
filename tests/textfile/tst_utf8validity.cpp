/*
 * Checks the UTF-8 validation in TextCodec against Qt's own decoder as an independent judge. Fixed
 * edge cases, random bytes and damaged text all pass through isValidUtf8(), whose answer must be
 * the opposite of qtFindsInvalid(). verifyDecodeAgrees() then makes sure that decode() and
 * asUtf8() draw the same line. The random generators have fixed seeds, so a failing input comes
 * back on the next run.
 */
#include "textfile/textcodec.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using namespace velnora;

namespace {

// Stateless makes a sequence cut off at the end count as an error instead of being kept for a next
// call. ConvertInitialBom treats a leading mark as an ordinary character.
bool qtFindsInvalid(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // decode() returns an object that does its work only when it is converted to a string. Without
    // this conversion hasError() would be asked before any byte was read.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return decoder.hasError();
}

bool startsLikeAMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Decoding must take exactly the valid files as UTF-8 (the others are ANSI or a legacy
// encoding's guess); checked where neither a BOM nor the UTF-16 guess (which needs zero
// bytes) decides first.
void verifyDecodeAgrees(const QByteArray &bytes, bool valid)
{
    // Samples left out here are still compared by the two validators in the callers. The row "NUL
    // and DEL", for example, is valid UTF-8 but contains a zero byte, so only its decoding goes
    // unchecked.
    if (bytes.contains('\0') || startsLikeAMark(bytes))
        return;
    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.encoding == TextCodec::Utf8, valid);
    QCOMPARE(TextCodec::asUtf8(bytes).has_value(), valid);
}

} // namespace

// The table pins down known edges of the format, while the two random tests look for disagreements
// that nobody listed.
class TestUtf8Validity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void hostileSequences_data();
    void hostileSequences();
    void randomBytesAgreeWithQt();
    void mutatedTextAgreesWithQt();
};

void TestUtf8Validity::hostileSequences_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("ASCII") << QByteArray("plain") << true;
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // and leave an empty array.
    QTest::newRow("NUL and DEL") << QByteArray("\0\x7F", 2) << true;
    QTest::newRow("smallest two-byte form U+0080") << QByteArray("\xC2\x80") << true;
    QTest::newRow("largest two-byte form U+07FF") << QByteArray("\xDF\xBF") << true;
    QTest::newRow("smallest three-byte form U+0800") << QByteArray("\xE0\xA0\x80") << true;
    QTest::newRow("last code point before the surrogates") << QByteArray("\xED\x9F\xBF") << true;
    QTest::newRow("first code point after the surrogates") << QByteArray("\xEE\x80\x80") << true;
    // The leading x keeps the three bytes from standing at the start, where they would be a byte
    // order mark instead of a character.
    QTest::newRow("U+FEFF") << QByteArray("x\xEF\xBB\xBF") << true;
    QTest::newRow("noncharacters U+FFFE and U+FFFF") << QByteArray("\xEF\xBF\xBE\xEF\xBF\xBF") << true;
    QTest::newRow("noncharacter U+FDD0") << QByteArray("\xEF\xB7\x90") << true;
    QTest::newRow("smallest four-byte form U+10000") << QByteArray("\xF0\x90\x80\x80") << true;
    QTest::newRow("largest code point U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    // The literal is split after 9F because the "e" that follows is a hex digit and would be read
    // as part of the escape.
    QTest::newRow("mixed text") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                              "e \xE2\x82\xAC \xF0\x9F\x98\x80")
                                << true;

    QTest::newRow("a stray continuation byte 80") << QByteArray("\x80") << false;
    QTest::newRow("a stray continuation byte BF") << QByteArray("a\xBF") << false;
    // Overlong forms spell a small number with more bytes than it needs. C0 80 would give 0, which
    // has to be written as the single byte 00.
    QTest::newRow("overlong NUL C0 80") << QByteArray("\xC0\x80") << false;
    QTest::newRow("overlong two-byte C1 BF") << QByteArray("\xC1\xBF") << false;
    QTest::newRow("overlong three-byte E0 80 80") << QByteArray("\xE0\x80\x80") << false;
    QTest::newRow("overlong three-byte E0 9F BF") << QByteArray("\xE0\x9F\xBF") << false;
    QTest::newRow("overlong four-byte F0 80 80 80") << QByteArray("\xF0\x80\x80\x80") << false;
    QTest::newRow("overlong four-byte F0 8F BF BF") << QByteArray("\xF0\x8F\xBF\xBF") << false;
    // ED A0 80 would give U+D800, the first surrogate. ED 9F BF, one step below at U+D7FF, is in
    // the valid rows above.
    QTest::newRow("encoded high surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("encoded low surrogate") << QByteArray("\xED\xBF\xBF") << false;
    QTest::newRow("surrogate pair encoded in halves") << QByteArray("\xED\xA0\xBD\xED\xB2\xA9") << false;
    // F4 90 80 80 would give U+110000, one more than the largest code point.
    QTest::newRow("just above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("five-byte form") << QByteArray("\xF8\x88\x80\x80\x80") << false;
    QTest::newRow("six-byte form") << QByteArray("\xFC\x84\x80\x80\x80\x80") << false;
    QTest::newRow("byte FE") << QByteArray("a\xFE") << false;
    QTest::newRow("byte FF") << QByteArray("\xFF"
                                           "a")
                             << false;
    // Once the test adds text behind it, the lead byte is followed by a "z" instead of the end.
    // Both are invalid, so the expected answer holds for every sample.
    QTest::newRow("a two-byte lead at the end") << QByteArray("a\xC2") << false;
    QTest::newRow("a three-byte form cut after two bytes") << QByteArray("\xE2\x82") << false;
    QTest::newRow("a four-byte form cut after three bytes") << QByteArray("\xF0\x9F\x98") << false;
    QTest::newRow("a lead followed by ASCII") << QByteArray("\xC2"
                                                            "A")
                                              << false;
    QTest::newRow("ASCII inside a three-byte form") << QByteArray("\xE2"
                                                                  "A\x82")
                                                    << false;
    QTest::newRow("ASCII as the last byte of a three-byte form") << QByteArray("\xE2\x82"
                                                                               "A")
                                                                 << false;
    QTest::newRow("ASCII inside a four-byte form") << QByteArray("\xF0\x9F"
                                                                 "A\x80")
                                                   << false;
    QTest::newRow("a lead followed by a lead") << QByteArray("\xC2\xC2\x80") << false;
    QTest::newRow("a continuation after a complete character") << QByteArray("\xC3\xA4\x80") << false;
    QTest::newRow("a four-byte form with a fifth continuation")
        << QByteArray("\xF0\x9F\x98\x80\x80") << false;
}

void TestUtf8Validity::hostileSequences()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);

    // Every alignment against the 8- and 16-byte blocks of the fast paths, with ASCII
    // before and after.
    for (int before = 0; before <= 33; ++before) {
        for (int after = 0; after <= 17; ++after) {
            // 34 lengths before and 18 after make 612 samples per row. ASCII on either side cannot
            // change whether the bytes between are valid, so one expected answer serves them all.
            const QByteArray sample = QByteArray(before, 'a') + bytes + QByteArray(after, 'z');
            QCOMPARE(TextCodec::isValidUtf8(sample), valid);
            QCOMPARE(qtFindsInvalid(sample), !valid);
            verifyDecodeAgrees(sample, valid);
        }
    }
}

void TestUtf8Validity::randomBytesAgreeWithQt()
{
    QRandomGenerator random(123456);
    int validSeen = 0;
    for (int round = 0; round < 200000; ++round) {
        QByteArray bytes;
        const int length = random.bounded(40);
        // Uniform bytes alone would rarely form longer valid sequences, so two further styles draw
        // from the upper half and from the borders of the valid ranges.
        const int style = random.bounded(3);
        for (int i = 0; i < length; ++i) {
            if (style == 0)
                bytes.append(char(random.bounded(256)));
            else if (style == 1) // lead and continuation bytes, which form sequences often
                bytes.append(char(0x80 + random.bounded(128)));
            else // bytes near the edges of the valid ranges
                bytes.append(char(QList<int>{0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                             0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF}
                                      .at(random.bounded(19))));
        }
        const bool valid = TextCodec::isValidUtf8(bytes);
        // Adds 1 for each valid sample. Short and empty ones count as well, since no bytes at all
        // are valid UTF-8.
        validSeen += valid;
        QVERIFY2(valid != qtFindsInvalid(bytes), bytes.toHex(' ').constData());
        verifyDecodeAgrees(bytes, valid);
    }
    // The generator must produce both answers, or the comparison proves little.
    QVERIFY(validSeen > 1000);
}

void TestUtf8Validity::mutatedTextAgreesWithQt()
{
    // Long ASCII runs with two-, three- and four-byte characters between them, repeated 20 times,
    // so that damage can land deep inside a long input and not only near its ends.
    const QByteArray base =
        QString::fromUtf8("Eine Zeile Log-Text mit Grüßen, € und 😀, dann wieder ASCII bis zum Ende.\n")
            .repeated(20)
            .toUtf8();
    QRandomGenerator random(99);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = base;
        // One to three bytes are overwritten. The text may stay valid, for instance when one ASCII
        // letter replaces another, so the expected answer has to come from Qt each time.
        const int mutations = 1 + random.bounded(3);
        for (int i = 0; i < mutations; ++i)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        const bool valid = TextCodec::isValidUtf8(bytes);
        QVERIFY2(valid != qtFindsInvalid(bytes), bytes.toHex(' ').constData());
        verifyDecodeAgrees(bytes, valid);
    }
}

QTEST_GUILESS_MAIN(TestUtf8Validity)
#include "tst_utf8validity.moc"
