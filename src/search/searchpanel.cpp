#include "search/searchpanel.h"

#include "editor/editor.h"
#include "search/folderprogress.h"
#include "search/hitprobe.h"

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
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velnora {

namespace {

// A piece of about a millisecond's work for the component's search, between which a
// folder operation lets the window breathe.
constexpr int searchChunkBytes = 1 << 20;
constexpr int previewCharacters = 200;

long send(const Editor *editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, wParam, lParam);
}

// One target search over [from, to]; backwards when from > to.
std::pair<int, int> searchTarget(Editor *editor, const QByteArray &needle, int flags, int from, int to)
{
    send(editor, QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    send(editor, QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
    send(editor, QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(to));
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                             static_cast<uintptr_t>(needle.size()), needle.constData());
    if (start < 0)
        return {-1, -1};
    return {int(start), int(send(editor, QsciScintillaBase::SCI_GETTARGETEND))};
}

QString cutPreview(QString text)
{
    if (text.size() > previewCharacters) {
        qsizetype cut = previewCharacters;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut) + QStringLiteral("…");
    }
    return text;
}

QString previewOfLine(Editor *editor, int line)
{
    const qint64 lineStart =
        send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const qint64 lineEnd =
        send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // A line can be megabytes long: only as much of its start is read as decides the
    // preview, that is up to a character that makes it longer than the preview.
    qint64 fetchEnd = std::min(lineEnd, lineStart + 4096);
    for (;;) {
        QByteArray bytes(fetchEnd - lineStart, Qt::Uninitialized);
        if (fetchEnd > lineStart)
            editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(lineStart), long(fetchEnd),
                                  bytes.data());
        const QString text = TextCodec::fromUtf8(bytes);
        if (fetchEnd == lineEnd)
            return cutPreview(text.trimmed());
        qsizetype lead = 0;
        while (lead < text.size() && text.at(lead).isSpace())
            ++lead;
        // The last few characters are left out: the piece may end inside a character.
        for (qsizetype i = lead + previewCharacters; i < text.size() - 4; ++i) {
            if (!text.at(i).isSpace())
                return cutPreview(text.mid(lead, previewCharacters + 1));
        }
        fetchEnd = std::min(lineEnd, lineStart + (fetchEnd - lineStart) * 4);
    }
}

} // namespace

SearchPanel::SearchPanel(QWidget *parent)
    : QWidget(parent)
{
    buildWidgets();
}

