/*
 * Checks how the bytes of a text file become a QString and how they are written back. Decoding has
 * to find the encoding, the byte order mark and the line ending from the bytes alone, and encoding
 * with what it reported must give the same bytes wherever no replacement character had to be made.
 * Three other ways to the same text are held against it: a layout that uses valid UTF-8 bytes in
 * place, a stream decoder fed in pieces, and Qt's own decoder. Fixed rows cover the known edge
 * cases, and seeded random input looks for disagreement between these paths.
 */
#include "textfile/legacyencodings.h"
#include "textfile/textcodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

using namespace velnora;

namespace {

// Takes integers so that zeros and values above 7F can be listed plainly; a string literal passed
// without a length would end at its first zero.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// What a stateless Qt decoder that keeps a leading U+FEFF makes of the bytes: the
// reference for every text that is not an 8-bit code page.
QString qtDecode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Without ConvertInitialBom Qt takes a leading U+FEFF for a byte order mark and drops it.
    // Stateless makes an unfinished sequence at the end a replacement character instead of holding
    // it back for a next call.
    QStringDecoder decoder(encoding,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // decode() returns a proxy that refers to the decoder; it turns into a QString in this return,
    // while the decoder still exists.
    return decoder.decode(bytes);
}

QByteArray readFixture(const QString &name)
{
    // The macro comes from the build and must be a string literal, since it is joined to the slash
    // at compile time.
    QFile file(QStringLiteral(VELNORA_TEST_DATA_DIR "/") + name);
    // Opened without the Text flag, which could change CR LF on reading and spoil the comparison
    // of bytes. A missing fixture aborts the whole run, so it cannot pass for a decoding failure.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Mixes characters of one to four UTF-8 bytes: ü takes two, 日 three and 😀 four, the last being a
// surrogate pair in UTF-16. All breaks are CR LF, which the golden rows for this text expect.
const QString goldenText =
    QString::fromUtf8("Grüße aus Köln — naïve café\r\n日本語 und 😀 im Text\r\nletzte Zeile\r\n");

// Gives a first line followed by every byte value from 0 to 255 in order, as windows-1252 reads
// them.
QString cp1252AllBytesText()
{
    // Bytes 0x80-0x9F of windows-1252, the five undefined ones standing for themselves.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // The CR at the end settles the line ending of the fixture. Among the byte values that follow,
    // 10 comes before 13, so without this CR the first break would be an LF and the expected EolCr
    // would be wrong.
    QString text = QString::fromUtf8("Straße – “Zitat” €\r");
    for (int b = 0; b < 256; ++b)
        text.append(b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(b));
    return text;
}

} // namespace

class TestDecode : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. Test mode points QStandardPaths at separate
    // folders, so nothing run here touches the settings of the user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void detection_data();
    void detection();
    void lineEnding_data();
    void lineEnding();
    void incompleteUtf8Tail_data();
    void incompleteUtf8Tail();
    void goldenFiles_data();
    void goldenFiles();
    void roundTripEveryKeyAndLineEnding_data();
    void roundTripEveryKeyAndLineEnding();
    void leadingFeffIsKept_data();
    void leadingFeffIsKept();
    void fromUtf8KeepsEveryCharacter_data();
    void fromUtf8KeepsEveryCharacter();
    void utf32InvalidValuesBecomeReplacementCharacters_data();
    void utf32InvalidValuesBecomeReplacementCharacters();
    void randomBytesDecodeAndRoundTrip();
    void validUtf8DecodesLikeQt();
    void asUtf8AgreesWithDecode_data();
    void asUtf8AgreesWithDecode();
    void asUtf8AgreesWithDecodeOnRandomBytes();
    void streamDecoderMatchesWholeDecodeAtEverySplit_data();
    void streamDecoderMatchesWholeDecodeAtEverySplit();
    void streamDecoderKeepsBytesAfterInvalidPendingSequence();
    void streamDecoderKeepsUnfinishedCharacterPending_data();
    void streamDecoderKeepsUnfinishedCharacterPending();
    void vocabulary();
    void encodingKeys_data();
    void encodingKeys();
};

