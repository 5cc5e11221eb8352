#pragma once

#include "document/documenttext.h"
#include "formatrules/editorconfigrules.h"
#include "look/colorprofile.h"
#include "look/themepalette.h"
#include "text/indentation.h"
#include "text/lineoperations.h"
#include "text/texttools.h"
#include "textfile/documentlimit.h"
#include "textfile/safewrite.h"

#include <Qsci/qsciscintilla.h>

#include <QDeadlineTimer>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QFile;
class QMimeData;

namespace velnora {

struct AppSettings;
class ChangeSpan;
class ContentHash;
class Document;
struct DiskStamp;
struct TextChange;
class WordIndex;
enum class DiskState;
enum class TailStatus;

// The editing widget of one tab. What makes its text a document (its file, format, disk
// stamp and session flags) is its Document's; the forwarders below carry the callers that
// still ask the editor. It never shows a dialog; failures come back as results and error
// texts for the main window to show.
class Editor : public QsciScintilla, public DocumentText
{
    Q_OBJECT

public:
    using Transformation = std::function<TextTools::Result(const QString &)>;
    // How far a long load or save has come: done of total, a measure of the work rather than
    // of bytes. Returning false asks to stop. The work stops only while stoppable is true, and
    // then returns false with an empty error text, leaving the document and the file as they
    // were; otherwise it goes on to the end.
    using Progress = std::function<bool(qint64 done, qint64 total, bool stoppable)>;

    explicit Editor(QWidget *parent = nullptr);
    ~Editor() override;

    static constexpr qint64 maxDocumentBytes = velnora::maxDocumentBytes;
    // The pieces in which a load or save with progress reads, converts, puts in and writes the
    // bytes, reporting progress after each. Tests lower it to cut small files into many pieces.
    static qsizetype pieceBytes();
    static void setPieceBytes(qsizetype bytes);

    // The document shown. The facts below are its own, forwarded for the callers that still
    // ask the editor (editor_document.cpp).
    Document *document() const { return m_document; }
    QString bufferId() const;
    void setBufferId(const QString &id);
    QString filePath() const;
    // Also colours the text anew when the new name brings another language.
    void setFilePath(const QString &path);
    int untitledNumber() const;
    void setUntitledNumber(int number);
    QString encodingName() const;
    bool hasBom() const;
    void setEncoding(const QString &name, bool bom);
    LineEnding eolMode() const;
    void setLineEnding(LineEnding mode, bool convert);
    QString languageOverride() const;
    void setLanguageOverride(const QString &id);
    QString contentLanguage() const;
    const DiskStamp &diskStamp() const;
    void setDiskStamp(const DiskStamp &stamp);
    bool showLineNumbers() const { return m_showLineNumbers; }
    bool snapshotDirty() const;
    void setSnapshotDirty(bool dirty);
    bool autoScroll() const { return m_autoScroll; }
    const ThemePalette &textAreaPalette() const { return m_palette; }
    const QFont &editorFont() const { return m_editorFont; }
    const ColorProfile &colorProfile() const { return m_colorProfile; }

    // Long lines shown in rows (see LongLines): the component holds cuts the document does
    // not. Byte positions in the component are display positions; line and index pairs
    // (cursorLineIndex, setCursorLineIndex, lineCount) are the document's own.
    bool showsLongLinesInRows() const override { return m_rowsShown; }
    LongLines::CutRule cutRule() const override { return m_cutRule; }
    // Searching the document's own text, which is not the component's among rows: the text
    // itself (the component's buffer, or a copy without the cuts held in *copy), and byte
    // positions between the two. A position at a cut is placed after it (where a hit starts)
    // or, with beforeCut, before it (where a hit ends).
    QByteArrayView searchText(QByteArray *copy) const;
    qint64 textPosition(long position) const;
    long componentPosition(qint64 position, bool beforeCut = false) const;
    // The document's own line and index of a component position, and back (with a cut rule).
    void trueLineIndexAt(long position, int *line, int *index) const;
    long positionOfTrueLineIndex(int line, int index) const;
    // Replaces [from, to) of the document's own text as one undo step, any rows it makes too
    // long cut again; returns where the new bytes end in the component.
    long replaceTextRange(qint64 from, qint64 to, QByteArrayView bytes);
    // Word wrap held on for this document because of a line too long to show unwrapped that
    // cannot be cut into rows (a document with CR or mixed line breaks), whatever the
    // setting says.
    bool longLinesWrapped() const { return m_longLinesWrapped; }
    void wrapLongLines();
    // The number of lines of the document, rows of a long line counted as one line.
    int lineCount() const;