SearchPanel::~SearchPanel() = default;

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
    m_scopeBox->addItems(
        {tr("Aktueller Tab"), tr("Alle geöffneten Tabs"), tr("Ordner (Dateien auf der Platte)")});
    m_scopeBox->setCurrentIndex(AllTabs);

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
    m_subfoldersBox = new QCheckBox(tr("Unterordner"), m_folderRow);
    m_subfoldersBox->setObjectName(QStringLiteral("subfoldersBox"));
    m_subfoldersBox->setChecked(true);
    folderLayout->addWidget(m_folderField, 1);
    folderLayout->addWidget(chooseButton);
    folderLayout->addWidget(new QLabel(tr("Dateien:"), m_folderRow));
    folderLayout->addWidget(m_patternField);
    folderLayout->addWidget(m_subfoldersBox);
    m_folderRow->setVisible(false);

    auto *optionRow = new QHBoxLayout;
    m_matchCaseBox = new QCheckBox(tr("Groß-/Kleinschreibung"), this);
    m_matchCaseBox->setObjectName(QStringLiteral("matchCaseBox"));
    m_wholeWordBox = new QCheckBox(tr("Ganzes Wort"), this);
    m_wholeWordBox->setObjectName(QStringLiteral("wholeWordBox"));
    m_regexBox = new QCheckBox(tr("RegEx"), this);
    m_regexBox->setObjectName(QStringLiteral("regexBox"));
    optionRow->addWidget(m_matchCaseBox);
    optionRow->addWidget(m_wholeWordBox);
    optionRow->addWidget(m_regexBox);
    optionRow->addStretch();

    auto *buttonRow = new QHBoxLayout;
    auto *findNextButton = new QPushButton(tr("Weitersuchen"), this);
    findNextButton->setObjectName(QStringLiteral("findNextButton"));
    auto *replaceButton = new QPushButton(tr("Ersetzen"), this);
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    auto *replaceAllButton = new QPushButton(tr("Alle ersetzen"), this);
    // The style sheet gives the button of this name the accent colour.
    replaceAllButton->setObjectName(QStringLiteral("primary"));
    auto *findAllButton = new QPushButton(tr("Alle suchen"), this);
    findAllButton->setObjectName(QStringLiteral("findAllButton"));
    for (QPushButton *button : {findNextButton, replaceButton, replaceAllButton, findAllButton}) {
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(tr("Suchen"), this), 0, 0);
    grid->addWidget(m_searchField, 0, 1);
    grid->addWidget(new QLabel(tr("Ersetzen"), this), 1, 0);
    grid->addWidget(m_replaceField, 1, 1);
    grid->addWidget(new QLabel(tr("Bereich"), this), 2, 0);
    grid->addWidget(m_scopeBox, 2, 1);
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
    m_resultsTree->setUniformRowHeights(true);
    m_resultsTree->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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
    connect(m_replaceField, &QLineEdit::returnPressed, this, &SearchPanel::replaceOne);
    connect(findNextButton, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(replaceButton, &QPushButton::clicked, this, &SearchPanel::replaceOne);
    connect(replaceAllButton, &QPushButton::clicked, this, &SearchPanel::replaceAll);
    connect(findAllButton, &QPushButton::clicked, this, &SearchPanel::findAll);
    connect(m_resultsTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { goToResult(item); });
    connect(m_resultsTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { goToResult(item); });
}

void SearchPanel::setCallbacks(Callbacks callbacks)
{
    m_callbacks = std::move(callbacks);
}

void SearchPanel::setDefaultFolder(const QString &folder)
{
    if (m_folderField->text().trimmed().isEmpty())
        m_folderField->setText(QDir::toNativeSeparators(folder));
}