void TestDecode::detection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("text");

    const QString ansi = TextCodec::Ansi;
    QTest::newRow("empty file is UTF-8 without BOM") << QByteArray() << "UTF-8" << false << QString();
    QTest::newRow("FF FE alone is UTF-16LE with BOM and no text")
        << bytesOf({0xFF, 0xFE}) << "UTF-16LE" << true << QString();
    // FF FE is also the start of the UTF-32LE mark, so the longer mark has to be tried first;
    // otherwise this would be UTF-16LE with a NUL as text.
    QTest::newRow("FF FE 00 00 is UTF-32LE with BOM, not UTF-16LE and a NUL")
        << bytesOf({0xFF, 0xFE, 0, 0}) << "UTF-32LE" << true << QString();
    QTest::newRow("00 00 FE FF is UTF-32BE with BOM")
        << bytesOf({0, 0, 0xFE, 0xFF, 0, 0, 0, 'A'}) << "UTF-32BE" << true << "A";
    // The literal is split because a hex escape takes in all hex digits that follow it: \xBFabc
    // would be read as one escape.
    QTest::newRow("EF BB BF is UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                              "abc")
                                                << "UTF-8" << true << "abc";
    QTest::newRow("FE FF is UTF-16BE with BOM") << bytesOf({0xFE, 0xFF, 0, 'A'}) << "UTF-16BE" << true << "A";
    // Three bytes cannot hold the four-byte mark, so the shorter one applies and the single 00
    // left over is half a unit, which becomes U+FFFD.
    QTest::newRow("FF FE 00 is UTF-16LE with BOM and a cut-off unit")
        << bytesOf({0xFF, 0xFE, 0}) << "UTF-16LE" << true << QString(QChar::ReplacementCharacter);
    QTest::newRow("odd-length UTF-16BE ends in a replacement character")
        << bytesOf({0xFE, 0xFF, 0, 'A', 0}) << "UTF-16BE" << true
        << QString("A") + QChar::ReplacementCharacter;
    // Read with the low byte first, FE FF is U+FFFE, a swapped mark. A decoder that took it for a
    // new byte order would turn the A after it into U+4100.
    QTest::newRow("UTF-16LE BOM then FE FF keeps U+FFFE instead of switching byte order")
        << bytesOf({0xFF, 0xFE, 0xFE, 0xFF, 'A', 0}) << "UTF-16LE" << true << QString(QChar(0xFFFE)) + "A";
    // 00 D8 and 00 DC are halves of a pair separated by an A. They are kept so that the file can
    // be written back unchanged; UTF-32 treats such values differently, as its own table shows.
    QTest::newRow("lone surrogates in UTF-16 are kept as they are")
        << bytesOf({0xFF, 0xFE, 0x00, 0xD8, 'A', 0, 0x00, 0xDC}) << "UTF-16LE" << true
        << QString(QChar(0xD800)) + "A" + QChar(0xDC00);
    // Without a mark the zeros decide: they stand at odd offsets, the high bytes of little-endian
    // units. The length is passed because the literal holds NULs.
    QTest::newRow("A NUL B NUL is guessed UTF-16LE")
        << QByteArray("A\0B\0", 4) << "UTF-16LE" << false << "AB";
    QTest::newRow("NUL A NUL B is guessed UTF-16BE")
        << QByteArray("\0A\0B", 4) << "UTF-16BE" << false << "AB";
    QTest::newRow("three bytes are never guessed UTF-16")
        << QByteArray("A\0B", 3) << "UTF-8" << false << QString::fromLatin1("A\0B", 3);
    // All four odd offsets are zero, which would be plenty for the guess, but the zero at offset 2
    // is a low byte, and that one is enough to reject it.
    QTest::newRow("a zero at one even offset blocks the UTF-16LE guess")
        << QByteArray("A\0\0\0B\0C\0", 8) << "UTF-8" << false << QString::fromLatin1("A\0\0\0B\0C\0", 8);
    // Twenty bytes make ten units, so each zero placed at a high byte counts for 10 %.
    const auto zerosAt = [](std::initializer_list<int> offsets) {
        QByteArray bytes(20, 'x');
        for (int offset : offsets)
            bytes[offset] = 0;
        return bytes;
    };
    // Three of ten units reach the limit exactly, so the limit itself must count. The expected
    // text comes from Qt because the other units, two x bytes each, become U+7878.
    QTest::newRow("exactly 30 % zero high bytes is guessed UTF-16LE")
        << zerosAt({1, 3, 5}) << "UTF-16LE" << false
        << qtDecode(QStringConverter::Utf16LE, zerosAt({1, 3, 5}));
    // The same share at even offsets, scattered up to the last unit, so the count matters and not
    // an unbroken run at the start.
    QTest::newRow("exactly 30 % zero high bytes at even offsets is guessed UTF-16BE")
        << zerosAt({0, 8, 18}) << "UTF-16BE" << false
        << qtDecode(QStringConverter::Utf16BE, zerosAt({0, 8, 18}));
    // Two of ten units are 20 %, and the zeros then stay in the text as NUL characters.
    QTest::newRow("fewer than 30 % zero high bytes is no guess")
        << zerosAt({1, 3}) << "UTF-8" << false << QString::fromLatin1(zerosAt({1, 3}));
    QTest::newRow("only the first 4096 bytes count for the guess")
        << QByteArray(4096, 'x') + QByteArray("A\0", 2).repeated(500) << "UTF-8" << false
        << QString(4096, QChar('x')) + QString::fromLatin1("A\0", 2).repeated(500);
    QTest::newRow("valid multi-byte UTF-8 stays UTF-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                                      "e \xE2\x82\xAC \xF0\x9F\x98\x80")
                                                        << "UTF-8" << false << QString::fromUtf8("Grüße € 😀");
    // The mark settles the encoding. Without it the single E9 would make the file ANSI, as in the
    // row with café; with it the bad byte is replaced and the rest kept.
    QTest::newRow("a UTF-8 BOM followed by malformed bytes stays UTF-8 with replacement characters")
        << QByteArray("\xEF\xBB\xBF"
                      "A\xE9"
                      "B")
        << "UTF-8" << true << QString("A") + QChar::ReplacementCharacter + "B";
    // ESC ( B selects ASCII, so no two-byte character can follow from it, and the escape stays in
    // the text as it is.
    QTest::newRow("an escape that only returns to ASCII is no ISO-2022-JP")
        << QByteArray("plain \x1b(B text") << "UTF-8" << false << QString::fromLatin1("plain \x1b(B text");
    QTest::newRow("a two-byte set opened but filled with what it has no character for stays UTF-8")
        << QByteArray("\x1b$B\x7f\x7f\x1b(B") << "UTF-8" << false
        << QString::fromLatin1("\x1b$B\x7f\x7f\x1b(B");
    QTest::newRow("ESC $ B Japanese is ISO-2022-JP, not UTF-8")
        << QByteArray("\x1b$BF|K\\\x1b(B") << "ISO-2022-JP" << false << QString::fromUtf8("日本");
    QTest::newRow("an escape signature after the first 4096 bytes is not looked for")
        << QByteArray(4096, 'x') + "\x1b$BF|K\\\x1b(B"
        << "UTF-8" << false << QString(4096, QChar('x')) + QString::fromLatin1("\x1b$BF|K\\\x1b(B");
#ifndef Q_OS_WIN
    // ANSI is read as windows-1252 in the rows from here on. Windows has no fixed ANSI code page,
    // so they are left out there.
    QTest::newRow("ASCII with one E9 is ANSI in full")
        << QByteArray("caf\xE9 au lait") << ansi << false << QString::fromUtf8("café au lait");
    // The bad byte comes after 1000000 valid ones, so validity has to be checked to the end and
    // not on a sample. The fallback then covers the whole file: each C3 A4 reads as Ã¤, not as ä.
    QTest::newRow("one E9 after a megabyte of valid UTF-8 is ANSI in full")
        << QByteArray("\xC3\xA4").repeated(500000) + "\xE9" << ansi << false
        << QString::fromUtf8("Ã¤").repeated(500000) + QChar(0xE9);
    // C0 80 would be a NUL written in two bytes where one is enough. UTF-8 forbids that form, so
    // the file falls back and the two bytes are À and €.
    QTest::newRow("an overlong NUL makes the file ANSI")
        << QByteArray("A\xC0\x80") << ansi << false << QString::fromUtf8("AÀ€");
    // ED A0 80 follows the three-byte pattern but stands for U+D800, a surrogate, which UTF-8 does
    // not allow.
    QTest::newRow("an encoded surrogate makes the file ANSI")
        << QByteArray("\xED\xA0\x80") << ansi << false << QString::fromUtf8("í\u00A0€");
    QTest::newRow("a cut-off last character makes the file ANSI")
        << QByteArray("A\xE2\x82") << ansi << false << QString::fromUtf8("Aâ‚");
    QTest::newRow("EF BB alone is ANSI")
        << QByteArray("\xEF\xBB") << ansi << false << QString::fromUtf8("ï»");
    // Three bytes of the UTF-32BE mark are no mark, and FE occurs nowhere in UTF-8, which leaves
    // ANSI.
    QTest::newRow("00 00 FE is no BOM and ANSI")
        << bytesOf({0, 0, 0xFE}) << ansi << false << QString::fromLatin1("\0\0\xFE", 3);
#endif
}

void TestDecode::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QString, text);

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.encoding, encoding);
    QCOMPARE(decoded.bom, bom);
    QCOMPARE(decoded.text, text);
    // None of the rows has a line break in its text, so each must report the CRLF fallback. A row
    // with a break needs a column of its own for this.
    QCOMPARE(decoded.eol, EolCrLf);
}

