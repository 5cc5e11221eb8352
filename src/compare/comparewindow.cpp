/*
 * Compares two texts line by line in side-by-side read-only views and can write a change back into
 * the editor a side came from. startComparing snapshots both sides and hands them to a worker
 * thread, which writes only into m_pending; once it has finished, showComparison takes the result
 * over and presentSome shows and marks it in short steps on the interface's thread. Navigation,
 * scrolling and taking over all read m_comparison, whose hunks refer to the snapshots in m_sides,
 * so each write back is followed by a new comparison.
 */
#include "compare/comparewindow.h"

#include "compare/diffcolors.h"
#include "document/document.h"
#include "editor/editor.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace velnora {

namespace {

// Markers: line backgrounds, then the margin's symbols, then the rule where lines are missing.
enum Marker {
    // The values are also bit positions: createView shifts 1 by them to build the symbol margin's
    // mask.
    RemovedLine = 0,
    AddedLine,
    RemovedSymbol,
    AddedSymbol,
    ChangedSymbol,
    MissingRule,
};
constexpr int symbolMargin = 1;
// markSomeLines fills this indicator over the differing words; clearMarks gives it a colour for
// each side.
constexpr int wordIndicator = 8;

// Inputs of this many bytes show a progress bar while they are compared.
constexpr qsizetype progressBytes = 4 << 20;

long send(QsciScintilla *view, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return view->SendScintilla(message, wParam, lParam);
}

void setViewText(QsciScintilla *view, const QByteArray &text)
{
    // A read-only view needs no history of its own text.
    send(view, QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    // Scintilla ignores a new text while the view is read-only, so the lock is lifted for the
    // change and set again afterwards.
    send(view, QsciScintillaBase::SCI_SETREADONLY, 0);
    view->SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.constData());
    send(view, QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    send(view, QsciScintillaBase::SCI_SETREADONLY, 1);
}

// Returns text with each of its line breaks, whichever kind, replaced by the one eol names.
// takeOverInto uses it so that lines from a file with other breaks do not leave the target with
// mixed ones.
QByteArray withLineBreak(QByteArrayView text, LineEnding eol)
{
    const QByteArray lineBreak = eol == EolCrLf ? QByteArray("\r\n")
                                 : eol == EolCr ? QByteArray("\r")
                                                : QByteArray("\n");
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            result += lineBreak;
            // CR followed by LF is one break, so the LF is skipped: "a\r\nb\rc" becomes "a\nb\nc"
            // for LF, not "a\n\nb\nc".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

// The worker. QThread::create would do, but it keeps a std::future, which links the program
// against the dynamic loader's thread-local storage for nothing.
class CompareThread : public QThread
{
public:
    CompareThread(std::function<void()> work, QObject *parent)
        : QThread(parent)
        , m_work(std::move(work))
    {
    }

protected:
    // Runs on the new thread without an event loop, so finished is emitted as soon as the work
    // returns.
    void run() override { m_work(); }

private:
    std::function<void()> m_work;
};

} // namespace

CompareWindow::CompareWindow(const diff::CompareSide &left, Editor *leftEditor,
                             const diff::CompareSide &right, Editor *rightEditor, const ThemePalette &palette,
                             const QFont &font, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_sides{left, right}
    , m_editors{leftEditor, rightEditor}
    , m_palette(palette)
{
    setWindowTitle(tr("Vergleich: %1 ↔ %2").arg(left.title, right.title));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    m_summaryLabel = new QLabel(central);
    m_notesLabel = new QLabel(central);
    m_notesLabel->setWordWrap(true);
    m_notesLabel->hide();
    auto *titles = new QHBoxLayout;
    titles->addWidget(new QLabel(left.title, central), 1);
    titles->addWidget(new QLabel(right.title, central), 1);
    auto *splitter = new QSplitter(Qt::Horizontal, central);
    // By reference, so that the loop fills m_views itself; the scroll connections and
    // startComparing below need both views.
    for (QsciScintilla *&view : m_views) {
        view = createView(palette, font);
        splitter->addWidget(view);
    }
    layout->addWidget(m_summaryLabel);
    layout->addWidget(m_notesLabel);
    layout->addLayout(titles);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1000);
    m_progress->hide();
    statusBar()->addPermanentWidget(m_progress);

    for (Side side : {Left, Right}) {
        connect(m_views[side]->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, side] { syncScroll(side); });
        connect(m_views[side]->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, side] {
            if (m_syncing)
                return;
            // Moving the other view makes its scroll bar report a change too; the flag, shared
            // with syncScroll and goToChange, stops that from coming back here.
            m_syncing = true;
            send(m_views[1 - side], QsciScintillaBase::SCI_SETXOFFSET,
                 send(m_views[side], QsciScintillaBase::SCI_GETXOFFSET));
            m_syncing = false;
        });
    }
    // Must come before startComparing, which calls updateActions and so needs the actions to
    // exist.
    createActions();
    resize(1200, 800);
    // The change keys act on the focused window; it opens with the keyboard in the left view.
    m_views[Left]->setFocus();
    startComparing();
}

