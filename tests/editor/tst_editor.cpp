/*
 * Runs an Editor widget through Qt Test. Test bodies build a fresh Editor, feed it file bytes,
 * typed keys, drop events or direct Scintilla messages, then compare its text, flags, signals and
 * saved bytes. Expected values are literals or come from TextCodec, the test support helpers or a
 * plain QsciScintilla used as a reference. The one state shared between methods is a temporary
 * folder, made before a test row and deleted after it, so files never carry over. Positions sent
 * as Scintilla messages are UTF-8 byte offsets, while line and index pairs count characters.
 */
#include "app/appsettings.h"
#include "document/document.h"
#include "document/documentbytes.h"
#include "documenttext.h"
#include "editor/editor.h"
#include "languages/languages.h"
#include "testfiles.h"
#include "textfile/textcodec.h"

#include <Qsci/qscilexer.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace velnora;
using testsupport::writeBytes;

namespace {

// A byte array from a literal that may hold NUL bytes.
template<size_t N>
QByteArray raw(const char (&literal)[N])
{
    // N counts the terminating NUL of the literal, hence N - 1. Passing the length explicitly
    // matters: the constructor without a length stops at the first NUL, so "a\0b" would shrink to
    // one byte.
    return QByteArray(literal, qsizetype(N - 1));
}

// An unopenable file yields a marker text instead of an empty array, so a comparison with an
// expected empty file still fails and the marker shows up in the test output.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Expects text that uses bare LF for its breaks. A text already holding CR LF would come out as CR
// CR LF when converted to CrLf, because the LF alone is replaced.
QString withEol(QString text, LineEnding eol)
{
    const QString lineBreak = eol == EolCrLf ? QStringLiteral("\r\n")
                              : eol == EolCr ? QStringLiteral("\r")
                                             : QStringLiteral("\n");
    return text.replace(u'\n', lineBreak);
}

#ifdef Q_OS_LINUX
// Reads the high-water mark of resident memory, which does not fall when memory is freed. A
// difference between two calls therefore also reveals a large buffer that was allocated and
// released in between. Returns -1 when the value cannot be found.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The prefix is 6 characters long. A line such as "VmHWM:   12345 kB" becomes "12345 kB"
        // after cutting and trimming, and its first word gives 12345.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
#endif

// Types text as key presses; QTest::keyClicks knows only ASCII.
void typeText(QWidget *widget, const QString &text)
{
    // Walks UTF-16 units, not characters, so the index has to advance by two after a surrogate
    // pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80 && c.isPrint()) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        // Both halves of a surrogate pair must travel in one key event; sent separately, each
        // event would carry half a character. For 😀 units is 2, and the loop then skips the low
        // half. A high surrogate at the very end of the text goes out alone.
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units - 1;
    }
}

// Permission bits do not hold root back, so a test that relies on a read-only folder asks this
// first and skips itself.
bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

// Records what a text tool was given and answers with a prepared result.
struct RecordingTool
{
    // Points to a list owned by the calling test, which must outlive the tool. Copies of the tool
    // share that list, so inputs are seen by the test even when the editor works on a copy, and
    // the const call operator can still append.
    QStringList *inputs;
    std::function<TextTools::Result(const QString &)> answer;

    TextTools::Result operator()(const QString &text) const
    {
        inputs->append(text);
        return answer(text);
    }
};

// Reports one change whatever the text, so a test can recognise that the tool's own count is what
// the editor returns.
TextTools::Result upperCase(const QString &text)
{
    return {text.toUpper(), 1};
}

// The first position becomes the anchor and the second the caret, both as UTF-8 byte offsets. The
// casts pick the SendScintilla overload that takes two numbers rather than a pointer.
void selectBytes(Editor &editor, int from, int to)
{
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from), long(to));
}

// Gives a byte offset, not a character index: after "a→" it is 4, one byte for the letter and
// three for the arrow.
int caretPosition(const Editor &editor)
{
    return int(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

} // namespace

// Qt Test finds the tests by their private slots: a slot missing from this section is not run. A
// slot with the suffix _data fills the rows for the slot of the same name, which then runs once
// per row, with init() before it and cleanup() after it.
class TestEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void roundTripsEveryFormat_data();
    void roundTripsEveryFormat();
    void savesTypedTextInTheDocumentsFormat_data();
    void savesTypedTextInTheDocumentsFormat();
    void keepsUnchangedFilesByteForByte_data();
    void keepsUnchangedFilesByteForByte();
    void bothLoadPathsAgree_data();
    void bothLoadPathsAgree();
    void unchangedFilesSaveAsTheSameBytesOrWarn_data();
    void unchangedFilesSaveAsTheSameBytesOrWarn();
    void aFileWithoutALineBreakTakesThePlatformsEnding_data();
    void aFileWithoutALineBreakTakesThePlatformsEnding();
    void refusesFilesTooLargeBeforeReadingThem();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void failedLoadLeavesTheEditorAlone();
    void reloadKeepsCursorAndScroll();
    void reloadKeepsBookmarksOnTheirLines_data();
    void reloadKeepsBookmarksOnTheirLines();
    void reportsDiskState();
    void findsTheFirstCharacterAnsiCannotHold();

    void namesDocuments_data();
    void namesDocuments();
    void choosesTheLanguage_data();
    void choosesTheLanguage();
    void switchesTheLexerWithTheLanguage();

    void readsTheCodePointAtTheCursor_data();
    void readsTheCodePointAtTheCursor();
    void convertsTheCaretToLineAndIndexLikeQScintilla_data();
    void convertsTheCaretToLineAndIndexLikeQScintilla();
    void lineNumberMarginNeverShrinks();

    void transformsTheCoveredLines_data();
    void transformsTheCoveredLines();
    void transformLinesChangesNothingWithoutARealChange();
    void transformsTheSelection();
    void insertsTextUnlessReadOnly();
    void convertsTheCodePointBeforeTheCursor_data();
    void convertsTheCodePointBeforeTheCursor();
    void keepsNulBytesOnEveryWayIn_data();
    void keepsNulBytesOnEveryWayIn();
    void keepsALeadingByteOrderMarkCharacter();
    void silentReplacementLeavesNoTrace();
    void replacingEverythingIsAnOrdinaryEdit();
    void reportsChangesMadeThroughTheComponent();

    void emitsDroppedLocalFilesOnly();
    void textDropsStillReachTheText();
    void homeAndEndFollowTheVisibleRow();
    void forwardsContextMenuRequests();

private:
    // Owned by this class by hand: init() creates it and cleanup() deletes it and resets the
    // pointer. path() dereferences it without a check, so it can be used only between those two
    // calls.
    QTemporaryDir *m_dir = nullptr;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init();
    void cleanup();
};

void TestEditor::initTestCase()
{
    // Redirects the standard writable locations to separate test folders, so that nothing run here
    // reads or overwrites the user's real settings and data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestEditor::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestEditor::cleanup()
{
#ifdef Q_OS_UNIX
    // failedSaveKeepsTheOldFile() may leave the folder without write permission, also when one of
    // its checks fails halfway. Without restoring the owner's rights here, QTemporaryDir could not
    // delete the files inside.
    chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
#endif
    delete m_dir;
    m_dir = nullptr;
}

void TestEditor::roundTripsEveryFormat_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<int>("eol");
    QTest::addColumn<QString>("text");

    // Both samples use bare LF; the test converts it to the ending of its row. The arrow and the
    // emoji do not fit the ANSI encoding, so ANSI rows get the western sample, whose umlauts and
    // euro sign still need more than ASCII.
    const QString unicode = QStringLiteral("Grüße €\nemoji 😀 and arrows →\n\nlast line");
    const QString western = QStringLiteral("Grüße für 5 €\nÄÖÜ äöü ß\n\nlast line");
    for (const QString &key : TextCodec::encodingKeys()) {
        const TextCodec::EncodingKey format = TextCodec::parseEncodingKey(key);
        for (LineEnding eol : {EolCrLf, EolLf, EolCr}) {
            const QString name = QStringLiteral("%1 with %2").arg(key, TextCodec::eolName(eol));
            QTest::newRow(qPrintable(name)) << format.name << format.bom << int(eol)
                                            << (format.name == TextCodec::Ansi ? western : unicode);
        }
    }
    // Without a mark the byte order has to be guessed from where the zero bytes fall, so these two
    // rows stick to ASCII, in which every UTF-16 unit has one zero byte.
    QTest::newRow("UTF-16LE without BOM, as guessed from its zero bytes")
        << TextCodec::Utf16LE << false << int(EolLf) << QStringLiteral("plain ASCII text\nsecond line\n");
    QTest::newRow("UTF-16BE without BOM, as guessed from its zero bytes")
        << TextCodec::Utf16BE << false << int(EolCrLf) << QStringLiteral("plain ASCII text\nsecond line\n");
}