void TestDecode::lineEnding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("eol");

    QTest::newRow("a text without breaks gives CRLF") << "no break at all" << EolCrLf;
    QTest::newRow("first CR LF wins over later LF") << "a\r\nb\nc\n" << EolCrLf;
    QTest::newRow("first LF wins over later CR LF") << "a\nb\r\nc\r\n" << EolLf;
    // A CR counts alone as soon as the next character is not an LF, and the LF further on no
    // longer matters.
    QTest::newRow("a CR followed by a letter gives CR even if LFs follow") << "a\rb\nc\n" << EolCr;
    QTest::newRow("a CR at the very end gives CR") << "only one line\r" << EolCr;
    QTest::newRow("a lone LF gives LF") << "\n" << EolLf;
    // The first CR is followed by another CR, so the search ends there and never gets to the CR LF
    // behind it.
    QTest::newRow("CR CR LF takes the first CR alone") << "a\r\r\n" << EolCr;
    QTest::newRow("a break after non-ASCII text is found") << QString::fromUtf8("Grüße\r\nZeile") << EolCrLf;
}

void TestDecode::lineEnding()
{
    QFETCH(QString, text);
    QFETCH(int, eol);

    // The search exists for UTF-16 text and for UTF-8 bytes; both must agree with each other and
    // with what decode() reports.
    QCOMPARE(TextCodec::detectLineEnding(QStringView(text)), eol);
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(TextCodec::detectLineEnding(QByteArrayView(utf8)), eol);
    QCOMPARE(TextCodec::decode(utf8).eol, eol);
    // Only a text without any break has none to find.
    const bool found = QTest::currentDataTag() != QByteArray("a text without breaks gives CRLF");
    // A text without breaks and one with CR LF report the same eol, and only this flag tells a
    // find from the fallback. The expectation hangs on the tag of the row, so renaming that row
    // has to be followed here.
    QCOMPARE(TextCodec::findLineEnding(QStringView(text)).has_value(), found);
    QCOMPARE(TextCodec::decode(utf8).eolFound, found);
    // In UTF-16 a break is spread over more bytes, so it must be found in the decoded units. The
    // mark spares the row from the guess by zero bytes, which the non-ASCII or very short texts
    // should not depend on.
    QCOMPARE(TextCodec::decode(TextCodec::encode(text, TextCodec::Utf16BE, true)).eol, eol);
    const auto layout = TextCodec::asUtf8(utf8);
    // Stops the test before the layout is read through the pointer syntax below, which needs a
    // value to be present.
    QVERIFY2(layout, "valid UTF-8 has no layout");
    QCOMPARE(layout->eol, eol);
    QCOMPARE(layout->eolFound, found);
}

// The tail is the number of bytes at the end that begin a character without finishing it, which a
// reader working in blocks has to carry over to the next one.
void TestDecode::incompleteUtf8Tail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tail");

    // C3 announces a character of two bytes and one is there, so the tail is 1.
    QTest::newRow("a final C3 is one byte short") << QByteArray("ab\xC3") << 1;
    QTest::newRow("a final E2 82 is two bytes of three") << QByteArray("ab\xE2\x82") << 2;
    // F0 announces four bytes and three are there. This is the longest tail possible, as a fourth
    // byte would complete the character.
    QTest::newRow("a final F0 9F 98 is three bytes of four") << QByteArray("\xF0\x9F\x98") << 3;
    QTest::newRow("a final E2 82 AC is complete") << QByteArray("\xE2\x82\xAC") << 0;
    QTest::newRow("a final F0 9F 98 80 is complete") << QByteArray("x\xF0\x9F\x98\x80") << 0;
    QTest::newRow("ASCII is complete") << QByteArray("plain") << 0;
    // Continuation bytes without a lead byte are malformed, and no later byte could repair them,
    // so there is nothing to wait for.
    QTest::newRow("four trailing continuation bytes are not unfinished")
        << QByteArray("\x80\x80\x80\x80") << 0;
    QTest::newRow("a lone E2 is one byte of three") << QByteArray("\xE2") << 1;
    // FF starts no UTF-8 character, so it is malformed already and not a beginning.
    QTest::newRow("an invalid lead byte is not unfinished") << QByteArray("a\xFF") << 0;
    QTest::newRow("an empty array has no tail") << QByteArray() << 0;
    QTest::newRow("a continuation byte alone is not unfinished") << QByteArray("\x80") << 0;
}

