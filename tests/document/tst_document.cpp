#include "document/document.h"
#include "document/documenttext.h"
#include "testfiles.h"
#include "textfile/contenthash.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::writeBytes;

class TestDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before the first test. It moves the standard writable locations to test
    // directories, so the user's own settings and data are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void tellsWhatBecameOfItsFile_data();
    void tellsWhatBecameOfItsFile();
    void changeTakenRebuildsTheText_data();
    void changeTakenRebuildsTheText();
    void wholeCopyFollowsEditsBetweenSlices_data();
    void wholeCopyFollowsEditsBetweenSlices();
    void wordIndexFollowsEdits_data();
    void wordIndexFollowsEdits();
    void liveTailHandsOnWhatTheFileGrewBy();
};

namespace {

// What happens to the file between recording its state and asking for it. ReloadFailed leaves the
// file alone and only marks the document.
enum class Event { Nothing, Grown, Removed, RewrittenInPlace, ReloadFailed };

const QByteArray original = "first line\nsecond line\n";

// Rewrites the file with other bytes of the same length and puts its time back, as a program
// that writes twice within the file system's resolution leaves it.
bool rewriteKeepingTimeAndSize(const QString &path)
{
    // The order matters: the time is read before the write replaces it and put back after it.
    // Setting it needs an open file, and ReadWrite opens without truncating, which WriteOnly alone
    // would do. Only the first byte differs, f becoming F, so the length stays the same.
    QFile file(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    QByteArray other = original;
    other[0] = 'F';
    return writeBytes(path, other) && file.open(QIODevice::ReadWrite) &&
           file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// A text held in a byte array, edited as a view edits its component: the document hears of
// each edit first, typed keys without their bytes.
class PlainText : public DocumentText
{
public:
    explicit PlainText(Document *document, QByteArray bytes)
        : m_document(document)
        , m_bytes(std::move(bytes))
    {
        // By now the members are initialized, so the document may already read the text through
        // the overrides while this constructor runs.
        document->setText(this);
    }

    // Both notices go out while m_bytes still holds the old text. For a typed key the document
    // learns position and length but gets a null pointer, so the bytes it later reports can only
    // come from reading this text after the insertion.
    void insert(qint64 position, const QByteArray &bytes, bool typed)
    {
        m_document->wordsAboutToChange(position, bytes.size(), false);
        m_document->textAboutToBeInserted(position, typed ? nullptr : bytes.constData(), bytes.size());
        m_bytes.insert(position, bytes);
    }
    // The notices must precede the removal: afterwards the bytes being deleted could no longer be
    // read.
    void remove(qint64 position, qint64 length)
    {
        m_document->wordsAboutToChange(position, length, true);
        m_document->textAboutToBeRemoved(position, length);
        m_bytes.remove(position, length);
    }
    const QByteArray &bytes() const { return m_bytes; }

    int componentLength() const override { return int(m_bytes.size()); }
    qint64 textLength() const override { return m_bytes.size(); }
    // The result begins with prefixRoom zero bytes and the text follows them. On abcdef, from 2 to
    // 5 with room 3 gives three zero bytes and then cde, six bytes in all.
    QByteArray textRange(qsizetype from, qsizetype to, qsizetype prefixRoom) const override
    {
        return QByteArray(prefixRoom, '\0') + m_bytes.mid(from, to - from);
    }
    // The bytes lie in one block, so the requested length does not matter. The pointer holds only
    // until m_bytes changes next.
    const char *bytesInPlace(qint64 from, qint64) const override { return m_bytes.constData() + from; }
    char byteAt(qint64 position) const override { return m_bytes.at(position); }
    bool puttingSilently() const override { return false; }
    bool textModified() const override { return false; }
    QByteArray utf8Text() const override { return m_bytes; }
    bool showsLongLinesInRows() const override { return false; }
    long rowEndingCutsBefore(long) const override { return 0; }
    // This text has no row cuts, as the cut rule None and the zero count above say, so there is
    // nothing to strip from the range.
    QByteArray strippedRange(qsizetype from, qsizetype to) const override
    {
        return m_bytes.mid(from, to - from);
    }
    LongLines::CutRule cutRule() const override { return LongLines::CutRule::None; }
    void applyEolMode(LineEnding mode) override { m_document->setEolMode(mode); }
    // Writes into m_bytes without the notices that insert and remove send, since this text comes
    // from the document itself. It also locks the text, and only setReadOnly can unlock it again.
    bool setLiveText(const QString &text, bool replace) override
    {
        if (replace)
            m_bytes.clear();
        m_bytes += text.toUtf8();
        m_readOnly = true;
        return true;
    }
    void setReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }

private:
    Document *m_document;
    QByteArray m_bytes;
    bool m_readOnly = false;
};

// An edit as (position, bytes inserted or -length removed, typed).
struct Edit
{
    // Counted in the text as the edits before it in the list have left it, not in the original
    // text.
    qint64 position;
    QByteArray inserted;
    qint64 removed = 0;
    bool typed = false;
};

void apply(PlainText &text, const QList<Edit> &edits)
{
    for (const Edit &edit : edits) {
        // An edit either deletes or inserts: with removed above 0 the inserted bytes are ignored.
        if (edit.removed > 0)
            text.remove(edit.position, edit.removed);
        else
            text.insert(edit.position, edit.inserted, edit.typed);
    }
}

} // namespace

// Stands outside the unnamed namespace because the macro specializes a Qt template, which has to
// happen at global scope. It lets QList<Edit> serve as a column type.
Q_DECLARE_METATYPE(Edit)

void TestDocument::tellsWhatBecameOfItsFile_data()
{
    QTest::addColumn<Event>("event");
    QTest::addColumn<bool>("noticed");
    QTest::addColumn<DiskState>("expected");
    QTest::newRow("an untouched file is unchanged") << Event::Nothing << false << DiskState::Unchanged;
    QTest::newRow("a file grown by other bytes is changed") << Event::Grown << false << DiskState::Changed;
    QTest::newRow("a removed file is missing") << Event::Removed << false << DiskState::Missing;
    // Neither size nor modification time gives this rewrite away; the content differs in one byte
    // only.
    QTest::newRow("a rewrite of the same size and time after a notice is changed")
        << Event::RewrittenInPlace << true << DiskState::Changed;
    QTest::newRow("a notice of nothing new keeps it unchanged")
        << Event::Nothing << true << DiskState::Unchanged;
    // The file still matches its record here, so the answer has to come from the out-of-step mark.
    QTest::newRow("a failed reload counts as changed") << Event::ReloadFailed << false << DiskState::Changed;
}

void TestDocument::tellsWhatBecameOfItsFile()
{
    QFETCH(Event, event);
    QFETCH(bool, noticed);
    QFETCH(DiskState, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(path, original));

    Document document;
    document.setFilePath(path);
    ContentHash hash;
    // The hash covers the same bytes that were just written, so stamp and hash describe one state
    // of the file. The check after it makes sure that any other answer later is due to the event.
    hash.add(original);
    document.recordDiskBytes(DiskStamp::ofFile(path), hash.value());
    QCOMPARE(document.diskState(), DiskState::Unchanged);

    switch (event) {
    case Event::Nothing:
        break;
    // The file grows from 23 to 34 bytes. The block also ends the life of the QFile, which closes
    // it and flushes its buffer before the disk state is asked for.
    case Event::Grown: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write("third line\n") > 0);
        break;
    }
    case Event::Removed:
        QVERIFY(QFile::remove(path));
        break;
    case Event::RewrittenInPlace:
        QVERIFY(rewriteKeepingTimeAndSize(path));
        break;
    case Event::ReloadFailed:
        document.setOutOfStep(true);
        break;
    }
    if (noticed)
        document.noteDiskSignal();
    QCOMPARE(document.diskState(), expected);
    // What the document accepts as the file's state settles any doubt.
    if (expected != DiskState::Missing) {
        // A missing file has no state to accept and is left out. In the ReloadFailed row the file
        // never changed, so this passes only if the call lifts the out-of-step mark too.
        document.rememberDiskStamp();
        QCOMPARE(document.diskState(), DiskState::Unchanged);
    }
}