    QString displayName() const;
    QString languageId() const;
    // Rows of a line of tens of megabytes are shown without colours unless a language is chosen.
    bool coloursOffForSize() const;
    void applySettings(const AppSettings &settings);
    void setAppearance(const ThemePalette &palette, const QFont &font, const ColorProfile &profile);
    void updateLineNumberMargin();

    // With progress, events may be handled while these run: the main window keeps everything
    // that could touch the editor away meanwhile. While the new text goes in, the document
    // counts as unmodified, and that step can only be stopped when the editor was empty.
    bool loadFile(const QString &path, QString *errorText = nullptr, const Progress &progress = {});
    bool reloadFromDisk(QString *errorText = nullptr, const Progress &progress = {});
    // Reads the file's bytes again as the given encoding instead of the detected one (a BOM of
    // that encoding is skipped) and keeps the caret. The choice holds for later reloads and
    // travels with the session until the file is loaded afresh.
    bool reloadWithEncoding(const QString &encoding, bool bom, QString *errorText = nullptr);
    bool encodingChosen() const;
    bool encodingGuessed() const;
    void setEncodingChosen(bool chosen);
    bool saveToFile(const QString &path, QString *errorText = nullptr, const Progress &progress = {},
                    SafeWrite::Links links = SafeWrite::Links::Follow);

    // The .editorconfig rules found for the file when it was last read or saved under a new
    // name. They set the indentation and the ruler at once; the line ending and encoding of
    // an existing file stay its own (formatNotes() says where they differ).
    const EditorConfigRules::Rules &formatRules() const { return m_formatRules; }
    QStringList formatNotes() const { return m_formatNotes; }
    // Reads the indentation of the file's first lines and its .editorconfig rules.
    void takeFileFormat();
    // The indentation in force, and the one chosen for this tab (above the file's own, its
    // rules and the settings).
    Indentation::Style indentation() const;
    std::optional<Indentation::Style> chosenIndentation() const { return m_chosenIndent; }
    void setChosenIndentation(const std::optional<Indentation::Style> &style);
    // Trims trailing white space and adds the final line break where the rules ask for them,
    // as one undo step; true when that changed the text. Only for a document edited since it
    // was read: an unchanged file saves as its own bytes.
    bool applySaveRules();
    // The file last read held bytes its encoding cannot give back (a lone UTF-16 surrogate,
    // an odd trailing byte), so saving the text writes other bytes in their place.
    bool holdsUnrepresentableBytes() const;
    DiskState diskState() const;
    QString firstUnencodableCharacter() const;

    void setTextSilently(const QString &text);
    void replaceAllText(const QString &text);
    void replaceRange(int from, int to, const QString &text);
    // A byte range of the document, from <= to.
    struct TextRange
    {
        int from = 0;
        int to = 0;
    };
    // Which lines a line tool works on when nothing is selected: the whole document, or the
    // line of each caret.
    enum class LineScope { DocumentWithoutSelection, CaretLines };
    // Both work on every selection (each line of a rectangle, each further selection) as one
    // undo step, calling the transformation once per range, last range first.
    int transformLines(const Transformation &transformation,
                       LineScope scope = LineScope::DocumentWithoutSelection);
    int transformSelection(const Transformation &transformation);
    // As transformLines for an operation that keeps whole lines (sorting, removing some):
    // it reads the component's bytes where they lie and replaces only the lines that changed.
    using Utf8Transformation = std::function<LineOperations::Utf8Result(QByteArrayView)>;
    int transformWholeLines(const Utf8Transformation &transformation);
    bool insertText(const QString &text);

    // Several carets and selections (editor_selections.cpp).
    int selectionCount() const;
    // The selections in document order; empty ones (carets) only with withEmpty.
    QList<TextRange> selectionRanges(bool withEmpty) const;
    bool hasSelectedRanges() const;
    void selectRanges(const QList<TextRange> &ranges);
    void addCaretOnNextLine(int direction);
    // Line commands on the lines of every caret and every selection, each block of
    // neighbouring lines once, as one undo step; the carets stay on the lines they were on.
    void duplicateCaretLines();
    void deleteCaretLines();
    // Past the line above (direction -1) or below; nothing moves when a block is at that end.
    void moveCaretLines(int direction);
    // Takes away the block comment the caret stands in (markers and the space beside each);
    // false when the caret is in none.
    bool uncommentAroundCaret(const QString &start, const QString &end);
    void selectNextOccurrence();
    void selectAllOccurrences();
    // Back to the main caret alone; false when there was only one.
    bool collapseSelections();
    // A clipboard of as many lines as there are carets puts one line at each. Pasted text and
    // any rows it makes are one undo step.
    void paste() override;

