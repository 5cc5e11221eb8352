// Large files load and save in pieces under a progress dialog that keeps the window alive.
// The files here are small; the piece size and the dialog's threshold are lowered instead.
#include "document/document.h"
#include "document/documentbytes.h"
#include "documenttext.h"
#include "editor/editor.h"
#include "languages/languages.h"
#include "mainwindow/fileprogress.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionstore.h"
#include "testfiles.h"
#include "textfile/safewrite.h"
#include "textfile/textcodec.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Hidden and system entries count too, so a temporary file left behind under a dotted name would
// show up. Sorting by name lets callers compare with a fixed list.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Lines of a log with characters of two, three and four UTF-8 bytes all through it, so that
// pieces of any small size begin and end inside them.
QString mixedLog(int lines, const QString &eol = QStringLiteral("\n"))
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("2026-01-0%1 Größe %2 € ✓ 😀 Zeile").arg(i % 9 + 1).arg(i);
        text += eol;
    }
    return text;
}

// Lines in Windows-1252. The byte FC cannot occur in UTF-8, so the text cannot pass for it. The
// first line names an interpreter, which the reload test expects to find as the content language.
// The literal is split after DF because the following "e" would otherwise be read as part of the
// hex escape.
QByteArray ansiLog(int lines, const QByteArray &eol)
{
    QByteArray bytes = "#!/usr/bin/perl" + eol;
    for (int i = 0; i < lines; ++i)
        bytes += "Gr\xFC\xDF"
                 "e aus K\xF6ln " +
                 QByteArray::number(i) + " \x80 \x93zitiert\x94" + eol;
    return bytes;
}

// A log of plain ASCII lines, about the given size.
QByteArray plainLog(qsizetype size)
{
    QByteArray bytes;
    // The loop stops after the line that reaches the size, so the result can be longer than asked
    // for but ends in a whole line. A line has 51 bytes plus its digits, which the spare 80 cover.
    bytes.reserve(size + 80);
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "2026-01-01 12:00:00 INFO request " + QByteArray::number(i) + " handled in 12 ms\n";
    return bytes;
}

// What an editor holds as a document, compared field by field.
struct Loaded
{
    QByteArray text;
    QString encoding;
    bool bom = false;
    LineEnding eol = EolCrLf;
    QString contentLanguage;
    QString language;
    bool modified = false;
    bool undo = false;
    int lines = 0;
    bool wrapped = false;

    // Reads the editor at the moment of the call, so two editors that loaded the same file differ
    // in exactly the fields that the comparison names.
    static Loaded of(Editor &editor)
    {
        Loaded loaded;
        loaded.text = editor.utf8Text();
        loaded.encoding = editor.encodingName();
        loaded.bom = editor.hasBom();
        loaded.eol = editor.eolMode();
        loaded.contentLanguage = editor.contentLanguage();
        loaded.language = editor.languageId();
        loaded.modified = editor.isModified();
        loaded.undo = editor.isUndoAvailable();
        loaded.lines = editor.lines();
        loaded.wrapped = editor.longLinesWrapped();
        return loaded;
    }
};

// The progress an editor reported: every call, and whether each could have stopped.
struct Reports
{
    QList<qint64> done;
    QList<bool> stoppable;
    // -1 means that nothing has been reported yet; the first report sets the total that later ones
    // must repeat.
    qint64 total = -1;
    bool consistent = true;

    // The returned function writes into this object, which must therefore outlive the load or
    // save. A temporary Reports() inside the call's own expression lives just long enough. Without
    // an answer function the work goes on to its end.
    Editor::Progress callback(std::function<bool(qint64 done)> answer = {})
    {
        return [this, answer](qint64 at, qint64 of, bool canStop) {
            // The total must be positive and stay the same, even for an empty file, and the
            // position must lie within it and not go back. After 300 of 1000, another 300 is fine,
            // but 200 clears the flag for good.
            if ((total >= 0 && of != total) || of <= 0 || at < 0 || at > of ||
                (!done.isEmpty() && at < done.last()))
                consistent = false;
            total = of;
            // Recorded before the answer is asked for, so that an answer function can look at the
            // last entries for the report it is deciding on.
            done.append(at);
            stoppable.append(canStop);
            return answer ? answer(at) : true;
        };
    }
};

// Runs action once from the event loop that a progress dialog of the window keeps going, as
// soon as its bar has reached atLeast of its 1000 steps.
class WhileInProgress : public QObject
{
public:
    // Opening, reloading and saving block the test until they are done, so a timer served by the
    // dialog's event loop is the way to act in the middle. Create the object before the blocking
    // call.
    WhileInProgress(QWidget *window, int atLeast, std::function<void(QProgressDialog *)> action)
        : m_window(window)
        , m_atLeast(atLeast)
        , m_action(std::move(action))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &WhileInProgress::poll);
        m_timer.start();
    }

    bool ran() const { return m_ran; }

private:
    void poll()
    {
        // Looked up anew on each tick, since the dialog exists only while the work runs.
        auto *dialog = m_window->findChild<QProgressDialog *>(QStringLiteral("fileProgress"));
        if (m_ran || !dialog || !dialog->isVisible() || dialog->value() < m_atLeast)
            return;
        // Marked and stopped before the action runs: the action may open files or click buttons
        // and so process events itself, and a tick in there would start it a second time.
        m_ran = true;
        m_timer.stop();
        m_action(dialog);
    }

    QWidget *m_window;
    int m_atLeast;
    std::function<void(QProgressDialog *)> m_action;
    QTimer m_timer;
    bool m_ran = false;
};

// Closes every message box that opens while it lives and remembers the titles; a box here
// means an error was shown where none belongs.
class BoxCloser : public QObject
{
public:
    // A modal box holds up the code that opened it, but its event loop still serves this timer,
    // which lets the test go on. A progress dialog in front is no message box and is left alone.
    BoxCloser()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                // The title is noted before the box is rejected, so it is already in the list when
                // the code that opened the box continues.
                m_titles.append(box->windowTitle());
                box->reject();
            }
        });
        m_timer.start();
    }

    QStringList titles() const { return m_titles; }

private:
    QTimer m_timer;
    QStringList m_titles;
};

// Finds the button by type, not by name, so it relies on the dialog having no other push button.
// The result is null if there is none.
QPushButton *cancelButton(QProgressDialog *dialog)
{
    return dialog->findChild<QPushButton *>();
}

} // namespace

