/*
 * Qt Test program that checks a text editor's handling of legacy encodings against bytes it did
 * not encode itself. A table pairs the encodings with sample texts, and the external iconv tool,
 * or a stored byte string, supplies the file contents. One test forces each offered encoding on a
 * file and expects the same text and the same saved bytes. The other lets detection choose, and
 * expects the plain decoder, the document loader and the editor to agree. Both write into one
 * temporary directory that lives as long as the test object, and reuse the same file names from
 * row to row.
 */
#include "document/documentbytes.h"
#include "editor/editor.h"
#include "testfiles.h"
#include "textfile/legacyencodings.h"
#include "textfile/textcodec.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// The corpus is made by iconv, an encoder apart from the one under test.
QByteArray iconvBytes(const QString &text, const QString &encoding)
{
    // Failure comes back as an empty array: iconv not installed, a timeout, a crash, or a non-zero
    // exit because the target encoding lacks a character. Callers must check for empty before they
    // use the bytes, or a missing tool would look like an empty file.
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), encoding});
    if (!iconv.waitForStarted())
        return {};
    iconv.write(text.toUtf8());
    // iconv reads standard input until it ends, so without this close it would go on waiting for
    // more text and waitForFinished() would time out.
    iconv.closeWriteChannel();
    if (!iconv.waitForFinished() || iconv.exitStatus() != QProcess::NormalExit || iconv.exitCode() != 0)
        return {};
    return iconv.readAllStandardOutput();
}

// Used for seven encodings from windows-1252 to IBM437, so it may hold just letters that they
// share. The euro sign, which ISO-8859-1 lacks, is appended in the rows that can carry it. The
// closing newline in these texts matters too, since the first test puts another line straight
// after them.
const QString western = QStringLiteral("Grüße aus Köln, naïve Façade.\n");
const QString central = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy.\n");
const QString baltic = QStringLiteral("Ąžuolas ir Ūla, Ķegums.\n");
// Russian letters only, so that KOI8-R and IBM866 can carry it; the Ukrainian letters are added in
// the KOI8-U row.
const QString cyrillic = QStringLiteral("Съешь же ещё этих мягких французских булок.\n");
const QString greek = QStringLiteral("Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.\n");
const QString turkish = QStringLiteral("Pijamalı hasta yağız şoföre çabucak güvendi.\n");
const QString hebrew = QStringLiteral("עטלף אבק נס דרך מזגן שהתפוצץ כי חם.\n");
const QString arabic = QStringLiteral("نص حكيم له سر قاطع وذو شأن عظيم.\n");
const QString thai = QStringLiteral("เป็นมนุษย์สุดประเสริฐเลิศคุณค่า\n");
const QString japanese = QStringLiteral("いろはにほへと 日本語のテキストです。\n");
// Differs from the traditional text below in two characters, 伤 for 傷 and 体 for 體. The GB encodings
// take this one and the Big5 family and EUC-TW the other.
const QString simplified = QStringLiteral("我能吞下玻璃而不伤身体。\n");
const QString traditional = QStringLiteral("我能吞下玻璃而不傷身體。\n");
const QString korean = QStringLiteral("다람쥐 헌 쳇바퀴에 타고파.\n");

struct Sample
{
    // Must equal the name in LegacyEncodings exactly, since the lookups compare it
    // case-sensitively; iconv's spelling may differ, as with x-mac-cyrillic and MAC-CYRILLIC.
    const char *encoding;
    const char *iconvName; // null: the bytes are given
    QString text;
    // Filled only where iconvName is null; the other rows leave it empty and have their bytes made
    // when a test asks for them.
    QByteArray bytes;
};