void TestEditor::roundTripsEveryFormat()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(int, eol);
    QFETCH(QString, text);

    const QString content = withEol(text, eol);
    // The expected file content is built by the codec itself, so this test checks that the editor
    // detects and keeps a format, not that the codec's byte layout is right.
    const QByteArray bytes = TextCodec::encode(content, encoding, bom);
    QVERIFY(writeBytes(path(QStringLiteral("in.txt")), bytes));

    Editor editor;
    QString error;
    QVERIFY2(editor.loadFile(path(QStringLiteral("in.txt")), &error), qPrintable(error));
    QCOMPARE(editor.encodingName(), encoding);
    QCOMPARE(editor.hasBom(), bom);
    QCOMPARE(editor.eolMode(), eol);
    const QsciScintilla::EolMode componentEol = eol == EolCrLf ? QsciScintilla::EolWindows
                                                : eol == EolCr ? QsciScintilla::EolMac
                                                               : QsciScintilla::EolUnix;
    // Editor has an eolMode() of its own that hides the one of QsciScintilla. The cast reaches the
    // component's setting, which decides what the Return key inserts; the two have to agree or
    // typed lines would end differently from the loaded ones.
    QCOMPARE(static_cast<QsciScintilla &>(editor).eolMode(), componentEol);
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), content);
    QVERIFY(!editor.isModified());

    QVERIFY2(editor.saveToFile(path(QStringLiteral("out.txt")), &error), qPrintable(error));
    QCOMPARE(readBytes(path(QStringLiteral("out.txt"))), bytes);
    // A successful save also moves the document to the new path.
    QCOMPARE(editor.filePath(), path(QStringLiteral("out.txt")));
}

void TestEditor::savesTypedTextInTheDocumentsFormat_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<int>("eol");

    QTest::newRow("UTF-8 with LF") << TextCodec::Utf8 << false << int(EolLf);
    QTest::newRow("UTF-8 with BOM and CR LF") << TextCodec::Utf8 << true << int(EolCrLf);
    QTest::newRow("UTF-16LE with BOM and CR LF") << TextCodec::Utf16LE << true << int(EolCrLf);
    QTest::newRow("UTF-32BE with BOM and CR") << TextCodec::Utf32BE << true << int(EolCr);
    QTest::newRow("ANSI with CR") << TextCodec::Ansi << false << int(EolCr);
}

void TestEditor::savesTypedTextInTheDocumentsFormat()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    QFETCH(int, eol);

    Editor editor;
    editor.setEncoding(encoding, bom);
    // The ending must be in place before typing starts, because the Return key below inserts
    // whatever break the component is set to at that moment.
    editor.setLineEnding(eol, false);
    QSignalSpy changes(&editor, &Editor::contentChanged);
    typeText(&editor, QStringLiteral("Grüße"));
    QTest::keyClick(&editor, Qt::Key_Return);
    typeText(&editor, QStringLiteral("5 €"));
    QVERIFY(editor.isModified());
    // Nine keys are pressed: five for "Grüße", one Return and three for "5 €". The check is a
    // lower bound, so a key that reports more than one change does not fail it.
    QVERIFY(changes.count() >= 9);

    QString error;
    QVERIFY2(editor.saveToFile(path(QStringLiteral("typed.txt")), &error), qPrintable(error));
    QCOMPARE(readBytes(path(QStringLiteral("typed.txt"))),
             TextCodec::encode(withEol(QStringLiteral("Grüße\n5 €"), eol), encoding, bom));
    QVERIFY(!editor.isModified());
}

void TestEditor::keepsUnchangedFilesByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");

#ifndef Q_OS_WIN
    // Elsewhere than on Windows ANSI maps all 256 bytes, so every byte value comes back.
    QByteArray allBytes;
    // Such a sequence is not valid UTF-8, so detection falls back to ANSI. The row then proves
    // that decoding and encoding are exact inverses for every single byte.
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    QTest::newRow("windows-1252 with all 256 byte values") << allBytes << TextCodec::Ansi;
#endif
    QTest::newRow("NUL bytes in the middle of a UTF-8 text")
        << raw("first line\nbefore\0middle\0\0after \xE2\x82\xAC\nlast") << TextCodec::Utf8;
    QTest::newRow("a NUL as the very first byte") << raw("\0 leading NUL\n") << TextCodec::Utf8;

    // The fixed seed gives the same 65536 bytes in each run, so a failure can be repeated.
    QRandomGenerator random(20240229);
    QByteArray binary(64 * 1024, Qt::Uninitialized);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    binary[0] = 'B'; // not a byte order mark
#ifndef Q_OS_WIN
    QTest::newRow("random binary data") << binary << TextCodec::Ansi;
#endif
}

void TestEditor::keepsUnchangedFilesByteForByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);

    QVERIFY(writeBytes(path(QStringLiteral("in.bin")), bytes));
    Editor editor;
    QString error;
    QVERIFY2(editor.loadFile(path(QStringLiteral("in.bin")), &error), qPrintable(error));
    QCOMPARE(editor.encodingName(), encoding);
    // UTF-8 without a mark goes into the component unchanged, so the lengths match. ANSI text
    // grows on the way in, since a byte above 0x7F becomes two or three bytes of UTF-8, and is
    // left out here.
    if (encoding == TextCodec::Utf8)
        QCOMPARE(qsizetype(editor.componentLength()), bytes.size());
    QCOMPARE(editor.utf8Text(), TextCodec::decode(bytes).text.toUtf8());

    // Saves over the file it was loaded from, so a save that truncated or reordered anything would
    // show in the comparison that follows.
    QVERIFY2(editor.saveToFile(path(QStringLiteral("in.bin")), &error), qPrintable(error));
    QCOMPARE(readBytes(path(QStringLiteral("in.bin"))), bytes);
}

void TestEditor::bothLoadPathsAgree_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("an empty file") << QByteArray();
    QTest::newRow("UTF-8 with an interpreter line") << QByteArray("#!/usr/bin/env python3\nprint('hi')\r\n");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF#!/bin/sh\r\necho \xE2\x82\xAC\n");
    QTest::newRow("a BOM alone") << QByteArray("\xEF\xBB\xBF");
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, \xBFab would be read as a single escape.
    QTest::newRow("UTF-8 BOM before malformed bytes") << QByteArray("\xEF\xBB\xBF"
                                                                    "ab\xFF\n");
    QTest::newRow("ANSI because of one invalid byte") << QByteArray("#!/usr/bin/perl\ncaf\xE9\n");
    QTest::newRow("UTF-16LE with BOM")
        << TextCodec::encode(QStringLiteral("#!/bin/bash\nx"), TextCodec::Utf16LE, true);
    QTest::newRow("UTF-16LE guessed without BOM")
        << TextCodec::encode(QStringLiteral("line\r\nnext"), TextCodec::Utf16LE, false);
    QTest::newRow("UTF-32BE with BOM") << TextCodec::encode(QStringLiteral("😀\rx"), TextCodec::Utf32BE, true);
    QTest::newRow("a first line led by spaces") << QByteArray("   \t#!/usr/bin/ruby  \nputs 1\n");

    // Without a line break only the first 200 characters count: here they end before the
    // interpreter's name.
    QByteArray longLine = "#!" + QByteArray(197, ' ') + "/usr/bin/python3";
    // The line has 2 + 197 + 16 = 215 characters so far and is filled up with 285 letters to 500.
    // The first 200 characters are "#!", the spaces and one slash, so no interpreter can be
    // recognised from them.
    longLine.append(QByteArray(500 - longLine.size(), 'x'));
    QTest::newRow("a 500-character first line without a break") << longLine;
    QByteArray wideLine;
    for (int i = 0; i < 300; ++i)
        wideLine.append("\xE2\x82\xAC"); // the prefix read for the first line cuts a character
    QTest::newRow("a long first line of three-byte characters") << wideLine;
    QByteArray emojiLine;
    // These characters differ from the three-byte ones in that each also takes two UTF-16 units:
    // 300 of them are 1200 bytes and 600 units, so a limit counted in units and one counted in
    // characters cut at different places.
    for (int i = 0; i < 300; ++i)
        emojiLine.append("\xF0\x9F\x98\x80");
    QTest::newRow("a long first line of four-byte characters") << emojiLine;
}

