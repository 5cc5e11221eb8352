// A session file, buffer or journal larger than any text the session can hold (a damaged disk,
// a file written by something else) must not lock the user out: it is not read, the start
// goes on, and the file is set aside where nothing deletes it. The large files are sparse.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/bufferjournal.h"
#include "session/sessionstore.h"
#include "sessiontabs.h"
#include "testfiles.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace velnora;

namespace {

// The LL suffix makes the whole product 64-bit; 200 * 1024 * 1024 still fits a 32-bit int, but the
// last factor takes it to 214,748,364,800, which does not.
constexpr qint64 hugeBytes = 200LL * 1024 * 1024 * 1024;

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Makes the file at path that size without writing its bytes.
bool makeSparse(const QString &path, qint64 size)
{
    // ReadWrite keeps what the file already holds, where WriteOnly alone would truncate it. A
    // journal or session file therefore keeps its real beginning, and only its length becomes
    // excessive.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.resize(size);
}

// A buffer that would take its journal: small, with a journal of one insertion.
bool writeJournalledBuffer(const QString &sessionDir, const QString &id, const QByteArray &text)
{
    // The checksum handed back by writing the buffer goes into the record, so the buffer has to be
    // written first.
    quint32 checksum = 0;
    if (!SessionStore::writeBufferWithJournal(sessionDir, id, text, &checksum))
        return false;
    // Both zeros make this a pure insertion at the start: "text" becomes "journalled text".
    const TextChange change{0, 0, QByteArray("journalled ")};
    // 11 is the byte length of "journalled " with its space, so for "text" the record carries 4 +
    // 11 = 15, the length after the insertion. Changing the inserted word means changing this
    // number.
    return SessionStore::appendToJournal(sessionDir, id,
                                         BufferJournal::record(change, text.size() + 11, checksum));
}

// Where oversized is: "buffer" or "journal" of the tab, "session" file, or none.
void prepare(const QString &sessionDir, const QString &id, const QString &oversized, qint64 size)
{
    if (oversized == QLatin1String("buffer")) {
        QVERIFY(SessionStore::writeBufferUtf8(sessionDir, id, "x"));
        QVERIFY(makeSparse(SessionStore::bufferFilePath(sessionDir, id), size));
    } else {
        // The "session" and empty cases come through here as well, so their buffer stays readable
        // and its text can be compared.
        QVERIFY(writeJournalledBuffer(sessionDir, id, "text"));
        if (oversized == QLatin1String("journal"))
            QVERIFY(makeSparse(SessionStore::journalFilePath(sessionDir, id), size));
        if (oversized == QLatin1String("session"))
            QVERIFY(makeSparse(SessionStore::sessionFilePath(sessionDir), size));
    }
}

} // namespace

// Two levels are tested. The first test calls SessionStore directly and checks what it refuses to
// read; the second starts a MainWindow on a damaged session and checks that the other tab survives
// and the large file is kept. Both write a valid session first and then let prepare() enlarge one
// file of it.
class TestOversizedSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Keeps standard locations such as the settings folder away from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // Each row of the start test closes its window, which would otherwise ask the application
        // to quit while rows are still to run.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void filesBeyondTheLimitAreNotRead_data();
    void filesBeyondTheLimitAreNotRead();
    void startSetsAnOversizedBufferAside_data();
    void startSetsAnOversizedBufferAside();
};

void TestOversizedSession::filesBeyondTheLimitAreNotRead_data()
{
    QTest::addColumn<QString>("oversized");
    QTest::addColumn<qint64>("size");
    QTest::newRow("a buffer of 200 GB") << "buffer" << hugeBytes;
    // The limit itself already counts as too large, so this row catches a comparison that is off
    // by one.
    QTest::newRow("a buffer of the document limit exactly") << "buffer" << maxDocumentBytes;
    QTest::newRow("a journal of 200 GB") << "journal" << hugeBytes;
    QTest::newRow("a session file of 200 GB") << "session" << hugeBytes;
    // The control row: prepare() enlarges nothing for an empty name, and the size goes unused.
    QTest::newRow("nothing too large") << "" << qint64(0);
}

