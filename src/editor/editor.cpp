#include "editor/editor.h"

#include "app/appsettings.h"
#include "document/document.h"
#include "document/documentbytes.h"
#include "editor/editorsupport.h"
#include "editor/namemarker.h"
#include "editor/syntaxcoloring.h"
#include "languages/languages.h"
#include "platform/filenames.h"
#include "platform/filesync.h"
#include "textfile/contenthash.h"
#include "textfile/regularfile.h"
#include "textfile/safewrite.h"
#include "textfile/tailreader.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace velnora {

using editorsupport::modificationTimeMs;
using editorsupport::send;

namespace {

// Line starts inside the component are 32-bit: past this length they wrap around.
constexpr qint64 componentCapacity = INT_MAX;

// Every flag an insertion or deletion event carries; an event passes the mask when it
// shares any flag with it.
constexpr int changeEventFlags = QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                                 QsciScintillaBase::SC_PERFORMED_USER | QsciScintillaBase::SC_PERFORMED_UNDO |
                                 QsciScintillaBase::SC_PERFORMED_REDO |
                                 QsciScintillaBase::SC_MULTISTEPUNDOREDO |
                                 QsciScintillaBase::SC_LASTSTEPINUNDOREDO |
                                 QsciScintillaBase::SC_MULTILINEUNDOREDO | QsciScintillaBase::SC_STARTACTION;

// Editors are described to the accessibility system as plain editable widgets while no
// assistive technology listens, which keeps QScintilla's own accessible, and its costly
// caret updates, from being created.
QAccessibleInterface *plainAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("velnora::Editor") || !object || !object->isWidgetType() ||
        QAccessible::isActive())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::EditableText);
}

void installPlainAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(plainAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

QsciScintilla::EolMode scintillaEol(LineEnding mode)
{
    switch (mode) {
    case EolCrLf:
        return QsciScintilla::EolWindows;
    case EolCr:
        return QsciScintilla::EolMac;
    default:
        return QsciScintilla::EolUnix;
    }
}

int decimalDigits(long value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

void rebindKey(QsciCommandSet *commands, QsciCommand::Command oldCommand, QsciCommand::Command newCommand,
               int key)
{
    if (QsciCommand *old = commands->find(oldCommand))
        old->setKey(0);
    if (QsciCommand *command = commands->find(newCommand)) {
        command->setKey(0);
        command->setKey(key);
    }
}

// The component's own key map keeps only the keys of typing: moving the caret, extending
// the selection (also as a rectangle), deleting a character or a word, Tab, Return, Insert
// and Escape. Every other key it binds by itself (lines, case, clipboard, undo, zoom) is taken
// out, so that only the window's commands, which the shortcuts page lists and changes, act
// on those keys: a key given to another command must do nothing here afterwards.
bool isTypingCommand(QsciCommand::Command command)
{
    using C = QsciCommand;
    static constexpr C::Command typing[] = {C::LineDown,
                                            C::LineDownExtend,
                                            C::LineDownRectExtend,
                                            C::LineScrollDown,
                                            C::LineUp,
                                            C::LineUpExtend,
                                            C::LineUpRectExtend,
                                            C::LineScrollUp,
                                            C::CharLeft,
                                            C::CharLeftExtend,
                                            C::CharLeftRectExtend,
                                            C::CharRight,
                                            C::CharRightExtend,
                                            C::CharRightRectExtend,
                                            C::WordLeft,
                                            C::WordLeftExtend,
                                            C::WordRight,
                                            C::WordRightExtend,
                                            C::WordLeftEnd,
                                            C::WordLeftEndExtend,
                                            C::WordRightEnd,
                                            C::WordRightEndExtend,
                                            C::Home,
                                            C::HomeExtend,
                                            C::HomeRectExtend,
                                            C::HomeDisplay,
                                            C::HomeDisplayExtend,
                                            C::HomeWrap,
                                            C::HomeWrapExtend,
                                            C::VCHome,
                                            C::VCHomeExtend,
                                            C::VCHomeRectExtend,
                                            C::VCHomeWrap,
                                            C::VCHomeWrapExtend,
                                            C::LineEnd,
                                            C::LineEndExtend,
                                            C::LineEndRectExtend,
                                            C::LineEndDisplay,
                                            C::LineEndDisplayExtend,
                                            C::LineEndWrap,
                                            C::LineEndWrapExtend,
                                            C::DocumentStart,
                                            C::DocumentStartExtend,
                                            C::DocumentEnd,
                                            C::DocumentEndExtend,
                                            C::PageUp,
                                            C::PageUpExtend,
                                            C::PageUpRectExtend,
                                            C::PageDown,
                                            C::PageDownExtend,
                                            C::PageDownRectExtend,
                                            C::StutteredPageUp,
                                            C::StutteredPageUpExtend,
                                            C::StutteredPageDown,
                                            C::StutteredPageDownExtend,
                                            C::Delete,
                                            C::DeleteBack,
                                            C::DeleteBackNotLine,
                                            C::DeleteWordLeft,
                                            C::DeleteWordRight,
                                            C::DeleteWordRightEnd,
                                            C::EditToggleOvertype,
                                            C::Newline,
                                            C::Tab,
                                            C::Backtab,
                                            C::Cancel};
    return std::find(std::begin(typing), std::end(typing), command) != std::end(typing);
}

void keepOnlyTypingKeys(QsciCommandSet *commands)
{
    for (QsciCommand *command : commands->commands()) {
        if (!isTypingCommand(command->command())) {
            command->setKey(0);
            command->setAlternateKey(0);
        }
    }
}

} // namespace

QStringList Editor::localFilePaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(localFileName(url));
    }
    return paths;
}