// The thread object is a child of this window and must not be destroyed while it runs. Cancelling
// first keeps the wait short, as the worker looks at the flag between slices.
CompareWindow::~CompareWindow()
{
    if (m_thread) {
        m_control->cancel = true;
        m_thread->wait();
    }
}

// Takes a snapshot of an editor's text and of how it is stored. startComparing compares such
// snapshots, and takeOverInto takes another to see whether the tab has changed since.
diff::CompareSide CompareWindow::sideOf(const Editor *editor)
{
    diff::CompareSide side;
    side.title = editor->document()->displayName();
    QByteArray copy;
    const QByteArrayView text = editor->searchText(&copy);
    // An empty copy means that the view points at bytes held elsewhere; they are duplicated here
    // so that the snapshot outlasts later edits and can be read by the worker.
    side.text = copy.isEmpty() ? QByteArray(text.data(), text.size()) : copy;
    side.encoding = editor->document()->encodingName();
    side.bom = editor->document()->hasBom();
    return side;
}

void CompareWindow::createActions()
{
    const QList<Command> table = commands();
    QMenu *menu = menuBar()->addMenu(tr("&Vergleich"));
    // Adds the command at a position of commands() to the menu and files it under its id, where
    // setCommandKeys looks it up. The indexes used below therefore depend on the order of that
    // table.
    const auto add = [&](int index, auto slot) {
        QAction *action = menu->addAction(table.at(index).name, this, slot);
        action->setShortcut(table.at(index).defaultKeys);
        m_commandActions.insert(QString::fromLatin1(table.at(index).id), action);
        return action;
    };
    m_next = add(0, &CompareWindow::nextChange);
    m_previous = add(1, &CompareWindow::previousChange);
    menu->addSeparator();
    m_takeRight = add(2, [this] { takeOverInto(Right); });
    m_takeLeft = add(3, [this] { takeOverInto(Left); });
    menu->addSeparator();
    m_ignoreBlanks = menu->addAction(tr("Leerzeichen am Zeilenende &übergehen"));
    m_ignoreBlanks->setCheckable(true);
    connect(m_ignoreBlanks, &QAction::toggled, this, &CompareWindow::setIgnoreTrailingBlanks);
    m_again = add(4, &CompareWindow::compareAgain);
    menu->addSeparator();
    QAction *close = menu->addAction(tr("&Schließen"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);

    QToolBar *toolbar = addToolBar(tr("Vergleich"));
    toolbar->setObjectName(QStringLiteral("compareToolbar"));
    toolbar->addActions({m_previous, m_next, m_takeLeft, m_takeRight, m_again});
    refreshToolTips();
    updateActions();
}

// The commands whose keys can be changed, with their default keys. createActions picks them by
// position, so a new entry belongs at the end or the indexes there must follow; the ids are the
// keys setCommandKeys expects.
QList<CompareWindow::Command> CompareWindow::commands()
{
    return {
        {"compare.nextChange", tr("&Nächste Änderung"), QKeySequence(QStringLiteral("Alt+Down"))},
        {"compare.previousChange", tr("&Vorherige Änderung"), QKeySequence(QStringLiteral("Alt+Up"))},
        {"compare.takeRight", tr("Änderung nach &rechts übernehmen"),
         QKeySequence(QStringLiteral("Alt+Right"))},
        {"compare.takeLeft", tr("Änderung nach &links übernehmen"), QKeySequence(QStringLiteral("Alt+Left"))},
        {"compare.again", tr("Neu ver&gleichen"), QKeySequence(QKeySequence::Refresh)},
    };
}

// Replaces the shortcuts of the commands named in keys. Ids without an action here are passed
// over, commands not named keep their keys, and an empty list leaves a command without any.
void CompareWindow::setCommandKeys(const QHash<QString, QList<QKeySequence>> &keys)
{
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        if (QAction *action = m_commandActions.value(it.key()))
            action->setShortcuts(it.value());
    }
    refreshToolTips();
}

