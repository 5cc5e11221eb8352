// The editing component lays out a line whole, so one very long line can freeze the window
// for seconds (unwrapped) or minutes (wrapped, tens of megabytes). Documents with such a line
// show it in rows whose cuts only the display knows: the text that is saved, copied,
// counted and restored is the document's own, whatever the rows. Where a cut could not be
// told from a line break of the document, the line is wrapped instead.

#include "app/appsettings.h"
#include "document/documentbytes.h"
#include "document/longlines.h"
#include "editor/editor.h"
#include "longlinekeys.h"
#include "mainwindow/mainwindow.h"
#include "textfile/textcodec.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace velnora;

namespace {

using longlinekeys::minifiedJson;

QByteArray logLine(qsizetype bytes)
{
    const QByteArray unit("2024-05-01T12:00:00 INFO request handled in 12 ms; ");
    QByteArray line;
    line.reserve(bytes + unit.size());
    while (line.size() < bytes)
        line += unit;
    line.truncate(bytes);
    return line;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The line and character index of the byte offset in UTF-8 text, lines ending at LF.
void lineIndexOf(const QByteArray &text, qsizetype offset, int *line, int *index)
{
    const qsizetype lineStart = text.lastIndexOf('\n', offset - 1) + 1;
    *line = int(text.left(lineStart).count('\n'));
    *index = int(QString::fromUtf8(text.mid(lineStart, offset - lineStart)).toUcs4().size());
}

// The text of the line-number margin beside a row.
QByteArray marginText(Editor &editor, long row)
{
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, row, 0L);
    QByteArray text(length, Qt::Uninitialized);
    if (length > 0)
        editor.SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, static_cast<uintptr_t>(row), text.data());
    return text;
}

// Every row of a cut text has at most rowChars characters and starts with a character.
bool rowsAreWhole(const QByteArray &shown, QString *fault)
{
    qsizetype rowStart = 0;
    for (qsizetype i = 0; i <= shown.size(); ++i) {
        if (i < shown.size() && shown.at(i) != '\r' && shown.at(i) != '\n')
            continue;
        const QByteArray row = shown.mid(rowStart, i - rowStart);
        if (QString::fromUtf8(row).toUcs4().size() > LongLines::rowChars) {
            *fault = QStringLiteral("a row of %1 bytes at %2").arg(row.size()).arg(rowStart);
            return false;
        }
        if (!row.isEmpty() && (uchar(row.at(0)) & 0xC0) == 0x80) {
            *fault = QStringLiteral("a row starts inside a character at %1").arg(rowStart);
            return false;
        }
        rowStart = i + 1;
    }
    return true;
}

} // namespace

class LongLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void longestLineOfBytes_data();
    void longestLineOfBytes();
    void longestLineOfText_data();
    void longestLineOfText();
    void cuttingKeepsTheText_data();
    void cuttingKeepsTheText();
    void documentsWithLongLines_data();
    void documentsWithLongLines();
    void openingALongLineSaysItIsShownInRows();
    void longLineNotesFollowTheDocument();
    void formattingIntoShortLinesEndsTheRows();
    void aLongLineWithoutARuleIsWrapped_data();
    void aLongLineWithoutARuleIsWrapped();
    void joiningLinesMakesRows();
    void rowsLeaveTheProcessIdle_data();
    void rowsLeaveTheProcessIdle();
    void openingWithWrapOnTakesNoLongerThanWithout();
    void keysStayFast_data();
    void keysStayFast();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void LongLinesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void LongLinesTest::longestLineOfBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("longest");
    QTest::newRow("no text") << QByteArray() << qsizetype(0);
    QTest::newRow("one line without a break") << QByteArray("abcde") << qsizetype(5);
    QTest::newRow("line feeds are not counted") << QByteArray("ab\nabcd\nabc\n") << qsizetype(4);
    QTest::newRow("the carriage return of CR LF is not counted")
        << QByteArray("abc\r\nab\r\n") << qsizetype(3);
    QTest::newRow("a lone carriage return ends a line") << QByteArray("abc\rabcdef\rab") << qsizetype(6);
    QTest::newRow("lone carriage returns inside a long LF line")
        << QByteArray("x\nabc\rdefg\r\nhi") << qsizetype(4);
    QTest::newRow("the last line counts without a break") << QByteArray("a\nabcdefgh") << qsizetype(8);
    QTest::newRow("only line breaks") << QByteArray("\n\r\n\r\r\n") << qsizetype(0);
    QTest::newRow("bytes, not characters") << QByteArray("\xC3\xA4\xC3\xB6\n") << qsizetype(4);
}