Editor::Editor(QWidget *parent)
    : QsciScintilla(parent)
    , m_document(new Document(this))
    , m_palette(darkPalette())
{
    m_document->setText(this);
    connect(m_document, &Document::wordsToIndex, this, &Editor::wordsToIndex);
    connect(m_document, &Document::liveTextShown, this, [this] {
        if (m_autoScroll)
            scrollToEnd();
    });
    setUtf8(true);
    setEolMode(scintillaEol(m_document->eolMode()));

    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginsFont(font());
    setFolding(PlainFoldStyle, 2);

    setIndentationsUseTabs(false);
    setTabWidth(4);
    setAutoIndent(true);
    setBackspaceUnindents(true);
    setTabIndents(true);
    setIndentationGuides(true);

    setBraceMatching(SloppyBraceMatch);
    setCaretLineVisible(true);
    setCaretWidth(2);
    setScrollWidth(1);
    setScrollWidthTracking(true);
    setWrapMode(WrapNone);
    setUpMultipleSelection();
    setUpBookmarks();
    new NameMarker(this);

    QsciCommandSet *commands = standardCommands();
    rebindKey(commands, QsciCommand::VCHome, QsciCommand::VCHomeWrap, Qt::Key_Home);
    rebindKey(commands, QsciCommand::VCHomeExtend, QsciCommand::VCHomeWrapExtend,
              (Qt::SHIFT | Qt::Key_Home).toCombined());
    rebindKey(commands, QsciCommand::LineEnd, QsciCommand::LineEndDisplay, Qt::Key_End);
    rebindKey(commands, QsciCommand::LineEndExtend, QsciCommand::LineEndDisplayExtend,
              (Qt::SHIFT | Qt::Key_End).toCombined());
    keepOnlyTypingKeys(commands);

    connect(this, &QsciScintilla::linesChanged, this, &Editor::updateLineNumberMargin);
    connect(this, &QsciScintilla::textChanged, this, &Editor::onTextChanged);
    connect(this, &QsciScintilla::modificationChanged, this, [this] {
        if (m_changePending)
            m_modifiedStatePending = true;
        else
            Q_EMIT modifiedStateChanged();
    });
    setUpWordCompletion();
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &Editor::numberVisibleRows);
    // QScintilla's accessibility support turns a byte position into a character offset
    // counted from the start of the document after every insertion, deletion and view
    // update: typing at the end of a 100 MB log would cost a second per key. Unless an
    // assistive technology is listening, the editor keeps that support out (see
    // plainAccessible) and lets the component report only the events before a change; it
    // raises the text and line signals itself once the change is done.
    installPlainAccessible();
    m_raisesChangeSignals = !QAccessible::isActive();
    if (m_raisesChangeSignals)
        SendScintilla(SCI_SETMODEVENTMASK,
                      static_cast<unsigned long>(SC_MODEVENTMASKALL & ~changeEventFlags));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modificationType, const char *text, int length) {
                if (modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))
                    m_document->wordsAboutToChange(position, length, modificationType & SC_MOD_BEFOREDELETE);
                onModified(position, modificationType, text, length);
            });
    updateLineNumberMargin();
}