void CompareWindow::refreshToolTips()
{
    for (QAction *action : std::as_const(m_commandActions)) {
        // The ampersand marks the menu's access key and would show up in a tool tip: "&Nächste
        // Änderung" with Alt+Down gives "Nächste Änderung (Alt+Down)".
        const QString name = QString(action->text()).remove(QLatin1Char('&'));
        action->setToolTip(
            action->shortcut().isEmpty()
                ? name
                : QStringLiteral("%1 (%2)").arg(name, action->shortcut().toString(QKeySequence::NativeText)));
    }
}

QsciScintilla *CompareWindow::createView(const ThemePalette &palette, const QFont &font)
{
    auto *view = new QsciScintilla(this);
    view->setUtf8(true);
    view->setFont(font);
    // Without a lexer the default style is all there is; every style takes it over.
    const auto bgr = [](const QColor &color) {
        // Scintilla wants red in the lowest byte: red 255, green 128, blue 0 becomes 255 + 128 *
        // 256 = 33023, or 0x0080FF.
        return long(color.red() | (color.green() << 8) | (color.blue() << 16));
    };
    send(view, QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_DEFAULT, bgr(palette.text));
    send(view, QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT, bgr(palette.bg));
    // Copies the default style to all others, so the two colours have to be set before it and the
    // margin colours, which belong to a style of their own, after it.
    send(view, QsciScintillaBase::SCI_STYLECLEARALL);
    view->setCaretForegroundColor(palette.caret);
    view->setSelectionBackgroundColor(palette.selection);
    view->setMarginsBackgroundColor(palette.chrome);
    view->setMarginsForegroundColor(palette.lineNumbers);
    view->setMarginType(0, QsciScintilla::NumberMargin);
    // The width is measured from the text, here room for five digits.
    view->setMarginWidth(0, QStringLiteral("99999"));
    view->setMarginType(symbolMargin, QsciScintilla::SymbolMargin);
    view->setMarginWidth(symbolMargin, 14);
    view->setMarginMarkerMask(0, 0);
    // A marker in a margin's mask is drawn as a symbol there. The line backgrounds and the rule
    // are in no mask, and so appear in the text area instead.
    view->setMarginMarkerMask(symbolMargin, (1 << RemovedSymbol) | (1 << AddedSymbol) | (1 << ChangedSymbol));
    view->setMarginMarkerMask(2, 0);
    view->setReadOnly(true);
    // A caret line would hide the mark of the change the caret stands on.
    view->setCaretLineVisible(false);

    const DiffColors colors = diffColors(palette);
    view->markerDefine(QsciScintilla::Background, RemovedLine);
    view->setMarkerBackgroundColor(colors.removedLine, RemovedLine);
    view->markerDefine(QsciScintilla::Background, AddedLine);
    view->setMarkerBackgroundColor(colors.addedLine, AddedLine);
    view->markerDefine(QsciScintilla::Minus, RemovedSymbol);
    view->setMarkerBackgroundColor(colors.removedMark, RemovedSymbol);
    view->setMarkerForegroundColor(colors.removedMark, RemovedSymbol);
    view->markerDefine(QsciScintilla::Plus, AddedSymbol);
    view->setMarkerBackgroundColor(colors.addedMark, AddedSymbol);
    view->setMarkerForegroundColor(colors.addedMark, AddedSymbol);
    view->markerDefine(QsciScintilla::RightTriangle, ChangedSymbol);
    // Its colour depends on the side, which is not known here; clearMarks sets it.
    view->markerDefine(QsciScintilla::Underline, MissingRule);
    send(view, QsciScintillaBase::SCI_INDICSETSTYLE, wordIndicator, QsciScintillaBase::INDIC_STRAIGHTBOX);
    send(view, QsciScintillaBase::SCI_INDICSETALPHA, wordIndicator, 255);
    send(view, QsciScintillaBase::SCI_INDICSETOUTLINEALPHA, wordIndicator, 255);
    // The box is fully opaque, so it has to lie under the text for the words to stay readable.
    send(view, QsciScintillaBase::SCI_INDICSETUNDER, wordIndicator, 1);
    return view;
}