// One text for each offered encoding, in characters it carries.
const QList<Sample> &samples()
{
    // Built on the first call, when the namespace-level strings above are already initialised.
    // Returning a reference to this one list also matters to the searches below: they take
    // cbegin() and cend() from separate calls, and the iterators must belong to the same
    // container.
    static const QList<Sample> list = {
        {"windows-1252", "WINDOWS-1252", western + QStringLiteral("5 €\n"), {}},
        {"ISO-8859-1", "ISO-8859-1", western, {}},
        {"ISO-8859-15", "ISO-8859-15", western + QStringLiteral("5 €\n"), {}},
        {"macintosh", "MACINTOSH", western, {}},
        {"IBM850", "IBM850", western, {}},
        {"IBM437", "IBM437", western, {}},
        {"ISO-8859-14", "ISO-8859-14", western, {}},
        {"ISO-8859-2", "ISO-8859-2", central, {}},
        {"windows-1250", "WINDOWS-1250", central, {}},
        {"IBM852", "IBM852", central, {}},
        {"ISO-8859-3", "ISO-8859-3", QStringLiteral("Ħaġar Qim, ċirku, Ġgantija.\n"), {}},
        {"ISO-8859-4", "ISO-8859-4", baltic, {}},
        {"ISO-8859-10", "ISO-8859-10", QStringLiteral("Ísland, Þór, æðardúnn, Ŋ.\n"), {}},
        {"ISO-8859-13", "ISO-8859-13", baltic, {}},
        {"windows-1257", "WINDOWS-1257", baltic, {}},
        {"windows-1251", "WINDOWS-1251", cyrillic, {}},
        {"ISO-8859-5", "ISO-8859-5", cyrillic, {}},
        {"KOI8-R", "KOI8-R", cyrillic, {}},
        {"KOI8-U", "KOI8-U", cyrillic + QStringLiteral("Її ґанок.\n"), {}},
        {"IBM866", "IBM866", cyrillic, {}},
        {"x-mac-cyrillic", "MAC-CYRILLIC", cyrillic, {}},
        {"ISO-8859-7", "ISO-8859-7", greek, {}},
        {"windows-1253", "WINDOWS-1253", greek, {}},
        {"ISO-8859-9", "ISO-8859-9", turkish, {}},
        {"windows-1254", "WINDOWS-1254", turkish, {}},
        {"ISO-8859-8", "ISO-8859-8", hebrew, {}},
        {"windows-1255", "WINDOWS-1255", hebrew, {}},
        {"ISO-8859-6", "ISO-8859-6", arabic, {}},
        {"windows-1256", "WINDOWS-1256", arabic, {}},
        {"TIS-620", "TIS-620", thai, {}},
        {"windows-874", "WINDOWS-874", thai, {}},
        {"windows-1258", "WINDOWS-1258", QStringLiteral("Đơn, ơ ư ă â đ.\n"), {}},
        {"Shift_JIS", "SHIFT_JIS", japanese, {}},
        {"EUC-JP", "EUC-JP", japanese, {}},
        {"ISO-2022-JP", "ISO-2022-JP", japanese, {}},
        {"GB18030", "GB18030", simplified + QStringLiteral("😀\n"), {}},
        {"GBK", "GBK", simplified, {}},
        {"GB2312", "GB2312", simplified, {}},
        {"ISO-2022-CN", "ISO-2022-CN", simplified, {}},
        // iconv has no HZ; the bytes are the encoding's classic example.
        {"HZ-GB-2312", nullptr, QStringLiteral("己所不欲，勿施於人。\n"),
         QByteArray("~{<:Ky2;S{#,NpJ)l6HK!#~}\n")},
        {"Big5", "BIG5", traditional, {}},
        {"Big5-HKSCS", "BIG5-HKSCS", traditional, {}},
        {"EUC-TW", "EUC-TW", traditional, {}},
        {"EUC-KR", "EUC-KR", korean, {}},
        {"windows-949", "CP949", korean, {}},
        {"ISO-2022-KR", "ISO-2022-KR", korean, {}},
    };
    return list;
}

} // namespace

class EncodingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Switches QStandardPaths to its test locations before the first Editor is built, so that
        // paths obtained through it are not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Loads and saves with progress go a line or so at a time.
        Editor::setPieceBytes(16);
    }
    // Qt Test calls this before each data row, so a temporary directory that could not be created
    // fails the row here and not later as a puzzling write error.
    void init() { QVERIFY(m_dir.isValid()); }

    // Qt Test pairs the slots by name: the one ending in _data fills the table, then its partner
    // runs once for each row. Renaming one means renaming both.
    void anUnchangedFileSavesByteForByte_data();
    void anUnchangedFileSavesByteForByte();
    void detectionGuessesTheEncoding_data();
    void detectionGuessesTheEncoding();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void EncodingsTest::anUnchangedFileSavesByteForByte_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Every encoding the menus offer has its row: one without a sample fails here.
    for (const LegacyEncodings::Encoding &encoding : LegacyEncodings::all()) {
        // The loop walks the offered encodings and not the samples, so a mistyped name in the
        // table shows up as an encoding without a sample.
        const auto sample = std::find_if(samples().cbegin(), samples().cend(), [&encoding](const Sample &s) {
            return encoding.name == QLatin1String(s.encoding);
        });
        // On failure QVERIFY2 returns from this function, so encodings later in the list get no
        // row until the gap is filled. It also guards the dereference of the iterator below.
        QVERIFY2(sample != samples().cend(), qPrintable(encoding.name));
        // Two lines of the sample and one of ASCII, so that pieces cut at line breaks.
        const QString text = sample->text + QStringLiteral("plain ASCII line\n") + sample->text;
        // iconv gets the joined text in one run, because a stateful encoding such as ISO-2022-KR
        // puts a header at the start that must not appear again in the middle. The stored HZ bytes
        // can simply be joined: they return to ASCII with ~} before their newline. The ASCII line
        // is 17 bytes with its newline, one more than the 16-byte piece size.
        const QByteArray bytes = sample->iconvName ? iconvBytes(text, QLatin1String(sample->iconvName))
                                                   : sample->bytes + "plain ASCII line\n" + sample->bytes;
        QVERIFY2(!bytes.isEmpty(), qPrintable(encoding.name));
        QTest::newRow(qPrintable(encoding.name)) << encoding.name << text << bytes;
    }
}

// Read again in its encoding, a file shows its text and, unchanged, saves as the same bytes,
// whole and in pieces; a character the encoding cannot carry is found before a save.
void EncodingsTest::anUnchangedFileSavesByteForByte()
{
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const QString file = path(QStringLiteral("sample.txt"));
    QVERIFY(writeBytes(file, bytes));

    Editor editor;
    QVERIFY(editor.loadFile(file));
    QString error;
    // The plain load above may have settled on another encoding; this reads the file again in the
    // row's own, so the test does not depend on detection.
    QVERIFY2(editor.reloadWithEncoding(encoding, false, &error), qPrintable(error));
    QCOMPARE(TextCodec::fromUtf8(editor.utf8Text()), text);
    QVERIFY(!editor.holdsUnrepresentableBytes());
    // An empty result means that the encoding can carry the whole text, which must hold before the
    // saves below can be expected to give the original bytes.
    QVERIFY(editor.firstUnencodableCharacter().isEmpty());

    // Accepts every report by returning true, so a save given this callback must run to its end.
    const Editor::Progress progress = [](qint64, qint64, bool) { return true; };
    // The whole save goes first, then the one in pieces, both to the same file. Each is read back
    // before the next overwrites it, and the second also shows that the first left the document as
    // it was.
    for (const bool inPieces : {false, true}) {
        const QString saved = path(QStringLiteral("saved.txt"));
        QVERIFY2(editor.saveToFile(saved, &error, inPieces ? progress : Editor::Progress()),
                 qPrintable(error));
        QCOMPARE(readBytes(saved), bytes);
    }

    // GB18030 carries every character.
    const QString foreign = encoding == QLatin1String("GB18030") ? QString() : QStringLiteral("😀");
    // Comes last because it changes the document, after which the byte comparison could no longer
    // hold. The emoji takes two UTF-16 units, so the check also requires the character to be
    // reported whole and not as half a surrogate pair.
    editor.insertText(QStringLiteral("😀"));
    QCOMPARE(editor.firstUnencodableCharacter(), foreign);
}