void TestEditor::unchangedFilesSaveAsTheSameBytesOrWarn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("clean");

    // Both samples mix CR LF and LF on purpose: a save that normalised line breaks would change
    // the bytes. The ANSI sample leaves out the check mark and the emoji, which that encoding
    // cannot hold.
    const QString text = QStringLiteral("line one\r\nzwei \u20AC \u2713 \U0001F600\nend");
    const QString ansiText = QStringLiteral("line one\r\ncaf\u00E9 \u20AC\nend");
    for (const QString &key : TextCodec::encodingKeys()) {
        const TextCodec::EncodingKey format = TextCodec::parseEncodingKey(key);
        const bool ansi = format.name == TextCodec::Ansi;
        const QByteArray clean = TextCodec::encode(ansi ? ansiText : text, format.name, format.bom);
        // Multiplying by the flag gives length 0 for formats without a mark, so bom is then empty
        // and body is the whole text. Damaged bytes can thus be placed right behind the mark
        // without disturbing detection by it.
        const QByteArray bom = clean.first(TextCodec::bomLength(format.name) * int(format.bom));
        const QByteArray body = clean.sliced(bom.size());
        QTest::addRow("%s clean", qPrintable(key)) << clean << true;

        QByteArray malformed;
        QByteArray loneSurrogate;
        if (format.name == TextCodec::Utf8 || ansi) {
            // Combines several kinds of invalid UTF-8: a byte that never occurs in it, a
            // three-byte sequence cut short before a space, a lead byte followed by a parenthesis,
            // and stray bytes without a lead. The last five are also those to which windows-1252
            // assigns no character.
            malformed = bom + "a\xFF b\xE2\x82 c\xC3(\x81\x8D\x8F\x90\x9D\n" + body;
        } else if (format.name == TextCodec::Utf16LE || format.name == TextCodec::Utf16BE) {
            const bool le = format.name == TextCodec::Utf16LE;
            // The high surrogate D83D stands in front of ordinary text instead of a low one. The
            // malformed variant below does the reverse, with the low surrogate DC00 and nothing
            // before it. Lengths are given explicitly because some of these literals contain NUL
            // bytes.
            loneSurrogate = bom + (le ? QByteArray("\x3D\xD8", 2) : QByteArray("\xD8\x3D", 2)) + body;
            malformed = bom + (le ? QByteArray("\x00\xDC", 2) : QByteArray("\xDC\x00", 2)) + body;
        } else {
            const bool le = format.name == TextCodec::Utf32LE;
            // The value is 0x110000, one past the last code point U+10FFFF. The lone surrogate
            // below is D800 widened to four bytes, a value in range that is still no character.
            malformed =
                bom + (le ? QByteArray("\x00\x00\x11\x00", 4) : QByteArray("\x00\x11\x00\x00", 4)) + body;
            loneSurrogate =
                bom + (le ? QByteArray("\x00\xD8\x00\x00", 4) : QByteArray("\x00\x00\xD8\x00", 4)) + body;
        }
        QTest::addRow("%s malformed", qPrintable(key)) << malformed << false;
        // UTF-8 and ANSI leave the array empty, so they get no row of this kind.
        if (!loneSurrogate.isEmpty())
            QTest::addRow("%s lone surrogate", qPrintable(key)) << loneSurrogate << false;
        // One more byte leaves an incomplete unit at the end of UTF-16 and UTF-32. In UTF-8 and
        // ANSI it is simply a further letter A, and the row passes because false permits an exact
        // save as well as a warning.
        QTest::addRow("%s odd length", qPrintable(key)) << clean + QByteArray("\x41", 1) << false;
    }
}

void TestEditor::unchangedFilesSaveAsTheSameBytesOrWarn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, clean);

    const QString file = path(QStringLiteral("round-trip"));
    QVERIFY(writeBytes(file, bytes));
    Editor editor;
    QString error;
    QVERIFY2(editor.loadFile(file, &error), qPrintable(error));
    // Must be asked before saving. Afterwards the document matches its file again and the answer
    // is expected to be false, as the last check confirms.
    const bool warned = editor.holdsUnrepresentableBytes();
    QVERIFY2(editor.saveToFile(file, &error), qPrintable(error));
    const QByteArray saved = readBytes(file);
    // Clean input has to come back exactly and without a warning. Damaged input may go either way:
    // with a warning the bytes are allowed to differ, without one they must be the same. What must
    // not happen is a silent change.
    if (clean) {
        QCOMPARE(saved, bytes);
        QVERIFY(!warned);
    } else if (!warned) {
        // Whatever the detection made of the bytes, saving must give them back.
        QCOMPARE(saved, bytes);
    }
    // The saved file is what the document now holds: saving it once more is exact.
    QVERIFY(!editor.holdsUnrepresentableBytes());
}

// Checks the direct way from file bytes to component bytes against the way through a decoded
// QString: text, encoding, mark, ending and first line have to match. A real load then has to give
// the same results, so a change to one way needs the same change in the other.
void TestEditor::bothLoadPathsAgree()
{
    QFETCH(QByteArray, bytes);

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    const DocumentBytes fast = DocumentBytes::fromFile(bytes);
    const DocumentBytes plain = DocumentBytes::fromDecoded(decoded);
    QCOMPARE(fast.text(), testsupport::componentBytesFor(bytes));
    QCOMPARE(QString::fromUtf8(fast.text()), decoded.text);
    QCOMPARE(fast.encoding, decoded.encoding);
    QCOMPARE(fast.bom, decoded.bom);
    // decoded.eol has a value even if the text contains no break, so eolFound decides whether it
    // counts. Without a break the platform's ending is expected.
    const LineEnding eol = decoded.eolFound ? decoded.eol : TextCodec::platformDefaultEol();
    QCOMPARE(fast.eol, eol);
    QCOMPARE(plain.eol, eol);
    QCOMPARE(fast.firstLine, plain.firstLine);

    QVERIFY(writeBytes(path(QStringLiteral("file")), bytes));
    Editor editor;
    QVERIFY(editor.loadFile(path(QStringLiteral("file"))));
    QCOMPARE(editor.utf8Text(), testsupport::componentBytesFor(bytes));
    QCOMPARE(editor.encodingName(), decoded.encoding);
    QCOMPARE(editor.hasBom(), decoded.bom);
    QCOMPARE(editor.eolMode(), eol);
    // The language is derived from the first line of the fully decoded text, which shows that
    // reading only a prefix of the file did not change the outcome.
    QCOMPARE(editor.contentLanguage(), Languages::forFirstLine(firstLineOf(decoded.text)));
}

void TestEditor::aFileWithoutALineBreakTakesThePlatformsEnding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << QByteArray("one line, no break");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFone line");
    QTest::newRow("ANSI") << QByteArray("caf\xE9");
    QTest::newRow("UTF-16LE with BOM")
        << TextCodec::encode(QStringLiteral("one line"), TextCodec::Utf16LE, true);
    QTest::newRow("an empty file") << QByteArray();
}

// Decoding calls a text without a break CRLF; on Linux the line typed into such a file
// must still end in LF.
void TestEditor::aFileWithoutALineBreakTakesThePlatformsEnding()
{
    QFETCH(QByteArray, bytes);
    const QString file = path(QStringLiteral("one-line.txt"));
    QVERIFY(writeBytes(file, bytes));
    Editor editor;
    QVERIFY(editor.loadFile(file));
    QCOMPARE(editor.eolMode(), TextCodec::platformDefaultEol());

    const LineEnding eol = TextCodec::platformDefaultEol();
    const QByteArray lineBreak = eol == EolCrLf ? "\r\n" : eol == EolCr ? "\r" : "\n";
    const QString encoding = editor.encodingName();
    // Loading leaves the caret at the start, so it has to be moved before the Return key can add a
    // break at the end of the file.
    editor.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClick(&editor, Qt::Key_Return);
    QVERIFY(editor.saveToFile(file));
    // The break is encoded without a mark since the file already has its own at the front. For
    // UTF-16LE and LF, for example, the file must grow by exactly the bytes 0A 00.
    QCOMPARE(readBytes(file), bytes + TextCodec::encode(QString::fromLatin1(lineBreak), encoding, false));
}