Editor::~Editor() = default;

void Editor::setFilePath(const QString &path)
{
    const QString languageBefore = languageId();
    m_document->setFilePath(path);
    restyleIfLanguageChanged(languageBefore);
}

void Editor::setEncoding(const QString &name, bool bom)
{
    m_document->setEncoding(name, bom);
}

void Editor::setLineEnding(LineEnding mode, bool convert)
{
    if (convert && m_cutRule != LongLines::CutRule::None) {
        // The cuts are CRs: the conversion runs on the document's own text, and the rows are
        // made anew under the rule of the new line breaks, all in one undo step.
        const QByteArray text = utf8Text();
        beginUndoAction();
        m_insertingCuts = true;
        send(this, SCI_SETTARGETRANGE, 0, componentLength());
        SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.constData());
        m_insertingCuts = false;
        resetLongLineRows();
        applyEolMode(mode);
        convertEols(scintillaEol(mode));
        m_editFrom = 0;
        m_editTo = componentLength();
        cutRowsAfterEdit();
        endUndoAction();
        flushPendingChange();
        return;
    }
    applyEolMode(mode);
    if (convert) {
        convertEols(scintillaEol(mode));
        flushPendingChange();
    }
}

void Editor::applyEolMode(LineEnding mode)
{
    m_document->setEolMode(mode);
    setEolMode(scintillaEol(mode));
}

void Editor::setLanguageOverride(const QString &id)
{
    m_document->setLanguageOverride(id);
    styleLexer(this);
    updateIdleStyling();
    applyIndentation();
}

QString Editor::languageId() const
{
    if (m_document->languageOverride() == QLatin1String("text"))
        return {};
    if (!m_document->languageOverride().isEmpty())
        return m_document->languageOverride();
    // Rows of a line of tens of megabytes are shown without colours unless a language is
    // chosen: the lexer would keep the processor busy for seconds after every edit.
    if (m_cutRule != LongLines::CutRule::None && componentLength() > LongLines::plainTextFrom)
        return {};
    if (isUnchosenLargeLog(componentLength()))
        return {};
    const QString byName = Languages::forFileName(m_document->filePath());
    return byName.isEmpty() ? m_document->contentLanguage() : byName;
}

bool Editor::coloursOffForSize() const
{
    return m_document->languageOverride().isEmpty() && m_cutRule != LongLines::CutRule::None &&
           componentLength() > LongLines::plainTextFrom;
}

Editor::DocumentIdentity Editor::identity() const
{
    return {languageId(),          m_document->encodingName(),    m_document->hasBom(),
            m_document->eolMode(), m_document->contentLanguage(), m_document->filePath()};
}

// What the component holds after a failed or stopped load is not the file, so the editor
// must not pose as that file or a save would cut it short: it goes back to what it was,
// empty.
void Editor::abandonLoad(const DocumentIdentity &before)
{
    const QString attemptedLanguage = languageId();
    m_document->setEncodingRead(before.encoding, before.bom, m_document->encodingGuessed());
    applyEolMode(before.eol);
    m_document->setContentLanguage(before.contentLanguage);
    m_document->setFilePath(before.path);
    restyleIfLanguageChanged(attemptedLanguage);
    setUtf8Silently(nullptr, 0);
}