// The first group of tests drives the piece functions, the editor and the file writer directly.
// The second group goes through a main window, with actions run from the progress dialog's event
// loop. Both lower the static piece size, and those that want a dialog also lower the threshold.
class TestLargeFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void piecesNeverCutACharacterOrALineBreak();
    void longestLineInPiecesMatchesTheWhole_data();
    void longestLineInPiecesMatchesTheWhole();
    void loadInPiecesMatchesTheOnePieceLoad_data();
    void loadInPiecesMatchesTheOnePieceLoad();
    void stoppingAFreshLoadLeavesTheEditorAsItWas_data();
    void stoppingAFreshLoadLeavesTheEditorAsItWas();
    void reloadInPiecesCanOnlyStopBeforeTheTextIsReplaced();
    void saveInPiecesWritesTheSameBytes_data();
    void saveInPiecesWritesTheSameBytes();
    void safeWriteInPiecesReportsAndStops();
    void safeWriteInPiecesFailsOnAFullDisk();

    void opensALargeFileUnderAProgressDialog();
    void cancellingTheOpenLeavesNoTab_data();
    void cancellingTheOpenLeavesNoTab();
    void timersDuringTheOpenNeverMeetTheHalfLoadedEditor();
    void reloadUnderAProgressDialogKeepsTheSessionWhole();
    void cancellingTheReloadKeepsTheTabsText();
    void savesUnderAProgressDialogAndCancelKeepsTheOldFile();
    void smallFilesGetNoDialog();

private:
    QString path(const QString &name) const { return m_fixture.file(name); }

    testsupport::WindowFixture m_fixture;
    qsizetype m_defaultPieceBytes = 0;
    qint64 m_defaultThreshold = 0;
};

void TestLargeFiles::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Both values belong to the classes, not to one object, so what a test sets would stay in
    // force for the tests after it. They are kept here for cleanup to restore.
    m_defaultPieceBytes = Editor::pieceBytes();
    m_defaultThreshold = FileProgress::threshold();
}

void TestLargeFiles::init()
{
    // A failed check in init makes Qt Test skip the test function, so no test runs on a fixture
    // that was not reset.
    QVERIFY(m_fixture.reset());
    // The external-change check has no business in these tests.
    m_fixture.setSetting(QStringLiteral("files/autoReload"), false);
}

// Qt Test calls this after a failed test as well, so a small piece size cannot slip into the next
// row, where the reference load relies on the default.
void TestLargeFiles::cleanup()
{
    Editor::setPieceBytes(m_defaultPieceBytes);
    FileProgress::setThreshold(m_defaultThreshold);
}

void TestLargeFiles::piecesNeverCutACharacterOrALineBreak()
{
    // The tail adds what the log lacks: lone CRs in a row, one before a letter, and a CR LF at the
    // very end.
    const QByteArray utf8 = mixedLog(3, QStringLiteral("\r\n")).toUtf8() + "\r\rx\r\n";
    const QString utf16 = QString::fromUtf8(utf8);
    // Bytes of the form 10xxxxxx continue a character. "ö" is C3 B6: C3 masked with C0 stays C0,
    // so a piece may start there, while B6 gives 80, so it may not.
    const auto isContinuation = [&utf8](qsizetype i) { return (uchar(utf8[i]) & 0xC0) == 0x80; };
    for (qsizetype maxBytes = 1; maxBytes <= 9; ++maxBytes) {
        for (qsizetype from = 0; from < utf8.size(); ++from) {
            // Starts inside a character or between CR and LF are left out, because a piece that
            // ended correctly before would not lead there.
            if (isContinuation(from) || (from > 0 && utf8[from - 1] == '\r' && utf8[from] == '\n'))
                continue;
            const qsizetype atCharacter = pieceEndAtCharacter(QByteArrayView(utf8), from, maxBytes);
            // The end must move forward even if the limit is too small for one character: with a
            // limit of 1, a piece that starts at "€" has to take its three bytes. An end that
            // stood still would keep a loading loop going for ever.
            QVERIFY(atCharacter > from && atCharacter <= utf8.size());
            if (atCharacter < utf8.size()) {
                QVERIFY2(!isContinuation(atCharacter), qPrintable(QString::number(atCharacter)));
                QVERIFY(!(utf8[atCharacter - 1] == '\r' && utf8[atCharacter] == '\n'));
                // Only a character longer than the piece makes the piece longer.
                QVERIFY(atCharacter - from <= qMax(maxBytes, qsizetype(4)));
            }
            // No upper limit is checked here, as a line may be longer than the piece and must
            // still stay whole.
            const qsizetype atBreak = pieceEndAtLineBreak(QByteArrayView(utf8), from, maxBytes);
            QVERIFY(atBreak > from && atBreak <= utf8.size());
            if (atBreak < utf8.size()) {
                // A CR counts as a break only if no LF follows; otherwise the piece has to go on
                // past the LF. At the end of the data a last line without a break is accepted.
                const char last = utf8[atBreak - 1];
                QVERIFY(last == '\n' || (last == '\r' && utf8[atBreak] != '\n'));
            }
        }
    }
    for (qsizetype maxUnits = 1; maxUnits <= 5; ++maxUnits) {
        for (qsizetype from = 0; from < utf16.size(); ++from) {
            // In UTF-16 the emoji takes two units, a high and a low surrogate. Even with a limit
            // of 1 the two must stay together, so a piece starting at the high one has to end
            // after the low one.
            if (utf16[from].isLowSurrogate())
                continue;
            const qsizetype end = pieceEndAtCharacter(QStringView(utf16), from, maxUnits);
            QVERIFY(end > from && end <= utf16.size());
            if (end < utf16.size()) {
                QVERIFY(!utf16[end].isLowSurrogate());
                QVERIFY(!(utf16[end - 1] == u'\r' && utf16[end] == u'\n'));
            }
        }
    }
}

void TestLargeFiles::longestLineInPiecesMatchesTheWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lines ending in LF") << QByteArray("ab\nabcdef\n\nxyz\n");
    QTest::newRow("lines ending in CR LF") << QByteArray("abc\r\nabcdefgh\r\n\r\nx");
    QTest::newRow("lone CRs inside lines ending in LF") << QByteArray("abcdefgh\rabcdefghij\rab\nabc\n");
    QTest::newRow("the longest line last, without a break") << QByteArray("ab\rcd\r\nabcdefghijklmn");
    // Many breaks after the longest line: what comes later in small pieces must not displace the
    // length found at the start.
    QTest::newRow("a long first line, then many short lines between lone CRs")
        << "abcdefghijklmnop\n" + QByteArray("ab\rcd\r").repeated(20) + "\n";
    QTest::newRow("only breaks") << QByteArray("\r\n\r\r\n\n\r");
    QTest::newRow("multi-byte characters") << mixedLog(5, QStringLiteral("\r")).toUtf8();
    // No piece is ever added for this row, so it compares a fresh meter with the longest line of
    // an empty text.
    QTest::newRow("nothing") << QByteArray();
}

