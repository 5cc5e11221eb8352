/*
 * Checks how text is turned into bytes, which characters an encoding cannot hold, and the names
 * shown for encodings and line endings. Two tables drive the byte and encodability tests; their
 * rows that expect windows-1252 results are compiled only outside Windows. The label tests call
 * the lookups directly, first with the built-in German texts and then with the English translation
 * installed.
 */
#include "textfile/textcodec.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

using namespace velnora;

class TestEncode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void encode_data();
    void encode();
    void canEncode_data();
    void canEncode();
    void statusTexts();
    void menuLabels();
};

void TestEncode::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("writeBom");
    // The expected bytes are compared with toHex(), so they are written in lowercase without
    // separators.
    QTest::addColumn<QByteArray>("hex");

    QTest::newRow("empty UTF-8 with BOM is the BOM alone") << ""
                                                           << "UTF-8" << true << QByteArray("efbbbf");
    QTest::newRow("empty UTF-8 without BOM is nothing") << ""
                                                        << "UTF-8" << false << QByteArray("");
    QTest::newRow("A as UTF-16BE with BOM") << "A"
                                            << "UTF-16BE" << true << QByteArray("feff0041");
    QTest::newRow("A as UTF-16LE without BOM") << "A"
                                               << "UTF-16LE" << false << QByteArray("4100");
    // The BOM takes four bytes here, fffe0000, followed by 41000000 for the letter.
    QTest::newRow("A as UTF-32LE with BOM") << "A"
                                            << "UTF-32LE" << true << QByteArray("fffe000041000000");
    QTest::newRow("A as UTF-32BE with BOM") << "A"
                                            << "UTF-32BE" << true << QByteArray("0000feff00000041");
    // Each character becomes two bytes, low byte first, and 0d00 0a00 shows that encode does not
    // convert line endings.
    QTest::newRow("CR LF pairs pass through UTF-16LE unchanged")
        << "a\r\nb"
        << "UTF-16LE" << false << QByteArray("61000d000a006200");
    // The QString holds this character as two surrogates, which must be joined into the single
    // value 0001f600.
    QTest::newRow("a character outside the BMP as UTF-32BE")
        << QString::fromUtf8("😀") << "UTF-32BE" << false << QByteArray("0001f600");
    QTest::newRow("a name outside the six encodes as UTF-8 with its BOM")
        << QString::fromUtf8("ä") << "" << true << QByteArray("efbbbfc3a4");
    // Names are matched exactly, so this one falls back to UTF-8 and gives 41 instead of 4100.
    QTest::newRow("a lowercase name is not one of the six") << "A"
                                                            << "utf-16le" << false << QByteArray("41");
    // A surrogate without its partner has no UTF-8 form, while the UTF-16 row below can write the
    // unit as it is.
    QTest::newRow("UTF-8 writes a lone surrogate as ?") << QString(QChar(0xD800)) + "a"
                                                        << "UTF-8" << false << QByteArray("3f61");
    QTest::newRow("UTF-16 keeps a lone surrogate")
        << QString(QChar(0xDC00)) << "UTF-16BE" << false << QByteArray("dc00");
#ifndef Q_OS_WIN
    // The BOM is asked for and still left out: e9 is the accented letter and 80 the euro sign.
    QTest::newRow("ANSI never writes a BOM")
        << QString::fromUtf8("é€") << "ANSI" << true << QByteArray("e980");
    QTest::newRow("ANSI writes ? for what it lacks")
        << QString::fromUtf8("a→b") << "ANSI" << false << QByteArray("613f62");
    // Both halves of the pair are consumed together; replacing each unit on its own would give
    // 783f3f79.
    QTest::newRow("ANSI writes one ? for a whole surrogate pair")
        << QString::fromUtf8("x😀y") << "ANSI" << false << QByteArray("783f79");
    QTest::newRow("the five undefined windows-1252 bytes stand for themselves")
        << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D") << "ANSI" << false
        << QByteArray("818d8f909d");
    // In windows-1252 the bytes 80 and 9f mean the euro sign and a capital Y with diaeresis, so
    // these two controls have no byte left and become ? each.
    QTest::newRow("C1 controls that windows-1252 redefines are not encodable")
        << QString::fromUtf16(u"\u0080\u009F") << "ANSI" << false << QByteArray("3f3f");
#endif
}

void TestEncode::encode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    QFETCH(bool, writeBom);
    QFETCH(QByteArray, hex);

    const QByteArray bytes = TextCodec::encode(text, encoding, writeBom);
    QCOMPARE(bytes.toHex(), hex);
    // Wherever converterFor picks UTF-8, the result must also match Qt's own conversion, with the
    // three BOM bytes in front if requested.
    if (TextCodec::converterFor(encoding) == QStringConverter::Utf8)
        QCOMPARE(bytes, (writeBom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8());
}

void TestEncode::canEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("encodable");
    // What firstUnencodable should return; it is empty exactly in the rows where the text is
    // encodable.
    QTest::addColumn<QString>("first");

    const QString loneHigh(QChar(0xD800));
    QTest::newRow("a UTF name holds even a lone surrogate") << "a" + loneHigh << "UTF-16LE" << true << "";
    QTest::newRow("any name beginning with UTF- is not examined") << "a" + loneHigh << "UTF-7" << true << "";
    // The prefix test is case-sensitive, so this name is treated like an unknown one, and the lone
    // surrogate that UTF-8 would turn into ? is reported.
    QTest::newRow("a lowercase utf- is examined as UTF-8") << "a" + loneHigh << "utf-8" << false << loneHigh;
    // The arrow and the emoji are outside Latin-1 but pass, because an unknown name is judged as
    // UTF-8.
    QTest::newRow("an unknown name fails only on lone surrogates")
        << QString::fromUtf8("ä→😀") << "Latin-1" << true << "";
    QTest::newRow("empty text fits ANSI") << ""
                                          << "ANSI" << true << "";