    // Bookmarks (editor_bookmarks.cpp): component markers, so they move with the text.
    static constexpr int bookmarkMarker = 8;
    // The lines that pass the tab's filter, marked in the bookmarks' margin.
    static constexpr int filterMarker = 9;

    // Word completion (editor_completion.cpp) over the document's index of its words.
    const WordIndex &words() const;
    bool wordsIndexed() const;
    bool indexMoreWords(const QDeadlineTimer &deadline);
    // The word before the caret, up to the caret.
    QString wordBeforeCaret() const;
    void showCompletions(const QString &prefix, const QStringList &words);
    // On the caret's line without a line given.
    void toggleBookmark(int line = -1);
    // The line gone to, or -1 when there is no bookmark; wrapped when it started over.
    int goToBookmark(bool forward, bool *wrapped = nullptr);
    void clearBookmarks();
    QList<int> bookmarkLines() const;
    // Lines outside the document are left out.
    void setBookmarkLines(const QList<int> &lines);
    bool convertCodePointBeforeCursor();
    uint codePointAtCursor() const;
    // The caret as line and index (characters from the line start, as QScintilla counts them),
    // and back. QScintilla's own conversions ask the component once per character, which
    // takes seconds on a line of many megabytes; these read the line's bytes directly.
    void cursorLineIndex(int *line, int *index) const;
    void setCursorLineIndex(int line, int index);

    // The local files a drag carries, in order; other URLs are skipped.
    static QStringList localFilePaths(const QMimeData *mime);

    // The whole document as UTF-8 bytes, read from the component in one piece.
    QByteArray utf8Text() const override;
    // The session's change tracking is the Document's.
    const ChangeSpan &changeSpan() const;
    TextChange takeChange();
    QByteArray takeWholeText(std::function<void(QByteArray &)> *finish = nullptr);
    bool copyWholeText(const QDeadlineTimer &deadline);
    void dropWholeCopy();
    void forgetChanges();
    // The length of the component's text, cuts of rows included.
    int componentLength() const override;
    // The length of the document's own text: componentLength without the cuts of rows.
    qint64 textLength() const override;
    bool holdsUnsavedText() const;

    // Document storage (editor_storage.cpp). A text of this many bytes or more that no lexer
    // colours is kept without the component's style bytes.
    static constexpr qsizetype styleLessFrom = 8 << 20;
    bool storesStyles() const;
    // Makes the document anew with style bytes when it has none, keeping its text, caret,
    // bookmarks and modified state (not its undo history); for a lexer about to be set.
    void storeStyles();