void TestLargeFiles::longestLineInPiecesMatchesTheWhole()
{
    QFETCH(QByteArray, bytes);
    const QByteArrayView all(bytes);
    for (qsizetype pieceBytes = 1; pieceBytes <= 9; ++pieceBytes) {
        // As a file comes in: pieces end where lastPieceEnd allows, the rest waits for more.
        LongestLineMeter meter;
        // from counts the bytes already measured, held those that have arrived. The stretch
        // between them is what waits for a usable end.
        qsizetype from = 0;
        qsizetype held = 0;
        while (from < all.size()) {
            held = qMin(all.size(), held + pieceBytes);
            const QByteArrayView data = all.sliced(from, held - from);
            // An end of 0 means nothing can be taken yet; the next round offers the same bytes
            // with more behind them. Once everything has arrived the rest is taken whole, so the
            // loop is sure to end.
            const qsizetype end = held == all.size() ? data.size() : lastPieceEnd(data);
            if (end > 0) {
                meter.add(data.first(end));
                from += end;
            }
        }
        QCOMPARE(meter.longest(), longestLine(all));
    }
}

void TestLargeFiles::loadInPiecesMatchesTheOnePieceLoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pieceBytes");

    // Larger than the head a UTF-8 file is first judged by, so that most of it comes in pieces.
    const QByteArray utf8 = mixedLog(1500).toUtf8();
    // The sizes below 4 are smaller than the emoji, and the odd ones shift against the characters
    // from piece to piece, so borders fall at many different places inside them.
    for (int piece : {1, 2, 3, 5, 7, 64})
        QTest::addRow("UTF-8 in pieces of %d bytes, borders inside characters", piece) << utf8 << piece;
    QTest::newRow("UTF-8 with BOM, CR LF and an interpreter line")
        << "\xEF\xBB\xBF#!/usr/bin/env python3\r\n" + mixedLog(1000, QStringLiteral("\r\n")).toUtf8() << 7;
    // The 9000 letters reach past the 8192 bytes of the head, so the line ending cannot be learned
    // from it and has to be found in a later piece.
    QTest::newRow("UTF-8 with lone CRs and the first line break after the head")
        << QByteArray(9000, 'x') + mixedLog(800, QStringLiteral("\r")).toUtf8() << 5;
    // E9 announces a character of three bytes, but a line feed follows. This shows up only after
    // 63,390 valid bytes, when pieces have already been taken as UTF-8, and the result must still
    // equal that of the whole file.
    QTest::newRow("UTF-8 but for one byte far into the file, so ANSI")
        << utf8 + "caf\xE9\n" + mixedLog(100).toUtf8() << 64;
    QTest::newRow("UTF-8 with its longest line far into the file")
        << utf8 + QByteArray(20000, 'y') + "\n" + mixedLog(10).toUtf8() << 7;
    QTest::newRow("UTF-8 with a line of more than a megabyte, shown wrapped")
        << utf8 + QByteArray((1 << 20) + 10, 'z') + "\r\n" + mixedLog(10).toUtf8() << 4096;
    // FF occurs in no UTF-8 character, E2 82 is a "€" without its last byte, and C3 lacks its
    // second one. The literal is split after the BOM because "a" and "b" are hex digits and would
    // extend the escape. The repetition includes the BOM, so it also turns up in the middle of the
    // text.
    QTest::newRow("UTF-8 BOM before malformed bytes") << QByteArray("\xEF\xBB\xBF"
                                                                    "ab\xFF\xE2\x82\n\xC3(\n")
                                                             .repeated(40)
                                                      << 5;
    QTest::newRow("ANSI with CR LF") << ansiLog(150, "\r\n") << 7;
    QTest::newRow("ANSI with lone CRs") << ansiLog(150, "\r") << 3;
    // The file has 161 bytes, so one piece holds it completely.
    QTest::newRow("ANSI in pieces longer than the file") << ansiLog(5, "\n") << 4096;
    // Seven is odd, so pieces end inside two-byte units as well as between the halves of a
    // surrogate pair.
    QTest::newRow("UTF-16LE with BOM, pairs cut by the pieces")
        << TextCodec::encode(mixedLog(120), TextCodec::Utf16LE, true) << 7;
    QTest::newRow("UTF-16BE guessed without BOM")
        << TextCodec::encode(QStringLiteral("line\r\nnext ") + mixedLog(60), TextCodec::Utf16BE, false) << 5;
    // The extra byte is half a unit with nothing to complete it; loading in pieces must treat it
    // as loading whole does.
    QTest::newRow("UTF-16LE cut off after an odd byte")
        << TextCodec::encode(mixedLog(50), TextCodec::Utf16LE, true) + "\x41" << 6;
    // 3D D8 is D83D in little endian, the first half of an emoji whose second half never comes.
    QTest::newRow("UTF-16LE ending in a lone high surrogate")
        << TextCodec::encode(mixedLog(50), TextCodec::Utf16LE, true) + QByteArray("\x3D\xD8", 2) << 6;
    // Units have four bytes here, so pieces of nine end at a different place within a unit from
    // one to the next.
    QTest::newRow("UTF-32BE with BOM and a first line for the shell")
        << TextCodec::encode(QStringLiteral("#!/bin/bash\n") + mixedLog(40), TextCodec::Utf32BE, true) << 9;
    // The length is given because the literal contains a NUL, at which the text would otherwise
    // end. Nine letters and spaces, the NUL, fourteen more and the line feed make 25.
    QTest::newRow("NUL bytes in UTF-8") << QByteArray("some text\0 and more text\n", 25).repeated(500) << 3;
    QTest::newRow("an empty file") << QByteArray() << 3;
    QTest::newRow("UTF-8 without a line break") << QByteArray(20000, 'u') << 64;
    QTest::newRow("ANSI without a line break") << QByteArray(20000, '\xE9') << 64;
}