// Starts a comparison from the editors' present texts, cancelling one that still runs. The results
// arrive later through showComparison; until then isComparing() is true and the change commands
// are disabled.
void CompareWindow::startComparing()
{
    // An unfinished presentation would otherwise go on with the new m_pending while the worker is
    // still filling it.
    if (m_presentTimer)
        m_presentTimer->stop();
    if (m_thread) {
        m_control->cancel = true;
        // The wait comes before the delete because a running QThread must not be destroyed. It
        // blocks the window, but only until the worker notices the cancel flag.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    for (Side side : {Left, Right}) {
        // A side without an editor keeps the snapshot it already has, so it can still be compared.
        if (m_editors[side])
            m_sides[side] = [&] {
                diff::CompareSide fresh = sideOf(m_editors[side]);
                // The labels and the window title were set once in the constructor, so the side
                // keeps the title shown there.
                fresh.title = m_sides[side].title;
                return fresh;
            }();
    }
    // Each run gets its own control and result object, so a cancel or a half-filled result of an
    // earlier run cannot reach this one.
    m_control = std::make_shared<diff::DiffControl>();
    m_pending = std::make_shared<Pending>();
    for (Side side : {Left, Right})
        m_pending->documents[side] =
            std::make_unique<DocumentLoader>(m_views[side], m_sides[side].text.size());
    // These share their bytes with m_sides and cost little. The worker captures them by value and
    // so touches no member of the window.
    const QByteArray left = m_sides[Left].text;
    const QByteArray right = m_sides[Right].text;
    const diff::CompareOptions options = m_options;
    m_thread = new CompareThread(
        [left, right, options, control = m_control, result = m_pending] {
            result->comparison = diff::compareTexts(left, right, options, control.get());
            result->lines[Left] = std::make_unique<diff::LineTable>(left);
            result->lines[Right] = std::make_unique<diff::LineTable>(right);
            // The views' documents fill here too, a slice at a time so a close need not wait long.
            constexpr qsizetype sliceBytes = 4 << 20;
            for (const auto &[text, document] : {std::pair{&left, result->documents[Left].get()},
                                                 std::pair{&right, result->documents[Right].get()}}) {
                // Cancelling is noticed between slices of 4 MiB. A refused slice ends the filling
                // of this document only; the other one is still filled.
                for (qsizetype done = 0; done < text->size() && !control->cancel; done += sliceBytes) {
                    if (!document->add(text->constData() + done, std::min(sliceBytes, text->size() - done)))
                        break;
                }
            }
        },
        this);
    connect(m_thread, &QThread::finished, this, &CompareWindow::showComparison);
    m_summaryLabel->setText(tr("Wird verglichen …"));

    // m_thread is set by now, so this disables the change commands: they would act on the hunks of
    // the previous comparison.
    updateActions();
    if (left.size() + right.size() >= progressBytes) {
        if (!m_progressTimer) {
            m_progressTimer = new QTimer(this);
            m_progressTimer->setInterval(50);
            connect(m_progressTimer, &QTimer::timeout, this, [this] {
                if (!m_control)
                    return;
                // At least 1, so that a total of zero does not divide by zero.
                const qsizetype total = std::max<qsizetype>(1, m_control->leftTotal);
                // Progress in thousandths of the left side, matching the bar's range: 250 done of
                // 1000 shows 250. The cap holds the value inside that range.
                m_progress->setValue(int(std::min<qsizetype>(1000, m_control->leftDone * 1000 / total)));
            });
        }
        m_progress->setValue(0);
        m_progress->show();
        m_progressTimer->start();
    }
    // Last, so that finished is connected and m_control and m_pending are in place before the
    // worker can end.
    m_thread->start();
}