void EncodingsTest::detectionGuessesTheEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconvName");
    QTest::addColumn<QString>("encoding"); // the file's own
    QTest::addColumn<QString>("guess");    // what detection says, the encoding or its relative
    // False where the answer is ANSI or UTF-8, true where a legacy encoding was inferred from the
    // bytes.
    QTest::addColumn<bool>("guessed");

    const QString german =
        QStringLiteral("Falsches Üben von Xylophonmusik quält jeden größeren Zwerg. Grüße aus München.\n");
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy. Zażółć gęślą jaźń.\n");
    const QString russian =
        QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация.\n");

    QTest::newRow("German windows-1252 is ANSI, as always") << german << "WINDOWS-1252"
                                                            << "ANSI"
                                                            << "ANSI" << false;
    // ü and ß are the bytes FC and DF in ISO-8859-2 and windows-1252 alike, so the text still
    // reads correctly as ANSI, and the row can name ANSI as the file's own encoding.
    QTest::newRow("two umlauts are too few to guess from") << QStringLiteral("Grüße\n") << "ISO-8859-2"
                                                           << "ANSI"
                                                           << "ANSI" << false;
    // The two encodings place some letters differently: š is B9 in ISO-8859-2, which windows-1250
    // reads as ą. The decoded text is therefore not compared here, only that the relative of the
    // guess is the true encoding. The next row asks for the same link in the other direction.
    QTest::newRow("ISO-8859-2 is taken for its relative windows-1250") << czech << "ISO-8859-2"
                                                                       << "ISO-8859-2"
                                                                       << "windows-1250" << true;
    QTest::newRow("windows-1250 is taken for its relative ISO-8859-2") << czech << "WINDOWS-1250"
                                                                       << "windows-1250"
                                                                       << "ISO-8859-2" << true;
    QTest::newRow("KOI8-R") << russian << "KOI8-R"
                            << "KOI8-R"
                            << "KOI8-R" << true;
    QTest::newRow("windows-1251") << russian << "WINDOWS-1251"
                                  << "windows-1251"
                                  << "windows-1251" << true;
    QTest::newRow("ISO-8859-5") << russian << "ISO-8859-5"
                                << "ISO-8859-5"
                                << "ISO-8859-5" << true;
    QTest::newRow("IBM866") << russian << "IBM866"
                            << "IBM866"
                            << "IBM866" << true;
    QTest::newRow("ISO-8859-7") << greek << "ISO-8859-7"
                                << "ISO-8859-7"
                                << "ISO-8859-7" << true;
    // The sample has no letter that the two encodings place differently, so its bytes equal those
    // of the row above and the guess has to be the same.
    QTest::newRow("windows-1253 is taken for its relative ISO-8859-7") << greek << "WINDOWS-1253"
                                                                       << "windows-1253"
                                                                       << "ISO-8859-7" << true;
    QTest::newRow("ISO-8859-9") << turkish << "ISO-8859-9"
                                << "ISO-8859-9"
                                << "ISO-8859-9" << true;
    QTest::newRow("windows-1255") << hebrew << "WINDOWS-1255"
                                  << "windows-1255"
                                  << "windows-1255" << true;
    QTest::newRow("windows-1256") << arabic << "WINDOWS-1256"
                                  << "windows-1256"
                                  << "windows-1256" << true;
    QTest::newRow("TIS-620") << thai << "TIS-620"
                             << "TIS-620"
                             << "TIS-620" << true;
    QTest::newRow("Shift_JIS") << japanese << "SHIFT_JIS"
                               << "Shift_JIS"
                               << "Shift_JIS" << true;
    QTest::newRow("EUC-JP") << japanese << "EUC-JP"
                            << "EUC-JP"
                            << "EUC-JP" << true;
    QTest::newRow("GB18030") << simplified << "GB18030"
                             << "GB18030"
                             << "GB18030" << true;
    QTest::newRow("Big5") << traditional << "BIG5"
                          << "Big5"
                          << "Big5" << true;
    QTest::newRow("EUC-KR is taken for its superset windows-949") << korean << "EUC-KR"
                                                                  << "EUC-KR"
                                                                  << "windows-949" << true;
    // Seven bits, and so valid UTF-8, but the escape sequences tell the encoding.
    QTest::newRow("ISO-2022-JP by its escape sequences") << japanese << "ISO-2022-JP"
                                                         << "ISO-2022-JP"
                                                         << "ISO-2022-JP" << true;
    QTest::newRow("ISO-2022-KR by its escape sequences") << korean << "ISO-2022-KR"
                                                         << "ISO-2022-KR"
                                                         << "ISO-2022-KR" << true;
    QTest::newRow("ISO-2022-CN by its escape sequences") << simplified << "ISO-2022-CN"
                                                         << "ISO-2022-CN"
                                                         << "ISO-2022-CN" << true;
    // The empty iconv name sends the test to the stored bytes, so this text must match the HZ
    // sample in the table.
    QTest::newRow("HZ by its tilde braces") << QStringLiteral("己所不欲，勿施於人。\n") << ""
                                            << "HZ-GB-2312"
                                            << "HZ-GB-2312" << true;
    // Counterpart of the row above: the markers alone must not be enough to turn plain ASCII into
    // HZ.
    QTest::newRow("ASCII that mentions a tilde brace stays UTF-8")
        << QStringLiteral("Type ~{ to open and ~} to close.\n") << "ASCII"
        << "UTF-8"
        << "UTF-8" << false;
}