void TestLargeFiles::loadInPiecesMatchesTheOnePieceLoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pieceBytes);
    const QString file = path(QStringLiteral("doc.txt"));
    QVERIFY(writeBytes(file, bytes));

    // First the bytes alone, without an editor: this tells a fault in decoding from one in filling
    // the component.
    const DocumentBytes whole = DocumentBytes::fromFile(bytes);
    DocumentBytes pieces;
    QList<qint64> steps;
    const auto record = [&steps](qint64 done, qint64) {
        steps.append(done);
        return true;
    };
    QVERIFY(DocumentBytes::fromFileInPieces(bytes, pieceBytes, record, &pieces));
    QCOMPARE(pieces.text(), whole.text());
    QCOMPARE(pieces.encoding, whole.encoding);
    QCOMPARE(pieces.bom, whole.bom);
    QCOMPARE(pieces.eol, whole.eol);
    QCOMPARE(pieces.firstLine, whole.firstLine);
    QVERIFY(!steps.isEmpty());
    // The last report must name the full size. For the empty file that is a single position of 0,
    // so even then something has to be reported.
    QCOMPARE(steps.last(), qint64(bytes.size()));

    Editor onePiece;
    QString error;
    // The reference is loaded before the piece size is lowered and without a progress callback.
    // The size is shared by all editors, so the order matters.
    QVERIFY2(onePiece.loadFile(file, &error), qPrintable(error));
    Editor::setPieceBytes(pieceBytes);
    Editor inPieces;
    Reports reports;
    QVERIFY2(inPieces.loadFile(file, &error, reports.callback()), qPrintable(error));

    const Loaded expected = Loaded::of(onePiece);
    const Loaded actual = Loaded::of(inPieces);
    QCOMPARE(actual.text, expected.text);
    // Compared with an expectation computed from the bytes as well, since two editors that went
    // wrong in the same way would still agree with each other.
    QCOMPARE(actual.text, testsupport::componentBytesFor(bytes));
    QCOMPARE(actual.encoding, expected.encoding);
    QCOMPARE(actual.bom, expected.bom);
    QCOMPARE(actual.eol, expected.eol);
    // Without a line break in the file, as in the empty one, there is nothing to detect, and the
    // ending must be the platform's default.
    if (!TextCodec::decode(bytes).eolFound)
        QCOMPARE(actual.eol, TextCodec::platformDefaultEol());
    QCOMPARE(actual.contentLanguage, expected.contentLanguage);
    QCOMPARE(actual.language, expected.language);
    QCOMPARE(actual.lines, expected.lines);
    QCOMPARE(actual.wrapped, expected.wrapped);
    QVERIFY(!actual.modified);
    QVERIFY(!actual.undo);
    QCOMPARE(inPieces.filePath(), file);
    QVERIFY(reports.consistent);
    QCOMPARE(reports.done.last(), reports.total);
    // A UTF-8 file is first judged by a head of 8 KiB read in one piece.
    if (bytes.size() > 8192 + 4 * pieceBytes)
        QVERIFY2(reports.done.size() > (bytes.size() - 8192) / pieceBytes,
                 qPrintable(QString::number(reports.done.size())));
    // A fresh editor loses nothing by stopping at any point.
    QVERIFY(!reports.stoppable.contains(false));

    // Unchanged, both go back to disk as the same bytes. (Each piece written is synced to the
    // disk, so the pieces here are larger.)
    Editor::setPieceBytes(qMax(pieceBytes, 4096));
    QVERIFY2(onePiece.saveToFile(path(QStringLiteral("whole.txt")), &error), qPrintable(error));
    // The temporary Reports lives until the end of the whole statement, thus throughout the save.
    QVERIFY2(inPieces.saveToFile(path(QStringLiteral("pieces.txt")), &error, Reports().callback()),
             qPrintable(error));
    QCOMPARE(readBytes(path(QStringLiteral("pieces.txt"))), readBytes(path(QStringLiteral("whole.txt"))));

    // An edit leaves the component's gap inside the text, which pieces taken by range must
    // read around.
    for (Editor *editor : {&onePiece, &inPieces}) {
        editor->setCursorPosition(editor->lines() / 2, 0);
        QVERIFY(editor->insertText(QStringLiteral("edited \u00e4 ")));
    }
    QVERIFY2(onePiece.saveToFile(path(QStringLiteral("whole.txt")), &error), qPrintable(error));
    QVERIFY2(inPieces.saveToFile(path(QStringLiteral("pieces.txt")), &error, Reports().callback()),
             qPrintable(error));
    QCOMPARE(readBytes(path(QStringLiteral("pieces.txt"))), readBytes(path(QStringLiteral("whole.txt"))));
    // UTF-8 without a BOM is the one case here in which the file holds the component's bytes
    // unchanged; otherwise a BOM is in front or the text is converted.
    if (inPieces.encodingName() == TextCodec::Utf8 && !inPieces.hasBom())
        QCOMPARE(readBytes(path(QStringLiteral("pieces.txt"))), inPieces.utf8Text());
}

void TestLargeFiles::stoppingAFreshLoadLeavesTheEditorAsItWas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("stopAtPermille");
    // The interpreter line would set a content language. A stopped load must leave that empty, so
    // the line makes a leftover visible.
    const QByteArray python = "#!/usr/bin/env python3\n" + mixedLog(2000).toUtf8();
    // The load goes on while the reported position is below this number. With 0 the very first
    // report already stops it.
    QTest::newRow("UTF-8 at its first report") << python << 0;
    QTest::newRow("UTF-8 halfway in") << python << 500;
    QTest::newRow("UTF-8 at its last report") << python << 1000;
    // ANSI bytes are decoded first and put into the editor afterwards; this row and the next stop
    // in one phase each.
    QTest::newRow("ANSI while it is decoded") << ansiLog(2000, "\n") << 250;
    QTest::newRow("ANSI while it goes in") << ansiLog(2000, "\n") << 800;
}

void TestLargeFiles::stoppingAFreshLoadLeavesTheEditorAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, stopAtPermille);
    Editor::setPieceBytes(512);
    const QString file = path(QStringLiteral("script"));
    QVERIFY(writeBytes(file, bytes));
    Editor editor;
    // Encoding, BOM and line ending are set to values that neither file would bring, so anything
    // taken over from a stopped load shows in the checks below.
    editor.setEncoding(TextCodec::Utf16BE, true);
    editor.setLineEnding(EolCr, false);
    Reports reports;
    // Filled beforehand to see it emptied: false with an empty error is how a stop differs from a
    // failure to read.
    QString error = QStringLiteral("old");
    QVERIFY(!editor.loadFile(
        file, &error, reports.callback([stopAtPermille](qint64 done) { return done < stopAtPermille; })));
    QVERIFY(error.isEmpty());
    QVERIFY(reports.consistent);
    QVERIFY(reports.done.last() >= stopAtPermille);
    // The pieces that had already gone in must be out again, and without leaving an undo step or a
    // modified mark.
    QCOMPARE(editor.componentLength(), 0);
    QVERIFY(editor.filePath().isEmpty());
    QCOMPARE(editor.encodingName(), TextCodec::Utf16BE);
    QVERIFY(editor.hasBom());
    QCOMPARE(editor.eolMode(), EolCr);
    QVERIFY(editor.contentLanguage().isEmpty());
    QVERIFY(!editor.lexer());
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());

    // The same editor then takes the file whole.
    QVERIFY2(editor.loadFile(file, &error, Reports().callback()), qPrintable(error));
    QCOMPARE(editor.utf8Text(), TextCodec::decode(bytes).text.toUtf8());
}