void Editor::restyleIfLanguageChanged(const QString &languageBefore)
{
    if (m_document->languageOverride().isEmpty() && languageId() != languageBefore)
        styleLexer(this);
    updateIdleStyling();
}

void Editor::applySettings(const AppSettings &settings)
{
    m_settingsIndent = {!settings.useSpaces, settings.tabWidth};
    m_languageIndents = settings.languageIndents;
    setAutoIndent(settings.autoIndent);
    m_autoComplete = settings.autoComplete;
    setIndentationGuides(settings.indentGuides);
    setCaretLineVisible(settings.caretLine);
    setWrapMode(settings.wrap || m_longLinesWrapped ? WrapWord : WrapNone);
    setWhitespaceVisibility(settings.whitespace ? WsVisible : WsInvisible);
    m_showLineNumbers = settings.lineNumbers;
    updateLineNumberMargin();
    // The document's own indentation stands above the settings for every file.
    applyIndentation();
}

void Editor::wrapLongLines()
{
    m_longLinesWrapped = true;
    setWrapMode(WrapWord);
}

void Editor::setAppearance(const ThemePalette &palette, const QFont &font, const ColorProfile &profile)
{
    m_palette = palette;
    m_editorFont = font;
    m_colorProfile = profile;
    setFont(font);
    setMarginsFont(font);
    applyEditorColors(this);
    styleLexer(this);
    updateIdleStyling();
    // The sample width depends on the font just set.
    updateLineNumberMargin();
}

void Editor::updateLineNumberMargin()
{
    if (!m_showLineNumbers) {
        setMarginWidth(0, 0);
        return;
    }
    const long lines = qMax(send(this, SCI_GETLINECOUNT), 1L);
    m_lineNumberDigits = qMax(m_lineNumberDigits, qMax(decimalDigits(lines), 4));
    setMarginWidth(0, QString(m_lineNumberDigits + 1, QLatin1Char('9')));
}

void Editor::onTextChanged()
{
    if (m_silentChange)
        return;
    m_document->setSnapshotDirty(true);
    Q_EMIT contentChanged();
}

