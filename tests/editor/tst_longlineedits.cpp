// Editing a document shown in rows: the editor follows every edit in its index of the cuts
// instead of reading the whole text again, so the true lines and columns, the text the
// session takes as a change and the undo history must stay exactly those of the document's
// own text, whatever the edits do to the rows.

#include "document/document.h"
#include "document/longlines.h"
#include "editor/editor.h"
#include "textfile/textcodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

// Minified JSON of about the given size on one line, with characters of two, three and four
// UTF-8 bytes in every record.
QByteArray minifiedJson(qsizetype bytes)
{
    const QByteArray record(
        "{\"id\":12345,\"name\":\"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80\",\"v\":[1.50,2e3]},");
    QByteArray text("[");
    while (text.size() < bytes)
        text += record;
    text += "{}]";
    return text;
}

QByteArrayView componentBytes(const Editor &editor)
{
    const auto *data =
        reinterpret_cast<const char *>(editor.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArrayView(data, editor.componentLength());
}

// The line and character index of a byte offset of the document's own text.
void lineIndexOf(const QByteArray &text, qsizetype offset, int *line, int *index)
{
    const qsizetype lineStart = text.lastIndexOf('\n', offset - 1) + 1;
    *line = int(text.left(lineStart).count('\n'));
    QByteArray before = text.mid(lineStart, offset - lineStart);
    before.replace("\r", "");
    *index = int(QString::fromUtf8(before).toUcs4().size());
}

// A position of the component that starts a character and does not split a CR LF.
long characterStart(const Editor &editor, long position)
{
    const QByteArrayView bytes = componentBytes(editor);
    while (position > 0 && position < bytes.size() &&
           ((uchar(bytes.at(position)) & 0xC0) == 0x80 ||
            (bytes.at(position) == '\n' && bytes.at(position - 1) == '\r')))
        --position;
    return position;
}

TextChange applied(const QByteArray &base, const TextChange &change, QByteArray *out)
{
    *out = base;
    out->replace(change.position, change.removed, change.inserted);
    return change;
}

} // namespace

class LongLineEditsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsKeepPositionsAndChanges_data();
    void editsKeepPositionsAndChanges();
    void aRunOfTypingIsOneUndoStep_data();
    void aRunOfTypingIsOneUndoStep();

private:
    QTemporaryDir m_dir;
};

void LongLineEditsTest::editsKeepPositionsAndChanges_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("eol");
    QByteArray mixed =
        "first\nsecond line\n" + minifiedJson(40000) + "\nshort\n" + minifiedJson(30000) + "\nend";
    QTest::newRow("LF, two long lines among short ones") << mixed << int(EolLf);
    mixed.replace("\n", "\r\n");
    QTest::newRow("CR LF, two long lines among short ones") << mixed << int(EolCrLf);
}