void TestLargeFiles::reloadInPiecesCanOnlyStopBeforeTheTextIsReplaced()
{
    Editor::setPieceBytes(64);
    const QString file = path(QStringLiteral("reload.log"));
    const QByteArray first = mixedLog(100).toUtf8();
    QVERIFY(writeBytes(file, first));
    Editor editor;
    QVERIFY(editor.loadFile(file));
    editor.insertText(QStringLiteral("typed "));
    const QByteArray typed = editor.utf8Text();

    // The new content differs from the old in encoding, line ending and content language, so the
    // checks can tell whether each of them followed the text.
    const QByteArray second = ansiLog(200, "\r\n");
    QVERIFY(writeBytes(file, second));
    QString error = QStringLiteral("old");
    Reports stopAtOnce;
    QVERIFY(!editor.reloadFromDisk(&error, stopAtOnce.callback([](qint64) { return false; })));
    QVERIFY(error.isEmpty());
    // One report and no more: after the refusal the reload must not go on to ask again.
    QCOMPARE(stopAtOnce.done.size(), 1);
    QCOMPARE(editor.utf8Text(), typed);
    QVERIFY(editor.isModified());
    QCOMPARE(editor.encodingName(), TextCodec::Utf8);

    // Once the old text is going, a stop would leave half a document: none is offered, and a
    // callback that asks for one anyway is not obeyed.
    bool modifiedWhileReplacing = true;
    // The callback permits going on while a stop is possible and asks for a stop as soon as it is
    // not. It can read the last entry because Reports appends it before calling.
    Reports replacing;
    QVERIFY2(editor.reloadFromDisk(&error, replacing.callback([&](qint64) {
        // The flag starts as true, so the check fails both if the editor counts as modified during
        // the replacement and if this point is never reached.
        if (!replacing.stoppable.last())
            modifiedWhileReplacing = editor.isModified();
        return replacing.stoppable.last();
    })),
             qPrintable(error));
    QVERIFY(replacing.stoppable.contains(false));
    // The reports must be stoppable up to one point and not after it. For true, true, false, false
    // the first false is at 2 and the last true at 1. Were no report stoppable, 0 and -1 would fit
    // as well.
    QCOMPARE(replacing.stoppable.indexOf(false), replacing.stoppable.lastIndexOf(true) + 1);
    QVERIFY(!modifiedWhileReplacing);
    QCOMPARE(editor.utf8Text(), TextCodec::decode(second).text.toUtf8());
    QCOMPARE(editor.encodingName(), TextCodec::Ansi);
    QCOMPARE(editor.eolMode(), EolCrLf);
    QCOMPARE(editor.contentLanguage(), QStringLiteral("perl"));
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());
}

void TestLargeFiles::saveInPiecesWritesTheSameBytes_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QString>("text");

    const QString text = mixedLog(150, QStringLiteral("\r\n"));
    QTest::newRow("UTF-8") << TextCodec::Utf8 << false << text;
    QTest::newRow("UTF-8 with BOM") << TextCodec::Utf8 << true << text;
    QTest::newRow("UTF-16LE with BOM") << TextCodec::Utf16LE << true << text;
    QTest::newRow("UTF-32BE with BOM") << TextCodec::Utf32BE << true << text;
    // The check mark and the emoji have no place in ANSI. What replaces them is taken from
    // TextCodec::encode on the whole text, so a save in pieces has to replace them alike.
    QTest::newRow("ANSI, with characters it lacks") << TextCodec::Ansi << false << text;
    QTest::newRow("ANSI with lone CRs")
        << TextCodec::Ansi << false << QString::fromLatin1("Gr\xFC\xDF\r").repeated(90);
    QTest::newRow("UTF-16BE, empty") << TextCodec::Utf16BE << true << QString();
}

void TestLargeFiles::saveInPiecesWritesTheSameBytes()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(QString, text);

    Editor editor;
    editor.setTextSilently(text);
    editor.setEncoding(encoding, bom);
    QString error;
    // Saved in one go before the piece size is lowered, as the reference for the save below.
    QVERIFY2(editor.saveToFile(path(QStringLiteral("whole.txt")), &error), qPrintable(error));
    Editor::setPieceBytes(64);
    // Typing a character and deleting it leaves the text as it was but the editor modified, so the
    // test can see the save clear that state.
    editor.insertText(QStringLiteral("x"));
    editor.SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
    QVERIFY(editor.isModified());
    Reports reports;
    QVERIFY2(editor.saveToFile(path(QStringLiteral("pieces.txt")), &error, reports.callback()),
             qPrintable(error));
    QCOMPARE(readBytes(path(QStringLiteral("pieces.txt"))), readBytes(path(QStringLiteral("whole.txt"))));
    // The second comparison does not involve the editor's own saving, so an error common to both
    // saves would show.
    QCOMPARE(readBytes(path(QStringLiteral("pieces.txt"))), TextCodec::encode(text, encoding, bom));
    QCOMPARE(editor.filePath(), path(QStringLiteral("pieces.txt")));
    QVERIFY(!editor.isModified());
    QVERIFY(reports.consistent);
    QCOMPARE(reports.done.last(), reports.total);
    // The size counts UTF-16 units. A text has at least as many bytes in UTF-8, so this is a lower
    // bound for the number of 64-byte pieces.
    if (!text.isEmpty())
        QVERIFY(reports.done.size() > text.size() / 64);
    // A save may be stopped up to its last report, since the old file stays in place until the new
    // one is complete.
    QVERIFY(!reports.stoppable.contains(false));
}

namespace {

// Hands out bytes in pieces of pieceBytes and counts how often it was asked; it stops the
// write at the call numbered stopAt.
struct PieceSource
{
    QByteArray bytes;
    qsizetype pieceBytes = 64;
    // Calls are counted from 1, so -1 matches none of them and the source runs to its end.
    int stopAt = -1;
    int calls = 0;
    qsizetype given = 0;