void TestDecode::incompleteUtf8Tail()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, tail);
    QCOMPARE(TextCodec::incompleteUtf8Tail(bytes), tail);
}

void TestDecode::goldenFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<int>("eol");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8 without BOM") << "utf8.txt"
                                       << "UTF-8" << false << EolCrLf << goldenText;
    QTest::newRow("UTF-8 with BOM") << "utf8-bom.txt"
                                    << "UTF-8" << true << EolCrLf << goldenText;
    QTest::newRow("UTF-16LE with BOM") << "utf16le-bom.txt"
                                       << "UTF-16LE" << true << EolCrLf << goldenText;
    QTest::newRow("UTF-16BE with BOM") << "utf16be-bom.txt"
                                       << "UTF-16BE" << true << EolCrLf << goldenText;
    QTest::newRow("UTF-32LE with BOM") << "utf32le-bom.txt"
                                       << "UTF-32LE" << true << EolCrLf << goldenText;
    QTest::newRow("UTF-32BE with BOM") << "utf32be-bom.txt"
                                       << "UTF-32BE" << true << EolCrLf << goldenText;
    // Nothing but the zero bytes can give the encoding away here. All characters, é (U+00E9)
    // included, lie below U+0100, so each high byte is zero and no low byte is.
    QTest::newRow("UTF-16LE without BOM")
        << "utf16le-nobom.txt"
        << "UTF-16LE" << false << EolLf
        << QString::fromUtf8("Plain Latin text\nwith Unix line ends\nand an é\n");
#ifndef Q_OS_WIN
    QTest::newRow("windows-1252 with all 256 byte values")
        << "cp1252-all-bytes.txt"
        << "ANSI" << false << EolCr << cp1252AllBytesText();
#endif
}

void TestDecode::goldenFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(int, eol);
    QFETCH(QString, text);

    const QByteArray bytes = readFixture(fileName);
    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.encoding, encoding);
    QCOMPARE(decoded.bom, bom);
    QCOMPARE(decoded.eol, eol);
    QCOMPARE(decoded.text, text);
    // What decode() reports must be enough to rebuild the file exactly, the mark included.
    QCOMPARE(TextCodec::encode(decoded.text, decoded.encoding, decoded.bom), bytes);
}

void TestDecode::roundTripEveryKeyAndLineEnding_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("eol");

    // Indexed by the line ending constants, like the list of breaks in the test itself, so both
    // must keep the order CRLF, LF, CR.
    const char *eolNames[] = {"CRLF", "LF", "CR"};
    for (const QString &key : TextCodec::encodingKeys()) {
        for (int eol : {EolCrLf, EolLf, EolCr})
            QTest::addRow("%s with %s", qPrintable(key), eolNames[eol]) << key << eol;
    }
    // Not a key, but a file read from disk can keep this format.
    QTest::newRow("UTF-16LE without BOM with LF") << "UTF-16LE|0" << int(EolLf);
    QTest::newRow("UTF-16BE without BOM with CRLF") << "UTF-16BE|0" << int(EolCrLf);
}

void TestDecode::roundTripEveryKeyAndLineEnding()
{
    QFETCH(QString, key);
    QFETCH(int, eol);

    // Splits a key such as UTF-16LE|1 into the name and the mark flag, which are then the expected
    // outcome of the detection.
    const TextCodec::EncodingKey parsed = TextCodec::parseEncodingKey(key);
    const QString breakText = QStringList{"\r\n", "\n", "\r"}.at(eol);
    // The third, empty line makes the joined text end in a break, so a final break has to survive
    // as well.
    QStringList lines;
    // The text has to suit the encoding. ANSI gets only characters of windows-1252, and its ü,
    // byte FC, is not valid in UTF-8 and so rules that out. With a mark any character will do.
    // Without one the text stays Latin, so that UTF-16 has a zero high byte in each unit and can
    // be guessed.
    if (parsed.name == TextCodec::Ansi)
        lines = {QString::fromUtf8("Grüße – “Zitat” für 5 €"), "second line", QString()};
    else if (parsed.bom)
        lines = {QString::fromUtf8("Grüße 日本語 😀 ∑"), "second line", QString()};
    else
        lines = {QString::fromUtf8("Latin text with ümlauts"), "second line", QString()};
    const QString text = lines.join(breakText);

    const QByteArray bytes = TextCodec::encode(text, parsed.name, parsed.bom);
    // The encoding is not passed on: decode() has to find it again from the bytes.
    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.encoding, parsed.name);
    QCOMPARE(decoded.bom, parsed.bom);
    QCOMPARE(decoded.eol, eol);
    QCOMPARE(TextCodec::encode(decoded.text, decoded.encoding, decoded.bom), bytes);
}

void TestDecode::leadingFeffIsKept_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");

    for (const QString &name :
         {TextCodec::Utf8, TextCodec::Utf16LE, TextCodec::Utf16BE, TextCodec::Utf32LE, TextCodec::Utf32BE}) {
        QTest::addRow("%s with BOM", qPrintable(name)) << name << true;
        QTest::addRow("%s without BOM", qPrintable(name)) << name << false;
    }
}

