#pragma once

#include "editor/longlines.h"
#include "languages/colorprofile.h"
#include "mainwindow/texttools.h"
#include "textfile/safewrite.h"
#include "textfile/tailreader.h"
#include "textfile/textcodec.h"
#include "ui/themepalette.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFile;
class QMimeData;

namespace velnora {

struct AppSettings;

enum class DiskState { Unchanged = 0, Changed = 1, Missing = 2 };

// The editing widget of one tab: the text plus everything that makes it a document
// (its file, format, language, disk stamp, session flags and live mode). It never shows
// a dialog; failures come back as results and error texts for the main window to show.
class Editor : public QsciScintilla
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

    // Files of this size or more (and decoded texts of this many UTF-8 bytes or more) are
    // refused. The component keeps line starts as 32-bit positions, so it cannot hold 2 GiB;
    // the 64 MiB below that leave room for editing what was loaded.
    static constexpr qint64 maxDocumentBytes = 0x7c000000;
    // The pieces in which a load or save with progress reads, converts, puts in and writes the
    // bytes, reporting progress after each. Tests lower it to cut small files into many pieces.
    static qsizetype pieceBytes();
    static void setPieceBytes(qsizetype bytes);

    QString bufferId() const { return m_bufferId; }
    void setBufferId(const QString &id) { m_bufferId = id; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString &path);
    int untitledNumber() const { return m_untitledNumber; }
    void setUntitledNumber(int number) { m_untitledNumber = number; }
    QString encodingName() const { return m_encodingName; }
    bool hasBom() const { return m_hasBom; }
    void setEncoding(const QString &name, bool bom);
    LineEnding eolMode() const { return m_eolMode; }
    void setLineEnding(LineEnding mode, bool convert);
    QString languageOverride() const { return m_languageOverride; }
    void setLanguageOverride(const QString &id);
    QString contentLanguage() const { return m_contentLanguage; }
    qint64 diskMTimeMs() const { return m_diskMTimeMs; }
    qint64 diskSize() const { return m_diskSize; }
    void setDiskStamp(qint64 mtimeMs, qint64 size);
    bool missingReported() const { return m_missingReported; }
    void setMissingReported(bool reported) { m_missingReported = reported; }
    bool showLineNumbers() const { return m_showLineNumbers; }
    bool snapshotDirty() const { return m_snapshotDirty; }
    void setSnapshotDirty(bool dirty) { m_snapshotDirty = dirty; }
    bool autoScroll() const { return m_autoScroll; }
    const ThemePalette &textAreaPalette() const { return m_palette; }
    const QFont &editorFont() const { return m_editorFont; }
    const ColorProfile &colorProfile() const { return m_colorProfile; }

    // Long lines shown in rows (see LongLines): the component holds cuts the document does
    // not. Byte positions in the component are display positions; line and index pairs
    // (cursorLineIndex, setCursorLineIndex, lineCount) are the document's own.
    bool showsLongLinesInRows() const { return m_cutRule != LongLines::CutRule::None; }
    LongLines::CutRule cutRule() const { return m_cutRule; }
    // Word wrap held on for this document because of a line too long to show unwrapped that
    // cannot be cut into rows (a document with CR or mixed line breaks), whatever the
    // setting says.
    bool longLinesWrapped() const { return m_longLinesWrapped; }
    void wrapLongLines();
    // The number of lines of the document, rows of a long line counted as one line.
    int lineCount() const;

    QString displayName() const;
    QString languageId() const;
    void applySettings(const AppSettings &settings);
    void setAppearance(const ThemePalette &palette, const QFont &font, const ColorProfile &profile);
    void updateLineNumberMargin();

    // With progress, events may be handled while these run: the main window keeps everything
    // that could touch the editor away meanwhile. While the new text goes in, the document
    // counts as unmodified, and that step can only be stopped when the editor was empty.
    bool loadFile(const QString &path, QString *errorText = nullptr, const Progress &progress = {});
    bool reloadFromDisk(QString *errorText = nullptr, const Progress &progress = {});
    bool saveToFile(const QString &path, QString *errorText = nullptr, const Progress &progress = {});
    void rememberDiskStamp();
    DiskState diskState() const;
    QString firstUnencodableCharacter() const;

    void setTextSilently(const QString &text);
    void replaceAllText(const QString &text);
    void replaceRange(int from, int to, const QString &text);
    int transformLines(const Transformation &transformation);
    int transformSelection(const Transformation &transformation);
    bool insertText(const QString &text);
    // Pasted text and any rows it makes are one undo step.
    void paste() override;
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
    QByteArray utf8Text() const;
    int documentLength() const;
    // Text no file holds: unsaved changes, or anything typed into an untitled tab.
    bool holdsUnsavedText() const;