void TestEditor::refusesFilesTooLargeBeforeReadingThem()
{
    Editor editor;
    // Gives the editor recognisable text and an encoding, so the checks after the refused load can
    // tell that neither was touched.
    editor.setTextSilently(QStringLiteral("kept"));
    editor.setEncoding(TextCodec::Utf16BE, true);

    const QString big = path(QStringLiteral("huge.log"));
    QFile sparse(big);
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    // Growing the file writes no data, so the huge size costs little disk space where sparse files
    // are supported. The size equals the limit exactly, which shows that the limit itself is
    // already refused.
    QVERIFY(sparse.resize(Editor::maxDocumentBytes));
    sparse.close();
#ifdef Q_OS_LINUX
    // Taken right before the load: the peak covers the whole process, so only its growth says
    // anything about this call.
    const qint64 peakBefore = peakResidentKiB();
#endif

    QString error;
    QVERIFY(!editor.loadFile(big, &error));
    QVERIFY2(error.contains(QStringLiteral("GB")), qPrintable(error));
    QCOMPARE(editor.utf8Text(), QByteArray("kept"));
    QVERIFY(editor.filePath().isEmpty());
    QCOMPARE(editor.encodingName(), TextCodec::Utf16BE);
#ifdef Q_OS_LINUX
    // Nothing of the 2 GB may have been read.
    QVERIFY2(peakResidentKiB() - peakBefore < 64 * 1024,
             qPrintable(QStringLiteral("peak grew by %1 KiB").arg(peakResidentKiB() - peakBefore)));
#endif

    // The same file, small again, opens.
    QVERIFY(sparse.open(QIODevice::ReadWrite));
    // Cut to 1024 bytes, the file consists of NUL bytes. Each stays one byte in the component, so
    // the length below is 1024 too, and the earlier refusal has left nothing behind that would
    // block the path.
    QVERIFY(sparse.resize(1024));
    sparse.close();
    QVERIFY2(editor.loadFile(big, &error), qPrintable(error));
    QCOMPARE(editor.componentLength(), 1024);
}

void TestEditor::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe nobody writes to") << QStringLiteral("pipe");
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero");
    QTest::newRow("a link to /dev/zero") << QStringLiteral("link");
    QTest::newRow("a character device") << QStringLiteral("/dev/null");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestEditor::refusesWhatIsNotARegularFile()
{
#ifndef Q_OS_UNIX
    QSKIP("pipes and devices are a Unix test here");
#else
    QFETCH(QString, kind);
    // The two device rows use their kind directly as the path. The other three need something set
    // up first: a FIFO, a symbolic link or the temporary folder itself.
    QString target = kind;
    if (kind == QStringLiteral("pipe")) {
        target = path(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (kind == QStringLiteral("link")) {
        target = path(QStringLiteral("zero"));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), target));
    } else if (kind == QStringLiteral("folder")) {
        target = m_dir->path();
    }

    Editor editor;
    editor.setTextSilently(QStringLiteral("kept"));
    QString error;
    QElapsedTimer clock;
    clock.start();
    // A progress callback is passed as well, so the refusal is tested for a load that reports its
    // progress. It answers true whenever it is called.
    const bool loaded = editor.loadFile(target, &error, [](qint64, qint64, bool) { return true; });
    // A pipe would block here for good, /dev/zero would fill the memory first.
    QVERIFY(!loaded);
    // The time limit catches an implementation that opens or reads the target first and gives up
    // later.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(error, QStringLiteral("keine reguläre Datei"));
    QCOMPARE(editor.utf8Text(), QByteArray("kept"));
    QVERIFY(editor.filePath().isEmpty());
#endif
}

void TestEditor::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("a read-only folder") << true;
    QTest::newRow("a folder that does not exist") << false;
}

void TestEditor::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && runningAsRoot())
        QSKIP("root may write into read-only folders");

    const QString original = path(QStringLiteral("keep.txt"));
    QVERIFY(writeBytes(original, "old contents\n"));
    Editor editor;
    QVERIFY(editor.loadFile(original));
    // Typing goes in at the start of the text, where loading left the caret. The document now
    // differs from its file, which the checks on the old content and on the modified flag rely on.
    QTest::keyClicks(&editor, QStringLiteral("new "));
    QVERIFY(editor.isModified());

    QString target = original;
    if (readOnlyFolder) {
#ifdef Q_OS_UNIX
        // Without write permission on the folder nothing can be created or renamed in it. The
        // permissions of keep.txt itself are not changed, so the expected failure depends on how a
        // save works: it must need the folder and not write into the old file directly.
        QCOMPARE(chmod(QFile::encodeName(m_dir->path()).constData(), 0500), 0);
#else
        QSKIP("folder permissions are a Unix test here");
#endif
    } else {
        // The folder named here does not exist, and a later check makes sure that the failed save
        // did not create it.
        target = path(QStringLiteral("missing/keep.txt"));
    }

    QString error;
    QVERIFY(!editor.saveToFile(target, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(original), QByteArray("old contents\n"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing"))));
    // A failed save must neither move the document to the new path nor clear the modified flag;
    // otherwise the typed text would count as saved and could be lost on closing.
    QCOMPARE(editor.filePath(), original);
    QVERIFY(editor.isModified());
}

void TestEditor::failedLoadLeavesTheEditorAlone()
{
    Editor editor;
    QVERIFY(writeBytes(path(QStringLiteral("a.txt")), "\xEF\xBB\xBF"
                                                      "alpha\r\n"));
    QVERIFY(editor.loadFile(path(QStringLiteral("a.txt"))));

    QString error;
    // A failed load has to leave path, text, mark and ending as they were. The first file has a
    // mark and CR LF, so a reset of the format would be noticed as well as a reset of the text.
    QVERIFY(!editor.loadFile(path(QStringLiteral("gone.txt")), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(editor.filePath(), path(QStringLiteral("a.txt")));
    QCOMPARE(editor.utf8Text(), QByteArray("alpha\r\n"));
    QVERIFY(editor.hasBom());
    QCOMPARE(editor.eolMode(), EolCrLf);
}

void TestEditor::reloadKeepsCursorAndScroll()
{
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    QVERIFY(writeBytes(path(QStringLiteral("r.txt")), text.toUtf8()));

    Editor editor;
    editor.resize(400, 200);
    // The window is shown at a fixed size because the number of visible lines decides how far the
    // view can scroll.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.loadFile(path(QStringLiteral("r.txt"))));
    editor.setCursorPosition(300, 3);
    editor.setFirstVisibleLine(290);
    // Cleared so that the later check proves the reload itself set the flag. A reload thus counts
    // as a change for the snapshot, although the document is not modified compared with its file.
    editor.setSnapshotDirty(false);

    QVERIFY(writeBytes(path(QStringLiteral("r.txt")), ("changed\n" + text).toUtf8()));
    QVERIFY(editor.reloadFromDisk());
    int line = -1;
    int index = -1;
    editor.getCursorPosition(&line, &index);
    QCOMPARE(line, 300);
    QCOMPARE(index, 3);
    QCOMPARE(editor.firstVisibleLine(), 290);
    QVERIFY(editor.snapshotDirty());
    QVERIFY(!editor.isModified());

    // A shorter file puts the cursor on its last line rather than somewhere invalid.
    QVERIFY(writeBytes(path(QStringLiteral("r.txt")), "one\ntwo"));
    QVERIFY(editor.reloadFromDisk());
    editor.getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    QVERIFY(index <= 3);

    // With the file gone the reload has to fail and keep the text, which is now the only copy.
    QFile::remove(path(QStringLiteral("r.txt")));
    QVERIFY(!editor.reloadFromDisk());
    QCOMPARE(editor.utf8Text(), QByteArray("one\ntwo"));
}

void TestEditor::reloadKeepsBookmarksOnTheirLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<int>>("bookmarks");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QList<int>>("expected");
    // Line numbers count from 0, so the bookmarks 1 and 3 below stand on "b" and "d". Two new
    // lines above move them to 3 and 5; removing "a" moves them to 0 and 2. When the file shrinks
    // to two lines, a bookmark on 4 ends up on 1.
    const QByteArray five = "a\nb\nc\nd\ne\n";
    QTest::newRow("unchanged lines keep their numbers") << five << QList<int>{1, 3} << five + "f\n"
                                                        << QList<int>{1, 3};
    QTest::newRow("lines added above move the bookmarks down")
        << five << QList<int>{1, 3} << "new\nnew 2\n" + five << QList<int>{3, 5};
    QTest::newRow("a line removed above moves them up")
        << five << QList<int>{1, 3} << QByteArray("b\nc\nd\ne\n") << QList<int>{0, 2};
    QTest::newRow("a bookmarked line changed keeps its number")
        << five << QList<int>{2} << QByteArray("a\nb\nC!\nd\ne\n") << QList<int>{2};
    QTest::newRow("a shorter file keeps them on its last line")
        << five << QList<int>{4} << QByteArray("x\ny") << QList<int>{1};
}

void TestEditor::reloadKeepsBookmarksOnTheirLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<int>, bookmarks);
    QFETCH(QByteArray, after);
    QFETCH(QList<int>, expected);
    const QString file = path(QStringLiteral("marks.txt"));
    QVERIFY(writeBytes(file, before));
    Editor editor;
    QVERIFY(editor.loadFile(file));
    editor.setBookmarkLines(bookmarks);
    QCOMPARE(editor.bookmarkLines(), bookmarks);

    QVERIFY(writeBytes(file, after));
    QVERIFY(editor.reloadFromDisk());
    QCOMPARE(editor.bookmarkLines(), expected);
}

void TestEditor::reportsDiskState()
{
    Editor untitled;
    // Puts a file with the document's display name on disk. The untitled document has no path, so
    // such a file must not count as its own.
    QVERIFY(writeBytes(path(untitled.displayName()), "same name"));
    QCOMPARE(untitled.diskState(), DiskState::Unchanged);

    const QString file = path(QStringLiteral("d.txt"));
    QVERIFY(writeBytes(file, "12345"));
    Editor editor;
    QVERIFY(editor.loadFile(file));
    QCOMPARE(editor.diskState(), DiskState::Unchanged);
    QCOMPARE(editor.diskStamp().size, qint64(5));
    // The time noted at loading is the base for the steps below. diskState() compares against that
    // stamp and does not renew it, otherwise the second call after a change would report
    // Unchanged.
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(editor.diskStamp().mtimeMs);

    QFile touched(file);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    // The content is the same and the time alone differs, which is enough for Changed. The file
    // has to be open for setFileTime(), and ReadWrite opens it without truncating it.
    QVERIFY(touched.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    QCOMPARE(editor.diskState(), DiskState::Changed);

    // Same size and the same time to the millisecond: taken as unchanged.
    QVERIFY(writeBytes(file, "abcde"));
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(stamp, QFileDevice::FileModificationTime));
    touched.close();
    QCOMPARE(editor.diskState(), DiskState::Unchanged);

    // Now the size alone differs, 6 bytes instead of 5. The time must be set back after writing,
    // because the write itself moves it to the present.
    QVERIFY(writeBytes(file, "abcdef"));
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(stamp, QFileDevice::FileModificationTime));
    touched.close();
    QCOMPARE(editor.diskState(), DiskState::Changed);

    QVERIFY(QFile::remove(file));
    QCOMPARE(editor.diskState(), DiskState::Missing);
}