bool CompareWindow::isComparing() const
{
    return m_thread != nullptr;
}

void CompareWindow::showComparison()
{
    QThread *finished = qobject_cast<QThread *>(sender());
    // The finished signal of a cancelled run may still be queued after startComparing has replaced
    // its thread; it does not match m_thread and is dropped.
    if (finished != m_thread)
        return;
    // The thread is the sender of the signal being handled, so its deletion waits for the event
    // loop.
    m_thread->deleteLater();
    m_thread = nullptr;
    present();
}

// Takes the worker's result over and begins to show it. Small inputs are often done within this
// call; for the rest a zero-interval timer calls presentSome whenever the event loop is free,
// until it returns true.
void CompareWindow::present()
{
    if (isComparing() || !m_pending)
        return;
    if (m_progressTimer)
        m_progressTimer->stop();
    m_progress->hide();
    m_comparison = std::move(m_pending->comparison);
    for (Side side : {Left, Right})
        m_lines[side] = std::move(m_pending->lines[side]);
    // No change is selected until the Summarise step goes to the first one.
    m_current = -1;
    m_presenting = Presenting{};
    if (presentSome())
        return;
    if (!m_presentTimer) {
        m_presentTimer = new QTimer(this);
        m_presentTimer->setInterval(0);
        connect(m_presentTimer, &QTimer::timeout, this, [this] {
            if (presentSome())
                m_presentTimer->stop();
        });
    }
    m_presentTimer->start();
}

// Carries the presentation on from where m_presenting stands and returns true once all marks are
// set. Just before that it emits compared(), once for each presentation.
bool CompareWindow::presentSome()
{
    // A million lines a side take the component tens of milliseconds to show and mark: the work
    // goes in steps of a few milliseconds, so the window answers meanwhile, the shown change first.
    // The window repaints in the turn after a text is shown, so each text gets a turn of its own.
    constexpr qint64 sliceMs = 3;
    QElapsedTimer slice;
    slice.start();
    while (slice.elapsed() < sliceMs) {
        switch (m_presenting.step) {
        case Presenting::ShowLeft:
        case Presenting::ShowRight: {
            const Side side = m_presenting.step == Presenting::ShowLeft ? Left : Right;
            // Should the component refuse its loader, the text goes in the plain way.
            if (!m_pending->documents[side]->showIn(m_views[side]))
                setViewText(m_views[side], m_sides[side].text);
            // Both texts are shown, so the loaders are no longer needed; present() also takes an
            // empty m_pending to mean there is nothing to show.
            if (side == Right)
                m_pending.reset();
            break;
        }
        case Presenting::Summarise: {
            // Follows the texts because the range to clear is taken from the length of what the
            // view now holds.
            clearMarks();
            const QStringList notes = storageNotes();
            m_notesLabel->setText(notes.join(QStringLiteral(" · ")));
            m_notesLabel->setVisible(!notes.isEmpty());
            m_summaryLabel->setText(summary());
            if (!m_comparison.hunks.empty())
                goToChange(0);
            updateActions();
            break;
        }
        case Presenting::Mark:
            if (!markSomeLines(slice, sliceMs))
                return false;
            emit compared();
            return true;
        }
        // The order of the enumerators is the order of the work. Mark returns in both of its
        // branches, so this never counts past it.
        m_presenting.step = Presenting::Step(m_presenting.step + 1);
        // Large texts end the turn after each step to let the window repaint; small ones go on
        // until the slice is used up.
        if (m_sides[Left].text.size() + m_sides[Right].text.size() >= progressBytes)
            return false;
    }
    return false;
}