// Random insertions and deletions of characters and line breaks, next to cuts and inside
// rows, by the component's own commands and by keys; after each batch the true lines and
// columns of the caret, the line count and the change the session takes must agree with the
// document's text, and undoing everything must give back the text that was opened.
void LongLineEditsTest::editsKeepPositionsAndChanges()
{
    QFETCH(QByteArray, text);
    QFETCH(int, eol);
    const QString path = m_dir.filePath(QStringLiteral("rows.json"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    Editor editor;
    editor.resize(900, 600);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.loadFile(path));
    QVERIFY(editor.showsLongLinesInRows());
    QCOMPARE(int(editor.eolMode()), eol);
    QByteArray base = editor.takeWholeText();
    QCOMPARE(base, text);

    QRandomGenerator random(1234);
    const QByteArray breakBytes = eol == EolCrLf ? QByteArray("\r\n") : QByteArray("\n");
    for (int batch = 0; batch < 30; ++batch) {
        for (int step = 0; step < 12; ++step) {
            const long length = editor.componentLength();
            long position = characterStart(editor, long(random.bounded(quint32(length + 1))));
            // Half of the edits next to a cut, where the index is easiest to get wrong.
            const QByteArrayView bytes = componentBytes(editor);
            if (random.bounded(2) == 0) {
                const qsizetype cut = bytes.indexOf('\r', position);
                if (cut >= 0 && (cut + 1 >= bytes.size() || bytes.at(cut + 1) != '\n'))
                    position = long(cut + random.bounded(2));
            }
            switch (random.bounded(6)) {
            case 0:
                editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, position, "x\xC3\xA9");
                break;
            case 1:
                editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, position, breakBytes.constData());
                break;
            case 2: {
                const long end = characterStart(editor, qMin(length, position + long(random.bounded(40))));
                if (end > position)
                    editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, position, end - position);
                break;
            }
            case 3:
                editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
                QTest::keyClicks(&editor, QStringLiteral("abc"));
                break;
            case 4:
                editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
                QTest::keyClick(&editor, random.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete);
                break;
            default:
                editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
                QTest::keyClick(&editor, Qt::Key_Return);
                break;
            }
            // What the editor does after edits that do not come from its keys.
            QCoreApplication::processEvents();
        }
        const QByteArray now = editor.utf8Text();
        QCOMPARE(LongLines::strip(componentBytes(editor), editor.cutRule()), now);
        QCOMPARE(editor.lineCount(), int(now.count('\n')) + 1);
        QCOMPARE(editor.textLength(), qint64(now.size()));
        // The caret at a few places, each a character start outside a CR LF.
        for (int probe = 0; probe < 8; ++probe) {
            const long position =
                characterStart(editor, long(random.bounded(quint32(editor.componentLength() + 1))));
            const QByteArrayView bytes = componentBytes(editor);
            if (position > 0 && bytes.at(position - 1) == '\r')
                continue;
            editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position);
            const qsizetype offset = LongLines::strip(bytes.first(position), editor.cutRule()).size();
            int line = -1;
            int index = -1;
            editor.cursorLineIndex(&line, &index);
            int expectedLine = 0;
            int expectedIndex = 0;
            lineIndexOf(now, offset, &expectedLine, &expectedIndex);
            QCOMPARE(line, expectedLine);
            QCOMPARE(index, expectedIndex);
        }
        if (editor.changeSpan().isChanged()) {
            QByteArray rebuilt;
            applied(base, editor.takeChange(), &rebuilt);
            QCOMPARE(rebuilt, now);
            base = now;
        }
    }
    while (editor.isUndoAvailable())
        editor.undo();
    QCOMPARE(editor.utf8Text(), text);
    QCOMPARE(editor.lineCount(), int(text.count('\n')) + 1);
}

void LongLineEditsTest::aRunOfTypingIsOneUndoStep_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<int>("mostSteps");
    QTest::newRow("a word in the middle of a row") << 1250 << QStringLiteral("hello world") << 0 << 1;
    QTest::newRow("a word and its correction") << 1250 << QStringLiteral("helo") << 2 << 2;
    // Typing a row past twice its length cuts it again; each cut is one step with its key.
    QTest::newRow("typing through several cuts") << 1499 << QString(1200, QLatin1Char('q')) << 0 << 8;
}

// A run of typed characters goes back in one undo step as elsewhere in the editor, however
// the rows are cut meanwhile; undo and redo give back exactly the texts before and after.
void LongLineEditsTest::aRunOfTypingIsOneUndoStep()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(int, mostSteps);
    const QByteArray text = "intro\n" + minifiedJson(60000) + "\n";
    const QString path = m_dir.filePath(QStringLiteral("typing.json"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    Editor editor;
    editor.resize(900, 600);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.loadFile(path));
    QVERIFY(editor.showsLongLinesInRows());
    editor.setCursorLineIndex(1, column);
    QTest::keyClicks(&editor, typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(&editor, Qt::Key_Backspace);
    const QByteArray typedText = editor.utf8Text();
    QCOMPARE(typedText.size(), text.size() + typed.size() - backspaces);
    int steps = 0;
    while (editor.isUndoAvailable() && steps <= mostSteps) {
        editor.undo();
        ++steps;
    }
    QVERIFY2(steps >= 1 && steps <= mostSteps, qPrintable(QString::number(steps)));
    QVERIFY(!editor.isUndoAvailable());
    QCOMPARE(editor.utf8Text(), text);
    while (editor.isRedoAvailable())
        editor.redo();
    QCOMPARE(editor.utf8Text(), typedText);
    QCOMPARE(editor.lineCount(), 3);
}

QTEST_MAIN(LongLineEditsTest)
#include "tst_longlineedits.moc"