void SearchPanel::prepare(const QString &seed, bool allTabs, bool replace)
{
    if (!seed.isEmpty())
        m_searchField->setText(seed);
    if (allTabs && m_scopeBox->currentIndex() == CurrentTab)
        m_scopeBox->setCurrentIndex(AllTabs);
    QLineEdit *field = replace ? m_replaceField : m_searchField;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

int SearchPanel::searchFlags() const
{
    int flags = 0;
    if (m_matchCaseBox->isChecked())
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (m_wholeWordBox->isChecked())
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    if (m_regexBox->isChecked())
        flags |= QsciScintillaBase::SCFIND_REGEXP;
    return flags;
}

bool SearchPanel::regexChecked() const
{
    return m_regexBox->isChecked();
}

QByteArray SearchPanel::searchBytes() const
{
    return m_searchField->text().toUtf8();
}

QString SearchPanel::rootFolder() const
{
    const QString folder = m_folderField->text().trimmed();
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

void SearchPanel::findNext(bool forward)
{
    Editor *editor = m_callbacks.currentEditor ? m_callbacks.currentEditor() : nullptr;
    const QByteArray needle = searchBytes();
    if (!editor || needle.isEmpty())
        return;
    const int flags = searchFlags();
    const int length = editor->documentLength();
    const int selectionStart = int(send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART));
    const int selectionEnd = int(send(editor, QsciScintillaBase::SCI_GETSELECTIONEND));

    bool wrapped = false;
    std::pair<int, int> hit = forward ? searchTarget(editor, needle, flags, selectionEnd, length)
                                      : searchTarget(editor, needle, flags, selectionStart, 0);
    if (hit.first < 0) {
        wrapped = true;
        hit = forward ? searchTarget(editor, needle, flags, 0, length)
                      : searchTarget(editor, needle, flags, length, 0);
    }
    if (hit.first < 0) {
        m_summaryLabel->setText(tr("Nicht gefunden"));
        Q_EMIT message(tr("Nicht gefunden"));
        return;
    }
    selectMatch(editor, hit.first, hit.second);
    m_summaryLabel->clear();
    if (wrapped)
        Q_EMIT message(forward ? tr("Am Anfang des Dokuments fortgesetzt")
                               : tr("Am Ende des Dokuments fortgesetzt"));
}

void SearchPanel::selectMatch(Editor *editor, int start, int end)
{
    if (m_callbacks.activateEditor)
        m_callbacks.activateEditor(editor);
    const long line =
        send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    send(editor, QsciScintillaBase::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    send(editor, QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
    send(editor, QsciScintillaBase::SCI_SCROLLCARET);
}

void SearchPanel::replaceOne()
{
    Editor *editor = m_callbacks.currentEditor ? m_callbacks.currentEditor() : nullptr;
    const QByteArray needle = searchBytes();
    if (!editor || needle.isEmpty())
        return;
    const int selectionStart = int(send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART));
    const int selectionEnd = int(send(editor, QsciScintillaBase::SCI_GETSELECTIONEND));
    if (selectionEnd > selectionStart && !editor->isReadOnly()) {
        const std::pair<int, int> hit =
            searchTarget(editor, needle, searchFlags(), selectionStart, selectionEnd);
        if (hit.first == selectionStart && hit.second == selectionEnd) {
            const QByteArray replacement = m_replaceField->text().toUtf8();
            const unsigned int message = regexChecked() ? QsciScintillaBase::SCI_REPLACETARGETRE
                                                        : QsciScintillaBase::SCI_REPLACETARGET;
            editor->SendScintilla(message, static_cast<uintptr_t>(replacement.size()),
                                  replacement.constData());
            const long end = send(editor, QsciScintillaBase::SCI_GETTARGETEND);
            send(editor, QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(end), end);
        }
    }
    findNext(true);
}

void SearchPanel::goToResult(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QVariant data = item->data(0, Qt::UserRole);
    if (!data.isValid())
        return;
    const int index = data.toInt();
    if (index < 0 || index >= m_results.size())
        return;
    const SearchResult result = m_results.at(index);
    Editor *editor = result.editor.data();
    if (!editor) {
        if (result.path.isEmpty() || !m_callbacks.openFile)
            return;
        editor = m_callbacks.openFile(result.path);
        if (!editor)
            return;
    }
    if (editor->documentLength() >= result.end) {
        selectMatch(editor, result.start, result.end);
        editor->setFocus(Qt::OtherFocusReason);
    }
}

void SearchPanel::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Ordner wählen"), m_folderField->text(),
                                                             QFileDialog::ShowDirsOnly);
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

QList<Editor *> SearchPanel::editorsInScope() const
{
    if (m_scopeBox->currentIndex() == AllTabs && m_callbacks.allEditors)
        return m_callbacks.allEditors();
    Editor *editor = m_callbacks.currentEditor ? m_callbacks.currentEditor() : nullptr;
    return editor ? QList<Editor *>{editor} : QList<Editor *>{};
}

void SearchPanel::clearResults()
{
    m_resultsTree->clear();
    m_results.clear();
}

void SearchPanel::findAll()
{
    if (m_scopeBox->currentIndex() == Folder) {
        findInFiles();
        return;
    }
    clearResults();
    if (searchBytes().isEmpty()) {
        m_summaryLabel->clear();
        return;
    }
    int total = 0;
    int documents = 0;
    for (Editor *editor : editorsInScope()) {
        if (collectMatches(editor, editor->displayName(), QString(), &total) > 0)
            ++documents;
    }
    showSummary(total, documents, total >= maxHits);
}

void SearchPanel::replaceAll()
{
    if (m_scopeBox->currentIndex() == Folder) {
        replaceInFiles();
        return;
    }
    const QByteArray needle = searchBytes();
    if (needle.isEmpty())
        return;
    const QByteArray replacement = m_replaceField->text().toUtf8();
    const int flags = searchFlags();
    const bool regex = regexChecked();
    int sum = 0;
    int documents = 0;
    for (Editor *editor : editorsInScope()) {
        const int count = replaceAllInEditor(editor, needle, replacement, flags, regex);
        if (count > 0) {
            sum += count;
            ++documents;
        }
    }
    clearResults();
    const QString text =
        sum > 0 ? tr("%1 in %2")
                      .arg(tr("%n Ersetzungen", nullptr, sum), tr("%n Dokument(en)", nullptr, documents))
                : tr("Nicht gefunden");
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

std::pair<int, int> SearchPanel::searchForward(Editor *editor, const QByteArray &needle, int flags, int from,
                                               int to, bool stopOnCancel)
{
    const bool regex = flags & QsciScintillaBase::SCFIND_REGEXP;
    if (!regex && (needle.contains('\n') || needle.contains('\r')))
        return searchTarget(editor, needle, flags, from, to);
    // A plain hit is at most this long: case folding can change a character's length up to
    // threefold, and a folded byte can stand for up to four bytes of the document.
    const qint64 maxHitBytes =
        (flags & QsciScintillaBase::SCFIND_MATCHCASE) ? needle.size() : qint64(needle.size()) * 12 + 8;
    if (!regex && maxHitBytes * 4 > searchChunkBytes)
        return searchTarget(editor, needle, flags, from, to);
    for (;;) {
        if (qint64(to) - from <= qint64(searchChunkBytes) + maxHitBytes)
            return searchTarget(editor, needle, flags, from, to);
        if (regex) {
            // The component matches a regular expression within one line; a piece that
            // ends at a line end finds exactly what the whole range would find there.
            const long line = send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION,
                                   static_cast<unsigned long>(from + searchChunkBytes));
            const int pieceEnd = int(send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
            if (pieceEnd >= to)
                return searchTarget(editor, needle, flags, from, to);
            const std::pair<int, int> hit = searchTarget(editor, needle, flags, from, pieceEnd);
            if (hit.first >= 0)
                return hit;
            const int next = int(send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1));
            if (next < 0 || next <= from)
                return searchTarget(editor, needle, flags, from, to);
            from = next;
        } else {
            // A hit found well inside the piece is the first in the whole range: an earlier
            // one would have had to be longer than any hit can be. Otherwise no hit starts
            // before the overlap, and the search goes on from there.
            const int pieceEnd = from + searchChunkBytes;
            const std::pair<int, int> hit = searchTarget(editor, needle, flags, from, pieceEnd);
            if (hit.first >= 0 && hit.first < pieceEnd - maxHitBytes)
                return hit;
            from = int(pieceEnd - maxHitBytes);
        }
        keepAlive();
        if (stopOnCancel && cancelled())
            return {-1, -1};
    }
}

void SearchPanel::keepAlive()
{
    if (m_progress)
        m_progress->keepAlive();
}

bool SearchPanel::cancelled() const
{
    return m_progress && m_progress->cancelled();
}

int SearchPanel::collectMatches(Editor *editor, const QString &displayName, const QString &path, int *total,
                                const HitProbe *probe, QByteArrayView text)
{
    const QByteArray needle = searchBytes();
    const int flags = searchFlags();
    const int length = editor->documentLength();
    const bool isScratch = editor == m_scratchEditor.get();
    QPointer<Editor> guard(editor);

    QTreeWidgetItem *documentItem = nullptr;
    QList<QTreeWidgetItem *> lines;
    int lastLine = -1;
    QString lastPreview;
    const bool atCandidates = probe && text.size() == length && probe->givesHitPositions(text);
    int count = 0;
    int pos = 0;
    while (*total < maxHits) {
        std::pair<int, int> hit;
        if (atCandidates) {
            // Every hit starts at a byte match and is as long as the needle, so the
            // component is asked about each match in turn, from where the last hit ended.
            const qsizetype candidate = probe->nextMatch(text, pos);
            if (candidate < 0)
                break;
            hit = searchTarget(editor, needle, flags, int(candidate), int(candidate + needle.size()));
            if (hit.first != candidate) {
                pos = int(candidate + 1);
                keepAlive();
                if (cancelled())
                    break;
                continue;
            }
        } else {
            hit = searchForward(editor, needle, flags, pos, length, true);
        }
        if (!guard || hit.first < 0)
            break;
        const int start = hit.first;
        pos = hit.second;
        if (!documentItem)
            documentItem = new QTreeWidgetItem;
        SearchResult result;
        if (!isScratch)
            result.editor = editor;
        result.path = path;
        result.start = start;
        result.end = hit.second;
        m_results.append(result);

        const int line =
            int(send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start)));
        if (line != lastLine) {
            lastLine = line;
            lastPreview = previewOfLine(editor, line);
        }
        auto *lineItem = new QTreeWidgetItem;
        lineItem->setText(
            0, QStringLiteral("%1:  %2").arg(QString::number(line + 1).rightJustified(5), lastPreview));
        lineItem->setData(0, Qt::UserRole, int(m_results.size() - 1));
        lines.append(lineItem);
        ++count;
        ++*total;
        if (pos <= start)
            ++pos;
        if (pos > length)
            break;
        if (m_progress) {
            keepAlive();
            if (!guard || cancelled())
                break;
        }
    }
    if (documentItem) {
        documentItem->setText(0, QStringLiteral("%1  (%2)").arg(displayName, QString::number(count)));
        documentItem->addChildren(lines);
        m_resultsTree->addTopLevelItem(documentItem);
        documentItem->setExpanded(true);
    }
    return count;
}