    SafeWrite::Source source()
    {
        // The function works on this object's counters, so the object must outlive the write, and
        // a second write with it would go on where the first ended.
        return [this](QByteArray *piece) {
            if (++calls == stopAt)
                return false;
            *piece = bytes.mid(given, pieceBytes);
            // Past the end, mid returns an empty piece, which is the sign that the content is
            // complete. 100 bytes come as 64, 36 and 0.
            given += piece->size();
            return true;
        };
    }
};

} // namespace

void TestLargeFiles::safeWriteInPiecesReportsAndStops()
{
    const QString file = path(QStringLiteral("out.txt"));
    QVERIFY(writeBytes(file, "old content\n"));
    PieceSource pieces{plainLog(1000)};
    QString error;
    QVERIFY2(SafeWrite::writeFile(file, pieces.source(), &error), qPrintable(error));
    QCOMPARE(readBytes(file), pieces.bytes);
    // Each piece, then the empty one that ends the write.
    QCOMPARE(pieces.calls, int((pieces.bytes.size() + 63) / 64) + 1);

    // Stopped, also after the last piece, nothing replaces the file and nothing is left behind.
    for (int stopAt : {1, 3, pieces.calls}) {
        // Call 1 stops before a byte was handed out, call 3 after two pieces or 128 bytes.
        PieceSource stopping{plainLog(2000), 64, stopAt};
        // The writer leaves the error text alone on a stop, unlike the editor's load, which
        // empties it.
        error = QStringLiteral("untouched");
        QVERIFY(!SafeWrite::writeFile(file, stopping.source(), &error));
        // Once the source has refused, it is not asked again.
        QCOMPARE(stopping.calls, stopAt);
        QCOMPARE(error, QStringLiteral("untouched"));
        QCOMPARE(readBytes(file), pieces.bytes);
        QCOMPARE(folderEntries(m_fixture.filesDir()), QStringList{QStringLiteral("out.txt")});
    }

    // An empty first piece is a complete write of nothing, not a failure: the file that had
    // content must end up empty.
    PieceSource nothing;
    QVERIFY2(SafeWrite::writeFile(file, nothing.source(), &error), qPrintable(error));
    QCOMPARE(nothing.calls, 1);
    QCOMPARE(QFileInfo(file).size(), 0);
}

void TestLargeFiles::safeWriteInPiecesFailsOnAFullDisk()
{
#ifdef Q_OS_WIN
    QSKIP("needs a small file system to mount");
#else
    // Both this and a refused mount skip the test instead of failing it, as they say something
    // about the machine and not about the code.
    if (::geteuid() != 0)
        QSKIP("mounting a small disk needs root");
    const QString disk = path(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", disk});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP("a tmpfs cannot be mounted here");
    // Set up only after the mount succeeded and run on every way out, also when a check below
    // returns early. The path it refers to is declared before it and so still exists then.
    const auto unmount = qScopeGuard([&disk] { QProcess::execute(QStringLiteral("umount"), {disk}); });

    const QString file = disk + QStringLiteral("/document.txt");
    // The old file takes 100 KiB of the 256, which leaves at most 156 for the new copy of 200. The
    // write is bound to run out of space while the old file is still there.
    const QByteArray original = plainLog(100 * 1024);
    QVERIFY(writeBytes(file, original));
    PieceSource pieces{plainLog(200 * 1024), 16 * 1024};
    QString error;
    QVERIFY(!SafeWrite::writeFile(file, pieces.source(), &error));
    QVERIFY(!error.isEmpty());
    // Some pieces fitted before the disk was full.
    QVERIFY(pieces.calls > 1);
    // The failed write must neither touch the old file nor leave its partial copy on the disk.
    QCOMPARE(readBytes(file), original);
    QCOMPARE(folderEntries(disk), QStringList{QStringLiteral("document.txt")});
#endif
}

void TestLargeFiles::opensALargeFileUnderAProgressDialog()
{
    // The log has 170,890 bytes, well above these 102,400, and makes about 42 pieces of 4096.
    FileProgress::setThreshold(100 * 1024);
    Editor::setPieceBytes(4096);
    const QString file = path(QStringLiteral("big.log"));
    const QByteArray bytes = mixedLog(4000).toUtf8();
    QVERIFY(writeBytes(file, bytes));

    MainWindow window(m_fixture.dataDir());
    // The window has to be shown, since the helper waits for a progress dialog that is visible.
    window.show();
    QString label;
    Qt::WindowModality modality = Qt::NonModal;
    QString cancelText;
    QList<int> values;
    // The dialog is gone once openFile returns, so what is to be checked is copied out while it is
    // up.
    WhileInProgress watch(&window, 0, [&](QProgressDialog *dialog) {
        label = dialog->labelText();
        modality = dialog->windowModality();
        cancelText = cancelButton(dialog) ? cancelButton(dialog)->text() : QString();
    });
    // Samples the bar on each turn of the event loop. If the loop were not run between pieces, the
    // list would stay too short for the check below.
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &window, [&window, &values] {
        if (auto *dialog = window.findChild<QProgressDialog *>(QStringLiteral("fileProgress")))
            values.append(dialog->value());
    });
    sampler.start(0);
    BoxCloser boxes;
    QVERIFY(window.openFile(file));
    sampler.stop();

    QVERIFY(watch.ran());
    QCOMPARE(label, QStringLiteral("„big.log“ wird geöffnet …"));
    QCOMPARE(modality, Qt::WindowModal);
    QCOMPARE(cancelText, QStringLiteral("&Abbrechen"));
    // The bar moved on while the bytes were read and while they went in.
    QVERIFY2(values.size() > 20, qPrintable(QString::number(values.size())));
    // Reading and filling share one bar, so going from one to the other must not make it jump
    // back.
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    // The first sample lies near the start and the last near the end of the 1000 steps, so the
    // samples cover both halves of the work.
    QVERIFY(values.first() < 200 && values.last() > 900);
    QVERIFY(!window.findChild<QProgressDialog *>(QStringLiteral("fileProgress")));
    QVERIFY(boxes.titles().isEmpty());

    // The empty start tab gave way to the file.
    QCOMPARE(window.tabWidget()->count(), 1);
    Editor *editor = window.currentEditor();
    QCOMPARE(editor->filePath(), QFileInfo(file).absoluteFilePath());
    QCOMPARE(editor->utf8Text(), bytes);
    QVERIFY(!editor->isModified());
}