void TestEditor::findsTheFirstCharacterAnsiCannotHold()
{
    Editor editor;
    editor.setTextSilently(QStringLiteral("5 € → 😀"));
    editor.setEncoding(TextCodec::Utf8, false);
    // The Unicode formats can hold any character, so an empty string, meaning none found, is
    // expected.
    QCOMPARE(editor.firstUnencodableCharacter(), QString());
    editor.setEncoding(TextCodec::Ansi, false);
    QCOMPARE(editor.firstUnencodableCharacter(),
             TextCodec::firstUnencodable(QStringLiteral("5 € → 😀"), TextCodec::Ansi));
#ifndef Q_OS_WIN
    // The euro sign comes earlier in the text but fits, so the arrow is the first that does not.
    // The fixed answer is checked only off Windows; elsewhere the comparison with the codec above
    // has to do.
    QCOMPARE(editor.firstUnencodableCharacter(), QStringLiteral("→"));
#endif
    editor.setTextSilently(QStringLiteral("Grüße 5 €"));
    // The encoding is still ANSI and just the text has changed, so a result remembered from the
    // previous text would fail here.
    QCOMPARE(editor.firstUnencodableCharacter(), QString());
}

void TestEditor::namesDocuments_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("name");

    QTest::newRow("untitled number 0 counts as 1") << 0 << QString() << QStringLiteral("Unbenannt 1");
    QTest::newRow("untitled number 1") << 1 << QString() << QStringLiteral("Unbenannt 1");
    QTest::newRow("untitled number 7") << 7 << QString() << QStringLiteral("Unbenannt 7");
    // A path takes precedence over the untitled number, here 3. The file need not exist, since the
    // name comes from the path alone.
    QTest::newRow("a file shows its file name")
        << 3 << QStringLiteral("/some/folder/notes.md") << QStringLiteral("notes.md");
}

void TestEditor::namesDocuments()
{
    QFETCH(int, number);
    QFETCH(QString, filePath);
    QFETCH(QString, name);

    Editor editor;
    editor.setUntitledNumber(number);
    editor.setFilePath(filePath);
    QCOMPARE(editor.displayName(), name);
}

// The rows fix the order of precedence: an override comes first, then the file name, then the
// first line. An empty language id stands for plain text, and an empty override for automatic
// choice, so "text" is needed to force plain text on a file with a known name.
void TestEditor::choosesTheLanguage_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("override");
    QTest::addColumn<QString>("language");

    const QByteArray pythonScript("#!/usr/bin/env python3\nprint(1)\n");
    QTest::newRow("the file name decides")
        << QStringLiteral("a.cpp") << QByteArray("int x;\n") << QString() << QStringLiteral("cpp");
    QTest::newRow("the file name wins over the first line")
        << QStringLiteral("a.cpp") << pythonScript << QString() << QStringLiteral("cpp");
    QTest::newRow("without a known name the first line decides")
        << QStringLiteral("script") << pythonScript << QString() << QStringLiteral("python");
    QTest::newRow("nothing known is plain text")
        << QStringLiteral("notes") << QByteArray("hello\n") << QString() << QString();
    QTest::newRow("an override wins over the name")
        << QStringLiteral("a.cpp") << pythonScript << QStringLiteral("lua") << QStringLiteral("lua");
    QTest::newRow("the override text means plain text")
        << QStringLiteral("a.py") << pythonScript << QStringLiteral("text") << QString();
}

void TestEditor::choosesTheLanguage()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, override);
    QFETCH(QString, language);

    QVERIFY(writeBytes(path(fileName), content));
    Editor editor;
    QVERIFY(editor.loadFile(path(fileName)));
    // Set after loading, so the test also shows that an override takes effect on a document that
    // is already open.
    editor.setLanguageOverride(override);
    QCOMPARE(editor.languageId(), language);
}

void TestEditor::switchesTheLexerWithTheLanguage()
{
    QVERIFY(writeBytes(path(QStringLiteral("script")), "#!/usr/bin/python3\nx = 1\n"));
    Editor editor;
    QVERIFY(editor.loadFile(path(QStringLiteral("script"))));
    QVERIFY(editor.lexer());
    QCOMPARE(QString::fromLatin1(editor.lexer()->language()), QStringLiteral("Python"));

    editor.setLanguageOverride(QStringLiteral("text"));
    // Plain text has no lexer at all, so callers have to expect a null pointer here. An empty
    // override brings back the automatic choice.
    QVERIFY(!editor.lexer());
    editor.setLanguageOverride(QString());
    QVERIFY(editor.lexer());

    Editor untitled;
    untitled.setTextSilently(QStringLiteral("x = 1\n"));
    QVERIFY(!untitled.lexer());
    // The name given on saving selects the language: the text itself holds nothing to recognise it
    // by.
    QVERIFY(untitled.saveToFile(path(QStringLiteral("named.py"))));
    QVERIFY(untitled.lexer());
    QsciLexer *pythonLexer = untitled.lexer();
    QVERIFY(untitled.saveToFile(path(QStringLiteral("other.pyw"))));
    // Compares pointers: a save that keeps the language must keep the very same lexer object and
    // not build a new one.
    QCOMPARE(untitled.lexer(), pythonLexer);

    untitled.setLanguageOverride(QStringLiteral("text"));
    QVERIFY(untitled.saveToFile(path(QStringLiteral("third.cpp"))));
    // An override outlasts saving under another name, so the .cpp ending does not bring a lexer
    // back.
    QVERIFY(!untitled.lexer());
}

