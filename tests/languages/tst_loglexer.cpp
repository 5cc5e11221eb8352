/*
 * Checks that an editor set to the log language colours text just as LogScanner does on the bare
 * bytes. Text goes into a real Editor, colouring is requested through Scintilla messages, and the
 * style bytes read back are compared with a direct scan of the same bytes. That scan is the
 * reference, so a change of the scanner's rules moves both sides together. Fixed expectations are
 * left for one Error style, for how far styling may run and for recognising a log by its content.
 */
#include "editor/editor.h"
#include "languages/loglexer.h"
#include "text/logscanner.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using Sci = QsciScintillaBase;

namespace {

const QByteArray sample = "2027-01-03T21:04:05Z INFO started pid=42\n"
                          "Jan  3 21:04:06 host sshd[7]: error: from 10.0.0.1 port 22\n"
                          "[WARN] slow: 120ms id=123e4567-e89b-12d3-a456-426614174000\n"
                          "{\"level\":\"fatal\",\"msg\":\"disk gone\"}\n"
                          "plain errors=0 INFORMATION\n";

QByteArray scanned(const QByteArray &text)
{
    QByteArray styles(text.size(), '\0');
    LogScanner::scan(text.constData(), text.size(), styles.data());
    return styles;
}

QByteArray editorStyles(const Editor &editor, int from, int to)
{
    QByteArray styles;
    for (int i = from; i < to; ++i)
        styles.append(char(editor.SendScintilla(Sci::SCI_GETSTYLEAT, i)));
    return styles;
}

void setBytes(Editor &editor, const QByteArray &bytes)
{
    // Adding leaves existing text in place, so the clear comes first. SCI_ADDTEXT takes the
    // length, so a NUL byte would not end the text early.
    editor.SendScintilla(Sci::SCI_CLEARALL);
    editor.SendScintilla(Sci::SCI_ADDTEXT, bytes.size(), bytes.constData());
}

} // namespace

class LogLexerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stylesAsTheScannerDoesAfterAnEditInAMiddleLine();
    void stylesNoFurtherThanAsked();
    void aTextFileThatStartsLikeALogIsColouredAsOne();
};

void LogLexerTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void LogLexerTest::stylesAsTheScannerDoesAfterAnEditInAMiddleLine()
{
    Editor editor;
    editor.setLanguageOverride(QStringLiteral("log"));
    QVERIFY(qobject_cast<LogLexer *>(editor.lexer()));
    setBytes(editor, sample);
    editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
    QCOMPARE(editorStyles(editor, 0, sample.size()), scanned(sample));

    // A level typed into the third line: the component restyles from that line only.
    const int third = int(editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 2));
    editor.SendScintilla(Sci::SCI_INSERTTEXT, third, "ERROR ");
    // The request starts at the second R of the inserted ERROR, yet the whole word must come out
    // styled, as the check of its first byte shows.
    editor.SendScintilla(Sci::SCI_COLOURISE, third + 2, -1);
    QByteArray edited = sample;
    edited.insert(third, "ERROR ");
    const QByteArray styles = editorStyles(editor, 0, edited.size());
    QCOMPARE(styles, scanned(edited));
    QCOMPARE(styles.at(third), char(LogScanner::Error));
}

void LogLexerTest::stylesNoFurtherThanAsked()
{
    // The component asks for what it shows; lines beyond stay unstyled.
    Editor editor;
    editor.setLanguageOverride(QStringLiteral("log"));
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "2027-01-03 21:04:05 ERROR line\n";
    setBytes(editor, text);
    const int secondLine = int(editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 1));
    editor.SendScintilla(Sci::SCI_COLOURISE, 0, secondLine);
    const int styledTo = int(editor.SendScintilla(Sci::SCI_GETENDSTYLED));
    // Each line has 31 bytes, so secondLine is 31 and the text 62000 bytes long: styling may
    // overrun the request but must stop before byte 31000.
    QVERIFY2(styledTo >= secondLine && styledTo < text.size() / 2, qPrintable(QString::number(styledTo)));
    QCOMPARE(editorStyles(editor, 0, secondLine), scanned(text.left(secondLine)));
}

void LogLexerTest::aTextFileThatStartsLikeALogIsColouredAsOne()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("output.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sample);
    file.close();
    Editor editor;
    QVERIFY(editor.loadFile(path));
    // No override is set here and the name ends in .txt, so the language has to come from the
    // content.
    QCOMPARE(editor.languageId(), QStringLiteral("log"));
    QVERIFY(qobject_cast<LogLexer *>(editor.lexer()));
}

QTEST_MAIN(LogLexerTest)
#include "tst_loglexer.moc"