void TestDocument::changeTakenRebuildsTheText_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::newRow("keys typed in the middle") << QList<Edit>{{5, "x", 0, true}, {6, "y", 0, true}};
    // The base has 40 bytes. One change must cover both edits: position 30 after the insertion is
    // byte 22 of the base, so the smallest one replaces the 26 bytes from 2 to 28 with 28 new
    // ones.
    QTest::newRow("an insertion and a deletion apart") << QList<Edit>{{2, "inserted"}, {30, {}, 6}};
    // The deletion takes base bytes 8 and 9 and then abc of the insertion. What remains amounts to
    // replacing two bytes at 8 with def.
    QTest::newRow("a deletion reaching into what was inserted") << QList<Edit>{{10, "abcdef"}, {8, {}, 5}};
    QTest::newRow("everything removed and new text put in") << QList<Edit>{{0, {}, 40}, {0, "all new\n"}};
    QTest::newRow("an append at the end") << QList<Edit>{{40, "tail\n"}};
}

void TestDocument::changeTakenRebuildsTheText()
{
    QFETCH(QList<Edit>, edits);
    const QByteArray base = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    Document document;
    PlainText text(&document, base);
    // Discards what attaching the text may have recorded, so the next change is counted from base.
    document.takeChange();
    apply(text, edits);

    const TextChange change = document.takeChange();
    QByteArray rebuilt = base;
    rebuilt.replace(change.position, change.removed, change.inserted);
    QCOMPARE(rebuilt, text.bytes());
    // The text as it is now is the base of the next change.
    text.insert(0, "more", false);
    const TextChange next = document.takeChange();
    // A single insertion at the front has to come back exactly. Anything left over from the
    // earlier edits would show up as a longer insertion or a removal.
    QCOMPARE(next.position, 0);
    QCOMPARE(next.removed, 0);
    QCOMPARE(next.inserted, QByteArray("more"));
}

