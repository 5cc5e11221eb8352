#include "editor/spellmarker.h"

#include "editor/editor.h"
#include "languages/languages.h"
#include "spelling/prosestyles.h"
#include "spelling/spellchecker.h"
#include "spelling/spelldictionaries.h"
#include "spelling/wordsplitter.h"

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstring>

namespace velnora {

namespace {

using Sci = QsciScintillaBase;

// A slice of checking stays well inside one frame, so a key pressed meanwhile is handled
// within the frame too.
constexpr qint64 sliceBudgetNs = 4'000'000;
// A pause this long after a keystroke counts as idle; at ten keys a second a pass still runs
// between two of them.
constexpr int idleAfterEditMs = 60;
// Longer lines are data rather than prose (and would cost a slice of their own).
constexpr long maxCheckedLineBytes = 3000;
// Lexers have at most 128 styles.
constexpr int lexerStyleCount = 128;
constexpr int maxSuggestions = 6;

int utf8Length(QChar c)
{
    if (c.unicode() < 0x80)
        return 1;
    if (c.unicode() < 0x800)
        return 2;
    // A surrogate pair is four bytes, two for each half.
    if (c.isSurrogate())
        return 2;
    return 3;
}

// The language whose styles decide what is prose. A file that lost its colours for its size
// keeps its kind: a large log is still a log, and a large source file has no styles to tell
// its comments by.
QString spellingLanguage(const Editor *editor)
{
    const QString id = editor->languageId();
    if (!id.isEmpty() || editor->languageOverride() == QLatin1String("text"))
        return id;
    const QString byName = Languages::forFileName(editor->filePath());
    return byName.isEmpty() ? editor->contentLanguage() : byName;
}

long utf8Size(QStringView text)
{
    long size = 0;
    for (const QChar c : text)
        size += utf8Length(c);
    return size;
}

QString normalizedWord(QString word)
{
    // Dictionaries spell with the typewriter apostrophe.
    word.replace(QChar(0x2019), QLatin1Char('\''));
    return word;
}

} // namespace

SpellMarker::SpellMarker(Editor *editor, std::shared_ptr<SpellDictionaries> dictionaries)
    : QObject(editor)
    , m_editor(editor)
    , m_dictionaries(std::move(dictionaries))
{
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &SpellMarker::runSlice);
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        Editor *e = m_editor;
        if (!e)
            return;
        if ((updated & Sci::SC_UPDATE_SELECTION) && m_typingAt >= 0 &&
            e->SendScintilla(Sci::SCI_GETCURRENTPOS) != m_typingAt) {
            // The caret left the word it typed: that word is judged now.
            m_typingAt = -1;
            schedule();
        }
        // A scroll shows new lines; words added or ignored in another tab change this one's.
        if ((updated & Sci::SC_UPDATE_V_SCROLL) ||
            (m_checker && m_checker->generation() != m_checkedGeneration && !m_pending))
            schedule();
    });
    // The editor asks the component for the events before a change only (the ones after it
    // cost every keystroke a signal): they carry where the change goes and how long it is.
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *text, int length) {
                const bool inserting = type & Sci::SC_MOD_BEFOREINSERT;
                if (!inserting && !(type & Sci::SC_MOD_BEFOREDELETE))
                    return;
                // A character typed or erased is typing; a paste, an undo or a replacement is judged at
                // once.
                const bool typed = length <= 4 &&
                                   !(type & (Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO)) &&
                                   !(text && std::memchr(text, '\n', size_t(length)));
                m_typingAt = !typed ? -1 : inserting ? position + length : position;
                m_pending = true;
                m_nextLine = 0;
                m_lastLine = -1;
                m_idle.start(idleAfterEditMs);
            });
}

SpellMarker *SpellMarker::of(const Editor *editor)
{
    return editor ? editor->findChild<SpellMarker *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void SpellMarker::setLanguage(const QString &tag, bool chosen)
{
    m_languageChosen = chosen;
    if (tag == m_language)
        return;
    m_language = tag;
    // The dictionary is read when it is first needed, on idle, not while a tab is made.
    m_checker.reset();
    m_checkerLoaded = false;
    m_checkedGeneration = -1;
    if (Editor *e = m_editor) {
        // Marks of another dictionary mean nothing in this one.
        e->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
        e->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, e->SendScintilla(Sci::SCI_GETLENGTH));
    }
    schedule();
}

