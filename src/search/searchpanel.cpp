/*
 * Builds the find and replace panel and runs its searches in the open tabs. A search compiles the
 * fields into a SearchPattern, runs a SearchMatcher over the editor's own text and converts the
 * offsets to component positions just before it marks or selects. Find all fills the tree and
 * m_results together, and a clicked row leads back through its stored index. The tabs are reached
 * through m_callbacks, where each callback may be missing. Replace all publishes its progress in
 * m_progress, so that long work can keep the window alive and notice a cancel. Folder scope is
 * handed to findInFiles() and replaceInFiles().
 */
#include "search/searchpanel.h"

#include "document/document.h"
#include "editor/editor.h"
#include "editor/syntaxcoloring.h"
#include "search/folderprogress.h"
#include "search/hitplacer.h"
#include "search/resultrows.h"
#include "ui/promptbox.h"

#include <Qsci/qsciscintillabase.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velnora {

namespace {

// The preview text and the marks on it are both cut at this length, so they must share the value.
constexpr int previewCharacters = 200;

// SendScintilla() is const, so a const Editor gets through here even with messages that change the
// document.
long send(const Editor *editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, wParam, lParam);
}

} // namespace

SearchPanel::SearchPanel(QWidget *parent)
    : QWidget(parent)
    , m_resultLimit(Editor::maxDocumentBytes)
{
    // Has to run first: the focus proxy needs m_searchField to exist.
    buildWidgets();
    // A key that moves the focus to the panel lands where one types.
    setFocusProxy(m_searchField);
}

// Defined here, where Editor is a complete type, as the unique_ptr to the scratch editor needs for
// deleting it.
SearchPanel::~SearchPanel() = default;