void TestEditor::readsTheCodePointAtTheCursor_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<uint>("codePoint");

    // "A€😀\r\nx": A at 0, € at 1..3, 😀 at 4..7, CR at 8, LF at 9, x at 10, end at 11.
    QTest::newRow("an ASCII letter") << 0 << uint(0x41);
    QTest::newRow("a three-byte character") << 1 << uint(0x20AC);
    QTest::newRow("a character above U+FFFF") << 4 << uint(0x1F600);
    // Line breaks and the end of the document both answer 0, so 0 means that there is no character
    // to show and not that a NUL was found.
    QTest::newRow("a CR") << 8 << uint(0);
    QTest::newRow("the last letter") << 10 << uint('x');
    QTest::newRow("the end of the document") << 11 << uint(0);
}

void TestEditor::readsTheCodePointAtTheCursor()
{
    QFETCH(int, position);
    QFETCH(uint, codePoint);

    Editor editor;
    editor.setTextSilently(QStringLiteral("A€😀\r\nx"));
    QCOMPARE(editor.componentLength(), 11);
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
    QCOMPARE(editor.codePointAtCursor(), codePoint);
}

void TestEditor::convertsTheCaretToLineAndIndexLikeQScintilla_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("index");

    // The index counts whole characters, four per repeat, so the line ends at 6000 although the
    // string has 7500 UTF-16 units. Index 2999 is 749 repeats plus three characters, right behind
    // an emoji, where counting bytes or units would go wrong.
    const QString mixed = QStringLiteral("a€😀ß").repeated(1500); // 13.5 KB of UTF-8 in one line
    QTest::newRow("short line with multi-byte characters") << QStringLiteral("x\nA€😀b\n") << 1 << 3;
    QTest::newRow("long line, caret in the middle")
        << QStringLiteral("first\n") + mixed + QStringLiteral("\nlast") << 1 << 2999;
    QTest::newRow("long line, caret at its end") << mixed + QStringLiteral("\r\n") << 0 << 6000;
    QTest::newRow("index beyond the line end stops at the end") << mixed << 0 << 99999;
}

void TestEditor::convertsTheCaretToLineAndIndexLikeQScintilla()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, index);

    // QScintilla's own conversions are the reference; they are exact but slow on long lines.
    QsciScintilla reference;
    // Needed before the text is set: without it the reference would not hold the characters as
    // UTF-8 and its byte positions could not be compared.
    reference.setUtf8(true);
    reference.setText(text);
    reference.setCursorPosition(line, index);
    int referenceLine = -1;
    int referenceIndex = -1;
    // The position is read back rather than taken from the row, because the index 99999 is beyond
    // the line and the reference ends up at the line's end.
    reference.getCursorPosition(&referenceLine, &referenceIndex);

    Editor editor;
    editor.setTextSilently(text);
    editor.setCursorLineIndex(line, index);
    // Comparing byte positions checks the way from line and index to the caret. The rest checks
    // the way back, so two errors that cancel each other out would still be noticed.
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
             reference.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    int gotLine = -1;
    int gotIndex = -1;
    editor.cursorLineIndex(&gotLine, &gotIndex);
    QCOMPARE(gotLine, referenceLine);
    QCOMPARE(gotIndex, referenceIndex);
}

void TestEditor::lineNumberMarginNeverShrinks()
{
    Editor editor;
    QsciScintilla reference;
    reference.setMarginsFont(editor.font());
    // Measures the width in pixels of a margin for the given number of digits. The reference uses
    // the editor's font, so the results hold on any system without fixed numbers.
    auto widthFor = [&reference](int characters) {
        reference.setMarginWidth(0, QString(characters, QLatin1Char('9')));
        return reference.marginWidth(0);
    };

    // An empty document gets room for five characters. Beyond that the width is the number of
    // digits plus one: 99999 lines need 6 characters and 100000 lines need 7.
    QCOMPARE(editor.marginWidth(0), widthFor(5));
    // 99998 breaks make 99999 lines, because the text after the last break counts as a line too.
    editor.setTextSilently(QString(99998, QLatin1Char('\n')));
    QCOMPARE(editor.lines(), 99999);
    QCOMPARE(editor.marginWidth(0), widthFor(6));

    // Typing the 100,000th line goes through the component's own line signal.
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClick(&editor, Qt::Key_Return);
    QCOMPARE(editor.lines(), 100000);
    QCOMPARE(editor.marginWidth(0), widthFor(7));

    // Down to one line again, the margin keeps its widest size, so the text does not jump sideways
    // while lines come and go.
    editor.selectAll();
    QTest::keyClick(&editor, Qt::Key_Delete);
    QCOMPARE(editor.lines(), 1);
    QCOMPARE(editor.marginWidth(0), widthFor(7));

    AppSettings settings;
    settings.lineNumbers = false;
    editor.applySettings(settings);
    QCOMPARE(editor.marginWidth(0), 0);
    settings.lineNumbers = true;
    editor.applySettings(settings);
    // Hiding the margin sets its width to 0 but must not forget the width reached before.
    QCOMPARE(editor.marginWidth(0), widthFor(7));
}

void TestEditor::transformsTheCoveredLines_data()
{
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<int>("toIndex");
    QTest::addColumn<QString>("input");

    // Uses all three kinds of break, so the rows also show that a tool gets each covered line with
    // its own original ending.
    const QString all = QStringLiteral("line0\nline1\r\nline2\nline3\rline4\nline5\nline6");
    // A first line of -1 tells the test to select nothing and to place the caret instead.
    QTest::newRow("without a selection all lines") << -1 << 0 << -1 << 0 << all;
    QTest::newRow("a selection ending at the start of a line leaves that line out")
        << 3 << 2 << 6 << 0 << QStringLiteral("line3\rline4\nline5\n");
    QTest::newRow("a selection inside one line covers that line")
        << 1 << 1 << 1 << 3 << QStringLiteral("line1\r\n");
    QTest::newRow("a selection into the last line covers it to the end")
        << 5 << 0 << 6 << 2 << QStringLiteral("line5\nline6");
    QTest::newRow("a whole line selected with its break is that line")
        << 2 << 0 << 3 << 0 << QStringLiteral("line2\n");
}

void TestEditor::transformsTheCoveredLines()
{
    QFETCH(int, fromLine);
    QFETCH(int, fromIndex);
    QFETCH(int, toLine);
    QFETCH(int, toIndex);
    QFETCH(QString, input);

    const QString original = QStringLiteral("line0\nline1\r\nline2\nline3\rline4\nline5\nline6");
    Editor editor;
    editor.setTextSilently(original);
    if (fromLine >= 0)
        editor.setSelection(fromLine, fromIndex, toLine, toIndex);
    else
        editor.setCursorPosition(4, 2);

    QStringList inputs;
    QCOMPARE(editor.transformLines(RecordingTool{&inputs, upperCase}), 1);
    QCOMPARE(inputs, QStringList{input});
    // Replacing by text works because each input occurs just once in the original; new rows have
    // to keep to that.
    const QString expected = QString(original).replace(input, input.toUpper());
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), expected);
    QVERIFY(editor.isModified());
    // With a selection, the transformed lines are selected afterwards in full, even if the
    // selection began in the middle of a line. Without one, the caret stays on its line but goes
    // to column 0: from (4, 2) to (4, 0).
    if (fromLine >= 0) {
        QCOMPARE(editor.selectedText(), input.toUpper());
    } else {
        int line = -1;
        int index = -1;
        editor.getCursorPosition(&line, &index);
        QCOMPARE(line, 4);
        QCOMPARE(index, 0);
    }

    // A single undo must restore everything and leave nothing more to undo, so the whole
    // transformation has to be one undo step.
    editor.undo();
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), original);
    QVERIFY(!editor.isUndoAvailable());
}

