/*
 * Fills a filter box's list from a set of entries and runs the one chosen. open() stores the
 * entries, resets the filter, places the box and gives the line edit the focus, which stays there:
 * eventFilter() takes the keys that move, run or close, and other keys go on to the text. Each
 * change of the text makes refilter() rebuild both the list and m_shown, whose indexes must match
 * the list's rows, because runCurrent() looks up the action by the current row. Rows are painted
 * by a delegate that reads the shortcut from a role refilter() sets.
 */
#include "ui/commandpalette.h"

#include "text/fuzzymatch.h"
#include "ui/paddedrows.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace velnora {

namespace {

constexpr int paletteWidth = 560;
constexpr int visibleRows = 12;
constexpr int shortcutRole = Qt::UserRole + 1;

// A row of the palette: the command's path on the left, its keys quieter on the right.
class PaletteRowDelegate : public PaddedRowDelegate
{
public:
    using PaddedRowDelegate::PaddedRowDelegate;

    // Paints in two passes: the style draws the row's background without text, then the path and
    // the keys are drawn by hand, so that each gets its own colour and alignment.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.rect.adjust(4, 0, 0, 0);
        const QString keys = index.data(shortcutRole).toString();
        // The keys end 10 pixels before the row's right edge, so of the 16 added here 6 remain as
        // a gap between path and keys. Without keys the path may use the whole row.
        const int keysWidth = keys.isEmpty() ? 0 : item.fontMetrics.horizontalAdvance(keys) + 16;
        const QRect full = option.rect;
        // The background across the whole row, the path clipped before the keys.
        QStyleOptionViewItem background = item;
        // With the text left in, the style would draw the path a second time beneath the one drawn
        // below.
        background.text.clear();
        background.rect = full;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        item.rect.setRight(full.right() - keysWidth);
        item.backgroundBrush = Qt::NoBrush;
        item.state &= ~QStyle::State_Selected;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          item.fontMetrics.elidedText(item.text, Qt::ElideRight, item.rect.width()));
        if (!keys.isEmpty()) {
            painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText
                                                                 : QPalette::PlaceholderText));
            painter->drawText(full.adjusted(0, 0, -10, 0),
                              Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, keys);
        }
        painter->restore();
    }
};

} // namespace

CommandPalette::CommandPalette(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(tr("Befehl suchen …"));
    m_filter->setClearButtonEnabled(true);
    m_list = new QListWidget(this);
    // Clicking or scrolling the list must not take the focus from the filter, where the keys are
    // handled.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new PaletteRowDelegate(m_list));
    layout->addWidget(m_filter);
    layout->addWidget(m_list);
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &CommandPalette::refilter);
    connect(m_list, &QListWidget::itemActivated, this, [this] { runCurrent(); });
    hide();
}

void CommandPalette::open(const QList<Entry> &entries, const QRect &area)
{
    m_entries = entries;
    m_filter->clear();
    // Needed besides clear(), which emits textChanged only if there was text: after an empty
    // filter the list would still show the previous entries.
    refilter();
    place(area);
    show();
    raise();
    m_filter->setFocus(Qt::ShortcutFocusReason);
}

QStringList CommandPalette::shownPaths() const
{
    QStringList paths;
    for (int row = 0; row < m_list->count(); ++row)
        paths.append(m_list->item(row)->data(Qt::UserRole).toString());
    return paths;
}

void CommandPalette::place(const QRect &area)
{
    // An area 1000 wide gives 560, one of 400 gives 380, and below 220 the minimum of 200 holds.
    const int width = qMax(qMin(paletteWidth, area.width() - 20), 200);
    // Reckoned from visibleRows, not from the number of matches, so the box keeps its size while
    // the user types.
    const int height =
        m_filter->sizeHint().height() + paddedRowHeight(m_list->fontMetrics()) * visibleRows + 24;
    setGeometry(area.left() + (area.width() - width) / 2, area.top() + 8, width, height);
}

void CommandPalette::refilter()
{
    const QString query = m_filter->text();
    struct Scored
    {
        bool afterCommands;
        int score;
        // The entry's index in m_entries, by which the sorted match finds its entry again.
        qsizetype order;
    };
    QList<Scored> matches;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const int score = FuzzyMatch::score(m_entries.at(i).path, query);
        // A negative score drops the entry. So does a null action, which the loop below would
        // otherwise dereference.
        if (score >= 0 && m_entries.at(i).action)
            matches.append({m_entries.at(i).afterCommands, score, i});
    }
    // Commands first, best first; among equals the order of the menus.
    std::stable_sort(matches.begin(), matches.end(), [](const Scored &a, const Scored &b) {
        // When only one of the two is marked afterCommands, a goes first exactly if b is the
        // marked one, whatever the scores.
        if (a.afterCommands != b.afterCommands)
            return b.afterCommands;
        return a.score > b.score;
    });

    m_list->clear();
    m_shown.clear();
    // Stays -1 when nothing matches or all matches are disabled; setCurrentRow(-1) then leaves no
    // current row and Return does nothing.
    int firstEnabled = -1;
    for (const Scored &match : std::as_const(matches)) {
        const Entry &entry = m_entries.at(match.order);
        const QString shortcut = entry.action->shortcut().toString(QKeySequence::NativeText);
        auto *item = new QListWidgetItem(entry.path, m_list);
        item->setData(Qt::UserRole, entry.path);
        item->setData(shortcutRole, shortcut);
        if (!entry.action->isEnabled())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        else if (firstEnabled < 0)
            firstEnabled = m_list->count() - 1;
        m_shown.append(entry.action);
    }
    m_list->setCurrentRow(firstEnabled);
}

void CommandPalette::runCurrent()
{
    const int row = m_list->currentRow();
    // A QPointer, since the action may be deleted while the palette is open or before the timer
    // fires; it then reads as null.
    QPointer<QAction> action = row >= 0 && row < m_shown.size() ? m_shown.at(row) : nullptr;
    if (!action || !action->isEnabled())
        return;
    hide();
    Q_EMIT closed();
    // Once the palette is gone, so that the command finds the editor focused as usual.
    QTimer::singleShot(0, action, [action] {
        // Asked again because the handlers of closed() and other events run in between and may
        // have disabled the action.
        if (action && action->isEnabled())
            action->trigger();
    });
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            hide();
            Q_EMIT closed();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            runCurrent();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Passes over the disabled rows.
            const int step = key->key() == Qt::Key_Up ? -1 : 1;
            // Stops at the ends without wrapping round. If no enabled row lies that way, the
            // current row stays as it is.
            for (int row = m_list->currentRow() + step; row >= 0 && row < m_list->count(); row += step) {
                if (m_list->item(row)->flags() & Qt::ItemIsEnabled) {
                    m_list->setCurrentRow(row);
                    break;
                }
            }
            // Taken even when the row didn't change, so the line edit never sees Up or Down.
            return true;
        }
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace velnora
