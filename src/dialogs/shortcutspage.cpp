/*
 * Lists commands with their shortcuts in a filterable table and edits them in m_rows, where a
 * table row and its entry share one index. A key press in the recorder passes through
 * recordCurrent() to assign(), which refuses a shortcut held by another command of the same scope
 * and notes the refusal in m_refusedRow, m_holderRow and m_refusedKeys. reassign() uses these
 * three to take the shortcut from its holder. The table holds just a copy of the text, so
 * refreshRow() has to follow a change of an entry's keys.
 */
#include "dialogs/shortcutspage.h"

#include "text/fuzzymatch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velnora {

ShortcutsPage::ShortcutsPage(const QList<Row> &rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(rows)
{
    auto *layout = new QVBoxLayout(this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("shortcutFilter"));
    m_filter->setPlaceholderText(tr("Befehle oder Tasten filtern"));
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);
    m_table = new QTableWidget(int(m_rows.size()), 2, this);
    m_table->setHorizontalHeaderLabels({tr("Befehl"), tr("Tastenkürzel")});
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < m_rows.size(); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(m_rows.at(row).name));
        // refreshRow() writes into this item, so it must be in the table before the call.
        m_table->setItem(row, 1, new QTableWidgetItem);
        refreshRow(row);
    }
    layout->addWidget(m_table, 1);

    auto *controls = new QHBoxLayout;
    auto *recorderLabel = new QLabel(tr("&Neues Tastenkürzel:"), this);
    controls->addWidget(recorderLabel);
    m_recorder = new QKeySequenceEdit(this);
    recorderLabel->setBuddy(m_recorder);
    m_recorder->setToolTip(tr("Drücken Sie das neue Tastenkürzel für den gewählten Befehl"));
    controls->addWidget(m_recorder, 1);
    auto *clear = new QPushButton(tr("&Entfernen"), this);
    auto *reset = new QPushButton(tr("&Zurücksetzen"), this);
    // Not "Standard wiederherstellen": the dialog has that button for its other pages.
    auto *resetAllButton = new QPushButton(tr("&Alle zurücksetzen"), this);
    clear->setToolTip(tr("Entfernt das Tastenkürzel des gewählten Befehls"));
    reset->setToolTip(tr("Gibt dem gewählten Befehl sein ursprüngliches Tastenkürzel zurück"));
    resetAllButton->setToolTip(tr("Gibt allen Befehlen ihre ursprünglichen Tastenkürzel zurück"));
    controls->addWidget(clear);
    controls->addWidget(reset);
    controls->addWidget(resetAllButton);
    layout->addLayout(controls);
    auto *messageRow = new QHBoxLayout;
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("shortcutMessage"));
    m_message->setWordWrap(true);
    messageRow->addWidget(m_message, 1);
    m_reassignButton = new QPushButton(tr("Neu zu&weisen"), this);
    m_reassignButton->setObjectName(QStringLiteral("reassignButton"));
    m_reassignButton->setToolTip(
        tr("Nimmt das Tastenkürzel dem Befehl, der es hat, und weist es dem gewählten Befehl zu"));
    m_reassignButton->hide();
    messageRow->addWidget(m_reassignButton);
    layout->addLayout(messageRow);

    // The edit waits a second for further chords before it says it is done; only one is
    // used, so the first key combination counts as soon as the edit has taken it.
    m_recorder->installEventFilter(this);
    connect(m_recorder, &QKeySequenceEdit::editingFinished, this, &ShortcutsPage::recordCurrent);
    connect(m_reassignButton, &QPushButton::clicked, this, &ShortcutsPage::reassign);
    connect(m_filter, &QLineEdit::textChanged, this, &ShortcutsPage::setFilter);
    // An empty sequence means no shortcut. The current row is -1 when no cell is selected, as in
    // an empty table.
    connect(clear, &QPushButton::clicked, this, [this] {
        if (currentRow() >= 0)
            assign(currentRow(), QKeySequence());
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (currentRow() >= 0)
            resetRow(currentRow());
    });
    connect(resetAllButton, &QPushButton::clicked, this, &ShortcutsPage::resetAll);
    // The message and the offer to reassign belong to the command they arose for, so they go when
    // the selection moves.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] {
        m_recorder->clear();
        m_message->clear();
        m_reassignButton->hide();
    });
    if (!m_rows.isEmpty())
        m_table->setCurrentCell(0, 0);
}

// The recorder is a child and is deleted by the base class, after this class's part of the object
// is gone; a slot called then would run on a page already half destroyed.
ShortcutsPage::~ShortcutsPage()
{
    // The edit finishes when it loses the focus as the page goes; nothing must come of that.
    m_recorder->removeEventFilter(this);
    disconnect(m_recorder, nullptr, this, nullptr);
}