bool SpellMarker::isActive() const
{
    if (!m_checkerLoaded) {
        m_checkerLoaded = true;
        m_checker = m_dictionaries ? m_dictionaries->checker(m_language) : nullptr;
    }
    return m_checker && m_checker->isValid();
}

void SpellMarker::schedule()
{
    m_pending = true;
    m_nextLine = 0;
    m_lastLine = -1;
    m_idle.start(0);
}

void SpellMarker::updateStyleTable()
{
    Editor *e = m_editor;
    const QsciLexer *lexer = e->lexer();
    const QString language = spellingLanguage(e);
    if (lexer == m_styledBy && language == m_styledLanguage && !m_proseStyles.empty())
        return;
    m_styledBy = lexer;
    m_styledLanguage = language;
    m_allProse = !lexer && Spelling::isProseLanguage(language);
    m_proseStyles.assign(lexerStyleCount, false);
    if (!lexer)
        return;
    for (int style = 0; style < lexerStyleCount; ++style) {
        const QString description = lexer->description(style);
        m_proseStyles[style] = !description.isEmpty() && Spelling::isProseStyle(language, description);
    }
}

bool SpellMarker::isProseAt(long position) const
{
    if (m_allProse)
        return true;
    const long style = m_editor->SendScintilla(Sci::SCI_GETSTYLEAT, position);
    return style >= 0 && style < long(m_proseStyles.size()) && m_proseStyles[style];
}

void SpellMarker::runSlice()
{
    Editor *e = m_editor;
    if (!e)
        return;
    // Switching off cleared every mark; there is nothing to look at.
    if (!isActive()) {
        m_pending = false;
        Q_EMIT passFinished();
        return;
    }
    if (m_lastLine < m_nextLine) {
        updateStyleTable();
        const long firstVisible = e->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
        const long first = e->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstVisible);
        const long last = e->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE,
                                           firstVisible + e->SendScintilla(Sci::SCI_LINESONSCREEN));
        const long lineCount = e->SendScintilla(Sci::SCI_GETLINECOUNT);
        m_nextLine = qMax(0L, first - marginLines);
        m_lastLine = qMin(lineCount - 1, last + marginLines);
        if (m_checker)
            m_checkedGeneration = m_checker->generation();
        // The lexer styles what it paints; the margin below may not be painted yet.
        if (e->lexer() && !m_allProse) {
            const long end = e->SendScintilla(Sci::SCI_GETLINEENDPOSITION, m_lastLine);
            if (e->SendScintilla(Sci::SCI_GETENDSTYLED) < end)
                e->SendScintilla(Sci::SCI_COLOURISE, e->SendScintilla(Sci::SCI_GETENDSTYLED), end);
        }
    }
    QElapsedTimer clock;
    clock.start();
    while (m_nextLine <= m_lastLine) {
        markLine(m_nextLine++);
        if (m_nextLine <= m_lastLine && clock.nsecsElapsed() > sliceBudgetNs) {
            m_idle.start(0);
            return;
        }
    }
    m_pending = false;
    Q_EMIT passFinished();
}

void SpellMarker::markLine(long line)
{
    Editor *e = m_editor;
    const long start = e->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long end = e->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    if (start < 0 || end < start)
        return;
    e->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
    e->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, start, end - start);
    if (!isActive() || end == start || end - start > maxCheckedLineBytes || e->showsLongLinesInRows())
        return;
    if (!m_allProse &&
        std::none_of(m_proseStyles.cbegin(), m_proseStyles.cend(), [](bool prose) { return prose; }))
        return;
    const auto *bytes =
        reinterpret_cast<const char *>(e->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, end - start));
    if (!bytes)
        return;
    const QString text = QString::fromUtf8(bytes, end - start);
    qsizetype charIndex = 0;
    long byteOffset = 0;
    const auto byteAt = [&](qsizetype index) {
        for (; charIndex < index; ++charIndex)
            byteOffset += utf8Length(text.at(charIndex));
        return start + byteOffset;
    };
    const auto mark = [e](long from, long to) {
        e->SendScintilla(Sci::SCI_INDICATORFILLRANGE, from, to - from);
    };
    for (const Spelling::WordSpan &span : Spelling::splitWords(text)) {
        if (span.skipped)
            continue;
        const long wordStart = byteAt(span.start);
        const long wordEnd = byteAt(span.start + span.length);
        if (wordEnd == m_typingAt || !isProseAt(wordStart))
            continue;
        const QString word = normalizedWord(text.mid(span.start, span.length));
        if (m_checker->isCorrect(word))
            continue;
        const QList<Spelling::WordSpan> parts = Spelling::hyphenParts(word);
        if (parts.size() < 2) {
            mark(wordStart, wordEnd);
            continue;
        }
        // A compound of known words is spelt right even where the dictionary lacks it whole;
        // only its unknown parts are marked.
        const QStringView original = QStringView(text).sliced(span.start, span.length);
        for (const Spelling::WordSpan &part : parts) {
            if (part.length < 2 || m_checker->isCorrect(word.mid(part.start, part.length)))
                continue;
            const long partStart = wordStart + utf8Size(original.first(part.start));
            mark(partStart, partStart + utf8Size(original.sliced(part.start, part.length)));
        }
    }
}

