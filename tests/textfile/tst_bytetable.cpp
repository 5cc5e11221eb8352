// Files in an encoding of single bytes go to UTF-8 through a table read from the encoding's
// decoder: the table must give what the decoder gives, byte for byte, and leave every byte
// that is no character of its own (a lead byte, a byte that would not come back as it was)
// to the decoder.
#include "textfile/bytetable.h"
#include "textfile/textcodec.h"

#include <QTest>

using namespace velnora;

class ByteTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesWhatTheDecoderGives_data();
    void givesWhatTheDecoderGives();
    void leavesOtherBytesToTheDecoder_data();
    void leavesOtherBytesToTheDecoder();
    void encodingsWithAShiftStateHaveNoTable();
};

namespace {

QByteArray everyByte()
{
    QByteArray bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.append(char(byte));
    return bytes;
}

} // namespace

void ByteTableTest::givesWhatTheDecoderGives_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray words = "Gr\xF6\xDF"
                             "e \x80 caf\xE9\r\nna\xEFve\n";
    QTest::newRow("ANSI reads every byte") << TextCodec::Ansi << everyByte() + words;
    QTest::newRow("windows-1252 words") << QStringLiteral("windows-1252") << words.repeated(3000);
    QTest::newRow("ISO-8859-15: the euro sign at A4")
        << QStringLiteral("ISO-8859-15") << QByteArray("Preis 10 \xA4, \xBD und \xBE\n");
    QTest::newRow("windows-1251 Cyrillic")
        << QStringLiteral("windows-1251") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\n");
    QTest::newRow("KOI8-R Cyrillic") << QStringLiteral("KOI8-R") << QByteArray("\xF0\xD2\xC9\xD7\xC5\xD4\n");
    QTest::newRow("Shift_JIS half-width katakana are single bytes")
        << QStringLiteral("Shift_JIS") << QByteArray("abc \xB1\xB2\xB3 def\n");
    QTest::newRow("ASCII runs longer and shorter than eight bytes") << QStringLiteral("windows-1252")
                                                                    << QByteArray("a\xE4"
                                                                                  "bcdefghijklmnop\xFCqrs\xDF"
                                                                                  "tu");
}

void ByteTableTest::givesWhatTheDecoderGives()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    const ByteTable *table = ByteTable::of(encoding);
    QVERIFY(table);
    QByteArray utf8 = "kept";
    QVERIFY(table->appendUtf8(bytes, &utf8));
    const QString decoded = TextCodec::makeStreamDecoder(encoding)->decode(bytes);
    QCOMPARE(QString::fromUtf8(utf8), QStringLiteral("kept") + decoded);
    QVERIFY(utf8 == "kept" + decoded.toUtf8());
}

void ByteTableTest::leavesOtherBytesToTheDecoder_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a Shift_JIS lead byte")
        << QStringLiteral("Shift_JIS") << QByteArray("abc \x93\xFA\x96{ def");
    QTest::newRow("a GBK character") << QStringLiteral("GBK") << QByteArray("ab \xC4\xE3\xBA\xC3");
}

void ByteTableTest::leavesOtherBytesToTheDecoder()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, bytes);
    const ByteTable *table = ByteTable::of(encoding);
    QVERIFY(table);
    QByteArray utf8 = "kept";
    QVERIFY(!table->appendUtf8(bytes, &utf8));
    QCOMPARE(utf8, QByteArray("kept"));
}

void ByteTableTest::encodingsWithAShiftStateHaveNoTable()
{
    // In ISO-2022-JP "$B" after an escape switches what every byte after it means.
    QVERIFY(!ByteTable::of(QStringLiteral("ISO-2022-JP")));
    QVERIFY(!ByteTable::of(TextCodec::Utf8));
}

QTEST_GUILESS_MAIN(ByteTableTest)
#include "tst_bytetable.moc"