void TestEditor::transformLinesChangesNothingWithoutARealChange()
{
    Editor editor;
    editor.setTextSilently(QStringLiteral("a\n\nb\n"));
    QStringList inputs;
    // The two tools contradict themselves in opposite ways: one counts 3 changes but returns the
    // same text, the other returns new text but counts 0. In both cases the editor must report 0
    // and leave text, modified flag and undo history alone.
    const RecordingTool claimsChangesButReturnsTheSame{&inputs, [](const QString &text) {
                                                           return TextTools::Result{text, 3};
                                                       }};
    QCOMPARE(editor.transformLines(claimsChangesButReturnsTheSame), 0);
    const RecordingTool changesButCountsNone{&inputs, [](const QString &) {
                                                 return TextTools::Result{QStringLiteral("x"), 0};
                                             }};
    QCOMPARE(editor.transformLines(changesButCountsNone), 0);
    QCOMPARE(inputs.size(), 2);
    QCOMPARE(editor.utf8Text(), QByteArray("a\n\nb\n"));
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());

    // A tool whose text and count both change does get through. It drops the one blank line, so
    // the count is 1.
    QCOMPARE(editor.transformLines([](const QString &text) { return TextTools::dropBlankLines(text, true); }),
             1);
    QCOMPARE(editor.utf8Text(), QByteArray("a\nb\n"));
}

void TestEditor::transformsTheSelection()
{
    Editor editor;
    editor.setTextSilently(QStringLiteral("keep a\r\nb\nc keep"));
    QStringList inputs;
    const RecordingTool strip{&inputs,
                              [](const QString &text) { return TextTools::stripLineBreaks(text, true); }};

    // Without a selection the answer is -1, which keeps it apart from 0 for a selection with
    // nothing to change. The tool is not called at all.
    QCOMPARE(editor.transformSelection(strip), -1);
    QVERIFY(inputs.isEmpty());

    // "keep " takes bytes 0 to 4, and the six bytes from 5 up to 11 are selected. They contain two
    // breaks, as CR LF counts once, so 2 is expected.
    selectBytes(editor, 5, 11); // "a\r\nb\nc"
    QCOMPARE(editor.transformSelection(strip), 2);
    QCOMPARE(inputs, QStringList{QStringLiteral("a\r\nb\nc")});
    QCOMPARE(editor.utf8Text(), QByteArray("keep a b c keep"));
    QCOMPARE(editor.selectedText(), QStringLiteral("a b c"));

    // The result stays selected, so a second run works on "a b c" and finds nothing. It must not
    // add an undo step, or the single undo below would not bring back the original.
    QCOMPARE(editor.transformSelection(strip), 0);
    editor.undo();
    QCOMPARE(editor.utf8Text(), QByteArray("keep a\r\nb\nc keep"));
    QVERIFY(!editor.isUndoAvailable());
}

void TestEditor::insertsTextUnlessReadOnly()
{
    Editor editor;
    editor.setTextSilently(QStringLiteral("abcdef"));
    selectBytes(editor, 1, 3);
    editor.setReadOnly(true);
    QVERIFY(!editor.insertText(QStringLiteral("→")));
    QCOMPARE(editor.utf8Text(), QByteArray("abcdef"));

    editor.setReadOnly(false);
    // Inserting nothing reports false and must leave the selection in place; the next call still
    // replaces "bc".
    QVERIFY(!editor.insertText(QString()));
    QVERIFY(editor.insertText(QStringLiteral("→")));
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), QStringLiteral("a→def"));
    QCOMPARE(caretPosition(editor), 4);
    QVERIFY(!editor.hasSelectedText());
    // Removing the selection and inserting the arrow form one undo step, so "bc" returns at once.
    editor.undo();
    QCOMPARE(editor.utf8Text(), QByteArray("abcdef"));
}

void TestEditor::convertsTheCodePointBeforeTheCursor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QString>("result");

    // The digits are searched backwards from the caret, and the x ends them since it is no hex
    // digit.
    QTest::newRow("bare digits after a letter") << QStringLiteral("x1F600") << true << QStringLiteral("x😀");
    QTest::newRow("a lower-case prefix") << QStringLiteral("say u+0041") << true << QStringLiteral("say A");
    // With the U+ prefix a control character such as the tab is accepted, while the bare value 1B
    // further down is refused. Surrogates are refused even with the prefix.
    QTest::newRow("a prefixed tab") << QStringLiteral("U+0009") << true << QStringLiteral("\t");
    QTest::newRow("a surrogate is refused") << QStringLiteral("U+D800") << false << QStringLiteral("U+D800");
    QTest::newRow("the byte order mark character")
        << QStringLiteral("FEFF") << true << QString(QChar(0xFEFF));
    QTest::newRow("bare control values are refused") << QStringLiteral("1B") << false << QStringLiteral("1B");
    QTest::newRow("characters before the notation stay")
        << QStringLiteral("€ü 2192") << true << QStringLiteral("€ü →");
}

void TestEditor::convertsTheCodePointBeforeTheCursor()
{
    QFETCH(QString, typed);
    QFETCH(bool, converted);
    QFETCH(QString, result);

    Editor editor;
    // An extra line above makes sure that the conversion works at an offset into the document and
    // leaves earlier text alone.
    editor.setTextSilently(QStringLiteral("first line\n"));
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    typeText(&editor, typed);
    QCOMPARE(editor.convertCodePointBeforeCursor(), converted);
    const QString expected = QStringLiteral("first line\n") + result;
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), expected);
    // The caret has to be at the end in both cases, whether the notation was replaced by fewer
    // bytes or left as typed.
    QCOMPARE(caretPosition(editor), editor.componentLength());
    if (converted) {
        // One undo brings back the notation as typed and must not take the typing with it.
        editor.undo();
        QCOMPARE(QString::fromUtf8(editor.utf8Text()), QStringLiteral("first line\n") + typed);
    }
}

void TestEditor::keepsNulBytesOnEveryWayIn_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("silent replacement") << QStringLiteral("setTextSilently");
    QTest::newRow("replacing everything") << QStringLiteral("replaceAllText");
    QTest::newRow("replacing a range") << QStringLiteral("replaceRange");
    QTest::newRow("inserting") << QStringLiteral("insertText");
}

void TestEditor::keepsNulBytesOnEveryWayIn()
{
    QFETCH(QString, way);

    // The NUL sits between six and five letters, 12 bytes in all. Any step that treated the text
    // as a C string would stop after "before", at length 6.
    const QString withNul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    Editor editor;
    if (way == QLatin1String("setTextSilently"))
        editor.setTextSilently(withNul);
    else if (way == QLatin1String("replaceAllText"))
        editor.replaceAllText(withNul);
    else if (way == QLatin1String("replaceRange"))
        editor.replaceRange(0, 0, withNul);
    else
        QVERIFY(editor.insertText(withNul));
    QCOMPARE(editor.componentLength(), 12);
    QCOMPARE(editor.utf8Text(), withNul.toUtf8());

    QVERIFY(editor.saveToFile(path(QStringLiteral("nul.txt"))));
    QCOMPARE(readBytes(path(QStringLiteral("nul.txt"))), withNul.toUtf8());
}

void TestEditor::keepsALeadingByteOrderMarkCharacter()
{
    // UTF-16LE with BOM whose text itself starts with U+FEFF: FF FE, then FEFF "a" CR LF "b".
    const QByteArray bytes = raw("\xFF\xFE\xFF\xFE"
                                 "a\0\r\0\n\0b\0");
    const QString file = path(QStringLiteral("feff.txt"));
    QVERIFY(writeBytes(file, bytes));
    Editor editor;
    QVERIFY(editor.loadFile(file));
    // The first FF FE is taken as the mark and dropped; the second is text and must be the first
    // character of the document. Stripping it too would lose two bytes on saving.
    QCOMPARE(editor.codePointAtCursor(), 0xFEFFu);
    QVERIFY(editor.saveToFile(file));
    QCOMPARE(readBytes(file), bytes);

    // A text tool over the whole document leaves the character in place.
    editor.selectAll();
    QCOMPARE(editor.transformSelection([](const QString &text) { return TextTools::changeCase(text, true); }),
             1);
    QVERIFY(editor.saveToFile(file));
    QCOMPARE(readBytes(file), raw("\xFF\xFE\xFF\xFE"
                                  "A\0\r\0\n\0B\0"));
}