void TestDocument::wholeCopyFollowsEditsBetweenSlices_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::newRow("keys typed before the part copied")
        << QList<Edit>{{100, "ab", 0, true}, {102, "c", 0, true}};
    QTest::newRow("a paste behind the part copied") << QList<Edit>{{3'000'000, "pasted"}};
    // The row fits its name only while the first slice ends between bytes 200,000 and 500,000. The
    // positions have to move if the slice size leaves that range.
    QTest::newRow("a deletion across the end of the part copied") << QList<Edit>{{200'000, {}, 300'000}};
    QTest::newRow("a key typed and then deleted") << QList<Edit>{{10, "k", 0, true}, {10, {}, 1}};
}

void TestDocument::wholeCopyFollowsEditsBetweenSlices()
{
    QFETCH(QList<Edit>, edits);
    QByteArray base;
    for (int line = 0; base.size() < (4 << 20); ++line)
        base += "line " + QByteArray::number(line) + " of a text large enough to be copied in slices\n";
    Document document;
    PlainText text(&document, base);
    // An expired deadline copies one slice.
    QVERIFY(!document.copyWholeText(QDeadlineTimer(0)));
    apply(text, edits);
    // Each call has an expired deadline and so copies little. The loop ends once the copy reports
    // completion, and only then is it taken and compared with the text as edited.
    while (!document.copyWholeText(QDeadlineTimer(0))) {
    }
    QCOMPARE(document.takeWholeText(), text.bytes());
}

void TestDocument::wordIndexFollowsEdits_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::newRow("a key typed inside a word") << QList<Edit>{{3, "X", 0, true}};
    QTest::newRow("two words joined") << QList<Edit>{{5, {}, 1}};
    // Offset 13 lies inside gamma, so the word goes and ga, and, mma come in its place.
    QTest::newRow("a word split by a paste") << QList<Edit>{{13, " and "}};
    // The 20 bytes removed are the whole second line with its break. The keys typed afterwards
    // stand directly before zeta, so the new word is delzeta.
    QTest::newRow("a line taken out and typed again")
        << QList<Edit>{{17, {}, 20}, {17, "d", 0, true}, {18, "e", 0, true}, {19, "l", 0, true}};
}

void TestDocument::wordIndexFollowsEdits()
{
    QFETCH(QList<Edit>, edits);
    const QByteArray base = "alpha beta gamma\ndelta alpha epsilon\nzeta alpha\n";
    Document document;
    PlainText text(&document, base);
    // Reads the whole text before the edits, so that they test the updating of a finished index
    // and not its first reading.
    while (document.indexMoreWords(QDeadlineTimer(QDeadlineTimer::Forever))) {
    }
    QVERIFY(document.wordsIndexed());
    apply(text, edits);
    // The word notices arrive before the bytes change, so the words around the last edit can be
    // counted only afterwards. Comparing without this call could meet unfinished counts.
    document.finishWordUpdate();

    WordIndex fresh;
    fresh.add(QByteArrayView(text.bytes()));
    QCOMPARE(document.words().size(), fresh.size());
    static const QRegularExpression word(QStringLiteral("\\w+"));
    // Takes words from the old and the new text, so words that the edits destroyed are checked as
    // well: after joining, beta must count as it does in the fresh index. The base ends with a
    // line break, which keeps the two texts from running together into one word.
    const QString all = QString::fromUtf8(base + text.bytes());
    for (auto match = word.globalMatch(all); match.hasNext();) {
        const QString found = match.next().captured();
        QCOMPARE(document.words().occurrences(found), fresh.occurrences(found));
    }
}

void TestDocument::liveTailHandsOnWhatTheFileGrewBy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("followed.log"));
    const QByteArray head = "2024-03-01 12:00:00 the first line of a followed log, long enough\r\n";
    QVERIFY(writeBytes(path, head));
    Document document;
    // Starts empty, so the first line can only get here through startLive and setLiveText.
    PlainText text(&document, {});
    document.setFilePath(path);
    QString error;
    QVERIFY2(document.startLive(&error), qPrintable(error));
    QCOMPARE(text.bytes(), head);
    QCOMPARE(document.eolMode(), EolCrLf);
    QVERIFY(text.readOnly());

    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.write("the second line\r\n") > 0);
    // Closing flushes the buffered write; otherwise the poll might find the file not yet grown.
    file.close();
    // Created after startLive, so it counts only signals sent from the first poll on.
    QSignalSpy shown(&document, &Document::liveTextShown);
    QCOMPARE(document.pollLive(), TailStatus::Appended);
    QCOMPARE(text.bytes(), head + "the second line\r\n");
    QCOMPARE(shown.count(), 1);
    // What was read is what the file holds: no change to report.
    QCOMPARE(document.diskState(), DiskState::Unchanged);
    QCOMPARE(document.pollLive(), TailStatus::Unchanged);

    // Following locked the text, so ending it has to unlock it by way of setReadOnly.
    document.stopLive();
    QVERIFY(!document.isLive());
    QVERIFY(!text.readOnly());
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_document.moc"
