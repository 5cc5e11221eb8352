// Large plain texts live in a document without style bytes; a language chosen for one makes
// the document anew with them, and nothing of the text, caret, bookmarks or modified state
// may be lost on the way.
#include "document/document.h"
#include "document/longlines.h"
#include "editor/editor.h"
#include "testfiles.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::writeBytes;

namespace {

// Lines of plain words with a C-like keyword now and then, about bytes long.
QByteArray plainLines(qsizetype bytes)
{
    QByteArray line = "int value = 42; // a line of the generated text, numbered ";
    QByteArray text;
    text.reserve(bytes + 128);
    for (int number = 0; text.size() < bytes; ++number)
        text += line + QByteArray::number(number) + '\n';
    return text;
}

long send(const Editor &editor, unsigned int message, long wParam = 0, long lParam = 0)
{
    return editor.SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

bool appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

} // namespace

class TestDocumentStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void loadChoosesStorage_data();
    void loadChoosesStorage();
    void languageBringsStylesBack_data();
    void languageBringsStylesBack();
    void liveLogDropsStylesAsItGrows();
    void restoredUntitledTextDropsStyles();

private:
    QTemporaryDir m_dir;
};

void TestDocumentStorage::loadChoosesStorage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<bool>("styles");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("small log") << "small.log" << qsizetype(64 * 1024) << true << false;
    QTest::newRow("log just below") << "below.log" << Editor::styleLessFrom - 4096 << true << false;
    QTest::newRow("large log") << "large.log" << Editor::styleLessFrom + 4096 << false << false;
    QTest::newRow("large C++ file") << "large.cpp" << Editor::styleLessFrom + 4096 << true << false;
    // Rows of a line this long are shown without colours, whatever the file's name says.
    QTest::newRow("one JSON line shown in rows with colours")
        << "rows.json" << LongLines::plainTextFrom - 4096 << true << true;
    QTest::newRow("one JSON line shown in rows without colours")
        << "plainrows.json" << LongLines::plainTextFrom + 4096 << false << true;
    // Found only past the head that a streamed load looks at first.
    QTest::newRow("short lines, then one JSON line shown in rows without colours")
        << "laterows.json" << -(LongLines::plainTextFrom + 4096) << false << true;
}

void TestDocumentStorage::loadChoosesStorage()
{
    QFETCH(QString, name);
    QFETCH(qsizetype, bytes);
    QFETCH(bool, styles);
    QFETCH(bool, oneLine);
    const QString path = m_dir.filePath(name);
    // A negative size puts 9 MiB of short lines before the long line.
    const QByteArray line = QByteArray(R"({"k": "abcdefghij", "n": 12}, )").repeated(qAbs(bytes) / 30);
    const QByteArray text = !oneLine ? plainLines(bytes) : bytes < 0 ? plainLines(9 << 20) + line : line;
    QVERIFY(writeBytes(path, text));

    Editor editor;
    // A large file before, so that each load has to choose again.
    QVERIFY(editor.loadFile(path));
    QCOMPARE(editor.showsLongLinesInRows(), oneLine);
    QCOMPARE(editor.storesStyles(), styles);
    QCOMPARE(editor.utf8Text(), text);
    QVERIFY(!editor.isModified());
    // A reload chooses the same, and a small file after a large one gets its styles back.
    QVERIFY(editor.reloadFromDisk());
    QCOMPARE(editor.storesStyles(), styles);
    const QString small = m_dir.filePath(QStringLiteral("after-%1").arg(name));
    QVERIFY(writeBytes(small, "short\n"));
    QVERIFY(editor.loadFile(small));
    QVERIFY(editor.storesStyles());

    // The window's load into an empty tab streams the file in pieces; it chooses the same.
    Editor streamed;
    QVERIFY(streamed.loadFile(path, nullptr, [](qint64, qint64, bool) { return true; }));
    QCOMPARE(streamed.showsLongLinesInRows(), oneLine);
    QCOMPARE(streamed.storesStyles(), styles);
    QCOMPARE(streamed.utf8Text(), text);

    // Typing works the same either way.
    QVERIFY(editor.loadFile(path));
    editor.setFocus();
    send(editor, QsciScintillaBase::SCI_GOTOPOS, 10);
    QTest::keyClicks(&editor, QStringLiteral("xy"));
    QVERIFY(editor.isModified());
    QCOMPARE(editor.utf8Text(), QByteArray(text).insert(10, "xy"));
    editor.undo();
    QCOMPARE(editor.utf8Text(), text);
}

void TestDocumentStorage::languageBringsStylesBack_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("as loaded") << false << false;
    QTest::newRow("edited") << true << false;
    // Shown in rows: the cuts the component holds go over with the text.
    QTest::newRow("one long line, edited") << true << true;
}