    // Live mode is the document's; the view scrolls to the end with auto-scroll on.
    bool startLive(QString *errorText = nullptr);
    void stopLive();
    // Takes in at most maxBytes of what the file grew by (as much as one poll of the tail takes
    // without); more tells whether it holds more.
    TailStatus pollLive();
    TailStatus pollLive(qint64 maxBytes, bool *more = nullptr);
    void setAutoScroll(bool on);
    void scrollToEnd();
    bool isLive() const;
    void setReadOnly(bool readOnly) override { QsciScintilla::setReadOnly(readOnly); }

Q_SIGNALS:
    void contentChanged();
    void contextMenuRequested(QPoint globalPos);
    void filesDropped(QStringList paths);
    void bookmarksChanged();
    // A word is being typed (explicitly: Ctrl+Space); the window offers the completions.
    void completionRequested(bool explicitly);
    // Part of the text has not been read into the word index.
    void wordsToIndex();
    // The modified state changed; told once the change that made it is done (the component
    // tells it from inside the change, when its caret and text do not agree yet).
    void modifiedStateChanged();
    // Text was put in without the component's change events (a load, a reload, what a
    // followed file appended): replaced says whether it took the place of the whole text.
    void textPutSilently(bool replaced);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Ctrl+click adds a caret and Alt+drag selects a rectangle (editor_selections.cpp).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;

private:
    void onTextChanged();
    void setUpMultipleSelection();
    // Set while a Ctrl+press adds a caret, so that a drag extends that caret's selection.
    bool m_addingCaret = false;
    // Where the text starts, right of the margins, in viewport coordinates.
    int textAreaLeft() const;
    void setUpBookmarks();
    // Each bookmark's line with the start of its text, taken before a reload replaces the
    // text, and set again on the nearest line of the same text afterwards (on the same line
    // number when none is near), so bookmarks stay on their lines when others were added
    // or removed above them.
    QList<QPair<int, QByteArray>> bookmarkAnchors() const;
    void restoreBookmarks(const QList<QPair<int, QByteArray>> &anchors);
    QByteArray lineHead(int line) const;
    void setUpWordCompletion();
    bool bringWordStartOnScreen(const QString &prefix);
    void setOccurrenceSearch();
    // The lines of each selection from line start to the start of the next line, with
    // neighbouring and overlapping ones joined.
    QList<TextRange> selectedLineBlocks(LineScope scope) const;
    // Replaces each range as the transformation says and puts every caret and anchor back
    // where place says, given the block of lines it stood in and where that block's range
    // lies now (blocks and ranges pair up).
    using CaretPlacement = std::function<long(int block, long position, const TextRange &now)>;
    void replaceKeepingCarets(const QList<TextRange> &blocks, const QList<TextRange> &ranges,
                              const Transformation &transformation, const CaretPlacement &place);
    QString eolText() const;
    // Replaces every range by what the transformation makes of it, all as one undo step,
    // and tells where the ranges lie afterwards; returns the summed count.
    int replaceEachRange(const QList<TextRange> &ranges, const Transformation &transformation,
                         QList<TextRange> *replaced);
    // False when the text cannot be shown (too large, or a line too long to lay out).
    bool setLiveText(const QString &text, bool replace) override;
    void restyleIfLanguageChanged(const QString &languageBefore);
    // What a load changes before it knows it will succeed.
    struct DocumentIdentity
    {
        QString language;
        QString encoding;
        bool bom = false;
        LineEnding eol = EolCrLf;
        QString contentLanguage;
        QString path;
    };
    DocumentIdentity identity() const;
    void abandonLoad(const DocumentIdentity &before);
    // Puts bytes into the component whole, NUL bytes included, with no undo history.
    bool setUtf8Silently(const char *data, qsizetype length);
    // With cutRows the text goes in cut into rows (LongLines::cut).
    bool putUtf8Silently(const char *data, qsizetype length, bool replace,
                         const std::function<bool(qint64 done, qint64 total)> &progress = {},
                         bool cutRows = false);
    // The steps around a silent put: events off, no undo, room for length bytes; and back.
    // plainRows: the text goes in as rows shown without colours, which need no style bytes.
    long beginSilentPut(qsizetype length, bool replace, bool plainRows = false);
    void endSilentPut(long eventMask);
    bool wantsStyles(qint64 length) const;
    // A log of this length whose language was not chosen: it is kept without style bytes,
    // so it goes without colours until "Protokoll" is chosen for it.
    bool isUnchosenLargeLog(qint64 length) const;
    // Before a silent put of incoming bytes: the document they go into, emptied for a replace.
    void prepareStorage(qsizetype incoming, bool replace, bool plainRows = false);
    // Puts a new document of the given kind in place, with room for that many bytes, and
    // copies the text over when asked.
    void moveToDocument(bool styles, qsizetype room, bool keepText);
    void markModifiedWithoutHistory();
    enum class StreamResult { Loaded, Stopped, Declined };
    // Takes a UTF-8 file into an empty editor piece by piece as it is read, so that its bytes
    // are never held in full beside the component's copy. Declined, with the editor as it was,
    // for anything the ordinary load must judge: another encoding, malformed bytes, a line or
    // a file too long, a read error.
    StreamResult streamUtf8File(QFile &file, const QString &path, qint64 limit,
                                const std::function<bool(qint64 done, qint64 total)> &progress,
                                qint64 *consumed, ContentHash *hash);
    void applyEolMode(LineEnding mode) override;
    void applyIndentation();
    QByteArray textRange(qsizetype from, qsizetype to, qsizetype prefixRoom = 0) const override;
    const char *bytesInPlace(qint64 from, qint64 length) const override;
    char byteAt(qint64 position) const override;
    bool puttingSilently() const override { return m_silentChange; }
    bool textModified() const override { return isModified(); }
    QByteArray encodedText() const;
    SafeWrite::Source encodedPieces(const std::function<bool(qint64 done, qint64 total)> &progress) const;
    QByteArrayView characters() const;
    bool fitsAfterReplacing(qsizetype removed, qsizetype inserted) const;
    void pasteAtCarets();
    void onModified(long position, int modificationType, const char *text, long length);
    // Long-line rows: the text a document shows for utf8 (cut when one of its lines is longer
    // than LongLines::viewThreshold and a rule allows cuts); sets the rule or, where none
    // fits, wraps.
    QByteArray displayTextFor(QByteArrayView utf8, LineEnding eol, qsizetype longest,
                              LongLines::CutRule *rule);
    LongLines::CutRule rowRuleFor(QByteArrayView utf8, LineEnding eol, qsizetype longest);
    void resetLongLineRows();
    void setCutRule(LongLines::CutRule rule);
    void followRowsShown();
    void numberVisibleRows();
    void updateIdleStyling();
    // Recuts the lines around what the last edit touched when one of their rows grew too long;
    // turns the rows on when the edit made the first line too long.
    void cutRowsAfterEdit();
    void noteCutChange(long position, int modificationType, const char *text, long length);
    void ensureCutIndex() const;
    void settlePendingInsertion() const;
    // An edit about to be made, and what the index needs to know of it.
    struct CutEdit
    {
        qint64 position = -1;
        qint64 length = 0;
        qint64 line = 0;
        qint64 column = 0;
        // The bytes right before the edit and right after what it changes.
        char before = 0;
        char after = 0;
    };
    // The index made to follow an edit; false where it cannot.
    bool followInsertion(const CutEdit &edit, QByteArrayView inserted) const;
    bool followDeletion(const CutEdit &edit, QByteArrayView deleted) const;
    void dropCutsBeforeLineFeeds(qint64 from, qint64 to);
    long rowEndingCutsBefore(long position) const override;
    void moveAcrossCutForKey(const QKeyEvent *event);
    bool keyNeedsItsOwnUndoStep(const QKeyEvent *event) const;
    bool isCutAt(long position) const;
    QByteArray strippedRange(qsizetype from, qsizetype to) const override;
    void flushPendingChange();
    QString tooLargeText(qint64 size) const;
    // A document's file opened for reading; a file too large to hold is refused.
    bool openForReading(QFile &file, const QString &path, QString *errorText) const;
    // What a file still being written is read up to: its size and what one live poll adds.
    static qint64 readLimitOf(const QFile &file);
    // Closes a file read whole; false after a read error, whose partial text must not be
    // taken for the file.
    static bool finishReading(QFile &file, QString *errorText);
    QString lineTooLongText(qsizetype bytes) const;