void CompareWindow::clearMarks()
{
    const DiffColors colors = diffColors(m_palette);
    for (Side side : {Left, Right}) {
        QsciScintilla *view = m_views[side];
        view->markerDeleteAll();
        // The rule in the left view stands for lines only the right has, which count as added, and
        // the other way round.
        view->setMarkerBackgroundColor(side == Left ? colors.addedMark : colors.removedMark, MissingRule);
        send(view, QsciScintillaBase::SCI_SETINDICATORCURRENT, wordIndicator);
        // Clears whichever indicator is current, hence the selection just before it.
        send(view, QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0,
             send(view, QsciScintillaBase::SCI_GETLENGTH));
        const QColor word = side == Left ? colors.removedWord : colors.addedWord;
        send(view, QsciScintillaBase::SCI_INDICSETFORE, wordIndicator,
             long(word.red() | (word.green() << 8) | (word.blue() << 16)));
    }
}

// Marks the hunks' lines, then the words of each side, and returns false when the time is up. The
// positions are kept in m_presenting, so the next call resumes at the first hunk or word not yet
// marked.
bool CompareWindow::markSomeLines(const QElapsedTimer &slice, qint64 sliceMs)
{
    constexpr std::size_t checkEvery = 16;
    const std::vector<diff::Hunk> &hunks = m_comparison.hunks;
    for (std::size_t done = 0; m_presenting.hunks < hunks.size(); ++m_presenting.hunks, ++done) {
        // The clock is read at every sixteenth item only, first when done is 15. Each call
        // therefore gets some marks set even if the slice was already spent, and the work always
        // comes to an end.
        if (done % checkEvery == checkEvery - 1 && slice.elapsed() >= sliceMs)
            return false;
        const diff::Hunk &hunk = hunks[m_presenting.hunks];
        for (Side side : {Left, Right}) {
            QsciScintilla *view = m_views[side];
            const int lineMarker = side == Left ? RemovedLine : AddedLine;
            const int symbol = side == Left ? RemovedSymbol : AddedSymbol;
            const qsizetype start = side == Left ? hunk.leftStart : hunk.rightStart;
            const qsizetype count = side == Left ? hunk.leftCount : hunk.rightCount;
            const qsizetype otherCount = side == Left ? hunk.rightCount : hunk.leftCount;
            for (qsizetype line = start; line < start + count; ++line) {
                view->markerAdd(int(line), lineMarker);
                // Lines with a counterpart count as changed, the surplus as removed or added: with
                // 3 lines on the left against 1 on the right, the first left line gets the changed
                // symbol and the other two the removed one.
                view->markerAdd(int(line), line - start < otherCount ? ChangedSymbol : symbol);
            }
            // Lines only the other side has: a rule under the line they would follow.
            if (count == 0)
                view->markerAdd(int(std::max<qsizetype>(0, start - 1)), MissingRule);
        }
    }
    for (Side side : {Left, Right}) {
        QsciScintilla *view = m_views[side];
        send(view, QsciScintillaBase::SCI_SETINDICATORCURRENT, wordIndicator);
        const std::vector<diff::ByteRange> &words =
            side == Left ? m_comparison.leftWords : m_comparison.rightWords;
        for (std::size_t done = 0; m_presenting.words[side] < words.size();
             ++m_presenting.words[side], ++done) {
            if (done % checkEvery == checkEvery - 1 && slice.elapsed() >= sliceMs)
                return false;
            const diff::ByteRange &range = words[m_presenting.words[side]];
            // Scintilla counts positions in bytes, so the ranges go in without conversion.
            send(view, QsciScintillaBase::SCI_INDICATORFILLRANGE, range.from, range.to - range.from);
        }
    }
    return true;
}

QString CompareWindow::summary() const
{
    const int changes = int(m_comparison.hunks.size());
    if (changes == 0)
        return tr("Keine Unterschiede in den Zeilen");
    // A translated text can inflect for one number only, so the sentence is put together from
    // separate parts.
    QString text = tr("%n Änderung(en)", nullptr, changes) + QStringLiteral(": ") +
                   tr("%n Zeile(n) hinzugefügt", nullptr, int(m_comparison.addedLines())) +
                   QStringLiteral(", ") + tr("%1 entfernt").arg(m_comparison.removedLines());
    if (m_current >= 0)
        text += QStringLiteral(" — ") + tr("Änderung %1 von %2").arg(m_current + 1).arg(changes);
    return text;
}

