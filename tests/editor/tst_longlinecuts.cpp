// Rows of a long line end at a break between tokens near the row length where there is one,
// so that reading the rows down shows every character once and in order, no number, word
// or short string is split, and the colours of a string go on across a cut. A text read in
// pieces is cut exactly as the whole.
#include "document/documentbytes.h"
#include "editor/editor.h"
#include "document/longlines.h"
#include "longlinekeys.h"
#include "textfile/textcodec.h"

#include <QStandardPaths>
#include <QTest>

#include <cctype>

using namespace velnora;

namespace {

QList<QByteArray> rowsOf(const QByteArray &shown)
{
    QList<QByteArray> rows;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= shown.size(); ++i) {
        if (i == shown.size() || shown.at(i) == '\r' || shown.at(i) == '\n') {
            rows.append(shown.mid(start, i - start));
            start = i + 1;
        }
    }
    return rows;
}

bool isWordByte(char byte)
{
    return uchar(byte) >= 0x80 || std::isalnum(uchar(byte)) || byte == '.' || byte == '-' || byte == '_';
}

QByteArray records(const QByteArray &record, qsizetype bytes)
{
    QByteArray text = "[";
    while (text.size() < bytes)
        text += record;
    return text + "{}]";
}

} // namespace

class LongLineCutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void rowsEndBetweenTokens_data();
    void rowsEndBetweenTokens();
    void piecesAreCutAsTheWhole_data();
    void piecesAreCutAsTheWhole();
    void stringsKeepTheirColoursAcrossRows();
};

void LongLineCutsTest::rowsEndBetweenTokens_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("insideStrings");
    QTest::addColumn<int>("shortestRow");
    const int rowChars = int(LongLines::rowChars);
    QTest::newRow("minified JSON with numbers and short strings")
        << longlinekeys::minifiedJson(200000) << false << rowChars - rowChars / 5;
    QTest::newRow("numbers only") << records("[1.50,2e3,-7,123456789],", 100000) << false
                                  << rowChars - rowChars / 5;
    QTest::newRow("a log line of words")
        << QByteArray("request handled in 12 ms; ").repeated(5000) << false << rowChars - rowChars / 5;
    // Strings longer than a row are cut between their words.
    QTest::newRow("long strings of words")
        << records("{\"text\":\"" + QByteArray("lorem ipsum dolor ").repeated(60) + "\"},", 60000) << true
        << rowChars - rowChars / 5;
    // Without a break a row is as long as rows are.
    QTest::newRow("one word without a break") << QByteArray(30000, 'x') << true << rowChars;
}

void LongLineCutsTest::rowsEndBetweenTokens()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, insideStrings);
    QFETCH(int, shortestRow);
    const QByteArray shown = LongLines::cut(text);
    // Every character once, in order.
    QCOMPARE(LongLines::strip(shown, LongLines::CutRule::EveryCr), text);
    const QList<QByteArray> rows = rowsOf(shown);
    QVERIFY(rows.size() > 10);
    qsizetype at = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QByteArray &row = rows.at(i);
        const qsizetype characters = QString::fromUtf8(row).toUcs4().size();
        QVERIFY2(characters <= LongLines::rowChars, qPrintable(QString::number(characters)));
        if (i + 1 < rows.size()) {
            QVERIFY2(characters >= shortestRow,
                     qPrintable(QStringLiteral("row %1 of %2").arg(i).arg(characters)));
            quoted = (quoted + row.count('"')) % 2;
            at += row.size();
            const char before = text.at(at - 1);
            const char after = text.at(at);
            QVERIFY2(!isWordByte(before) || !isWordByte(after) || shortestRow == LongLines::rowChars,
                     qPrintable(QStringLiteral("row %1 ends inside %2")
                                    .arg(i)
                                    .arg(QString::fromUtf8(text.mid(at - 8, 16)))));
            QVERIFY2(insideStrings || !quoted,
                     qPrintable(QStringLiteral("row %1 ends inside a string").arg(i)));
        }
    }
}

void LongLineCutsTest::piecesAreCutAsTheWhole_data()
{
    QTest::addColumn<qsizetype>("pieceBytes");
    QTest::newRow("pieces shorter than a row") << qsizetype(97);
    QTest::newRow("pieces of a few rows") << qsizetype(1733);
    QTest::newRow("large pieces") << qsizetype(64 << 10);
}

void LongLineCutsTest::piecesAreCutAsTheWhole()
{
    QFETCH(qsizetype, pieceBytes);
    const QByteArray text =
        "short line\n" + longlinekeys::minifiedJson(300000) + "\nshort\n" +
        records("{\"text\":\"" + QByteArray("lorem ipsum ").repeated(80) + "\"},", 40000) + "\nend";
    LongLines::PieceCutter cutter;
    QByteArray rows;
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype end = pieceEndAtCharacter(text, from, pieceBytes);
        rows += cutter.add(QByteArrayView(text).sliced(from, end - from), end >= text.size());
        from = end;
    }
    QVERIFY(rows == LongLines::cut(text));
}

void LongLineCutsTest::stringsKeepTheirColoursAcrossRows()
{
    // Styled by the component's own JSON lexer: a row that ended inside a string would leave
    // it unterminated there (styled as such) and start the next row outside it.
    Editor editor;
    editor.setLanguageOverride(QStringLiteral("json"));
    const QByteArray text = longlinekeys::minifiedJson(300000);
    editor.replaceAllText(QString::fromUtf8(text));
    QVERIFY(editor.showsLongLinesInRows());
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    const long length = editor.componentLength();
    int strings = 0;
    for (long i = 0; i < length; ++i) {
        const long style = editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, i);
        QVERIFY2(style != 3 /* unterminated string */ && style != 13 /* error */,
                 qPrintable(QStringLiteral("style %1 at %2").arg(style).arg(i)));
        strings += style == 2;
    }
    QVERIFY(strings > length / 10);
}

QTEST_MAIN(LongLineCutsTest)
#include "tst_longlinecuts.moc"