// Signals are connected last, so that setting the initial values of the widgets runs none of the
// handlers.
void SearchPanel::buildWidgets()
{
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Suchtext"));
    m_searchField->setClearButtonEnabled(true);

    m_replaceField = new QLineEdit(this);
    m_replaceField->setObjectName(QStringLiteral("replaceField"));
    m_replaceField->setPlaceholderText(tr("Ersetzen durch"));
    m_replaceField->setClearButtonEnabled(true);

    m_scopeBox = new QComboBox(this);
    m_scopeBox->setObjectName(QStringLiteral("scopeBox"));
    // The order must match CurrentTab, AllTabs and Folder, because the index of the box is
    // compared with them.
    m_scopeBox->addItems(
        {tr("Aktueller Tab"), tr("Alle geöffneten Tabs"), tr("Ordner (Dateien auf dem Datenträger)")});
    m_scopeBox->setCurrentIndex(CurrentTab);

    m_folderRow = new QWidget(this);
    auto *folderLayout = new QHBoxLayout(m_folderRow);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(6);
    m_folderField = new QLineEdit(m_folderRow);
    m_folderField->setObjectName(QStringLiteral("folderField"));
    m_folderField->setPlaceholderText(tr("Ordner"));
    auto *chooseButton = new QToolButton(m_folderRow);
    chooseButton->setObjectName(QStringLiteral("chooseFolderButton"));
    chooseButton->setText(QStringLiteral("…"));
    chooseButton->setToolTip(tr("Ordner wählen"));
    m_patternField = new QLineEdit(QStringLiteral("*"), m_folderRow);
    m_patternField->setObjectName(QStringLiteral("patternField"));
    m_patternField->setPlaceholderText(QStringLiteral("*.cpp;*.h"));
    m_patternField->setToolTip(tr("Dateimuster, getrennt durch ; oder Leerzeichen, z. B. *.cpp;*.h"));
    m_patternField->setFixedWidth(110);
    m_subfoldersBox = new QCheckBox(tr("U&nterordner"), m_folderRow);
    m_subfoldersBox->setObjectName(QStringLiteral("subfoldersBox"));
    m_subfoldersBox->setChecked(true);
    folderLayout->addWidget(m_folderField, 1);
    folderLayout->addWidget(chooseButton);
    auto *patternLabel = new QLabel(tr("Da&teien:"), m_folderRow);
    patternLabel->setBuddy(m_patternField);
    folderLayout->addWidget(patternLabel);
    folderLayout->addWidget(m_patternField);
    folderLayout->addWidget(m_subfoldersBox);
    // Set by hand, as the handler that shows and hides the row with the scope is not connected
    // yet.
    m_folderRow->setVisible(false);

    auto *optionRow = new QHBoxLayout;
    m_matchCaseBox = new QCheckBox(tr("Groß-/&Kleinschreibung"), this);
    m_matchCaseBox->setObjectName(QStringLiteral("matchCaseBox"));
    m_wholeWordBox = new QCheckBox(tr("&Ganzes Wort"), this);
    m_wholeWordBox->setObjectName(QStringLiteral("wholeWordBox"));
    m_regexBox = new QCheckBox(tr("RegE&x"), this);
    m_regexBox->setObjectName(QStringLiteral("regexBox"));
    optionRow->addWidget(m_matchCaseBox);
    optionRow->addWidget(m_wholeWordBox);
    optionRow->addWidget(m_regexBox);
    optionRow->addStretch();

    auto *buttonRow = new QHBoxLayout;
    auto *findNextButton = new QPushButton(tr("&Weitersuchen"), this);
    findNextButton->setObjectName(QStringLiteral("findNextButton"));
    auto *replaceButton = new QPushButton(tr("Erset&zen"), this);
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    auto *replaceAllButton = new QPushButton(tr("A&lle ersetzen"), this);
    replaceAllButton->setObjectName(QStringLiteral("replaceAllButton"));
    auto *findAllButton = new QPushButton(tr("Alle su&chen"), this);
    findAllButton->setObjectName(QStringLiteral("findAllButton"));
    for (QPushButton *button : {findNextButton, replaceButton, replaceAllButton, findAllButton}) {
        // An auto-default button in a dialog becomes the default as soon as it gets the focus,
        // which would take Enter away from find next.
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
    }
    // The emphasised button is the one Enter in the search field presses, never one that
    // changes text.
    findNextButton->setDefault(true);
    buttonRow->addStretch();

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Keys of their own, apart from the menu bar's, which is in the same window.
    const std::pair<QString, QWidget *> fieldLabels[] = {
        {tr("S&uchen"), m_searchField}, {tr("E&rsetzen"), m_replaceField}, {tr("Bere&ich"), m_scopeBox}};
    // Rows 0 to 2 come from the table above. The folder row, the options and the buttons follow in
    // rows 3 to 5, and the empty row 6 takes the spare height.
    for (int row = 0; row < 3; ++row) {
        auto *label = new QLabel(fieldLabels[row].first, this);
        label->setBuddy(fieldLabels[row].second);
        grid->addWidget(label, row, 0);
        grid->addWidget(fieldLabels[row].second, row, 1);
    }
    grid->addWidget(m_folderRow, 3, 1);
    grid->addLayout(optionRow, 4, 1);
    grid->addLayout(buttonRow, 5, 1);
    grid->setRowStretch(6, 1);
    auto *leftColumn = new QWidget(this);
    leftColumn->setLayout(grid);
    leftColumn->setFixedWidth(560);

    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    m_resultsTree = new QTreeWidget(this);
    m_resultsTree->setObjectName(QStringLiteral("resultsTree"));
    m_resultsTree->setHeaderHidden(true);
    m_resultsTree->setRootIsDecorated(true);
    // Lets the view measure one row instead of all, which pays off in a long list. The delegate
    // must then give all rows the same height.
    m_resultsTree->setUniformRowHeights(true);
    m_resultsTree->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The view does not take ownership of a delegate; the tree as its parent deletes it.
    m_resultsTree->setItemDelegate(new ResultRowDelegate(m_resultsTree));
    auto *rightColumn = new QVBoxLayout;
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(m_summaryLabel);
    rightColumn->addWidget(m_resultsTree, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(16);
    layout->addWidget(leftColumn);
    layout->addLayout(rightColumn, 1);
    setMinimumHeight(250);

    connect(m_scopeBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_folderRow->setVisible(index == Folder); });
    connect(chooseButton, &QToolButton::clicked, this, &SearchPanel::chooseFolder);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { findNext(true); });
    // Marks of an older search would point at text that is no longer looked for.
    connect(m_searchField, &QLineEdit::textChanged, this, &SearchPanel::clearHitMarks);
    for (QCheckBox *box : {m_matchCaseBox, m_wholeWordBox, m_regexBox})
        connect(box, &QCheckBox::toggled, this, &SearchPanel::clearHitMarks);
    connect(m_replaceField, &QLineEdit::returnPressed, this, &SearchPanel::replaceOne);
    connect(findNextButton, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(replaceButton, &QPushButton::clicked, this, &SearchPanel::replaceOne);
    connect(replaceAllButton, &QPushButton::clicked, this, &SearchPanel::replaceAll);
    connect(findAllButton, &QPushButton::clicked, this, &SearchPanel::findAll);
    // Both a click and the keyboard open a hit. Where the platform activates on a click,
    // goToResult() runs twice for the row.
    connect(m_resultsTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { goToResult(item); });
    connect(m_resultsTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { goToResult(item); });
}