namespace {

// Lines shorter than this go through QScintilla's own conversion, which is exact for any
// bytes; longer ones are counted directly (the component holds valid UTF-8, where every
// character starts with a byte that is not a continuation byte).
constexpr long directCountFrom = 4096;

bool isContinuationByte(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

} // namespace

void Editor::cursorLineIndex(int *line, int *index) const
{
    // Halfway through a replacement the caret may still stand where the old text ended.
    const long position = qMin(send(this, SCI_GETCURRENTPOS), send(this, SCI_GETLENGTH));
    if (m_cutRule != LongLines::CutRule::None) {
        trueLineIndexAt(position, line, index);
        return;
    }
    const long lineNumber = send(this, SCI_LINEFROMPOSITION, position);
    const long lineStart = send(this, SCI_POSITIONFROMLINE, lineNumber);
    *line = int(lineNumber);
    if (position - lineStart < directCountFrom) {
        int ignored = 0;
        getCursorPosition(&ignored, index);
        return;
    }
    const QByteArray bytes = textRange(lineStart, position);
    *index =
        int(std::count_if(bytes.cbegin(), bytes.cend(), [](char byte) { return !isContinuationByte(byte); }));
}

void Editor::setCursorLineIndex(int line, int index)
{
    if (m_cutRule != LongLines::CutRule::None) {
        send(this, SCI_GOTOPOS, positionOfTrueLineIndex(qMax(line, 0), index));
        return;
    }
    const long lineCount = send(this, SCI_GETLINECOUNT);
    const long lineNumber = qBound(0L, long(line), qMax(lineCount - 1, 0L));
    const long lineStart = send(this, SCI_POSITIONFROMLINE, lineNumber);
    const long lineEnd = send(this, SCI_GETLINEENDPOSITION, lineNumber);
    long position = lineStart;
    if (lineEnd - lineStart < directCountFrom) {
        position = qMin(long(positionFromLineIndex(int(lineNumber), qMax(index, 0))), lineEnd);
    } else {
        const QByteArray bytes = textRange(lineStart, lineEnd);
        qsizetype remaining = qMax(index, 0);
        qsizetype offset = 0;
        while (offset < bytes.size() && remaining > 0) {
            ++offset;
            while (offset < bytes.size() && isContinuationByte(bytes.at(offset)))
                ++offset;
            --remaining;
        }
        position = lineStart + long(offset);
    }
    send(this, SCI_GOTOPOS, qMax(position, 0L));
}

QByteArrayView Editor::characters() const
{
    // The component's own buffer, made contiguous; valid until the text next changes.
    const auto *data = reinterpret_cast<const char *>(send(this, SCI_GETCHARACTERPOINTER));
    return QByteArrayView(data, componentLength());
}

bool Editor::setUtf8Silently(const char *data, qsizetype length)
{
    resetLongLineRows();
    const bool readOnly = isReadOnly();
    const bool complete = putUtf8Silently(data, length, true);
    if (readOnly)
        setReadOnly(true);
    return complete;
}

long Editor::beginSilentPut(qsizetype length, bool replace, bool plainRows)
{
    flushPendingChange();
    m_silentChange = true;
    m_silentReplace = replace;
    // The component reports nothing of what follows.
    m_document->forgetChanges();
    m_document->dropWholeCopy();
    setReadOnly(false);
    send(this, SCI_SETSTATUS, SC_STATUS_OK);
    send(this, SCI_SETUNDOCOLLECTION, 0);
    // With modification events off the component does not copy the text for every
    // listener (QScintilla turns each insertion into a QString for accessibility), which
    // would more than double the memory a large file needs while it is taken in.
    const long eventMask = send(this, SCI_GETMODEVENTMASK);
    send(this, SCI_SETMODEVENTMASK, 0);
    // A live update appends: its words are read in slices like those of a loaded text, so
    // that a fast log does not hold up the window for them at every piece.
    if (replace)
        m_document->forgetIndexedWords();
    else
        m_document->unreadWordsAtEnd();
    prepareStorage(length, replace, plainRows);
    return eventMask;
}

void Editor::endSilentPut(long eventMask)
{
    send(this, SCI_SETMODEVENTMASK, eventMask);
    send(this, SCI_EMPTYUNDOBUFFER);
    send(this, SCI_SETUNDOCOLLECTION, 1);
    setModified(false);
    m_silentChange = false;
    updateLineNumberMargin();
    Q_EMIT textPutSilently(m_silentReplace);
    m_document->finishWordUpdate();
    if (!wordsIndexed())
        Q_EMIT wordsToIndex();
}

bool Editor::putUtf8Silently(const char *data, qsizetype length, bool replace,
                             const std::function<bool(qint64 done, qint64 total)> &progress, bool cutRows)
{
    long expected = (replace ? 0 : send(this, SCI_GETLENGTH));
    // Rows of a text this large are shown without colours unless a language was chosen.
    const bool plainRows =
        cutRows && length > LongLines::plainTextFrom && m_document->languageOverride().isEmpty();
    const long eventMask =
        beginSilentPut(length + (cutRows ? length / LongLines::rowChars + 1 : 0), replace, plainRows);
    // Between the pieces the event loop runs: from here on the document counts as unmodified,
    // so that a session snapshot taken meanwhile keeps no half text as unsaved changes.
    if (progress)
        setModified(false);
    bool stopped = false;
    const QByteArrayView bytes(data, length);
    qsizetype from = 0;
    // Rows are cut piece by piece, so that the cut text is never held in full beside the
    // component's copy.
    LongLines::PieceCutter cutter;
    do {
        const qsizetype end = progress || cutRows ? pieceEndAtCharacter(bytes, from, pieceBytes()) : length;
        if (end > from && cutRows) {
            const QByteArray rows = cutter.add(bytes.sliced(from, end - from), end >= length);
            SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(rows.size()), rows.constData());
            expected += long(rows.size());
        } else if (end > from) {
            SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(end - from), data + from);
            expected += long(end - from);
        }
        from = end;
        stopped = progress && !progress(from, length);
    } while (from < length && !stopped);
    endSilentPut(eventMask);
    return !stopped && send(this, SCI_GETSTATUS) == SC_STATUS_OK && send(this, SCI_GETLENGTH) == expected;
}