int SearchPanel::replaceAllInEditor(Editor *editor, const QByteArray &search, const QByteArray &replacement,
                                    int flags, bool regex)
{
    if (editor->isReadOnly())
        return 0;
    QPointer<Editor> guard(editor);
    // A file being rewritten on disk may stop halfway on a cancel (it is then not
    // written); an open tab is always replaced whole.
    const bool stopOnCancel = editor == m_scratchEditor.get();
    editor->beginUndoAction();
    const unsigned int replaceMessage =
        regex ? QsciScintillaBase::SCI_REPLACETARGETRE : QsciScintillaBase::SCI_REPLACETARGET;
    int pos = 0;
    int count = 0;
    while (pos <= editor->documentLength()) {
        const std::pair<int, int> hit =
            searchForward(editor, search, flags, pos, editor->documentLength(), stopOnCancel);
        if (!guard || hit.first < 0)
            break;
        // The search can have moved the target while it went through the document in
        // pieces; the hit is what is replaced.
        send(editor, QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(hit.first),
             hit.second);
        editor->SendScintilla(replaceMessage, static_cast<uintptr_t>(replacement.size()),
                              replacement.constData());
        pos = int(send(editor, QsciScintillaBase::SCI_GETTARGETEND));
        if (hit.first == hit.second)
            ++pos;
        if (++count >= maxReplacements)
            break;
        if (m_progress) {
            keepAlive();
            if (!guard)
                break;
        }
    }
    if (guard)
        editor->endUndoAction();
    return count;
}

void SearchPanel::showSummary(int total, int documents, bool limited)
{
    QString text =
        total > 0
            ? tr("%1 in %2").arg(tr("%n Treffer", nullptr, total), tr("%n Dokument(en)", nullptr, documents))
            : tr("Nicht gefunden");
    if (limited && total > 0)
        text += tr(" – Anzeige begrenzt");
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

} // namespace velnora