// Detection names the encoding, or its close relative with the encoding one click away, on
// both load paths; the file then saves as its own bytes.
void EncodingsTest::detectionGuessesTheEncoding()
{
    QFETCH(QString, text);
    QFETCH(QString, iconvName);
    QFETCH(QString, encoding);
    QFETCH(QString, guess);
    QFETCH(bool, guessed);
    // iconv has no HZ: its bytes come from the sample table.
    const auto sample = std::find_if(samples().cbegin(), samples().cend(), [&encoding](const Sample &s) {
        return encoding == QLatin1String(s.encoding);
    });
    // The search finds nothing for rows named ANSI or UTF-8, which is harmless because they have
    // an iconv name and the iterator is then not used. A row with neither an iconv name nor a
    // sample yields no bytes and fails at the check below.
    const QByteArray bytes = !iconvName.isEmpty()         ? iconvBytes(text, iconvName)
                             : sample != samples().cend() ? sample->bytes
                                                          : QByteArray();
    QVERIFY(!bytes.isEmpty());

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    QCOMPARE(decoded.encoding, guess);
    QCOMPARE(decoded.guessed, guessed);
    // A guess that names the file's own encoding must also give the right text. A guess of a
    // relative must lead back to the true encoding through relativeOf(), as windows-949 does to
    // EUC-KR.
    if (guess == encoding)
        QCOMPARE(decoded.text, text);
    else if (guessed)
        QCOMPARE(LegacyEncodings::relativeOf(guess), encoding);

    DocumentBytes pieces;
    // The same bytes go through the loader in 16-byte pieces and then whole. Encoding, guessed
    // flag and text must agree, so where the pieces are cut may not influence detection.
    QVERIFY(DocumentBytes::fromFileInPieces(bytes, 16, {}, &pieces));
    const DocumentBytes whole = DocumentBytes::fromFile(bytes);
    QCOMPARE(pieces.encoding, whole.encoding);
    QCOMPARE(pieces.guessed, whole.guessed);
    QCOMPARE(pieces.text(), whole.text());
    QCOMPARE(whole.encoding, guess);

    const QString file = path(QStringLiteral("detected.txt"));
    QVERIFY(writeBytes(file, bytes));
    Editor editor;
    // Passing a progress callback selects the load in pieces, and no encoding is forced
    // afterwards, so the editor keeps what detection found.
    QVERIFY(editor.loadFile(file, nullptr, [](qint64, qint64, bool) { return true; }));
    QCOMPARE(editor.encodingName(), guess);
    QCOMPARE(editor.encodingGuessed(), guessed);
    // Saves over the loaded file without naming an encoding. The bytes must survive even where the
    // guess was only a relative, as with ISO-8859-2 text opened as windows-1250.
    QVERIFY(editor.saveToFile(file));
    QCOMPARE(readBytes(file), bytes);
}

// Supplies main(), which runs the slots of the class. The moc include after it is needed because
// Q_OBJECT stands in a .cpp file, and it must follow the class definition.
QTEST_MAIN(EncodingsTest)
#include "tst_encodings.moc"