#ifndef Q_OS_WIN
    QTest::newRow("the euro sign fits ANSI") << QString::fromUtf8("5 €") << "ANSI" << true << "";
    QTest::newRow("all of Latin-1 fits ANSI") << QString::fromUtf8("äöüßÿ ¡¿ ©®") << "ANSI" << true << "";
    QTest::newRow("the right arrow does not fit ANSI")
        << QString::fromUtf8("ab→c") << "ANSI" << false << QString::fromUtf8("→");
    // Neither the sum sign nor the arrow has a windows-1252 byte; the one nearer the start is
    // reported.
    QTest::newRow("the first of several is returned")
        << QString::fromUtf8("a∑→b") << "ANSI" << false << QString::fromUtf8("∑");
    // The result is two QChars long, so a caller can show the character instead of half a pair.
    QTest::newRow("a character outside the BMP is returned whole")
        << QString::fromUtf8("x😀y") << "ANSI" << false << QString::fromUtf8("😀");
    // The high surrogate is followed by b and not by a low one, so b must not be drawn into the
    // result.
    QTest::newRow("a lone high surrogate is one character") << "a" + loneHigh + "b"
                                                            << "ANSI" << false << loneHigh;
    QTest::newRow("a U+FEFF does not fit ANSI")
        << QString(QChar(0xFEFF)) << "ANSI" << false << QString(QChar(0xFEFF));
#endif
}

void TestEncode::canEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    QFETCH(bool, encodable);
    QFETCH(QString, first);

    QCOMPARE(TextCodec::canEncode(text, encoding), encodable);
    QCOMPARE(TextCodec::firstUnencodable(text, encoding), first);
}

void TestEncode::statusTexts()
{
    QCOMPARE(TextCodec::eolName(EolCrLf), "CRLF");
    QCOMPARE(TextCodec::eolName(EolLf), "LF");
    QCOMPARE(TextCodec::eolName(EolCr), "CR");
    // Values outside the three known line endings fall back to LF.
    QCOMPARE(TextCodec::eolName(-1), "LF");
    QCOMPARE(TextCodec::eolName(7), "LF");

    QCOMPARE(TextCodec::encodingLabel("UTF-8", false), "UTF-8");
    QCOMPARE(TextCodec::encodingLabel("UTF-8", true), "UTF-8 BOM");
    QCOMPARE(TextCodec::encodingLabel("UTF-16LE", true), "UTF-16 LE BOM");
    QCOMPARE(TextCodec::encodingLabel("UTF-16BE", false), "UTF-16 BE");
    QCOMPARE(TextCodec::encodingLabel("UTF-32LE", true), "UTF-32 LE BOM");
    QCOMPARE(TextCodec::encodingLabel("UTF-32BE", false), "UTF-32 BE");
    // The suffix follows the flag and not the name.
    QCOMPARE(TextCodec::encodingLabel("ANSI", true), "ANSI BOM");
    // A name without a label of its own is shown unchanged.
    QCOMPARE(TextCodec::encodingLabel("Latin-1", false), "Latin-1");
}

void TestEncode::menuLabels()
{
    // These are the texts seen with no translator installed. The order must follow encodingKeys(),
    // as the entries are compared by index.
    const QStringList german = {"UTF-8",
                                "UTF-8 mit BOM",
                                "UTF-16 LE (mit BOM)",
                                "UTF-16 BE (mit BOM)",
                                "UTF-32 LE (mit BOM)",
                                "UTF-32 BE (mit BOM)",
                                "ANSI (Systemcodepage)"};
    const QStringList english = {"UTF-8",
                                 "UTF-8 with BOM",
                                 "UTF-16 LE (with BOM)",
                                 "UTF-16 BE (with BOM)",
                                 "UTF-32 LE (with BOM)",
                                 "UTF-32 BE (with BOM)",
                                 "ANSI (system code page)"};
    const QStringList keys = TextCodec::encodingKeys();
    // A failed QCOMPARE leaves the function, so this check keeps the index within the list in the
    // loop below.
    QCOMPARE(keys.size(), german.size());
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(TextCodec::encodingKeyLabel(keys.at(i)), german.at(i));
    // A key that has no label comes back as it stands.
    QCOMPARE(TextCodec::encodingKeyLabel("UTF-16LE|0"), "UTF-16LE|0");
    QCOMPARE(TextCodec::lineEndingLabel(EolCrLf), "Windows (CRLF)");
    QCOMPARE(TextCodec::lineEndingLabel(EolLf), "Unix (LF)");
    QCOMPARE(TextCodec::lineEndingLabel(EolCr), "Klassisches Mac OS (CR)");

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/i18n/velnora_en.qm")));
    // The keys fetched earlier are reused, so only the labels may change with the language. They
    // must be looked up at each call; a label cached from the German pass would fail here.
    QCoreApplication::installTranslator(&translator);
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(TextCodec::encodingKeyLabel(keys.at(i)), english.at(i));
    QCOMPARE(TextCodec::lineEndingLabel(EolCr), "Classic Mac OS (CR)");
    QCoreApplication::removeTranslator(&translator);
}

// The guiless main supplies the QCoreApplication that installing a translator needs. The moc file
// is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEncode)
#include "tst_encode.moc"