void LongLinesTest::longestLineOfBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, longest);
    QCOMPARE(longestLine(QByteArrayView(bytes)), longest);
}

void LongLinesTest::longestLineOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("firstExtra");
    QTest::addColumn<qsizetype>("lastExtra");
    QTest::addColumn<qsizetype>("longest");
    QTest::newRow("ASCII") << QStringLiteral("abc\ndefgh") << qsizetype(0) << qsizetype(0) << qsizetype(5);
    QTest::newRow("two- and three-byte characters")
        << QStringLiteral("ä→") << qsizetype(0) << qsizetype(0) << qsizetype(5);
    QTest::newRow("a surrogate pair is four bytes")
        << QStringLiteral("\U0001F600") << qsizetype(0) << qsizetype(0) << qsizetype(4);
    QTest::newRow("a lone surrogate is written as one byte")
        << QString(QChar(0xD800)) << qsizetype(0) << qsizetype(0) << qsizetype(1);
    QTest::newRow("the rest of the first line is added to the first line")
        << QStringLiteral("ab\nabc") << qsizetype(10) << qsizetype(0) << qsizetype(12);
    QTest::newRow("the rest of the last line is added to the last line")
        << QStringLiteral("ab\nabc") << qsizetype(0) << qsizetype(10) << qsizetype(13);
    QTest::newRow("text without a break gets both")
        << QStringLiteral("abc") << qsizetype(10) << qsizetype(20) << qsizetype(33);
    QTest::newRow("CR LF is one break")
        << QStringLiteral("ab\r\n\r\nabc") << qsizetype(0) << qsizetype(0) << qsizetype(3);
}

void LongLinesTest::longestLineOfText()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, firstExtra);
    QFETCH(qsizetype, lastExtra);
    QFETCH(qsizetype, longest);
    QCOMPARE(longestLine(QStringView(text), firstExtra, lastExtra), longest);
    if (firstExtra == 0 && lastExtra == 0)
        QCOMPARE(longestLine(QByteArrayView(text.toUtf8())), longest);
}

void LongLinesTest::cuttingKeepsTheText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("eol");
    QTest::addColumn<int>("rule");
    const QByteArray row(LongLines::rowChars, 'a');
    QTest::newRow("an empty document, without any bytes")
        << QByteArray() << int(EolLf) << int(LongLines::CutRule::EveryCr);
    QTest::newRow("short lines stay as they are")
        << QByteArray("ab\ncd\n") << int(EolLf) << int(LongLines::CutRule::EveryCr);
    QTest::newRow("a line of exactly one row")
        << row + "\n" + row << int(EolLf) << int(LongLines::CutRule::EveryCr);
    QTest::newRow("one character more") << row + "b\nx" << int(EolLf) << int(LongLines::CutRule::EveryCr);
    QTest::newRow("multi-byte characters at every cut")
        << minifiedJson(40000) << int(EolLf) << int(LongLines::CutRule::EveryCr);
    QTest::newRow("CR LF lines") << minifiedJson(20000) + "\r\n" + minifiedJson(3000) + "\r\nend\r\n"
                                 << int(EolCrLf) << int(LongLines::CutRule::LoneCr);
    QTest::newRow("a CR in an LF document leaves no rule")
        << QByteArray("a\rb\nc") << int(EolLf) << int(LongLines::CutRule::None);
    QTest::newRow("a lone LF in a CR LF document leaves no rule")
        << QByteArray("a\r\nb\nc") << int(EolCrLf) << int(LongLines::CutRule::None);
    QTest::newRow("a lone CR in a CR LF document leaves no rule")
        << QByteArray("a\r\nb\rc") << int(EolCrLf) << int(LongLines::CutRule::None);
    QTest::newRow("CR documents have no rule")
        << QByteArray("a\rb") << int(EolCr) << int(LongLines::CutRule::None);
}