QStringList CompareWindow::storageNotes() const
{
    return diff::StorageNotes::describe(m_sides[Left], m_sides[Right], m_comparison);
}

// Returns the line of the other side that belongs beside a line of this one. It needs the hunks in
// ascending order, since it searches for the last one starting at or before the line. Ahead of the
// first hunk both sides have the same numbers.
qsizetype CompareWindow::lineBeside(Side side, qsizetype line) const
{
    const std::vector<diff::Hunk> &hunks = m_comparison.hunks;
    const auto startOf = [side](const diff::Hunk &hunk) {
        return side == Left ? hunk.leftStart : hunk.rightStart;
    };
    auto after = std::upper_bound(
        hunks.begin(), hunks.end(), line,
        [&startOf](qsizetype value, const diff::Hunk &hunk) { return value < startOf(hunk); });
    if (after == hunks.begin())
        return line;
    const diff::Hunk &hunk = *(after - 1);
    const qsizetype start = startOf(hunk);
    const qsizetype count = side == Left ? hunk.leftCount : hunk.rightCount;
    const qsizetype otherStart = side == Left ? hunk.rightStart : hunk.leftStart;
    const qsizetype otherCount = side == Left ? hunk.rightCount : hunk.leftCount;
    // Within a hunk, surplus lines stay at the other side's last line: if left 10 to 12 stand
    // against right 10 alone, left 12 gives right 10. Where the other side has no lines, the
    // result is its start.
    if (line < start + count)
        return otherStart + std::min(line - start, std::max<qsizetype>(0, otherCount - 1));
    // Behind the hunk the distance from its end carries over: in the same example left 13 gives 10
    // + 1 + 0 = 11.
    return otherStart + otherCount + (line - start - count);
}

