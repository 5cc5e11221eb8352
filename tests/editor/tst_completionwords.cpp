#include "editor/editor.h"
#include "text/wordindex.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <climits>

using namespace velnora;

namespace {

// A text far larger than one turn of reading, of a few hundred distinct words.
QString largeText()
{
    QString text;
    for (int line = 0; line < 60000; ++line)
        text += QStringLiteral("alpha beta gamma%1\n").arg(line % 997);
    return text;
}

// Reads a few milliseconds at a time, as the window does; no call may hold it up.
void indexToTheEnd(Editor &editor)
{
    int calls = 0;
    bool more = true;
    while (more) {
        QElapsedTimer clock;
        clock.start();
        more = editor.indexMoreWords(QDeadlineTimer(2));
        // Asked for 2 ms; only a call that ignores its deadline and reads on takes a second.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QVERIFY(++calls < 100000);
    }
    QVERIFY(editor.wordsIndexed());
}

// Every word counted as often as a fresh reading of the text counts it.
void compareWithFreshIndex(const WordIndex &words, const QString &text)
{
    WordIndex fresh;
    fresh.add(text);
    QCOMPARE(words.size(), fresh.size());
    for (const QString &word : fresh.complete(QString(), INT_MAX))
        QCOMPARE(words.occurrences(word), fresh.occurrences(word));
}

} // namespace

class CompletionWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsWhileReadingAreCountedOnce_data();
    void editsWhileReadingAreCountedOnce();
};

void CompletionWordsTest::editsWhileReadingAreCountedOnce_data()
{
    // Where the change starts (negative: from the end), how much it removes, what it inserts.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QByteArray>("inserted");

    QTest::newRow("word before the read part's end") << 0 << 0 << QByteArray("omega ");
    QTest::newRow("into a word already read") << 3 << 0 << QByteArray("omega");
    QTest::newRow("word removed from the read part") << 0 << 6 << QByteArray();
    QTest::newRow("appended past the read part") << -1 << 0 << QByteArray("omega omega");
    QTest::newRow("words joined past the read part") << -8 << 1 << QByteArray();
    QTest::newRow("across the read part's end") << 3 << -6 << QByteArray("omega");
    QTest::newRow("nearly all replaced") << 100 << -200 << QByteArray("omega\nomega");
    QTest::newRow("letters of two bytes") << 2 << 0 << QByteArray("\xc3\xa9t\xc3\xa9 ");
}

void CompletionWordsTest::editsWhileReadingAreCountedOnce()
{
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(QByteArray, inserted);

    Editor editor;
    editor.setTextSilently(largeText());
    QVERIFY(editor.indexMoreWords(QDeadlineTimer(2)));
    QVERIFY(!editor.wordsIndexed());

    const long length = long(editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const long start = from < 0 ? length + from : from;
    const long end = removed < 0 ? length + removed : start + removed;
    editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
    editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<uintptr_t>(inserted.size()),
                         inserted.constData());
    indexToTheEnd(editor);
    compareWithFreshIndex(editor.words(), editor.text());

    // Once read, typing keeps the count as it goes.
    editor.setCursorPosition(0, 0);
    QTest::keyClicks(&editor, QStringLiteral("omega "));
    QApplication::processEvents();
    compareWithFreshIndex(editor.words(), editor.text());
}

QTEST_MAIN(CompletionWordsTest)
#include "tst_completionwords.moc"