void LongLinesTest::cuttingKeepsTheText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, eol);
    QFETCH(int, rule);
    const auto cutRule = LongLines::CutRule(rule);
    QCOMPARE(LongLines::ruleFor(text, LineEnding(eol)), cutRule);
    // The same read in pieces as a file is streamed, never split between CR and LF.
    LongLines::RuleMeter meter;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = qMin(from + 3, text.size());
        if (end < text.size() && text.at(end - 1) == '\r' && text.at(end) == '\n')
            ++end;
        meter.add(QByteArrayView(text).sliced(from, end - from));
        from = end;
    }
    QCOMPARE(meter.rule(LineEnding(eol)), cutRule);
    if (cutRule == LongLines::CutRule::None)
        return;
    const QByteArray shown = LongLines::cut(text);
    QString fault;
    QVERIFY2(rowsAreWhole(shown, &fault), qPrintable(fault));
    QCOMPARE(LongLines::strip(shown, cutRule), text);
    QByteArray stripped = shown;
    LongLines::stripInPlace(stripped, cutRule);
    QCOMPARE(stripped, text);
    QCOMPARE(shown.count('\n'), text.count('\n'));
    const qsizetype characters = QString::fromUtf8(text).toUcs4().size();
    if (characters <= LongLines::rowChars)
        QCOMPARE(shown, text);
}

void LongLinesTest::documentsWithLongLines_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("eol");
    const QByteArray json2 = minifiedJson(2 << 20);
    QTest::newRow("2 MiB of minified JSON") << json2 << TextCodec::Utf8 << int(EolLf);
    QTest::newRow("20 MiB of minified JSON") << minifiedJson(20 << 20) << TextCodec::Utf8 << int(EolLf);
    QByteArray mixed;
    for (int i = 0; i < 2000; ++i)
        mixed += "short line " + QByteArray::number(i) + "\n";
    mixed += minifiedJson(1 << 20) + "\n";
    for (int i = 0; i < 2000; ++i)
        mixed += "after " + QByteArray::number(i) + "\n";
    QTest::newRow("one long line among short ones") << mixed << TextCodec::Utf8 << int(EolLf);
    QByteArray crlf = mixed;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF line breaks") << crlf << TextCodec::Utf8 << int(EolCrLf);
    QTest::newRow("UTF-16 with a BOM") << mixed << TextCodec::Utf16LE << int(EolLf);
}