// Replaces the whole set. A callback left empty turns off what depends on it, as each one is
// tested before it is called.
void SearchPanel::setCallbacks(Callbacks callbacks)
{
    m_callbacks = std::move(callbacks);
}

// Fills the field only while it is empty or blank, so a folder the user has entered stays.
void SearchPanel::setDefaultFolder(const QString &folder)
{
    if (m_folderField->text().trimmed().isEmpty())
        m_folderField->setText(QDir::toNativeSeparators(folder));
}

// An empty seed keeps the last search text. A seed that differs from it also clears the old hit
// marks, by way of textChanged.
void SearchPanel::prepare(const QString &seed, bool allTabs, bool replace)
{
    if (!seed.isEmpty())
        m_searchField->setText(seed);
    // Find and Replace start on the document in front whatever was last used, so a "replace
    // all" never reaches a tab or a file the user does not see by surprise.
    m_scopeBox->setCurrentIndex(allTabs ? AllTabs : CurrentTab);
    // With nothing to find yet, the replacement cannot be the next thing to type.
    QLineEdit *field = replace && !m_searchField->text().isEmpty() ? m_replaceField : m_searchField;
    field->setFocus(Qt::OtherFocusReason);
    // With the old text selected, typing replaces it at once.
    field->selectAll();
}

bool SearchPanel::regexChecked() const
{
    return m_regexBox->isChecked();
}

SearchOptions SearchPanel::searchOptions() const
{
    SearchOptions options;
    options.matchCase = m_matchCaseBox->isChecked();
    options.wholeWord = m_wholeWordBox->isChecked();
    options.regex = m_regexBox->isChecked();
    return options;
}

// Compiles the fields as they are now; later changes to them do not reach the pattern. An empty
// result means the error is already shown, so callers just return. They test for an empty search
// text themselves beforehand.
std::optional<SearchPattern> SearchPanel::preparedPattern()
{
    SearchPattern pattern(searchBytes(), searchOptions());
    if (!pattern.isValid()) {
        const QString text = tr("Ungültiger regulärer Ausdruck: %1 (Zeichen %2)")
                                 .arg(pattern.errorText())
                                 .arg(pattern.errorCharacter());
        m_summaryLabel->setText(text);
        Q_EMIT message(text);
        return std::nullopt;
    }
    return pattern;
}