void TestDecode::leadingFeffIsKept()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bom);

    const QString text = QString(QChar(0xFEFF)) + "A\r\nB";
    const QByteArray bytes = TextCodec::encode(text, encoding, bom);
    // U+FEFF is encoded exactly like the BOM of the encoding, which is what an empty text
    // with BOM gives: the encoder must not have dropped it.
    const QByteArray mark = TextCodec::encode(QString(), encoding, true);
    const QByteArray bare = TextCodec::encode(QStringLiteral("A\r\nB"), encoding, false);
    // With a mark the sequence stands there twice, once as the mark and once as the character: in
    // UTF-8 EF BB BF EF BB BF and then 41. Without one it stands there once.
    QCOMPARE(bytes, (bom ? mark + mark : mark) + bare);

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.encoding, encoding);
    // Holds in both cases, since without a mark the encoded character itself is taken for one.
    QVERIFY(decoded.bom);
    // Without a BOM of its own the character cannot be told from one; the bytes still
    // come back exactly.
    QCOMPARE(decoded.text, bom ? text : QStringLiteral("A\r\nB"));
    // In the case without a mark, the character has moved from the text into the flag, and
    // encoding turns the flag into the same bytes again.
    QCOMPARE(TextCodec::encode(decoded.text, decoded.encoding, decoded.bom), bytes);

    auto stream = TextCodec::makeStreamDecoder(encoding);
    // The stream decoder does not strip a mark, so its caller skips the one of the file. Any
    // U+FEFF it is given is text and must come out.
    QCOMPARE(stream->decode(QByteArrayView(bytes).sliced(bom ? mark.size() : 0)), text);
}

void TestDecode::fromUtf8KeepsEveryCharacter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString fffd(QChar::ReplacementCharacter);
    QTest::newRow("a leading U+FEFF is kept") << QByteArray("\xEF\xBB\xBF"
                                                            "A")
                                              << QString(QChar(0xFEFF)) + "A";
    // Unlike decode(), this conversion looks for no mark, so six bytes give two characters and not
    // one.
    QTest::newRow("two leading U+FEFF are kept")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") << QString(2, QChar(0xFEFF));
    // E9 announces three bytes, but b is no continuation byte. One U+FFFD replaces the E9, and the
    // b must not be swallowed with it.
    QTest::newRow("malformed bytes become U+FFFD") << QByteArray("\xEF\xBB\xBF"
                                                                 "a\xE9"
                                                                 "b")
                                                   << QString(QChar(0xFEFF)) + "a" + fffd + "b";
    QTest::newRow("an empty array is an empty text") << QByteArray() << QString();
}

void TestDecode::fromUtf8KeepsEveryCharacter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::fromUtf8(bytes), text);
}

void TestDecode::utf32InvalidValuesBecomeReplacementCharacters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString fffd(QChar::ReplacementCharacter);
    // Low byte first, 00 00 11 00 is 0x110000, one above the last code point U+10FFFF.
    QTest::newRow("a value just above U+10FFFF")
        << bytesOf({0xFF, 0xFE, 0, 0, 0x00, 0x00, 0x11, 0x00}) << fffd;
    QTest::newRow("a value far above U+10FFFF")
        << bytesOf({0xFF, 0xFE, 0, 0, 0x78, 0x56, 0x34, 0x12}) << fffd;
    // In UTF-32 a surrogate value is replaced, while a lone surrogate in UTF-16 is kept, as a row
    // of detection_data() shows.
    QTest::newRow("a surrogate code value") << bytesOf({0xFF, 0xFE, 0, 0, 0x00, 0xD8, 0x00, 0x00}) << fffd;
    QTest::newRow("U+10FFFF itself is kept")
        << bytesOf({0, 0, 0xFE, 0xFF, 0x00, 0x10, 0xFF, 0xFF}) << QString::fromUcs4(U"\U0010FFFF");
    // Two of four bytes remain after the A; the whole rest gives one replacement character, not
    // one per byte.
    QTest::newRow("a cut-off last unit")
        << bytesOf({0xFF, 0xFE, 0, 0, 'A', 0, 0, 0, 'B', 0}) << QString("A") + fffd;
    // 00 F6 01 00 is 0x1F600, which needs two UTF-16 units, D83D and DE00.
    QTest::newRow("a non-BMP character becomes a surrogate pair")
        << bytesOf({0xFF, 0xFE, 0, 0, 0x00, 0xF6, 0x01, 0x00}) << QString::fromUtf8("😀");
}

void TestDecode::utf32InvalidValuesBecomeReplacementCharacters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(TextCodec::decode(bytes).text, text);
}

void TestDecode::randomBytesDecodeAndRoundTrip()
{
    const QStringList names = {TextCodec::Utf8,    TextCodec::Utf16LE, TextCodec::Utf16BE,
                               TextCodec::Utf32LE, TextCodec::Utf32BE, TextCodec::Ansi};
    // Whole marks make the encodings with a mark turn up often; FF and EF BB are cut-off marks
    // that must not be taken for one. The lengths are given where zeros would end the literal.
    const QByteArray prefixes[] = {QByteArray(),
                                   QByteArray("\xEF\xBB\xBF"),
                                   QByteArray("\xFF\xFE"),
                                   QByteArray("\xFE\xFF"),
                                   QByteArray("\xFF\xFE\x00\x00", 4),
                                   QByteArray("\x00\x00\xFE\xFF", 4),
                                   QByteArray("\xFF"),
                                   QByteArray("\xEF\xBB")};
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes = prefixes[random.bounded(int(std::size(prefixes)))];
        const int length = random.bounded(64);
        // Drawn once per round, so that a whole buffer has one character; mixing the kinds byte by
        // byte would rarely get past the first checks of the detection.
        const int style = random.bounded(4);
        for (int i = 0; i < length; ++i) {
            switch (style) {
            case 0: // anything
                bytes.append(char(random.bounded(256)));
                break;
            case 1: // mostly ASCII with a few high bytes
                // About one byte in ten lies in 80 to FF, the rest in 20 to 7E.
                bytes.append(
                    char(random.bounded(10) == 0 ? 0x80 + random.bounded(128) : 0x20 + random.bounded(95)));
                break;
            case 2: // UTF-16-like: zero high bytes
                // The zeros stand at odd places after the prefix. Behind the one-byte prefix FF
                // they fall on even offsets of the buffer, which looks like the other byte order.
                bytes.append(char(i % 2 ? 0 : 0x20 + random.bounded(95)));
                break;
            default: // lead and continuation bytes only
                bytes.append(char(0x80 + random.bounded(128)));
                break;
            }
        }
        const TextCodec::Decoded decoded = TextCodec::decode(bytes);
        // Whatever the bytes are, the answer must be one of the known names, either from the list
        // or a legacy encoding.
        QVERIFY2(names.contains(decoded.encoding) || LegacyEncodings::isLegacy(decoded.encoding),
                 bytes.toHex().constData());
        QVERIFY(decoded.eol >= 0 && decoded.eol <= 2);
        const QByteArray again = TextCodec::encode(decoded.text, decoded.encoding, decoded.bom);
        const int bomLength = decoded.bom ? TextCodec::bomLength(decoded.encoding) : 0;
        // The length behind the mark decides whether UTF-16 units are whole. FF FE 41 has a body
        // of one byte, which decodes to U+FFFD and comes back as FF FE FD FF, so an odd body
        // cannot be exact.
        const qsizetype body = bytes.size() - bomLength;
        // Every text that holds no replacement character of the decoder's own making comes
        // back byte for byte: ANSI and a guessed legacy encoding always, UTF-8 when valid,
        // UTF-16 at even lengths.
        bool exact = decoded.encoding == TextCodec::Ansi || decoded.guessed ||
                     (decoded.encoding == TextCodec::Utf8 &&
                      TextCodec::isValidUtf8(QByteArrayView(bytes).sliced(bomLength))) ||
                     (decoded.encoding.startsWith(QLatin1String("UTF-16")) && body % 2 == 0);
#ifdef Q_OS_WIN
        // A Windows code page may use double bytes or leave values undefined, so an exact return
        // is not demanded for ANSI there.
        if (decoded.encoding == TextCodec::Ansi)
            exact = false;
#endif
        if (exact)
            QVERIFY2(again == bytes, bytes.toHex().constData());
    }
}