// Opens the document, checks what is shown and where the caret is, edits it by keys at a
// place far into the long line and next to a cut, saves and compares the bytes.
void LongLinesTest::documentsWithLongLines()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, encoding);
    QFETCH(int, eol);
    const QString text = QString::fromUtf8(utf8);
    const QByteArray fileBytes = TextCodec::encode(text, encoding, encoding != TextCodec::Utf8);
    const QString path = m_dir->filePath(QStringLiteral("long.json"));
    QVERIFY(writeFile(path, fileBytes));

    Editor editor;
    editor.resize(1000, 700);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QString error;
    QVERIFY2(editor.loadFile(path, &error), qPrintable(error));
    QVERIFY(editor.showsLongLinesInRows());
    {
        // A load with progress streams the file into the component piece by piece and cuts
        // as it goes: the same rows as the load that reads the file whole.
        Editor streamed;
        const qsizetype pieceBytes = Editor::pieceBytes();
        Editor::setPieceBytes(64 << 10);
        const bool loaded = streamed.loadFile(path, &error, [](qint64, qint64, bool) { return true; });
        Editor::setPieceBytes(pieceBytes);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(streamed.cutRule(), editor.cutRule());
        QCOMPARE(streamed.eolMode(), editor.eolMode());
        const auto componentText = [](const Editor &each) {
            return QByteArrayView(reinterpret_cast<const char *>(
                                      each.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER)),
                                  each.componentLength())
                .toByteArray();
        };
        QCOMPARE(streamed.utf8Text(), utf8);
        QCOMPARE(componentText(streamed), componentText(editor));
        QCOMPARE(streamed.lineCount(), int(utf8.count('\n')) + 1);
    }
    QCOMPARE(editor.encodingName(), encoding);
    QCOMPARE(int(editor.eolMode()), eol);
    QCOMPARE(editor.utf8Text(), utf8);
    QCOMPARE(editor.lineCount(), int(utf8.count('\n')) + 1);
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) > editor.lineCount());

    // Deep into the long line, some forty rows in (rows end at breaks between tokens, so
    // where exactly depends on the text).
    const qsizetype longStart = utf8.indexOf("[{");
    const QString longLine = text.mid(text.indexOf(QStringLiteral("[{"))).section(QLatin1Char('\n'), 0, 0);
    int line = 0;
    int index = 0;
    lineIndexOf(utf8, longStart, &line, &index);
    const int column = 40 * int(LongLines::rowChars);
    editor.setCursorLineIndex(line, column);
    int shownLine = -1;
    int shownIndex = -1;
    editor.cursorLineIndex(&shownLine, &shownIndex);
    QCOMPARE(shownLine, line);
    QCOMPARE(shownIndex, column);
    QCOMPARE(editor.codePointAtCursor(), longLine.toUcs4().at(column));
    // The margin numbers the document's lines: the row of the caret continues the long line,
    // the row with its start and the row of the line after it carry their numbers.
    editor.ensureCursorVisible();
    QApplication::processEvents();
    int caretRow = 0;
    int caretRowIndex = 0;
    editor.getCursorPosition(&caretRow, &caretRowIndex);
    QVERIFY(caretRow > 1);
    QCOMPARE(marginText(editor, caretRow), QByteArray());
    editor.setCursorLineIndex(line, 0);
    editor.ensureCursorVisible();
    QApplication::processEvents();
    editor.getCursorPosition(&caretRow, &caretRowIndex);
    QCOMPARE(marginText(editor, caretRow), QByteArray::number(line + 1));
    QCOMPARE(marginText(editor, qMax(caretRow - 1, 0)),
             caretRow > 0 ? QByteArray::number(line) : QByteArray("1"));

    // Ctrl+End: the last line, after its last character.
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    editor.cursorLineIndex(&shownLine, &shownIndex);
    QCOMPARE(shownLine, editor.lineCount() - 1);
    QCOMPARE(shownIndex, int(text.section(QLatin1Char('\n'), -1).toUcs4().size()));

    // Typing at the start of a row, Backspace there and Delete at the end of a row all act on
    // the document's characters; the cut between stays out of the text.
    editor.setCursorLineIndex(line, column);
    QTest::keyClicks(&editor, QStringLiteral("XY"));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    editor.setCursorLineIndex(line, column + 1 + int(LongLines::rowChars));
    editor.cursorLineIndex(&shownLine, &shownIndex);
    QCOMPARE(shownIndex, column + 1 + int(LongLines::rowChars));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Delete);
    QTest::keyClick(&editor, Qt::Key_Return);
    QVERIFY(editor.isModified());

    QVector<uint> characters = longLine.toUcs4();
    characters.insert(column, uint('X'));
    const int backspaced = column + int(LongLines::rowChars);
    characters.remove(backspaced, 2);
    const QString breakText = eol == EolCrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString expected = text;
    expected.replace(
        text.indexOf(QStringLiteral("[{")), longLine.size(),
        QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), backspaced) +
            breakText +
            QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()) + backspaced,
                              characters.size() - backspaced));
    QCOMPARE(editor.utf8Text(), expected.toUtf8());
    QVERIFY(editor.saveToFile(path, &error));
    QCOMPARE(readFile(path), TextCodec::encode(expected, encoding, encoding != TextCodec::Utf8));

    // Undo goes back over every key to the file as it was, the rows with it.
    for (int i = 0; i < 6; ++i)
        editor.undo();
    QCOMPARE(editor.utf8Text(), utf8);

    // Copying rows copies the document's characters.
    editor.setCursorLineIndex(line, column - 10);
    const long from = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    editor.setCursorLineIndex(line, column + 2 * int(LongLines::rowChars));
    editor.SendScintilla(QsciScintillaBase::SCI_SETANCHOR, from);
    editor.copy();
    const QVector<uint> original = longLine.toUcs4();
    QCOMPARE(QApplication::clipboard()->text(),
             QString::fromUcs4(reinterpret_cast<const char32_t *>(original.constData()) + column - 10,
                               2 * LongLines::rowChars + 10));
}

void LongLinesTest::openingALongLineSaysItIsShownInRows()
{
    const QString path = m_dir->filePath(QStringLiteral("long.log"));
    QVERIFY(writeFile(path, logLine(20 << 20)));
    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    QVERIFY(window.openFile(path));
    const QString rows =
        QStringLiteral("Lange Zeilen werden in Stücken zu %1 Zeichen angezeigt").arg(LongLines::rowChars);
    // Said once, in the field that stays while the rows do.
    QVERIFY(window.statusBar()->currentMessage() != rows);
    QVERIFY(window.currentEditor()->showsLongLinesInRows());
    auto *note = window.findChild<QLabel *>(QStringLiteral("liveLabel"));
    QCOMPARE(note->text(), rows);
}

