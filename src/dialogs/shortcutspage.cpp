#include "dialogs/shortcutspage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velnora {

ShortcutsPage::ShortcutsPage(const QList<Row> &rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(rows)
{
    auto *layout = new QVBoxLayout(this);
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
        m_table->setItem(row, 1, new QTableWidgetItem);
        refreshRow(row);
    }
    layout->addWidget(m_table, 1);

    auto *controls = new QHBoxLayout;
    auto *recorderLabel = new QLabel(tr("&Neues Tastenkürzel:"), this);
    controls->addWidget(recorderLabel);
    m_recorder = new QKeySequenceEdit(this);
    recorderLabel->setBuddy(m_recorder);
    m_recorder->setToolTip(tr("Die Tasten drücken, die der gewählte Befehl bekommen soll"));
    controls->addWidget(m_recorder, 1);
    auto *clear = new QPushButton(tr("&Entfernen"), this);
    auto *reset = new QPushButton(tr("&Zurücksetzen"), this);
    auto *resetAllButton = new QPushButton(tr("Standard &wiederherstellen"), this);
    clear->setToolTip(tr("Nimmt dem gewählten Befehl sein Tastenkürzel"));
    reset->setToolTip(tr("Gibt dem gewählten Befehl sein ursprüngliches Tastenkürzel zurück"));
    resetAllButton->setToolTip(tr("Gibt allen Befehlen ihre ursprünglichen Tastenkürzel zurück"));
    controls->addWidget(clear);
    controls->addWidget(reset);
    controls->addWidget(resetAllButton);
    layout->addLayout(controls);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("shortcutMessage"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    connect(m_recorder, &QKeySequenceEdit::editingFinished, this, &ShortcutsPage::recordCurrent);
    connect(clear, &QPushButton::clicked, this, [this] {
        if (currentRow() >= 0)
            assign(currentRow(), QKeySequence());
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (currentRow() >= 0)
            resetRow(currentRow());
    });
    connect(resetAllButton, &QPushButton::clicked, this, &ShortcutsPage::resetAll);
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] {
        m_recorder->clear();
        m_message->clear();
    });
    if (!m_rows.isEmpty())
        m_table->setCurrentCell(0, 0);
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

bool ShortcutsPage::assign(int row, const QKeySequence &keys, QString *conflict)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    if (!keys.isEmpty()) {
        for (int other = 0; other < m_rows.size(); ++other) {
            if (other != row && m_rows.at(other).keys == keys) {
                if (conflict)
                    *conflict = m_rows.at(other).name;
                m_message->setText(tr("„%2“ hat schon „%1“ – das Tastenkürzel bleibt, wie es war")
                                       .arg(keys.toString(QKeySequence::NativeText), m_rows.at(other).name));
                return false;
            }
        }
    }
    m_rows[row].keys = keys;
    m_message->clear();
    refreshRow(row);
    return true;
}

void ShortcutsPage::resetRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The default may have been given to another command meanwhile; that is refused too.
    assign(row, m_rows.at(row).defaultKeys);
}

void ShortcutsPage::resetAll()
{
    for (int row = 0; row < m_rows.size(); ++row) {
        m_rows[row].keys = m_rows.at(row).defaultKeys;
        refreshRow(row);
    }
    m_message->clear();
}

void ShortcutsPage::recordCurrent()
{
    const QKeySequence recorded = m_recorder->keySequence();
    if (recorded.isEmpty() || currentRow() < 0)
        return;
    // One chord: the first key combination pressed.
    assign(currentRow(), QKeySequence(recorded[0]));
    m_recorder->clear();
}

} // namespace velnora