void TestOversizedSession::filesBeyondTheLimitAreNotRead()
{
    QFETCH(QString, oversized);
    QFETCH(qint64, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sessionDir = dir.filePath(QStringLiteral("session"));
    const QString id = newId();
    SessionData data;
    TabState tab;
    tab.id = id;
    tab.hasBuffer = true;
    data.tabs.append(tab);
    QVERIFY(SessionStore::writeSession(sessionDir, data));
    // Comes after writeSession, because the "session" row enlarges the file written there.
    prepare(sessionDir, id, oversized, size);

    bool sessionRead = false;
    SessionStore::readSession(sessionDir, &sessionRead);
    QCOMPARE(sessionRead, oversized != QLatin1String("session"));
    QString text;
    // Starts as the opposite of what a successful read reports, so the comparison fails if
    // readBuffer leaves the flag untouched.
    bool tooLarge = true;
    const bool bufferRead = SessionStore::readBuffer(sessionDir, id, &text, &tooLarge);
    // An oversized journal makes the whole read fail, although the four-byte buffer beside it is
    // small enough: its text is not returned without the edits.
    const bool bufferTooLarge = oversized == QLatin1String("buffer") || oversized == QLatin1String("journal");
    QCOMPARE(bufferRead, !bufferTooLarge);
    QCOMPARE(tooLarge, bufferTooLarge);
    if (bufferRead)
        QCOMPARE(text, QStringLiteral("journalled text"));
}

void TestOversizedSession::startSetsAnOversizedBufferAside_data()
{
    QTest::addColumn<QString>("oversized");
    QTest::newRow("a buffer of 200 GB") << "buffer";
    QTest::newRow("a journal of 200 GB") << "journal";
}

void TestOversizedSession::startSetsAnOversizedBufferAside()
{
    QFETCH(QString, oversized);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString dataDir = dir.filePath(QStringLiteral("data"));
    const QString sessionDir = dataDir + QStringLiteral("/session");
    SessionData data;
    for (int number : {1, 2}) {
        TabState tab;
        tab.id = newId();
        tab.hasBuffer = true;
        tab.modified = true;
        // The tabs take the numbers 1 and 2, so nextUntitled below continues at 3.
        tab.untitledNo = number;
        data.tabs.append(tab);
    }
    data.nextUntitled = 3;
    QVERIFY(SessionStore::writeSession(sessionDir, data));
    const QString kept = data.tabs.at(0).id;
    const QString huge = data.tabs.at(1).id;
    QVERIFY(SessionStore::writeBuffer(sessionDir, kept, QStringLiteral("the other tab's text")));
    prepare(sessionDir, huge, oversized, hugeBytes);
    // Only the name is kept for the search, since the file is expected under the same name in
    // another folder.
    const QString hugeName =
        QFileInfo(oversized == QLatin1String("buffer") ? SessionStore::bufferFilePath(sessionDir, huge)
                                                       : SessionStore::journalFilePath(sessionDir, huge))
            .fileName();

    // Declared after dir, so the window is destroyed before the temporary folder is removed.
    MainWindow window(dataDir);
    // A start loads only the shown tab, and editors() lists only loaded ones; without this call
    // the text of the other tab could be absent.
    window.loadAllTabs();
    QStringList texts;
    for (Editor *editor : window.editors())
        texts.append(sessiontest::textOf(editor));
    QVERIFY2(texts.contains(QStringLiteral("the other tab's text")),
             qPrintable(texts.join(QLatin1Char('|'))));

    // The large file lies, whole, in a folder the next snapshot leaves alone (the tab it
    // belonged to has a buffer of its own again), and the status bar says where.
    QStringList asideFiles;
    QDirIterator found(sessionDir, {hugeName}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString file = found.next();
        // The same name may exist again in the normal buffer folder, so only paths through an
        // "unreadable-" folder count.
        if (file.contains(QStringLiteral("/unreadable-")))
            asideFiles.append(file);
    }
    QCOMPARE(asideFiles.size(), 1);
    const QString asideFile = asideFiles.constFirst();
    QCOMPARE(QFileInfo(asideFile).size(), hugeBytes);
    const QString message = window.statusBar()->currentMessage();
    QVERIFY2(message.contains(QStringLiteral("größer, als ein Dokument sein kann")), qPrintable(message));
    // The first absolutePath() drops the file name, the second the folder directly around the
    // file. The message has to contain that outer folder, written with the platform's separators.
    const QString asideFolder = QFileInfo(QFileInfo(asideFile).absolutePath()).absolutePath();
    QVERIFY2(message.contains(QDir::toNativeSeparators(asideFolder)), qPrintable(message));
    QVERIFY(window.close());
}

QTEST_MAIN(TestOversizedSession)

#include "tst_oversizedsession.moc"