void LongLinesTest::longLineNotesFollowTheDocument()
{
    const QString path = m_dir->filePath(QStringLiteral("long.json"));
    QVERIFY(writeFile(path, minifiedJson(20 << 20)));
    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    QVERIFY(window.openFile(path));
    auto *note = window.findChild<QLabel *>(QStringLiteral("liveLabel"));
    auto *language = window.findChild<QLabel *>(QStringLiteral("languageLabel"));
    QVERIFY(window.currentEditor()->showsLongLinesInRows());
    QCOMPARE(language->text(), QStringLiteral("Nur Text (ohne Farben ab 16 MB)"));
    QCOMPARE(
        note->text(),
        QStringLiteral("Lange Zeilen werden in Stücken zu %1 Zeichen angezeigt").arg(LongLines::rowChars));
    // A language chosen colours the rows, and the label names it.
    window.currentEditor()->setLanguageOverride(QStringLiteral("json"));
    window.updateStatus();
    QCOMPARE(language->text(), QStringLiteral("JSON"));
}

void LongLinesTest::formattingIntoShortLinesEndsTheRows()
{
    const QString path = m_dir->filePath(QStringLiteral("formatted.json"));
    const QByteArray json = minifiedJson(LongLines::plainTextFrom + (1 << 20));
    QVERIFY(writeFile(path, json));
    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    auto *note = window.findChild<QLabel *>(QStringLiteral("liveLabel"));
    auto *language = window.findChild<QLabel *>(QStringLiteral("languageLabel"));
    const QString rows =
        QStringLiteral("Lange Zeilen werden in Stücken zu %1 Zeichen angezeigt").arg(LongLines::rowChars);
    const QString coloursOff =
        QStringLiteral("Nur Text (ohne Farben ab %1 MB)").arg(LongLines::plainTextFrom >> 20);
    QCOMPARE(note->text(), rows);
    QAction *format = nullptr;
    for (QAction *action : window.findChildren<QAction *>())
        if (action->text() == QStringLiteral("Als &JSON formatieren"))
            format = action;
    QVERIFY(format);
    format->trigger();
    QVERIFY(editor->lineCount() > 1000);
    QVERIFY(!editor->showsLongLinesInRows());
    QCOMPARE(note->text(), QString());
    // Still too large for colours, and the label says so.
    QCOMPARE(language->text(), coloursOff);
    // The undo brings the long line back, shown in rows again, and its text is the file's.
    editor->undo();
    QTRY_VERIFY(editor->showsLongLinesInRows());
    window.updateStatus();
    QCOMPARE(note->text(), rows);
    QCOMPARE(editor->lineCount(), 1);
    QVERIFY(editor->utf8Text() == json);
}

void LongLinesTest::aLongLineWithoutARuleIsWrapped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR line breaks") << "first\r" + logLine(2 << 20) + "\rlast";
    QTest::newRow("CR LF with a lone LF") << "first\r\n" + logLine(2 << 20) + "\nlast";
}

void LongLinesTest::aLongLineWithoutARuleIsWrapped()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir->filePath(QStringLiteral("long.log"));
    QVERIFY(writeFile(path, bytes));
    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(!editor->showsLongLinesInRows());
    QCOMPARE(editor->utf8Text(), bytes);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Sehr lange Zeile – der Zeilenumbruch ist für dieses Dokument eingeschaltet"));
    // It stays wrapped when the setting is switched off.
    AppSettings settings = window.appSettings();
    settings.wrap = true;
    window.adoptSettings(settings);
    settings.wrap = false;
    window.adoptSettings(settings);
    QCOMPARE(editor->wrapMode(), QsciScintilla::WrapWord);
    window.newTab();
    QCOMPARE(window.currentEditor()->wrapMode(), QsciScintilla::WrapNone);
}