bool SpellMarker::misspeltWordAt(long position, long *start, long *end) const
{
    Editor *e = m_editor;
    if (!e || position < 0)
        return false;
    // A click just after a word's last letter is on that word.
    for (const long at : {position, position - 1}) {
        if (at < 0 || !e->SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, at))
            continue;
        *start = e->SendScintilla(Sci::SCI_INDICATORSTART, indicator, at);
        *end = e->SendScintilla(Sci::SCI_INDICATOREND, indicator, at);
        return *end > *start;
    }
    return false;
}

QString SpellMarker::wordText(long start, long end) const
{
    const auto *bytes =
        reinterpret_cast<const char *>(m_editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, end - start));
    return bytes ? QString::fromUtf8(bytes, end - start) : QString();
}

void SpellMarker::addMenuEntries(QMenu *menu, const QPoint &point)
{
    Editor *e = m_editor;
    long start = 0;
    long end = 0;
    if (!e || !isActive())
        return;
    const long position = e->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, long(point.x()), long(point.y()));
    if (!misspeltWordAt(position, &start, &end))
        return;
    const QString word = wordText(start, end);
    const QString checkedWord = normalizedWord(word);
    QAction *before = menu->actions().value(0);
    QList<QAction *> entries;
    const QStringList suggestions = m_checker->suggestions(checkedWord, maxSuggestions);
    for (const QString &suggestion : suggestions) {
        auto *action = new QAction(suggestion, menu);
        QFont font = action->font();
        font.setBold(true);
        action->setFont(font);
        action->setEnabled(!e->isReadOnly());
        connect(action, &QAction::triggered, this, [this, start, end, word, suggestion] {
            // The menu waited for the user; a file that grew meanwhile may have moved the word.
            if (m_editor && wordText(start, end) == word)
                replaceWord(start, end, suggestion);
        });
        entries.append(action);
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(tr("Keine Vorschläge"), menu);
        none->setEnabled(false);
        entries.append(none);
    }
    auto *add = new QAction(tr("Zum Wörterbuch hinzufügen"), menu);
    connect(add, &QAction::triggered, this, [this, checkedWord] { addToDictionary(checkedWord); });
    auto *ignore = new QAction(tr("Ignorieren"), menu);
    connect(ignore, &QAction::triggered, this, [this, checkedWord] { ignoreWord(checkedWord); });
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    entries << add << ignore << separator;
    menu->insertActions(before, entries);
}

void SpellMarker::replaceWord(long start, long end, const QString &word)
{
    Editor *e = m_editor;
    if (!e || e->isReadOnly())
        return;
    e->replaceTextRange(e->textPosition(start), e->textPosition(end), word.toUtf8());
    e->SendScintilla(Sci::SCI_GOTOPOS, start + long(word.toUtf8().size()));
}

bool SpellMarker::addToDictionary(const QString &word, QString *errorText)
{
    if (!isActive())
        return false;
    QString error;
    const bool kept = m_checker->addToPersonal(word, &error);
    if (!kept) {
        if (errorText)
            *errorText = error;
        Q_EMIT personalDictionaryFailed(error);
    }
    schedule();
    return kept;
}

void SpellMarker::ignoreWord(const QString &word)
{
    if (!isActive())
        return;
    m_checker->ignore(word);
    schedule();
}

} // namespace velnora