void Editor::setTextSilently(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() < maxDocumentBytes)
        setUtf8Silently(bytes.constData(), bytes.size());
}

QByteArray Editor::textRange(qsizetype from, qsizetype to, qsizetype prefixRoom) const
{
    // A position kept from before a change (a caret read while the component is halfway
    // through replacing the text, a stretch measured before an undo) may lie past the end
    // now, and the component ends the process on a range beyond its text.
    const qsizetype length = componentLength();
    to = qBound(qsizetype(0), to, length);
    from = qBound(qsizetype(0), from, to);
    QByteArray bytes(prefixRoom + (to - from), Qt::Uninitialized);
    if (to > from) {
        // The component writes a terminating NUL after the range; QByteArray always keeps
        // room for one.
        SendScintilla(SCI_GETTEXTRANGE, long(from), long(to), bytes.data() + prefixRoom);
    }
    return bytes;
}

char Editor::byteAt(qint64 position) const
{
    return char(send(this, SCI_GETCHARAT, long(position)));
}

const char *Editor::bytesInPlace(qint64 from, qint64 length) const
{
    return reinterpret_cast<const char *>(send(this, SCI_GETRANGEPOINTER, long(from), long(length)));
}

QByteArray Editor::utf8Text() const
{
    return strippedRange(0, componentLength());
}

int Editor::componentLength() const
{
    return int(send(this, SCI_GETLENGTH));
}

bool Editor::fitsAfterReplacing(qsizetype removed, qsizetype inserted) const
{
    return qint64(componentLength()) - removed + inserted <= componentCapacity;
}

void Editor::onModified(long position, int modificationType, const char *text, long length)
{
    // Undo and redo come this way as well; only a silent put goes around it.
    if (modificationType & SC_MOD_BEFOREINSERT)
        m_document->textAboutToBeInserted(position, text, length);
    else if (modificationType & SC_MOD_BEFOREDELETE)
        m_document->textAboutToBeRemoved(position, length);
    if (modificationType & SC_MOD_INSERTCHECK) {
        // Typing or pasting past what the component can hold would corrupt its line table;
        // such an insertion is emptied before it happens.
        if (!fitsAfterReplacing(0, length)) {
            SendScintilla(SCI_CHANGEINSERTION, static_cast<uintptr_t>(0), "");
            QApplication::beep();
        } else if (m_cutRule != LongLines::CutRule::None && !m_insertingCuts && text &&
                   memchr(text, '\r', size_t(length))) {
            // Among rows a CR the text brings would be taken for a cut: its line breaks
            // become the document's own.
            const QByteArray breaks =
                m_document->eolMode() == EolCrLf ? QByteArray("\r\n") : QByteArray("\n");
            QByteArray bytes(text, length);
            bytes.replace("\r\n", "\n").replace('\r', '\n');
            if (m_document->eolMode() == EolCrLf)
                bytes.replace("\n", breaks);
            SendScintilla(SCI_CHANGEINSERTION, static_cast<uintptr_t>(bytes.size()), bytes.constData());
        } else if (m_cutRule == LongLines::CutRule::LoneCr && !m_insertingCuts && text &&
                   memchr(text, '\n', size_t(length))) {
            // A lone LF next to a cut would make it a CR LF.
            QByteArray bytes(text, length);
            bytes.replace("\n", "\r\n");
            SendScintilla(SCI_CHANGEINSERTION, static_cast<uintptr_t>(bytes.size()), bytes.constData());
        }
        return;
    }
    if ((modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) && length > 0 && !m_silentChange)
        noteCutChange(position, modificationType, text, length);
    if (!m_raisesChangeSignals || !(modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) ||
        length <= 0)
        return;
    if (m_changePending)
        return;
    m_changePending = true;
    m_linesBeforeChange = send(this, SCI_GETLINECOUNT);
    // Changes made through the editor's own operations and input events are reported as
    // soon as they return; anything else (undo from a menu, commands sent to the component)
    // is reported from the event loop.
    QMetaObject::invokeMethod(this, &Editor::flushPendingChange, Qt::QueuedConnection);
}