void LongLinesTest::joiningLinesMakesRows()
{
    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    Editor *editor = window.currentEditor();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Lines of 64 KiB: joined, seventeen megabytes make one line, beyond what was once refused.
    const QByteArray line = logLine(64 << 10);
    QByteArray text;
    for (int i = 0; i < 17 * 16; ++i)
        text += line + '\n';
    editor->setTextSilently(QString::fromUtf8(text));
    editor->selectAll();
    QElapsedTimer clock;
    clock.start();
    window.removeLineBreaks(false);
    window.repaint();
    qInfo("joining seventeen megabytes and painting: %lld ms", clock.elapsed());
    QVERIFY(editor->showsLongLinesInRows());
    QCOMPARE(editor->wrapMode(), QsciScintilla::WrapNone);
    QByteArray joined = text;
    joined.replace('\n', "");
    QCOMPARE(editor->utf8Text(), joined);
    QCOMPARE(editor->lineCount(), 1);
    QCOMPARE(
        window.statusBar()->currentMessage(),
        QStringLiteral("Lange Zeilen werden in Stücken zu %1 Zeichen angezeigt").arg(LongLines::rowChars));
    // One undo step brings the lines back.
    editor->undo();
    QCOMPARE(editor->utf8Text(), text);
}

void LongLinesTest::rowsLeaveTheProcessIdle_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain text, no lexer") << QStringLiteral("long.txt");
    QTest::newRow("JSON, coloured in the background") << QStringLiteral("long.json");
}

// Once the rows are shown and coloured, nothing is left to do: background work that never
// ends would keep a processor busy for as long as the tab is open.
void LongLinesTest::rowsLeaveTheProcessIdle()
{
    QFETCH(QString, name);
    const QString path = m_dir->filePath(name);
    QVERIFY(writeFile(path, minifiedJson(2 << 20)));
    Editor editor;
    editor.resize(1000, 700);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.loadFile(path));
    QVERIFY(editor.showsLongLinesInRows());
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QTest::qWait(1000);
    const auto cpuMs = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    };
    const qint64 before = cpuMs();
    QTest::qWait(1000);
    const qint64 used = cpuMs() - before;
    qInfo("processor time in a second after settling: %lld ms", used);
    QVERIFY2(used < 300, qPrintable(QString::number(used)));
}

// Ctrl+End, Ctrl+Home, typing, PageDown and Enter, each the worst of 40 keys.
void LongLinesTest::openingWithWrapOnTakesNoLongerThanWithout()
{
    // As a session restored at start opens it: the window waits for this.
    const QString path = m_dir->filePath(QStringLiteral("long.json"));
    QVERIFY(writeFile(path, minifiedJson(20 << 20)));
    qint64 elapsed[2] = {};
    for (const bool wrap : {false, true}) {
        MainWindow window(m_dir->filePath(QStringLiteral("data")));
        window.resize(1400, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AppSettings settings = window.appSettings();
        settings.wrap = wrap;
        window.adoptSettings(settings);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(window.openFile(path));
        elapsed[wrap] = clock.elapsed();
        QCOMPARE(window.currentEditor()->wrapMode(),
                 wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    }
    qInfo("opening 20 MiB of one line: %lld ms unwrapped, %lld ms wrapped", elapsed[0], elapsed[1]);
    // Laying the line out while it went in took ten times as long as the whole open.
    QVERIFY2(elapsed[1] < 3 * elapsed[0] + 1000, qPrintable(QString::number(elapsed[1])));
}

void LongLinesTest::keysStayFast_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::newRow("2 MiB") << qsizetype(2 << 20);
    QTest::newRow("20 MiB") << qsizetype(20 << 20);
}

void LongLinesTest::keysStayFast()
{
    QFETCH(qsizetype, bytes);
    const QString path = m_dir->filePath(QStringLiteral("long.json"));
    QVERIFY(writeFile(path, minifiedJson(bytes)));
    MainWindow window(m_dir->filePath(QStringLiteral("data")));
    window.resize(1400, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(editor->showsLongLinesInRows());
    editor->setFocus();
    QApplication::processEvents();
    editor->repaint();

    for (const longlinekeys::Key &key : longlinekeys::keys) {
        const qint64 worst = longlinekeys::worstOf40(editor, key, bytes);
        qInfo("%s: worst of 40 keys %lld ms", key.name, worst);
        // The target is 50 ms (bench_responsiveness measures it); only a key that holds the window
        // up for seconds, as a walk over the whole line would, fails here on any machine.
        QVERIFY2(worst < 2000,
                 qPrintable(QStringLiteral("%1 took %2 ms").arg(QLatin1String(key.name)).arg(worst)));
    }
}

QTEST_MAIN(LongLinesTest)

#include "tst_longlines.moc"