// Kept apart from "not found": the matcher gave up, and there may be hits beyond the point it
// reached.
void SearchPanel::reportTooCostly()
{
    const QString text = tr("Suche abgebrochen: der Ausdruck ist zu aufwendig");
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

// Not trimmed, since blanks can be searched for. The bytes are UTF-8, and matches are counted in
// byte offsets.
QByteArray SearchPanel::searchBytes() const
{
    return m_searchField->text().toUtf8();
}

// An empty field stays empty and means no folder. Otherwise the path is normalised, so that
// "/home/a/../b/" becomes "/home/b"; whether it exists is left to the callers.
QString SearchPanel::rootFolder() const
{
    const QString folder = m_folderField->text().trimmed();
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

// Searches on from the end of the selection when going forward and from its start when going back,
// so the hit selected now is not simply found again.
void SearchPanel::findNext(bool forward)
{
    Editor *editor = m_callbacks.currentEditor ? m_callbacks.currentEditor() : nullptr;
    if (searchBytes().isEmpty())
        return;
    if (!editor) {
        // A front tab that is no editor searches for itself. The pattern is compiled, and an error
        // in it reported, only if there is a callback to take it.
        if (m_callbacks.findInOtherTab) {
            if (const std::optional<SearchPattern> pattern = preparedPattern())
                m_callbacks.findInOtherTab(*pattern, forward);
        }
        return;
    }
    const std::optional<SearchPattern> pattern = preparedPattern();
    if (!pattern)
        return;
    // Searches run on the document's own text; among rows its positions are not the
    // component's.
    const qsizetype selectionStart =
        editor->textPosition(send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART));
    const qsizetype selectionEnd = editor->textPosition(send(editor, QsciScintillaBase::SCI_GETSELECTIONEND));
    markHits(editor, *pattern);
    // An empty hit at the caret is the one just found: the search moves on by a character.
    if (forward)
        findAndSelect(editor, *pattern, true, selectionEnd, selectionStart == selectionEnd);
    else
        findAndSelect(editor, *pattern, false, selectionStart, false);
}

// Marks up to maxHits hits in one editor and remembers the editor and the search, so that pressing
// find next again does not search the whole document just to draw the same marks.
void SearchPanel::markHits(Editor *editor, const SearchPattern &pattern)
{
    // The key joins the text, a zero byte and one digit for each option: "ab" with only match case
    // on gives "ab", the zero byte and "100".
    const QByteArray search = searchBytes() + '\0' + char('0' + m_matchCaseBox->isChecked()) +
                              char('0' + m_wholeWordBox->isChecked()) + char('0' + m_regexBox->isChecked());
    if (m_markedEditor == editor && m_markedSearch == search)
        return;
    clearHitMarks();
    m_markedEditor = editor;
    m_markedSearch = search;
    // The view may point into this copy, which therefore has to live as long as the text is used.
    // The same holds for the other calls of searchText().
    QByteArray copy;
    const QByteArrayView text = editor->searchText(&copy);
    // The fill message below acts on the current indicator, so this has to come first.
    send(editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, searchHitIndicator);
    SearchMatcher matcher(pattern);
    // A search that becomes too costly just ends the loop. The marks made so far stay, and
    // findNext() goes on to findAndSelect(), which reports it.
    int marked = 0;
    for (SearchMatcher::Result result = matcher.find(text, 0);
         result == SearchMatcher::Found && marked < maxHits; result = matcher.findNext(text), ++marked) {
        const long start = editor->componentPosition(matcher.start());
        const long end = editor->componentPosition(matcher.end(), matcher.end() > matcher.start());
        // An empty hit has no text to mark, but it still counts towards maxHits.
        if (end > start)
            send(editor, QsciScintillaBase::SCI_INDICATORFILLRANGE, start, end - start);
    }
}

void SearchPanel::clearHitMarks()
{
    if (Editor *editor = m_markedEditor.data()) {
        send(editor, QsciScintillaBase::SCI_SETINDICATORCURRENT, searchHitIndicator);
        send(editor, QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0,
             send(editor, QsciScintillaBase::SCI_GETLENGTH));
    }
    // Without forgetting both, markHits() would take the next search with the same text for one
    // already marked and draw nothing.
    m_markedEditor.clear();
    m_markedSearch.clear();
}

// Searches from the given offset and, if there is nothing, once more from the other end of the
// text, then selects the hit. That second search covers the whole text, so a document's only hit
// is found again even while it is selected.
void SearchPanel::findAndSelect(Editor *editor, const SearchPattern &pattern, bool forward, qsizetype from,
                                bool stepOverEmptyAtFrom)
{
    QByteArray copy;
    const QByteArrayView text = editor->searchText(&copy);
    SearchMatcher matcher(pattern);
    bool wrapped = false;
    SearchMatcher::Result result;
    if (forward) {
        result = matcher.find(text, from);
        // The expression "x*" with the caret at 5 and no x there hits 5 to 5 again and again. The
        // search then restarts one character on, at 6 after an ASCII letter; a step of one byte
        // could land inside a longer UTF-8 sequence.
        if (result == SearchMatcher::Found && stepOverEmptyAtFrom && matcher.start() == from &&
            matcher.end() == from)
            result = matcher.find(text, SearchText::nextCharacter(text, from));
        if (result == SearchMatcher::NotFound) {
            wrapped = true;
            result = matcher.find(text, 0);
        }
    } else {
        result = matcher.findBefore(text, from);
        if (result == SearchMatcher::NotFound) {
            wrapped = true;
            // One past the end, so that an empty hit at the very end is included: in a text of 10
            // bytes it starts at 10, which lies before 11.
            result = matcher.findBefore(text, text.size() + 1);
        }
    }
    // Tested after both attempts, since the search after the wrap can give up as well.
    if (result == SearchMatcher::TooCostly) {
        reportTooCostly();
        return;
    }
    if (result == SearchMatcher::NotFound) {
        m_summaryLabel->setText(tr("Nicht gefunden"));
        Q_EMIT message(tr("Nicht gefunden"));
        return;
    }
    selectMatch(editor, matcher.start(), matcher.end());
    // Removes a "not found" or an error left by an earlier search.
    m_summaryLabel->clear();
    if (wrapped)
        Q_EMIT message(forward ? tr("Am Anfang des Dokuments fortgesetzt")
                               : tr("Am Ende des Dokuments fortgesetzt"));
}

// Takes offsets in the editor's own text, not component positions. The tab is brought to the front
// first, so that the selection and scrolling happen in an editor that is shown.
void SearchPanel::selectMatch(Editor *editor, qint64 textStart, qint64 textEnd)
{
    if (m_callbacks.activateEditor)
        m_callbacks.activateEditor(editor);
    // A hit that ends at a cut ends before it, where its last character is shown.
    const long start = editor->componentPosition(textStart);
    const long end = editor->componentPosition(textEnd, textEnd > textStart);
    const long line =
        send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    // Opens folds around the line; a selection alone would leave the hit hidden in a folded block.
    send(editor, QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    send(editor, QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
    send(editor, QsciScintillaBase::SCI_SCROLLCARET);
}

// Replaces the selection if it is a hit and selects the next one. If it is no hit, it only
// searches, so the first press usually finds and the second replaces.
void SearchPanel::replaceOne()
{
    Editor *editor = m_callbacks.currentEditor ? m_callbacks.currentEditor() : nullptr;
    if (searchBytes().isEmpty())
        return;
    if (!editor) {
        // With no editor in front, the note appears only if there is a log tab to speak of;
        // without any tab nothing is said.
        if (otherTabCount(false) > 0) {
            const QString text = tr("Nichts ersetzt: Protokoll-Tabs sind schreibgeschützt");
            m_summaryLabel->setText(text);
            Q_EMIT message(text);
        }
        return;
    }
    const std::optional<SearchPattern> pattern = preparedPattern();
    if (!pattern)
        return;
    const qsizetype selectionStart =
        editor->textPosition(send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART));
    const qsizetype selectionEnd = editor->textPosition(send(editor, QsciScintillaBase::SCI_GETSELECTIONEND));
    // A read-only editor skips the replacement and goes on to the plain search at the end.
    if (!editor->isReadOnly()) {
        // The selection is a hit only when the hit found from its start is exactly it; an
        // empty hit is selected by the caret standing on it.
        QByteArray copy;
        const QByteArrayView text = editor->searchText(&copy);
        SearchMatcher matcher(*pattern);
        const SearchMatcher::Result result = matcher.find(text, selectionStart);
        if (result == SearchMatcher::TooCostly) {
            reportTooCostly();
            return;
        }
        // In "xaab" with "ab" searched and "aab" selected, the selection is 1 to 4 but the hit is
        // 2 to 4. Nothing is replaced, and the search goes on from 4.
        if (result == SearchMatcher::Found && matcher.start() == selectionStart &&
            matcher.end() == selectionEnd) {
            // Expanded before the edit, while the text and the matcher's groups still describe the
            // document.
            const QByteArray replacement =
                Replacement(m_replaceField->text().toUtf8(), regexChecked(), *pattern).expand(text, matcher);
            const long end = editor->replaceTextRange(selectionStart, selectionEnd, replacement);
            // If no further hit follows, the caret stays behind the inserted text.
            send(editor, QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(end), end);
            // On as replace all goes on: after the inserted text, and past the character
            // after an empty hit, so that a hit right after a longer one is not skipped.
            const bool empty = selectionStart == selectionEnd;
            const qsizetype after = editor->textPosition(end);
            // The edit has outdated the first view, so the text is fetched again.
            QByteArray copyAfter;
            findAndSelect(editor, *pattern, true,
                          empty ? SearchText::nextCharacter(editor->searchText(&copyAfter), after) : after,
                          false);
            return;
        }
    }
    findAndSelect(editor, *pattern, true, selectionEnd, selectionStart == selectionEnd);
}

// Rows come in two kinds: those of other tabs hold an index into m_otherHits, those of editors and
// files one into m_results. The heading that collectMatches() makes for a document holds neither,
// so a click on it goes nowhere.
void SearchPanel::goToResult(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QVariant other = item->data(0, ResultRows::otherHitRole);
    if (other.isValid()) {
        const int index = other.toInt();
        if (index >= 0 && index < m_otherHits.size() && m_otherHits.at(index).show)
            m_otherHits.at(index).show();
        return;
    }
    const QVariant data = item->data(0, ResultRows::resultRole);
    if (!data.isValid())
        return;
    const int index = data.toInt();
    if (index < 0 || index >= m_results.size())
        return;
    // A copy, because opening the file or activating its tab may run code that changes m_results.
    const SearchResult result = m_results.at(index);
    Editor *editor = result.editor.data();
    if (!editor) {
        // Hits from findAll() carry no path, so once their editor is gone they cannot be reached.
        // Hits with a path open their file.
        if (result.path.isEmpty() || !m_callbacks.openFile)
            return;
        editor = m_callbacks.openFile(result.path);
        if (!editor)
            return;
    }
    // The text may have become shorter since the search: a hit from 40 to 45 needs at least 45
    // bytes.
    if (editor->textLength() >= result.end) {
        selectMatch(editor, result.start, result.end);
        editor->setFocus(Qt::OtherFocusReason);
    }
}

void SearchPanel::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Ordner wählen"), m_folderField->text(),
                                                             QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string and leaves the field as it is.
    if (!folder.isEmpty())
        m_folderField->setText(QDir::toNativeSeparators(folder));
}

void SearchPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Folder scope is dealt with by the callers before they ask. Without an editor in front the list
// is empty and never holds a null pointer.
QList<Editor *> SearchPanel::editorsInScope() const
{
    if (m_scopeBox->currentIndex() == AllTabs && m_callbacks.allEditors)
        return m_callbacks.allEditors();
    Editor *editor = m_callbacks.currentEditor ? m_callbacks.currentEditor() : nullptr;
    return editor ? QList<Editor *>{editor} : QList<Editor *>{};
}

// Rows hold indexes into m_results and m_otherHits, so the tree and both lists must be emptied
// together.
void SearchPanel::clearResults()
{
    m_resultsTree->clear();
    m_results.clear();
    m_otherHits.clear();
    m_otherItem = nullptr;
    // A tab still searching for an earlier find all is no longer listened to.
    m_otherQueue.clear();
    m_otherTab = {};
    disconnect(m_otherTabGone);
}

// Searches the editors at once and adds up their hits. Other tabs follow through
// findAllInNextOtherTab(), and the summary is shown here only when there are none of them.
void SearchPanel::findAll()
{
    if (m_scopeBox->currentIndex() == Folder) {
        findInFiles();
        return;
    }
    clearResults();
    // An empty search text is a way to clear the list and the summary.
    if (searchBytes().isEmpty()) {
        m_summaryLabel->clear();
        return;
    }
    const std::optional<SearchPattern> pattern = preparedPattern();
    if (!pattern)
        return;
    // Tabs that are no editor (logs) stream their hits in after the editors' own, one after
    // the other.
    const bool allTabs = m_scopeBox->currentIndex() == AllTabs;
    const QList<OtherTab> others = m_callbacks.otherTabs ? m_callbacks.otherTabs(allTabs) : QList<OtherTab>();
    int total = 0;
    int documents = 0;
    for (Editor *editor : editorsInScope()) {
        // The running total is shared by all editors, so maxHits limits the whole list and not
        // each tab.
        const int found =
            collectMatches(editor, editor->document()->displayName(), QString(), *pattern, &total);
        // The rows listed so far stay, but no total is shown, as it would be incomplete.
        if (found < 0) {
            reportTooCostly();
            return;
        }
        if (found > 0)
            ++documents;
    }
    // Marks exist in one editor at a time, and the one in front is the one the user sees.
    if (Editor *current = m_callbacks.currentEditor ? m_callbacks.currentEditor() : nullptr)
        markHits(current, *pattern);
    if (!others.isEmpty()) {
        // Hits beyond the limit are counted but not listed. With exactly maxHits hits the list is
        // complete, hence the greater-than.
        m_otherBase = {total, documents, total > maxHits};
        m_otherQueue = others;
        m_otherPattern = *pattern;
        m_summaryLabel->setText(tr("Suche …"));
        // The totals, the queue and the pattern have to be in place before the first tab is
        // started.
        findAllInNextOtherTab();
        return;
    }
    showSummary(total, documents, total > maxHits);
}

// Replaces in each editor in scope until it is done, cancelled, or stopped by a result that is too
// large or an expression that is too costly. Editors finished before such a stop keep their
// changes.
void SearchPanel::replaceAll()
{
    if (m_scopeBox->currentIndex() == Folder) {
        replaceInFiles();
        return;
    }
    if (searchBytes().isEmpty())
        return;
    const std::optional<SearchPattern> pattern = preparedPattern();
    if (!pattern)
        return;
    const Replacement replacement(m_replaceField->text().toUtf8(), regexChecked(), *pattern);
    const QList<Editor *> editors = editorsInScope();
    // A single tab is changed without a question: it is the one in front or the only one, and the
    // change can be undone.
    if (editors.size() > 1 && !confirmReplaceInTabs(int(editors.size())))
        return;
    FolderProgress progress(this, tr("Wird ersetzt …"), tr("&Abbrechen"), int(editors.size()));
    // Lets the callback inside replaceAllInEditor() reach the local progress through keepAlive()
    // and cancelled().
    m_progress = &progress;
    int sum = 0;
    int documents = 0;
    bool tooCostly = false;
    Editor *tooLarge = nullptr;
    // The progress lets events through, so a tab can be closed during the run. Its pointer then
    // reads null and the tab is passed over.
    QList<QPointer<Editor>> guarded(editors.cbegin(), editors.cend());
    for (int i = 0; i < guarded.size(); ++i) {
        if (!progress.advance(i))
            break;
        Editor *editor = guarded.at(i).data();
        if (!editor)
            continue;
        const int count = replaceAllInEditor(editor, *pattern, replacement);
        // Told apart before the general test for a negative count below.
        if (count == replaceTooLarge) {
            tooLarge = editor;
            break;
        }
        if (count < 0) {
            // A stop has two causes with one return value; if the user did not cancel, the
            // expression was too costly.
            tooCostly = !progress.cancelled();
            break;
        }
        if (count > 0) {
            sum += count;
            ++documents;
        }
    }
    // The progress is a local object, so the pointer must be gone before the function returns.
    m_progress = nullptr;
    progress.finish();
    // The listed hits point at offsets that the replacements may have moved.
    clearResults();
    if (tooCostly) {
        reportTooCostly();
        return;
    }
    if (tooLarge) {
        // The tabs before it keep their replacements: each is its own undo step.
        QString text = tr("Nicht ersetzt: das Ergebnis wäre zu groß für ein Dokument (höchstens %1 MB)")
                           .arg(QLocale().toString((m_resultLimit - 1) / 1000000));
        if (sum > 0)
            text +=
                QLatin1Char('\n') +
                tr("%1 in %2").arg(tr("%n Ersetzungen", nullptr, sum), tr("%n Tab(s)", nullptr, documents));
        m_summaryLabel->setText(text);
        Q_EMIT message(text);
        return;
    }
    QString text =
        sum > 0 ? tr("%1 in %2").arg(tr("%n Ersetzungen", nullptr, sum), tr("%n Tab(s)", nullptr, documents))
                : tr("Nicht gefunden");
    // Log tabs are read-only: replace passes them by, and says so.
    const QString readOnly = readOnlyTabsNote(otherTabCount(m_scopeBox->currentIndex() == AllTabs));
    // With no editor in scope nothing was searched, so "not found" would mislead; the note takes
    // its place instead of being added to it.
    if (editors.isEmpty() && !readOnly.isEmpty())
        text = tr("Nichts ersetzt: Protokoll-Tabs sind schreibgeschützt");
    else if (!readOnly.isEmpty())
        text += QLatin1Char('\n') + readOnly;
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

bool SearchPanel::confirmReplaceInTabs(int tabs)
{
    // Both texts go into a single arg() call. With one call after the other, a search text that
    // contains "%2" would itself be filled in.
    return askToReplace(tr("In allen Tabs ersetzen"),
                        tr("„%1“ durch „%2“ in bis zu %n Tabs ersetzen?\n\nAuch Tabs, die gerade nicht "
                           "sichtbar sind, werden geändert (in jedem Tab rückgängig machbar).",
                           nullptr, tabs)
                            .arg(m_searchField->text(), m_replaceField->text()));
}

// True only if the replace button was clicked; leaving the box in another way counts as no.
bool SearchPanel::askToReplace(const QString &title, const QString &text)
{
    PromptBox box(QMessageBox::Warning, title, text, this);
    QPushButton *replaceButton = box.addButton(tr("&Ersetzen"), QMessageBox::AcceptRole);
    QPushButton *cancelButton = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
    // Changing what the user may not see is never one Enter away.
    box.setDefaultButton(cancelButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    return box.clickedButton() == replaceButton;
}

// Called from inside long work. Events may be handled here, so callers must expect documents to
// have changed or gone when it returns. Without a running operation it does nothing.
void SearchPanel::keepAlive()
{
    if (m_progress)
        m_progress->keepAlive();
}

// False when no operation has published a progress, so work without one is never taken for
// cancelled.
bool SearchPanel::cancelled() const
{
    return m_progress && m_progress->cancelled();
}

// Lists the hits of one editor under a heading, one row for each line with a hit, and returns
// their number. If the search becomes too costly it returns -1, and what was found until then
// stays in the list.
int SearchPanel::collectMatches(Editor *editor, const QString &displayName, const QString &path,
                                const SearchPattern &pattern, int *total)
{
    QByteArray copy;
    const QByteArrayView text = editor->searchText(&copy);
    SearchText::LineCursor lineCursor(text);

    QTreeWidgetItem *documentItem = nullptr;
    // The rows are gathered outside the tree and added in one go, so the view is not updated for
    // each of them.
    QList<QTreeWidgetItem *> lines;
    int lastLine = -1;
    QTreeWidgetItem *lineItem = nullptr;
    int previewOffset = 0;
    HitPlacer placer(text, previewCharacters);
    int count = 0;
    SearchMatcher matcher(pattern);
    SearchMatcher::Result result = matcher.find(text, 0);
    for (; result == SearchMatcher::Found; result = matcher.findNext(text)) {
        ++count;
        // The old value is compared. With a limit of 3 and two hits so far, the next sees 2, is
        // listed and leaves 3; the one after sees 3 and is only counted.
        if ((*total)++ >= maxHits)
            continue; // counted, not listed
        const int start = int(matcher.start());
        // Made with the first listed hit, so a document without hits, or one reached after the
        // list is full, gets no heading.
        if (!documentItem)
            documentItem = new QTreeWidgetItem;
        SearchResult hit;
        hit.editor = editor;
        hit.path = path;
        hit.start = start;
        hit.end = int(matcher.end());
        m_results.append(hit);

        const int line = lineCursor.lineOf(start);
        // lineOf() has just moved the cursor to the line of the hit. The placer needs that line
        // before it can place a hit in it.
        if (line != lastLine)
            placer.startLine(lineCursor.currentLine());
        const HitPlacer::Place place = placer.place(start, matcher.end());
        if (line != lastLine) {
            lastLine = line;
            lineItem = ResultRows::makeRow(
                line, place.column, SearchText::linePreview(lineCursor.currentLine(), previewCharacters),
                &previewOffset);
            // A click on the line goes to its first hit.
            lineItem->setData(0, ResultRows::resultRole, int(m_results.size() - 1));
            lines.append(lineItem);
        }
        // A negative start means there is nothing to mark in the preview; the hit is still counted
        // and kept in m_results.
        if (place.markStart >= 0)
            ResultRows::addMark(lineItem, previewOffset + place.markStart, place.markLength);
    }
    if (documentItem) {
        // The number includes hits that were counted but not listed.
        documentItem->setText(0, QStringLiteral("%1  (%2)").arg(displayName, QString::number(count)));
        documentItem->addChildren(lines);
        m_resultsTree->addTopLevelItem(documentItem);
        // Has an effect only once the item is in a tree, so it comes after the insertion.
        documentItem->setExpanded(true);
    }
    return result == SearchMatcher::TooCostly ? -1 : count;
}

// Works out the whole result first and then changes the document in one edit. Returns the number
// of replacements, 0 if nothing was changed, or replaceTooLarge or replaceStopped; in those two
// cases the document is untouched.
int SearchPanel::replaceAllInEditor(Editor *editor, const SearchPattern &pattern,
                                    const Replacement &replacement)
{
    if (editor->isReadOnly())
        return 0;
    QPointer<Editor> guard(editor);
    // The work is done on a copy: while the progress keeps the window alive, nothing the
    // event loop does to the document can pull the bytes away under the search.
    QByteArray copy;
    const QByteArrayView view = editor->searchText(&copy);
    // If searchText() built its text in copy, that is already separate from the document and is
    // shared. A view of other memory is copied here.
    const QByteArray text =
        copy.size() == view.size() && copy.constData() == view.data() ? copy : view.toByteArray();
    // The document must stay below the limit, as a file that opens does.
    const SearchText::ReplaceAllResult outcome = SearchText::replaceAll(
        text, pattern, replacement,
        [this] {
            // Events are handled before the question, so a click on cancel counts in the same
            // call.
            keepAlive();
            return !cancelled();
        },
        qsizetype(m_resultLimit - 1));
    if (outcome.tooLarge)
        return replaceTooLarge;
    if (outcome.stopped || outcome.result == SearchMatcher::TooCostly)
        return replaceStopped;
    if (outcome.count == 0)
        return 0;
    // A document that changed meanwhile stays as it is.
    QByteArray copyAfter;
    // The guard is tested first, because editor is a plain pointer and may dangle after the event
    // loop has run.
    if (!guard || editor->searchText(&copyAfter) != QByteArrayView(text))
        return 0;
    // The span from the first hit to the end of the last is replaced in one go: one undo
    // step, and the text before and after keeps its markers.
    editor->replaceTextRange(outcome.from, outcome.to, outcome.text);
    // Capped, as a count too large for int could turn negative and be taken by replaceAll() for a
    // stop.
    return int(std::min<qsizetype>(outcome.count, INT_MAX));
}

// The total may be larger than the number of hits listed, which is what the note on the limit
// tells. The documents are called files or tabs depending on where the search ran.
void SearchPanel::showSummary(int total, int documents, bool limited, int skipped, bool inFiles)
{
    const QString places =
        inFiles ? tr("%n Datei(en)", nullptr, documents) : tr("%n Tab(s)", nullptr, documents);
    QString text =
        total > 0 ? tr("%1 in %2").arg(tr("%n Treffer", nullptr, total), places) : tr("Nicht gefunden");
    if (limited && total > 0)
        text += tr(" – Anzeige begrenzt");
    // Skipped files get a line of their own, also when nothing was found, since a hit might be in
    // one of them.
    if (skipped > 0)
        text += QLatin1Char('\n') + tr("%n Datei(en) übersprungen (binär oder zu groß)", nullptr, skipped);
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

} // namespace velnora