    bool startLive(QString *errorText = nullptr);
    void stopLive();
    TailStatus pollLive();
    void setAutoScroll(bool on);
    void scrollToEnd();
    bool isLive() const { return m_tailReader != nullptr; }

Q_SIGNALS:
    void contentChanged();
    void contextMenuRequested(QPoint globalPos);
    void filesDropped(QStringList paths);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QMimeData *toMimeData(const QByteArray &text, bool rectangular) const override;

private:
    void onTextChanged();
    // False when the text cannot be shown (too large, or a line too long to lay out).
    bool setLiveText(const QString &text, bool replace);
    void setLiveStamp();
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
    long beginSilentPut(qsizetype length, bool replace);
    void endSilentPut(long eventMask);
    enum class StreamResult { Loaded, Stopped, Declined };
    // Takes a UTF-8 file into an empty editor piece by piece as it is read, so that its bytes
    // are never held in full beside the component's copy. Declined, with the editor as it was,
    // for anything the ordinary load must judge: another encoding, malformed bytes, a line or
    // a file too long, a read error.
    StreamResult streamUtf8File(QFile &file, const QString &path,
                                const std::function<bool(qint64 done, qint64 total)> &progress,
                                qint64 *consumed);
    void applyEolMode(LineEnding mode);
    QByteArray textRange(qsizetype from, qsizetype to, qsizetype prefixRoom = 0) const;
    QByteArray encodedText() const;
    SafeWrite::Source encodedPieces(const std::function<bool(qint64 done, qint64 total)> &progress) const;
    QByteArrayView characters() const;
    bool fitsAfterReplacing(qsizetype removed, qsizetype inserted) const;
    void onModified(long position, int modificationType, const char *text, long length);
    // Long-line rows: the text a document shows for utf8 (cut when one of its lines is longer
    // than LongLines::viewThreshold and a rule allows cuts); sets the rule or, where none
    // fits, wraps.
    QByteArray displayTextFor(QByteArrayView utf8, LineEnding eol, qsizetype longest,
                              LongLines::CutRule *rule);
    LongLines::CutRule rowRuleFor(QByteArrayView utf8, LineEnding eol, qsizetype longest);
    void resetLongLineRows();
    void setCutRule(LongLines::CutRule rule);
    void numberVisibleRows();
    void updateIdleStyling();
    // Recuts the lines around what the last edit touched when one of their rows grew too long;
    // turns the rows on when the edit made the first line too long.
    void cutRowsAfterEdit();
    void noteCutChange(long position, int modificationType, const char *text, long length);
    void ensureCutIndex() const;
    void settlePendingInsertion() const;
    void shiftCuts(qint64 from, qint64 bytes, qint64 line, qint64 characters) const;
    long rowEndingCutsBefore(long position) const;
    void moveAcrossCutForKey(const QKeyEvent *event);
    bool isCutAt(long position) const;
    QByteArray strippedRange(qsizetype from, qsizetype to) const;
    void trueLineIndexAt(long position, int *line, int *index) const;
    long positionOfTrueLineIndex(int line, int index) const;
    void flushPendingChange();
    QString tooLargeText(qint64 size) const;
    QString lineTooLongText(qsizetype bytes) const;

    QString m_bufferId;
    QString m_filePath;
    int m_untitledNumber = 0;
    QString m_encodingName = TextCodec::Utf8;
    bool m_hasBom = false;
    LineEnding m_eolMode = EolCrLf;
    QString m_languageOverride;
    QString m_contentLanguage;
    qint64 m_diskMTimeMs = 0;
    qint64 m_diskSize = -1;
    bool m_missingReported = false;
    bool m_showLineNumbers = true;
    bool m_longLinesWrapped = false;
    LongLines::CutRule m_cutRule = LongLines::CutRule::None;
    // The cuts that end a row, with the document's line each is in and the characters of that
    // line before it; rebuilt when the text changed in a way a shift cannot follow.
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
    struct PendingInsertion
    {
        qint64 position = -1;
        qint64 length = 0;
        qint64 line = 0;
    };
    mutable PendingInsertion m_pendingInsertion;
    qint64 m_editFrom = -1;
    qint64 m_editTo = -1;
    int m_lineNumberDigits = 0;
    bool m_snapshotDirty = true;
    bool m_silentChange = false;
    bool m_raisesChangeSignals = true;
    bool m_changePending = false;
    long m_linesBeforeChange = 0;
    std::unique_ptr<TailReader> m_tailReader;
    bool m_autoScroll = true;
    ThemePalette m_palette;
    QFont m_editorFont;
    ColorProfile m_colorProfile;
};

} // namespace velnora