void TestLargeFiles::cancellingTheOpenLeavesNoTab_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<QByteArray>("bytes");
    // The number is the bar's position out of 1000 from which the cancel button is clicked. UTF-8
    // at 0 and ANSI at 250 are still being read or decoded, while at 600 text is already in the
    // new editor.
    QTest::newRow("while the UTF-8 bytes are read") << 0 << mixedLog(4000).toUtf8();
    QTest::newRow("while the text goes into the editor") << 600 << mixedLog(4000).toUtf8();
    QTest::newRow("while ANSI is decoded") << 250 << ansiLog(8000, "\n");
}

void TestLargeFiles::cancellingTheOpenLeavesNoTab()
{
    QFETCH(int, cancelAt);
    QFETCH(QByteArray, bytes);
    FileProgress::setThreshold(100 * 1024);
    Editor::setPieceBytes(2048);
    const QString file = path(QStringLiteral("big.log"));
    QVERIFY(writeBytes(file, bytes));

    MainWindow window(m_fixture.dataDir());
    window.show();
    // Kept to check later that the start tab is the same object, not a new one put in its place.
    Editor *start = window.currentEditor();
    int valueAtCancel = -1;
    WhileInProgress cancel(&window, cancelAt, [&valueAtCancel](QProgressDialog *dialog) {
        valueAtCancel = dialog->value();
        // A real click on the button, so the path from the button to the stopped load is tested
        // too.
        QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
    });
    BoxCloser boxes;
    QVERIFY(!window.openFile(file));

    QVERIFY(cancel.ran());
    // Shows that the click came before the bar was full and thus really interrupted something.
    QVERIFY2(valueAtCancel < 1000, qPrintable(QString::number(valueAtCancel)));
    QVERIFY(boxes.titles().isEmpty());
    QCOMPARE(window.tabWidget()->count(), 1);
    QCOMPARE(window.currentEditor(), start);
    QVERIFY(start->filePath().isEmpty());
    QCOMPARE(start->componentLength(), 0);
    QVERIFY(!window.findChild<QProgressDialog *>(QStringLiteral("fileProgress")));

    // A second try goes through.
    QVERIFY(window.openFile(file));
    QCOMPARE(window.currentEditor()->utf8Text(), TextCodec::decode(bytes).text.toUtf8());
}

void TestLargeFiles::timersDuringTheOpenNeverMeetTheHalfLoadedEditor()
{
    FileProgress::setThreshold(100 * 1024);
    Editor::setPieceBytes(2048);
    const QString small = path(QStringLiteral("small.txt"));
    QVERIFY(writeBytes(small, "a small file\n"));
    const QString file = path(QStringLiteral("big.log"));
    const QByteArray bytes = mixedLog(4000).toUtf8();
    QVERIFY(writeBytes(file, bytes));

    MainWindow window(m_fixture.dataDir());
    window.show();
    // The small file takes the place of the empty start tab, so two tabs are expected at the end
    // and not three.
    QVERIFY(window.openFile(small));
    Editor *smallEditor = window.currentEditor();
    // Makes the small tab modified, so that the snapshot taken during the load has unsaved text to
    // keep.
    smallEditor->insertText(QStringLiteral("unsaved "));

    bool snapshotTaken = false;
    SessionData session;
    QList<Editor *> tabsDuringLoad;
    // Starts as true, so the later check holds only if the second open really ran and was refused.
    bool secondOpen = true;
    WhileInProgress tick(&window, 600, [&](QProgressDialog *) {
        // What the snapshot, live and external-change timers reach: the tabs.
        tabsDuringLoad = window.editors();
        snapshotTaken = window.takeSnapshot();
        // Read back from the disk, since that is what a restart would find if the program ended in
        // the middle of the load.
        session = SessionStore::readSession(m_fixture.dataFile(QStringLiteral("session")));
        window.checkExternalChanges();
        window.pollLiveTabs();
        // A drop or the other instance asking for the same file meanwhile.
        secondOpen = window.openFile(file);
    });
    BoxCloser boxes;
    QVERIFY(window.openFile(file));

    QVERIFY(tick.ran());
    // The editor being filled is not among the tabs until it is complete, which keeps it out of
    // reach of whatever goes through them.
    QCOMPARE(tabsDuringLoad, QList<Editor *>{smallEditor});
    QVERIFY(snapshotTaken);
    QCOMPARE(session.tabs.size(), 1);
    QCOMPARE(session.tabs.first().path, QFileInfo(small).absoluteFilePath());
    QVERIFY(session.tabs.first().modified);
    QVERIFY(!secondOpen);
    QVERIFY(boxes.titles().isEmpty());

    QCOMPARE(window.tabWidget()->count(), 2);
    QCOMPARE(window.currentEditor()->utf8Text(), bytes);
    QCOMPARE(smallEditor->utf8Text(), QByteArray("unsaved a small file\n"));
}

void TestLargeFiles::reloadUnderAProgressDialogKeepsTheSessionWhole()
{
    FileProgress::setThreshold(100 * 1024);
    Editor::setPieceBytes(2048);
    const QString file = path(QStringLiteral("changing.log"));
    // Seven bytes stay below the threshold, so this first open shows no dialog; only the reload of
    // the grown file does.
    QVERIFY(writeBytes(file, "before\n"));
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(window.openFile(file));
    Editor *editor = window.currentEditor();
    editor->insertText(QStringLiteral("unsaved "));
    // Puts the unsaved text into a buffer of the session. The test then follows what becomes of
    // that buffer when the reload discards the text.
    QVERIFY(window.takeSnapshot());
    const QString id = editor->bufferId();
    QVERIFY(SessionStore::bufferExists(m_fixture.dataFile(QStringLiteral("session")), id));

    const QByteArray bytes = mixedLog(4000).toUtf8();
    QVERIFY(writeBytes(file, bytes));
    SessionData session;
    bool cancelOffered = true;
    QString label;
    // At 600 the old text is already being replaced, which is past the point where a stop is
    // possible.
    WhileInProgress tick(&window, 600, [&](QProgressDialog *dialog) {
        label = dialog->labelText();
        cancelOffered = cancelButton(dialog)->isEnabled();
        // Half the new text is in: the tab counts as the file on disk, with no buffer.
        QVERIFY(window.takeSnapshot());
        session = SessionStore::readSession(m_fixture.dataFile(QStringLiteral("session")));
        // The button is disabled, so the click must have no effect and the reload has to finish
        // with the full text.
        QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
    });
    BoxCloser boxes;
    window.reloadEditor(editor, editor->displayName());

    QVERIFY(tick.ran());
    QCOMPARE(label, QStringLiteral("„changing.log“ wird neu geladen …"));
    QVERIFY(!cancelOffered);
    QCOMPARE(session.tabs.size(), 1);
    QCOMPARE(session.tabs.first().path, QFileInfo(file).absoluteFilePath());
    QVERIFY(!session.tabs.first().modified);
    QVERIFY(!session.tabs.first().hasBuffer);
    // The old buffer must go too. Kept, it could bring back text that the reload has replaced.
    QVERIFY(!SessionStore::bufferExists(m_fixture.dataFile(QStringLiteral("session")), id));
    QVERIFY(boxes.titles().isEmpty());
    QCOMPARE(editor->utf8Text(), bytes);
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->diskState(), DiskState::Unchanged);
}