// The filter sees the key press before the recorder does, so the call is queued and runs once the
// recorder has taken the key. The event itself is passed on.
bool ShortcutsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_recorder && event->type() == QEvent::KeyPress)
        QMetaObject::invokeMethod(this, &ShortcutsPage::recordCurrent, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

int ShortcutsPage::currentRow() const
{
    return m_table->currentRow();
}

void ShortcutsPage::refreshRow(int row)
{
    const Row &entry = m_rows.at(row);
    QTableWidgetItem *item = m_table->item(row, 1);
    item->setText(entry.keys.toString(QKeySequence::NativeText));
    // Changed shortcuts stand out, so the user sees what differs from the defaults.
    QFont font = item->font();
    font.setBold(entry.keys != entry.defaultKeys);
    item->setFont(font);
}

// Refusing leaves the entries unchanged and names the first holder found. The same keys may exist
// in different scopes, a command may be given the keys it already has, and empty keys skip the
// search, so several commands can be without a shortcut.
bool ShortcutsPage::assign(int row, const QKeySequence &keys, QString *conflict)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    if (!keys.isEmpty()) {
        for (int other = 0; other < m_rows.size(); ++other) {
            if (other != row && m_rows.at(other).keys == keys &&
                m_rows.at(other).scope == m_rows.at(row).scope) {
                if (conflict)
                    *conflict = m_rows.at(other).name;
                m_message->setText(tr("„%2“ hat schon „%1“ – das Tastenkürzel bleibt, wie es war")
                                       .arg(keys.toString(QKeySequence::NativeText), m_rows.at(other).name));
                m_refusedRow = row;
                m_holderRow = other;
                m_refusedKeys = keys;
                m_reassignButton->show();
                return false;
            }
        }
    }
    m_rows[row].keys = keys;
    m_message->clear();
    m_reassignButton->hide();
    // A successful assignment ends an earlier refusal; reassign() does nothing while this is -1.
    m_refusedRow = -1;
    refreshRow(row);
    return true;
}

// The holder loses its keys first, or assign() would find the same conflict again. Both rows are
// copied beforehand because assign() resets m_refusedRow, and the message is set afterwards
// because assign() clears it.
bool ShortcutsPage::reassign()
{
    if (m_refusedRow < 0)
        return false;
    const int row = m_refusedRow;
    const int holder = m_holderRow;
    m_rows[holder].keys = QKeySequence();
    refreshRow(holder);
    assign(row, m_refusedKeys);
    m_message->setText(tr("„%1“ hat jetzt kein Tastenkürzel mehr").arg(m_rows.at(holder).name));
    return true;
}

// Name and shortcut are matched as one text, so either can be typed. A negative score hides the
// row instead of removing it, which keeps the row numbers valid for m_rows.
void ShortcutsPage::setFilter(const QString &text)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        const Row &entry = m_rows.at(row);
        const QString searched =
            entry.name + QLatin1Char(' ') + entry.keys.toString(QKeySequence::NativeText);
        m_table->setRowHidden(row, FuzzyMatch::score(searched, text) < 0);
    }
}

void ShortcutsPage::resetRow(int row)
{
    // Checked here as well as in assign(), because the default keys are looked up before that
    // call.
    if (row < 0 || row >= m_rows.size())
        return;
    // The default may have been given to another command meanwhile; that is refused too.
    assign(row, m_rows.at(row).defaultKeys);
}

// Bypasses assign(): if two commands have swapped their shortcuts, resetting them one at a time
// would be refused while the other still holds the default.
void ShortcutsPage::resetAll()
{
    for (int row = 0; row < m_rows.size(); ++row) {
        m_rows[row].keys = m_rows.at(row).defaultKeys;
        refreshRow(row);
    }
    m_message->clear();
}

// Reached from the queued key press and from editingFinished. A modifier pressed alone leaves the
// sequence empty and is ignored; from Ctrl+K, Ctrl+C just Ctrl+K is used.
void ShortcutsPage::recordCurrent()
{
    const QKeySequence recorded = m_recorder->keySequence();
    if (recorded.isEmpty() || currentRow() < 0)
        return;
    // One chord: the first key combination pressed.
    const QKeySequence keys(recorded[0]);
    // Emptied even if the shortcut is refused, so that a later editingFinished finds nothing to
    // assign a second time.
    m_recorder->clear();
    assign(currentRow(), keys);
}

} // namespace velnora