    Document *m_document;
    EditorConfigRules::Rules m_formatRules;
    QStringList m_formatNotes;
    std::optional<Indentation::Style> m_detectedIndent;
    std::optional<Indentation::Style> m_chosenIndent;
    QString m_languageIndents;
    // The settings' indentation, where every document starts.
    Indentation::Style m_settingsIndent{false, 4};
    bool m_showLineNumbers = true;
    bool m_longLinesWrapped = false;
    LongLines::CutRule m_cutRule = LongLines::CutRule::None;
    // Whether any cut is in the text: the rule outlives the last cut (a long line formatted
    // into short ones), so that an undo that brings the cuts back has them told from breaks.
    bool m_rowsShown = false;
    // The cuts, with the document's line each is in and the characters of that line before
    // it; every edit updates it, and it is made anew only when an edit changes whether a CR
    // next to it is a cut.
    struct CutIndex
    {
        std::vector<qint64> positions;
        std::vector<qint64> columns;
        std::vector<qint64> lines;
        bool valid = false;
    };
    mutable CutIndex m_cuts;
    bool m_insertingCuts = false;
    // An insertion announced without its text: the index follows it once it is in.
    mutable CutEdit m_pendingInsertion;
    qint64 m_editFrom = -1;
    qint64 m_editTo = -1;
    int m_lineNumberDigits = 0;
    bool m_silentChange = false;
    bool m_silentReplace = false;
    bool m_raisesChangeSignals = true;
    bool m_changePending = false;
    bool m_modifiedStatePending = false;
    long m_linesBeforeChange = 0;
    bool m_autoScroll = true;
    ThemePalette m_palette;
    QFont m_editorFont;
    ColorProfile m_colorProfile;
    bool m_autoComplete = true;
};

} // namespace velnora