void CompareWindow::syncScroll(Side from)
{
    if (m_syncing)
        return;
    // Without the flag the other view's scroll bar would answer by moving this one, and since
    // lineBeside is not reversible (left 12 gives right 10, which gives left 10), the view would
    // jump back.
    m_syncing = true;
    const long first = send(m_views[from], QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    send(m_views[1 - from], QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, lineBeside(from, first));
    m_syncing = false;
}

// Selects a change and brings it into view on both sides. An index out of range is ignored, which
// lets nextChange and previousChange step without checking for the ends.
void CompareWindow::goToChange(int index)
{
    if (index < 0 || index >= int(m_comparison.hunks.size()))
        return;
    m_current = index;
    const diff::Hunk &hunk = m_comparison.hunks[size_t(index)];
    // Both views are placed on their own start of the hunk; syncing meanwhile would let one
    // placement shift the other.
    m_syncing = true;
    for (Side side : {Left, Right}) {
        QsciScintilla *view = m_views[side];
        const int line = int(side == Left ? hunk.leftStart : hunk.rightStart);
        view->setCursorPosition(line, 0);
        const long visible = send(view, QsciScintillaBase::SCI_LINESONSCREEN);
        send(view, QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, std::max<long>(0, line - visible / 3));
    }
    m_syncing = false;
    m_summaryLabel->setText(summary());
    updateActions();
}

void CompareWindow::nextChange()
{
    goToChange(m_current + 1);
}

void CompareWindow::previousChange()
{
    goToChange(m_current - 1);
}

bool CompareWindow::editable(Side side) const
{
    const Editor *editor = m_editors[side];
    return editor && !editor->isReadOnly() && !editor->isLive();
}

// Replaces the current change in the target's editor with the other side's lines and compares
// again. Returns false, with the editor untouched, if a comparison runs, no change is selected,
// the target cannot be edited or its text is no longer the one compared.
bool CompareWindow::takeOverInto(Side target)
{
    if (isComparing() || !editable(target) || m_current < 0 || m_current >= int(m_comparison.hunks.size()))
        return false;
    Editor *editor = m_editors[target];
    // The offsets below are the compared text's: a tab edited since must be compared again first.
    if (sideOf(editor).text != m_sides[target].text) {
        statusBar()->showMessage(tr("Der Tab wurde seit dem Vergleich geändert; neu verglichen"), 8000);
        compareAgain();
        return false;
    }
    const Side source = target == Left ? Right : Left;
    const diff::Hunk &hunk = m_comparison.hunks[size_t(m_current)];
    const qsizetype targetStart = target == Left ? hunk.leftStart : hunk.rightStart;
    const qsizetype targetCount = target == Left ? hunk.leftCount : hunk.rightCount;
    const qsizetype sourceStart = source == Left ? hunk.leftStart : hunk.rightStart;
    const qsizetype sourceCount = source == Left ? hunk.leftCount : hunk.rightCount;
    const diff::LineTable &targetLines = *m_lines[target];
    const diff::LineTable &sourceLines = *m_lines[source];
    const QByteArray &sourceText = m_sides[source].text;
    const LineEnding eol = editor->document()->eolMode();
    // The target's own line break, needed where whole lines are inserted.
    const QByteArray lineBreak = withLineBreak("\n", eol);

    // Lines are replaced without their last break, so a last line without one stays so.
    QByteArray lines;
    if (sourceCount > 0) {
        const qsizetype from = sourceLines.start(sourceStart);
        lines = withLineBreak(QByteArrayView(sourceText)
                                  .sliced(from, sourceLines.contentEnd(sourceStart + sourceCount - 1) - from),
                              eol);
    }
    qint64 from = 0;
    qint64 to = 0;
    QByteArray bytes;
    // Lines on both sides: the target's last break lies outside the range and stays as it is.
    if (targetCount > 0 && sourceCount > 0) {
        from = targetLines.start(targetStart);
        to = targetLines.contentEnd(targetStart + targetCount - 1);
        bytes = lines;
    } else if (targetCount > 0) {
        const qsizetype end = targetStart + targetCount;
        // Only the target has lines, so they are removed. If a line follows, the range runs to its
        // start and takes the last removed line's break along.
        if (end < targetLines.count()) {
            from = targetLines.start(targetStart);
            to = targetLines.start(end);
        } else {
            // The last lines go with the break before them.
            from = targetStart > 0 ? targetLines.contentEnd(targetStart - 1) : 0;
            // Removing "c" from "a\nb\nc" cuts bytes 3 to 5 and leaves "a\nb", without a break at
            // the end that was not there before.
            to = targetLines.contentEnd(end - 1);
        }
    } else {
        if (targetStart < targetLines.count()) {
            from = to = targetLines.start(targetStart);
            bytes = lines + lineBreak;
        } else {
            // Past the last line the break goes first: "c" added to "a\nb" goes in at byte 3 as
            // "\nc".
            from = to = targetLines.contentEnd(targetLines.count() - 1);
            bytes = lineBreak + lines;
        }
    }
    editor->replaceTextRange(from, to, bytes);
    // The replacement has made the hunks and line tables out of date; no other change may be taken
    // over from them.
    compareAgain();
    return true;
}

void CompareWindow::setIgnoreTrailingBlanks(bool ignore)
{
    if (m_options.ignoreTrailingBlanks == ignore)
        return;
    // Set before the menu entry is touched: setChecked emits toggled, which calls this method
    // again, and that call then returns at once instead of starting a second comparison.
    m_options.ignoreTrailingBlanks = ignore;
    if (m_ignoreBlanks->isChecked() != ignore)
        m_ignoreBlanks->setChecked(ignore);
    compareAgain();
}

void CompareWindow::compareAgain()
{
    startComparing();
}

// Matches the commands to the state; it has to run whenever m_current, m_comparison or the running
// thread changes. With no change selected m_current is -1, so only the step to the next one can be
// enabled.
void CompareWindow::updateActions()
{
    const bool idle = !isComparing();
    const int changes = int(m_comparison.hunks.size());
    m_next->setEnabled(idle && m_current + 1 < changes);
    m_previous->setEnabled(idle && m_current > 0);
    m_takeLeft->setEnabled(idle && m_current >= 0 && editable(Left));
    m_takeRight->setEnabled(idle && m_current >= 0 && editable(Right));
}

} // namespace velnora