void TestEditor::silentReplacementLeavesNoTrace()
{
    Editor editor;
    // Real typing comes first so that there is a modified flag and an undo history for the silent
    // replacement to clear.
    QTest::keyClicks(&editor, QStringLiteral("typed"));
    editor.setSnapshotDirty(false);
    QSignalSpy changes(&editor, &Editor::contentChanged);

    editor.setTextSilently(QStringLiteral("quiet text"));
    QCOMPARE(changes.count(), 0);
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());
    QVERIFY(!editor.snapshotDirty());
    QCOMPARE(editor.utf8Text(), QByteArray("quiet text"));

    QVERIFY(writeBytes(path(QStringLiteral("f.txt")), "from disk"));
    QVERIFY(editor.loadFile(path(QStringLiteral("f.txt"))));
    QCOMPARE(changes.count(), 0);
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());
    QVERIFY(!editor.snapshotDirty());
    QCOMPARE(caretPosition(editor), 0);

    // Two keys give exactly two signals, which shows that the silent calls before did not leave
    // reporting switched off.
    QTest::keyClicks(&editor, QStringLiteral("ab"));
    QCOMPARE(changes.count(), 2);
    QVERIFY(editor.snapshotDirty());
}

void TestEditor::replacingEverythingIsAnOrdinaryEdit()
{
    Editor editor;
    editor.setTextSilently(QStringLiteral("old text"));
    // Moves the caret away from the start, so that its expected return to 0 after the replacement
    // means something.
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QSignalSpy changes(&editor, &Editor::contentChanged);

    editor.replaceAllText(QStringLiteral("restored buffer"));
    QCOMPARE(editor.utf8Text(), QByteArray("restored buffer"));
    // How many changes a replacement reports is left open, since removing and inserting may each
    // raise one. Unlike setTextSilently(), this way has to signal, mark the document as modified
    // and stay undoable.
    QVERIFY(changes.count() >= 1);
    QVERIFY(editor.isModified());
    QCOMPARE(caretPosition(editor), 0);
    editor.undo();
    QCOMPARE(editor.utf8Text(), QByteArray("old text"));
}

void TestEditor::reportsChangesMadeThroughTheComponent()
{
    Editor editor;
    editor.setTextSilently(QStringLiteral("one line"));
    QSignalSpy changes(&editor, &Editor::contentChanged);
    QSignalSpy lines(&editor, &QsciScintilla::linesChanged);

    editor.SendScintilla(QsciScintillaBase::SCI_LINEDUPLICATE);
    // The command goes straight to the component and not through a key press, so the signal may
    // arrive later. QTRY_COMPARE keeps the event loop running until the count is reached.
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(lines.count(), 1);
    QVERIFY(editor.snapshotDirty());
    QCOMPARE(editor.utf8Text(), QByteArray("one line\none line"));

    editor.undo();
    QTRY_COMPARE(changes.count(), 2);
    QCOMPARE(lines.count(), 2);
    QCOMPARE(editor.utf8Text(), QByteArray("one line"));

    // A change that keeps the line count raises no line signal.
    editor.SendScintilla(QsciScintillaBase::SCI_UPPERCASE);
    // The command before this had no selection to work on and must not count as a change. With
    // everything selected the same command does change the text, so the total rises from 2 to 3.
    editor.selectAll();
    editor.SendScintilla(QsciScintillaBase::SCI_UPPERCASE);
    QTRY_COMPARE(changes.count(), 3);
    QCOMPARE(lines.count(), 2);
    QCOMPARE(editor.utf8Text(), QByteArray("ONE LINE"));

    // Typing is reported before the key press returns.
    QTest::keyClick(&editor, Qt::Key_Return);
    // A plain QCOMPARE on purpose: it does not process events, so a signal that is merely queued
    // by the key press would fail it.
    QCOMPARE(changes.count(), 4);
    QCOMPARE(lines.count(), 3);
}

void TestEditor::emitsDroppedLocalFilesOnly()
{
    Editor editor;
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy dropped(&editor, &Editor::filesDropped);

    const QString first = path(QStringLiteral("one.txt"));
    const QString second = path(QStringLiteral("two.txt"));
    QMimeData mime;
    // The web address comes first in the list, so the test shows that it is skipped without
    // holding back the files behind it, which must arrive in their original order.
    mime.setUrls({QUrl(QStringLiteral("https://example.com/page.html")), QUrl::fromLocalFile(first),
                  QUrl::fromLocalFile(second)});
    const QPoint where(50, 50);
    QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Drag events of a scroll area arrive at its viewport, so they are sent there and not to the
    // editor itself. The enter event must be accepted, or a real drag would not deliver a drop.
    QApplication::sendEvent(editor.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);
    QVERIFY(drop.isAccepted());

    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toStringList(), (QStringList{first, second}));
    // The addresses must not end up as text in the document as well.
    QCOMPARE(editor.componentLength(), 0);
}

void TestEditor::textDropsStillReachTheText()
{
    Editor editor;
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy dropped(&editor, &Editor::filesDropped);

    QMimeData mime;
    mime.setText(QStringLiteral("dropped words"));
    const QPoint where(60, 10);
    QDragEnterEvent enter(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &enter);
    // Enter, move and drop follow each other as in a real drag, so that the component can track
    // where the text is to go. With no addresses in the data, filesDropped must stay silent.
    QDragMoveEvent move(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &move);
    QDropEvent drop(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &drop);

    QCOMPARE(dropped.count(), 0);
    QVERIFY2(editor.utf8Text().contains("dropped words"), editor.utf8Text().constData());
}

void TestEditor::homeAndEndFollowTheVisibleRow()
{
    Editor editor;
    editor.resize(260, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QString longLine;
    // Makes 40 words of 7 characters each, from "word00 " on, 280 in all. They are plain ASCII, so
    // byte positions and character counts can be compared directly below.
    for (int i = 0; i < 40; ++i)
        longLine += QStringLiteral("word%1 ").arg(i, 2, 10, QLatin1Char('0'));
    editor.setTextSilently(longLine);
    const int lineLength = editor.componentLength();

    AppSettings settings;
    settings.wrap = true;
    editor.applySettings(settings);
    // Wrapping may be done after the call returns, so the test waits for more than two rows. The
    // suffix UL is needed because a plain 0 could also be a null pointer and would make the choice
    // of overload ambiguous.
    QTRY_VERIFY(editor.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0UL) > 2);

    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    QTest::keyClick(&editor, Qt::Key_End);
    const int rowEnd = caretPosition(editor);
    QVERIFY(rowEnd > 0 && rowEnd < lineLength);

    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(lineLength));
    // The first Home stops at the start of the last visible row. Pressed again there, it goes on
    // to the start of the whole line, and with Shift the selection grows from its old anchor.
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ShiftModifier);
    const int rowStart = caretPosition(editor);
    QVERIFY(rowStart > 0 && rowStart < lineLength);
    QCOMPARE(editor.selectedText().size(), lineLength - rowStart);
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(caretPosition(editor), 0);
    QCOMPARE(editor.selectedText().size(), lineLength);

    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    QTest::keyClick(&editor, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(caretPosition(editor), rowEnd);

    settings.wrap = false;
    editor.applySettings(settings);
    // Once the line is back on a single row, Home and End have to reach the ends of the whole line
    // again.
    QTRY_COMPARE(editor.SendScintilla(QsciScintillaBase::SCI_WRAPCOUNT, 0UL), 1L);
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    QTest::keyClick(&editor, Qt::Key_End);
    QCOMPARE(caretPosition(editor), lineLength);
    QTest::keyClick(&editor, Qt::Key_Home);
    QCOMPARE(caretPosition(editor), 0);
}

void TestEditor::forwardsContextMenuRequests()
{
    Editor editor;
    editor.resize(200, 100);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy requests(&editor, &Editor::contextMenuRequested);
    const QPoint local(20, 20);
    // The event carries the position twice, relative to the viewport and on the screen. The signal
    // has to pass on the screen position, which is what a popup menu needs.
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, editor.viewport()->mapToGlobal(local));
    QApplication::sendEvent(editor.viewport(), &event);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).toPoint(), editor.viewport()->mapToGlobal(local));
    QVERIFY(event.isAccepted());
}

// Creates a QApplication, which the widgets in these tests need, and runs the slots. The moc
// output is included below it because a class with Q_OBJECT declared in a source file has its
// meta-object code compiled along with that file.
QTEST_MAIN(TestEditor)

#include "tst_editor.moc"