void TestDocumentStorage::languageBringsStylesBack()
{
    QFETCH(bool, modified);
    QFETCH(bool, oneLine);
    const QString path = m_dir.filePath(QStringLiteral("language.log"));
    QByteArray text = plainLines(Editor::styleLessFrom + 1000);
    if (oneLine)
        text.replace('\n', ' ');
    QVERIFY(writeBytes(path, text));
    Editor editor;
    QVERIFY(editor.loadFile(path));
    QVERIFY(!editor.storesStyles());
    if (modified) {
        editor.replaceRange(5, 10, QStringLiteral("NUMBER"));
        text.replace(5, 5, "NUMBER");
    }
    editor.setBookmarkLines({3, 5000});
    send(editor, QsciScintillaBase::SCI_SETSEL, 200, 300);
    const int spanStart = editor.changeSpan().start();

    QCOMPARE(editor.showsLongLinesInRows(), oneLine);
    editor.setLanguageOverride(QStringLiteral("cpp"));
    QVERIFY(editor.storesStyles());
    QCOMPARE(editor.showsLongLinesInRows(), oneLine);
    QVERIFY(editor.lexer());
    QCOMPARE(editor.utf8Text(), text);
    QCOMPARE(editor.isModified(), modified);
    QCOMPARE(editor.bookmarkLines(), QList<int>({3, 5000}));
    QCOMPARE(send(editor, QsciScintillaBase::SCI_GETANCHOR), 200L);
    QCOMPARE(send(editor, QsciScintillaBase::SCI_GETCURRENTPOS), 300L);
    // The move is no edit: the session still knows what changed.
    QCOMPARE(editor.changeSpan().start(), spanStart);
    // The lexer colours the text it can now keep styles for.
    send(editor, QsciScintillaBase::SCI_COLOURISE, 0, 200);
    QVERIFY(send(editor, QsciScintillaBase::SCI_GETSTYLEAT, 0) != 0);

    // Undo cannot take the text back behind the move, nor make an edited text pass for the
    // file.
    editor.undo();
    editor.undo();
    QCOMPARE(editor.utf8Text(), text);
    QCOMPARE(editor.isModified(), modified);
    // New edits undo as usual, back to the text the move kept.
    editor.replaceRange(0, 3, QStringLiteral("long"));
    QVERIFY(editor.isModified());
    editor.undo();
    QCOMPARE(editor.utf8Text(), text);
    QCOMPARE(editor.isModified(), modified);
    // A save is the new save point.
    QVERIFY(editor.saveToFile(path));
    QVERIFY(!editor.isModified());
    QCOMPARE(testsupport::readBytes(path), text);
}

void TestDocumentStorage::liveLogDropsStylesAsItGrows()
{
    const QString path = m_dir.filePath(QStringLiteral("growing.log"));
    QByteArray text = plainLines(200 * 1024);
    QVERIFY(writeBytes(path, text));
    Editor editor;
    QVERIFY(editor.loadFile(path));
    QVERIFY(editor.startLive());
    QVERIFY(editor.storesStyles());
    const QByteArray more = plainLines(1 << 20);
    while (text.size() < Editor::styleLessFrom + (2 << 20)) {
        QVERIFY(appendBytes(path, more));
        text += more;
        bool pending = true;
        while (pending)
            QCOMPARE(editor.pollLive(512 * 1024, &pending), TailStatus::Appended);
        QCOMPARE(editor.storesStyles(), text.size() < Editor::styleLessFrom);
    }
    QCOMPARE(editor.utf8Text(), text);
    QVERIFY(editor.isReadOnly());
    QVERIFY(!editor.isModified());
    QCOMPARE(send(editor, QsciScintillaBase::SCI_GETCURRENTPOS), long(text.size()));
}

void TestDocumentStorage::restoredUntitledTextDropsStyles()
{
    const QByteArray text = plainLines(Editor::styleLessFrom + 1000);
    Editor editor;
    editor.replaceAllText(QString::fromUtf8(text));
    QVERIFY(!editor.storesStyles());
    QCOMPARE(editor.utf8Text(), text);
    QVERIFY(editor.isModified());
    // Into a document with history the text goes as an edit, styles or not.
    Editor edited;
    edited.replaceAllText(QStringLiteral("typed"));
    edited.replaceAllText(QString::fromUtf8(text));
    QVERIFY(edited.storesStyles());
    edited.undo();
    QCOMPARE(edited.utf8Text(), QByteArray("typed"));
}

QTEST_MAIN(TestDocumentStorage)
#include "tst_documentstorage.moc"