void TestDecode::validUtf8DecodesLikeQt()
{
    QRandomGenerator random(77);
    // Values on both sides of each limit: 7F and 80 between one and two bytes, 7FF and 800 between
    // two and three, FFFF and 10000 between three and four, and D7FF and E000 around the
    // surrogates.
    const char32_t samples[] = {U'a',      U'\0',         U'\u007F',     U'\u0080',    U'\u07FF',
                                U'\u0800', U'\uD7FF',     U'\uE000',     U'\uFEFF',    U'\uFFFD',
                                U'\uFFFF', U'\U00010000', U'\U0001F600', U'\U0010FFFF'};
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = random.bounded(80);
        for (int i = 0; i < length; ++i) {
            // Long ASCII runs reach the block-wise fast path at every alignment.
            if (random.bounded(3) == 0)
                text += QString(random.bounded(40), QChar(u'a' + random.bounded(26)));
            else
                text += QString::fromUcs4(&samples[random.bounded(int(std::size(samples)))], 1);
        }
        QByteArray bytes = text.toUtf8();
        // decode() would take a leading U+FEFF for a mark and remove it, while qtDecode() keeps
        // it. An x in front makes it an ordinary character for both.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.prepend("x");
        const TextCodec::Decoded decoded = TextCodec::decode(bytes);
        if (decoded.encoding != TextCodec::Utf8)
            continue; // the UTF-16 guess may take NUL-rich samples
        // Qt serves as the reference here because the bytes are valid, so no rule about replacing
        // bad bytes can come between the two.
        QCOMPARE(decoded.text, qtDecode(QStringConverter::Utf8, bytes));
    }
}

// A layout means that the bytes from textOffset on are already the text in UTF-8 and need no
// conversion. Rows without a layout leave bom and offset at false and 0, and the test does not
// look at them.
void TestDecode::asUtf8AgreesWithDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasLayout");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<int>("offset");

    QTest::newRow("empty file") << QByteArray() << true << false << 0;
    QTest::newRow("plain UTF-8 with LF") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                       "e\nx")
                                         << true << false << 0;
    QTest::newRow("UTF-8 with BOM and CR") << QByteArray("\xEF\xBB\xBF"
                                                         "a\rb")
                                           << true << true << 3;
    // Only the first three bytes are the mark; the second U+FEFF belongs to the text, so the
    // offset is 3 and not 6.
    QTest::newRow("UTF-8 BOM followed by a second U+FEFF") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                         "a")
                                                           << true << true << 3;
    // decode() still calls this UTF-8, but its text has a replacement character where the bytes
    // have E9, so the bytes cannot stand in for the text.
    QTest::newRow("UTF-8 BOM followed by malformed bytes leaves it to decode") << QByteArray("\xEF\xBB\xBF"
                                                                                             "a\xE9")
                                                                               << false << false << 0;
    QTest::newRow("UTF-32LE BOM") << bytesOf({0xFF, 0xFE, 0, 0, 'A', 0, 0, 0}) << false << false << 0;
    QTest::newRow("UTF-16LE BOM") << bytesOf({0xFF, 0xFE, 'A', 0}) << false << false << 0;
    QTest::newRow("UTF-16BE BOM") << bytesOf({0xFE, 0xFF, 0, 'A'}) << false << false << 0;
    QTest::newRow("UTF-16LE guess") << QByteArray("A\0B\0", 4) << false << false << 0;
    // Too short for the UTF-16 guess, so the NUL is an ordinary character of valid UTF-8.
    QTest::newRow("three bytes with a NUL") << QByteArray("A\0B", 3) << true << false << 0;
    QTest::newRow("invalid UTF-8") << QByteArray("caf\xE9") << false << false << 0;
    QTest::newRow("a cut-off last character") << QByteArray("ok\xF0\x9F\x98") << false << false << 0;
    // Valid as UTF-8, since all bytes are ASCII, and yet no layout may be given, because decode()
    // reads Japanese from them.
    QTest::newRow("ISO-2022-JP leaves it to decode")
        << QByteArray("\x1b$BF|K\\\x1b(B") << false << false << 0;
    QTest::newRow("ASCII with a tilde brace that is no HZ") << QByteArray("a ~{ b") << true << false << 0;
}