void TestLargeFiles::cancellingTheReloadKeepsTheTabsText()
{
    FileProgress::setThreshold(100 * 1024);
    Editor::setPieceBytes(2048);
    const QString file = path(QStringLiteral("changing.log"));
    QVERIFY(writeBytes(file, "before\n"));
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(window.openFile(file));
    Editor *editor = window.currentEditor();
    editor->insertText(QStringLiteral("unsaved "));

    QVERIFY(writeBytes(file, mixedLog(4000).toUtf8()));
    // With 0 the click comes at the first chance, while the new bytes are still being read and the
    // tab's text is untouched.
    WhileInProgress cancel(
        &window, 0, [](QProgressDialog *dialog) { QTest::mouseClick(cancelButton(dialog), Qt::LeftButton); });
    BoxCloser boxes;
    window.reloadEditor(editor, editor->displayName());

    QVERIFY(cancel.ran());
    QVERIFY(boxes.titles().isEmpty());
    QCOMPARE(editor->utf8Text(), QByteArray("unsaved before\n"));
    QVERIFY(editor->isModified());
    // The change counts as seen, as after "Nicht laden": no prompt until the file changes again.
    QCOMPARE(editor->diskState(), DiskState::Unchanged);
}

void TestLargeFiles::savesUnderAProgressDialogAndCancelKeepsTheOldFile()
{
    FileProgress::setThreshold(100 * 1024);
    Editor::setPieceBytes(2048);
    const QString other = path(QStringLiteral("other.txt"));
    QVERIFY(writeBytes(other, "other\n"));
    const QString file = path(QStringLiteral("big.log"));
    const QByteArray original = mixedLog(4000).toUtf8();
    QVERIFY(writeBytes(file, original));
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(window.openFile(other));
    QVERIFY(window.openFile(file));
    Editor *editor = window.currentEditor();
    editor->insertText(QStringLiteral("first "));
    // The save now has to convert, and the file it would write differs from the old one in nearly
    // every byte, so a partial overwrite could not go unnoticed.
    editor->setEncoding(TextCodec::Utf16LE, true);

    // One cancel early and one late in the save. The second starts from the state the first left,
    // so it also shows that a cancelled save can be repeated.
    for (int cancelAt : {50, 700}) {
        WhileInProgress cancel(&window, cancelAt, [](QProgressDialog *dialog) {
            QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
        });
        BoxCloser boxes;
        QVERIFY(!window.saveEditor(editor, false));
        QVERIFY(cancel.ran());
        QVERIFY(boxes.titles().isEmpty());
        QCOMPARE(readBytes(file), original);
        // Besides the two documents the folder must be empty: the cancelled save takes its
        // temporary file with it.
        QCOMPARE(folderEntries(m_fixture.filesDir()),
                 (QStringList{QStringLiteral("big.log"), QStringLiteral("other.txt")}));
        QVERIFY(editor->isModified());
        QVERIFY(
            window.tabWidget()->tabText(window.tabWidget()->indexOf(editor)).contains(QStringLiteral("●")));
    }

    // Another tab's file changes while the save runs: its prompt waits until the save is over.
    QString label;
    QStringList boxesDuringSave;
    // Lives beyond the save on purpose, because the prompt is expected after it and has to be
    // closed then.
    BoxCloser boxes;
    WhileInProgress watch(&window, 300, [&](QProgressDialog *dialog) {
        label = dialog->labelText();
        // Inside the lambda a failed check returns from the lambda only; the test is marked as
        // failed, but the save goes on.
        QVERIFY(writeBytes(other, "changed by another program\n"));
        QApplication::setActiveWindow(&window);
        window.checkExternalChanges();
        // A copy of the titles at this moment, to tell a prompt during the save from the one that
        // follows it.
        boxesDuringSave = boxes.titles();
    });
    QVERIFY(window.saveEditor(editor, false));
    QVERIFY(watch.ran());
    QCOMPARE(label, QStringLiteral("„big.log“ wird gespeichert …"));
    QVERIFY(boxesDuringSave.isEmpty());
    QCOMPARE(readBytes(file),
             TextCodec::encode(QStringLiteral("first ") + mixedLog(4000), TextCodec::Utf16LE, true));
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->diskState(), DiskState::Unchanged);
    QApplication::setActiveWindow(&window);
    // Keeps the event loop running until the held-back prompt has appeared and been closed, or the
    // time is up. Exactly one is expected.
    QTRY_COMPARE(boxes.titles(), QStringList{QStringLiteral("Datei extern geändert")});
}

void TestLargeFiles::smallFilesGetNoDialog()
{
    // The threshold keeps its default here. The file has 810 bytes, so pieces of 16 make about 51
    // steps: it is the size of the file that decides about the dialog, not the number of pieces.
    Editor::setPieceBytes(16);
    const QString file = path(QStringLiteral("small.log"));
    QVERIFY(writeBytes(file, mixedLog(20).toUtf8()));
    MainWindow window(m_fixture.dataDir());
    window.show();
    bool dialogSeen = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &window, [&window, &dialogSeen] {
        // Once true it stays true, so a dialog that appears only briefly is not forgotten at the
        // next tick.
        dialogSeen = dialogSeen || window.findChild<QProgressDialog *>();
    });
    probe.start(0);
    QVERIFY(window.openFile(file));
    window.currentEditor()->insertText(QStringLiteral("x"));
    QVERIFY(window.saveEditor(window.currentEditor(), false));
    // Gives the probe a turn even if opening and saving ran no event loop of their own.
    QCoreApplication::processEvents();
    QVERIFY(!dialogSeen);
    QCOMPARE(readBytes(file), "x" + mixedLog(20).toUtf8());
}

// Supplies main with an application object. The include after it is needed because the class with
// Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestLargeFiles)
#include "tst_largefiles.moc"