void Editor::flushPendingChange()
{
    if (!m_changePending)
        return;
    m_changePending = false;
    // Edits from outside the editor's own keys and operations get their rows cut too.
    if (m_editFrom >= 0 && m_cutRule != LongLines::CutRule::None)
        cutRowsAfterEdit();
    if (send(this, SCI_GETLINECOUNT) != m_linesBeforeChange)
        Q_EMIT linesChanged();
    Q_EMIT textChanged();
    if (std::exchange(m_modifiedStatePending, false))
        Q_EMIT modifiedStateChanged();
}

void Editor::replaceAllText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // The rows of a long line go in with the text, in the same undo step.
    LongLines::CutRule rule = LongLines::CutRule::None;
    QByteArray rows = displayTextFor(bytes, m_document->eolMode(), longestLine(QByteArrayView(bytes)), &rule);
    if (rule != LongLines::CutRule::None)
        bytes = std::move(rows);
    if (!fitsAfterReplacing(componentLength(), bytes.size()))
        return;
    // An empty document without history (a restored untitled tab) is made for what comes in.
    if (componentLength() == 0 && !send(this, SCI_CANUNDO) && wantsStyles(bytes.size()) != storesStyles())
        moveToDocument(wantsStyles(bytes.size()), bytes.size(), false);
    m_insertingCuts = true;
    send(this, SCI_SETTARGETRANGE, 0, componentLength());
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    m_insertingCuts = false;
    setCutRule(rule);
    m_cuts = CutIndex();
    m_editFrom = -1;
    m_editTo = -1;
    send(this, SCI_GOTOPOS, 0);
    flushPendingChange();
}

void Editor::replaceRange(int from, int to, const QString &text)
{
    // A range found before the last change may reach past the end of the text now.
    to = qBound(0, to, componentLength());
    from = qBound(0, from, to);
    const QByteArray bytes = text.toUtf8();
    if (!fitsAfterReplacing(to - from, bytes.size()))
        return;
    beginUndoAction();
    send(this, SCI_SETTARGETRANGE, from, long(to));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    // A line the new text makes too long is cut into rows in the same undo step.
    long end = long(from) + long(bytes.size());
    m_editFrom = from;
    m_editTo = end;
    const long lengthBefore = send(this, SCI_GETLENGTH);
    cutRowsAfterEdit();
    end += send(this, SCI_GETLENGTH) - lengthBefore;
    endUndoAction();
    // Select without scrolling the caret into view: that would lay out the whole line up to
    // the caret, and a tool that joins a large text into one line would freeze for seconds.
    // The replaced range starts where the user was looking anyway.
    send(this, SCI_SETSELECTION, end, from);
    flushPendingChange();
}

bool Editor::insertText(const QString &text)
{
    if (text.isEmpty() || isReadOnly())
        return false;
    const QByteArray bytes = text.toUtf8();
    const long from = send(this, SCI_GETSELECTIONSTART);
    const long to = send(this, SCI_GETSELECTIONEND);
    if (!fitsAfterReplacing(to - from, bytes.size()))
        return false;
    // The target takes an explicit length, so a NUL in the text goes in with the rest.
    beginUndoAction();
    send(this, SCI_SETTARGETRANGE, from, to);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    endUndoAction();
    send(this, SCI_GOTOPOS, from + long(bytes.size()));
    flushPendingChange();
    return true;
}