void TestDecode::asUtf8AgreesWithDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasLayout);
    QFETCH(bool, bom);
    QFETCH(int, offset);

    const auto layout = TextCodec::asUtf8(bytes);
    QCOMPARE(layout.has_value(), hasLayout);
    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    if (layout) {
        QCOMPARE(decoded.encoding, TextCodec::Utf8);
        QCOMPARE(layout->bom, bom);
        QCOMPARE(layout->textOffset, offset);
        QCOMPARE(layout->eol, decoded.eol);
        // Shows that the layout can be used without decode(): converting the bytes from the offset
        // on gives the same text.
        QCOMPARE(qtDecode(QStringConverter::Utf8, QByteArrayView(bytes).sliced(offset)), decoded.text);
    }
}

void TestDecode::asUtf8AgreesWithDecodeOnRandomBytes()
{
    QRandomGenerator random(4242);
    // The pieces are chosen to combine: FF and FE can meet as a UTF-16 mark, and E2 82 followed by
    // 80 becomes the valid character U+2080. The NUL is built with a length because a literal
    // would give an empty array.
    const QByteArray pieces[] = {"a",
                                 "\r",
                                 "\n",
                                 "\xC3\xA4",
                                 "\xE2\x82\xAC",
                                 "\xF0\x9F\x98\x80",
                                 "\xEF\xBB\xBF",
                                 QByteArray(1, '\0'),
                                 "\xFF",
                                 "\xFE",
                                 "\x80",
                                 "\xE2\x82",
                                 "\xED\xA0\x80"};
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int count = random.bounded(12);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random.bounded(int(std::size(pieces)))];
        const auto layout = TextCodec::asUtf8(bytes);
        const TextCodec::Decoded decoded = TextCodec::decode(bytes);
        // The rule in both directions: a layout exists exactly when decode() says UTF-8 and the
        // bytes behind the mark are valid. EF BB BF FF meets the first half and not the second, so
        // it must have none.
        const bool textIsTheBytes = decoded.encoding == TextCodec::Utf8 &&
                                    TextCodec::isValidUtf8(QByteArrayView(bytes).sliced(decoded.bom ? 3 : 0));
        QVERIFY2(layout.has_value() == textIsTheBytes, bytes.toHex().constData());
        if (layout) {
            QCOMPARE(layout->bom, decoded.bom);
            QCOMPARE(layout->textOffset, decoded.bom ? 3 : 0);
            QCOMPARE(layout->eol, decoded.eol);
        }
    }
}

void TestDecode::streamDecoderMatchesWholeDecodeAtEverySplit_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    // Has characters of one to four UTF-8 bytes and two surrogate pairs, so the splits cut
    // characters at each possible place.
    const QString text = QString::fromUtf8("aä€😀\r\n日本😀z");
    for (const QString &name :
         {TextCodec::Utf8, TextCodec::Utf16LE, TextCodec::Utf16BE, TextCodec::Utf32LE, TextCodec::Utf32BE})
        QTest::addRow("%s text", qPrintable(name)) << name << TextCodec::encode(text, name, false);
    // Bad sequences of several kinds: cut-off characters, an overlong form and an encoded
    // surrogate. The number of replacement characters must not depend on where the input was cut.
    QTest::newRow("UTF-8 with malformed bytes") << TextCodec::Utf8
                                                << QByteArray("a\xE9"
                                                              "b\xE2\x82"
                                                              "c\xF0\x9F\x98"
                                                              "d\xC0\x80\xED\xA0\x80"
                                                              "e");
#ifndef Q_OS_WIN
    QTest::newRow("ANSI") << TextCodec::Ansi
                          << QByteArray("Stra\xDF"
                                        "e \x80\x81\x9D\xFF");
#endif
}

void TestDecode::streamDecoderMatchesWholeDecodeAtEverySplit()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);

    auto whole = TextCodec::makeStreamDecoder(encoding);
    const QString expected = whole->decode(bytes);
    QVERIFY(!expected.isEmpty());
    // Runs through all pairs of cuts, empty pieces included. The UTF-8 text has 23 bytes, which
    // makes 24 * 25 / 2 = 300 ways to cut it in three.
    for (qsizetype first = 0; first <= bytes.size(); ++first) {
        for (qsizetype second = first; second <= bytes.size(); ++second) {
            // A decoder holds back unfinished bytes, so each pair of cuts needs a fresh one.
            auto stream = TextCodec::makeStreamDecoder(encoding);
            // The elements of a braced list are evaluated from left to right, which the decoder
            // needs: its pieces have to arrive in file order.
            const QString pieces[] = {stream->decode(QByteArrayView(bytes).first(first)),
                                      stream->decode(QByteArrayView(bytes).sliced(first, second - first)),
                                      stream->decode(QByteArrayView(bytes).sliced(second))};
            // A piece may be shown or stored before the next arrives, so a high surrogate has to
            // be held back until its partner is there.
            for (const QString &piece : pieces)
                QVERIFY2(piece.isEmpty() || !piece.back().isHighSurrogate(),
                         "a surrogate pair was handed out in halves");
            QCOMPARE(pieces[0] + pieces[1] + pieces[2], expected);
        }
    }
    // Ties the stream to decode(). The mark in front, made by encoding an empty text, keeps
    // decode() on the same encoding even for malformed bytes; ANSI has no mark and is left out.
    if (encoding != TextCodec::Ansi)
        QCOMPARE(expected, TextCodec::decode(TextCodec::encode(QString(), encoding, true) + bytes).text);
}

void TestDecode::streamDecoderKeepsBytesAfterInvalidPendingSequence()
{
    // Qt 6.4's own stateful decoder loses the "B" here.
    auto stream = TextCodec::makeStreamDecoder(TextCodec::Utf8);
    // E9 could begin a character of three bytes, so it is held back and the first call gives only
    // the A.
    QString text = stream->decode(QByteArrayView("A\xE9"));
    // B shows that the held byte was no beginning. It becomes U+FFFD, and B itself is read afresh.
    text += stream->decode(QByteArrayView("BC"));
    QCOMPARE(text, QString("A") + QChar::ReplacementCharacter + "BC");

    auto second = TextCodec::makeStreamDecoder(TextCodec::Utf8);
    text = second->decode(QByteArrayView("A\xE9"));
    // The same with a lead byte as the next one: C3 cannot continue E9, but it starts é together
    // with A9 and must not be used up by the replacement.
    text += second->decode(QByteArrayView("\xC3\xA9"));
    QCOMPARE(text, QString("A") + QChar::ReplacementCharacter + QChar(0xE9));
}

void TestDecode::streamDecoderKeepsUnfinishedCharacterPending_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("secondText");

    QTest::newRow("UTF-8 euro sign cut after two bytes") << TextCodec::Utf8 << QByteArray("x\xE2\x82")
                                                         << QByteArray("\xAC"
                                                                       "y")
                                                         << "x" << QString::fromUtf8("€y");
    QTest::newRow("UTF-16LE unit cut in half")
        << TextCodec::Utf16LE << QByteArray("A\0B", 3) << QByteArray("\0", 1) << "A"
        << "B";
    // D8 3D is the first half of 😀 and a whole unit, yet it is held back until DE 00 completes the
    // pair.
    QTest::newRow("UTF-16BE surrogate pair cut between its halves")
        << TextCodec::Utf16BE << bytesOf({0, 'A', 0xD8, 0x3D}) << bytesOf({0xDE, 0x00}) << "A"
        << QString::fromUtf8("😀");
    // 00 F6 01 lacks its highest byte. With the 00 of the second piece it is 0x1F600.
    QTest::newRow("UTF-32LE unit cut after three bytes")
        << TextCodec::Utf32LE << bytesOf({'A', 0, 0, 0, 0x00, 0xF6, 0x01}) << bytesOf({0x00}) << "A"
        << QString::fromUtf8("😀");
}

void TestDecode::streamDecoderKeepsUnfinishedCharacterPending()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, firstText);
    QFETCH(QString, secondText);

    auto stream = TextCodec::makeStreamDecoder(encoding);
    QCOMPARE(stream->decode(first), firstText);
    // An empty piece is not the end of the input: it must neither give out the pending bytes as a
    // replacement character nor drop them.
    QCOMPARE(stream->decode(QByteArrayView()), QString());
    QCOMPARE(stream->decode(second), secondText);
}

void TestDecode::vocabulary()
{
    QCOMPARE(TextCodec::converterFor("UTF-8"), QStringConverter::Utf8);
    QCOMPARE(TextCodec::converterFor("UTF-16LE"), QStringConverter::Utf16LE);
    QCOMPARE(TextCodec::converterFor("UTF-16BE"), QStringConverter::Utf16BE);
    QCOMPARE(TextCodec::converterFor("UTF-32LE"), QStringConverter::Utf32LE);
    QCOMPARE(TextCodec::converterFor("UTF-32BE"), QStringConverter::Utf32BE);
    QCOMPARE(TextCodec::converterFor("ANSI"), QStringConverter::System);
    QCOMPARE(TextCodec::converterFor(""), QStringConverter::Utf8);
    // Names are compared with their case, and one that is not known falls back to UTF-8 without an
    // error.
    QCOMPARE(TextCodec::converterFor("utf-16le"), QStringConverter::Utf8);

    QCOMPARE(TextCodec::bomLength("UTF-8"), 3);
    QCOMPARE(TextCodec::bomLength("UTF-16BE"), 2);
    QCOMPARE(TextCodec::bomLength("UTF-32LE"), 4);
    // ANSI has no mark, and a name that is not known gives 0 as well, so callers can skip this
    // many bytes without asking first.
    QCOMPARE(TextCodec::bomLength("ANSI"), 0);
    QCOMPARE(TextCodec::bomLength("Latin-1"), 0);

    const QStringList expectedKeys = {"UTF-8|0",    "UTF-8|1",    "UTF-16LE|1", "UTF-16BE|1",
                                      "UTF-32LE|1", "UTF-32BE|1", "ANSI|0"};
    // The order is compared too. UTF-16 and UTF-32 are offered with a mark only, although UTF-16
    // without one can be read and written.
    QCOMPARE(TextCodec::encodingKeys(), expectedKeys);
    for (const QString &valid : expectedKeys) {
        const TextCodec::EncodingKey k = TextCodec::parseEncodingKey(valid);
        // Splitting a key and joining it again must give the same key, so that a stored one stays
        // comparable.
        QCOMPARE(TextCodec::makeEncodingKey(k.name, k.bom), valid);
    }

#ifdef Q_OS_WIN
    // Depends on the platform, unlike the fallback for a text without breaks, which
    // lineEnding_data() expects to be CRLF everywhere.
    QCOMPARE(TextCodec::platformDefaultEol(), EolCrLf);
#else
    QCOMPARE(TextCodec::platformDefaultEol(), EolLf);
#endif
}

void TestDecode::encodingKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bom");

    QTest::newRow("a plain key") << "UTF-16LE|1"
                                 << "UTF-16LE" << true;
    QTest::newRow("a zero flag") << "ANSI|0"
                                 << "ANSI" << false;
    QTest::newRow("no bar means no BOM") << "UTF-8"
                                         << "UTF-8" << false;
    // The flag is compared with the text 1 and not read as a truth value, so true means no mark.
    QTest::newRow("only exactly 1 sets the BOM") << "UTF-8|true"
                                                 << "UTF-8" << false;
    QTest::newRow("an empty name stays empty") << "|1"
                                               << "" << true;
    // Only the first two parts count: UTF-32BE is the name, 1 the flag, and the x is dropped.
    QTest::newRow("extra parts are ignored") << "UTF-32BE|1|x"
                                             << "UTF-32BE" << true;
}

void TestDecode::encodingKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(bool, bom);

    const TextCodec::EncodingKey parsed = TextCodec::parseEncodingKey(key);
    QCOMPARE(parsed.name, name);
    QCOMPARE(parsed.bom, bom);
}

// Runs the slots with a QCoreApplication and without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestDecode)
#include "tst_decode.moc"