bool Editor::convertCodePointBeforeCursor()
{
    if (isReadOnly() || hasSelectedText())
        return false;
    const long position = send(this, SCI_GETCURRENTPOS);
    const long line = send(this, SCI_LINEFROMPOSITION, position);
    const long lineStart = send(this, SCI_POSITIONFROMLINE, line);
    // A notation is at most eight characters ("U+" and six digits), so the tail of the line
    // is enough, however long the line is; it starts on a character boundary.
    long from = qMax(lineStart, position - 32);
    while (from < position && (send(this, SCI_GETCHARAT, from) & 0xC0) == 0x80)
        ++from;
    const QString before = TextCodec::fromUtf8(textRange(from, position));

    int length = 0;
    const QString character = TextTools::parseCodePointBefore(before, &length);
    if (character.isEmpty() || length <= 0 || length > before.size())
        return false;
    const long notationStart = position - long(before.right(length).toUtf8().size());
    replaceRange(int(notationStart), int(position), character);
    send(this, SCI_GOTOPOS, send(this, SCI_GETSELECTIONEND));
    return true;
}

uint Editor::codePointAtCursor() const
{
    long position = send(this, SCI_GETCURRENTPOS);
    const long length = send(this, SCI_GETLENGTH);
    // At the end of a row the character shown next is the one after the cut.
    if (isCutAt(position))
        ++position;
    if (position < 0 || position >= length)
        return 0;
    char bytes[4];
    const long available = qMin(4L, length - position);
    for (long i = 0; i < available; ++i)
        bytes[i] = char(send(this, SCI_GETCHARAT, position + i) & 0xFF);
    const uchar lead = uchar(bytes[0]);
    if (lead == '\n' || lead == '\r')
        return 0;
    long sequence = 1;
    if (lead >= 0xC0 && lead <= 0xDF)
        sequence = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        sequence = 3;
    else if (lead >= 0xF0 && lead <= 0xF7)
        sequence = 4;
    const QString decoded = TextCodec::fromUtf8(QByteArrayView(bytes, qMin(sequence, available)));
    if (decoded.isEmpty())
        return 0;
    return decoded.toUcs4().value(0);
}

void Editor::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT contextMenuRequested(event->globalPos());
    event->accept();
}

void Editor::dragEnterEvent(QDragEnterEvent *event)
{
    if (localFilePaths(event->mimeData()).isEmpty()) {
        QsciScintilla::dragEnterEvent(event);
        return;
    }
    event->setDropAction(event->proposedAction());
    event->accept();
}

void Editor::dragMoveEvent(QDragMoveEvent *event)
{
    if (localFilePaths(event->mimeData()).isEmpty()) {
        QsciScintilla::dragMoveEvent(event);
        return;
    }
    event->setDropAction(event->proposedAction());
    event->accept();
}

void Editor::dropEvent(QDropEvent *event)
{
    const QStringList paths = localFilePaths(event->mimeData());
    if (paths.isEmpty()) {
        QsciScintilla::dropEvent(event);
        cutRowsAfterEdit();
        flushPendingChange();
        return;
    }
    event->setDropAction(event->proposedAction());
    event->accept();
    Q_EMIT filesDropped(paths);
}

void Editor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !isListActive() &&
        collapseSelections()) {
        event->accept();
        return;
    }
    // A key that changes text and any rows it makes too long are one undo step, so that undo
    // never brings back a line too long to show. Undo and redo themselves stay outside.
    const bool grouped = !isReadOnly() && !event->matches(QKeySequence::Undo) &&
                         !event->matches(QKeySequence::Redo) &&
                         (keyNeedsItsOwnUndoStep(event) || event->matches(QKeySequence::Paste));
    m_editFrom = -1;
    m_editTo = -1;
    if (grouped)
        beginUndoAction();
    moveAcrossCutForKey(event);
    QsciScintilla::keyPressEvent(event);
    cutRowsAfterEdit();
    if (grouped)
        endUndoAction();
    flushPendingChange();
}

void Editor::inputMethodEvent(QInputMethodEvent *event)
{
    QsciScintilla::inputMethodEvent(event);
    cutRowsAfterEdit();
    flushPendingChange();
}

} // namespace velnora
