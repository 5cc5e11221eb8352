/*
 * Builds result rows and paints the hits in them. makeRow puts the position before the preview and
 * reports where the preview begins; addMark stores ranges of the whole row text under marksRole,
 * and the delegate reads them back through the model index. Positions counted in the preview
 * therefore need that offset added, and marks should be added in ascending order, because painting
 * runs once from left to right.
 */
#include "search/resultrows.h"

#include <QApplication>
#include <QPainter>
#include <QPoint>
#include <QTreeWidgetItem>

namespace velnora {

namespace ResultRows {

QTreeWidgetItem *makeRow(int line, int column, const QString &preview, int *previewOffset)
{
    const QString place = QStringLiteral("%1:%2 ").arg(QString::number(line + 1).rightJustified(5),
                                                       QString::number(column).leftJustified(4));
    auto *row = new QTreeWidgetItem;
    row->setText(0, place + preview);
    *previewOffset = int(place.size());
    return row;
}

// With 40 characters of text, start 35 and length 10 leave a mark of 5. An empty range is dropped.
void addMark(QTreeWidgetItem *row, int start, int length)
{
    const int end = std::min(start + length, int(row->text(0).size()));
    if (start < 0 || end <= start)
        return;
    // toList() returns a copy, empty for a row without marks, so the extended list has to be
    // written back.
    QVariantList marks = row->data(0, marksRole).toList();
    marks.append(QPoint(start, end - start));
    row->setData(0, marksRole, marks);
}

QList<std::pair<int, int>> marksOf(const QTreeWidgetItem *row)
{
    QList<std::pair<int, int>> pairs;
    const QVariantList marks = row->data(0, marksRole).toList();
    for (const QVariant &mark : marks)
        pairs.append({mark.toPoint().x(), mark.toPoint().y()});
    return pairs;
}

} // namespace ResultRows

void ResultRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QVariantList marks = index.data(ResultRows::marksRole).toList();
    if (marks.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // The style then draws background and selection without the text, which is painted in pieces
    // below.
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor plain = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor hit = selected ? plain : option.palette.color(QPalette::Link);
    QFont hitFont = item.font;
    hitFont.setBold(true);
    hitFont.setUnderline(true);
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    painter->save();
    painter->setClipRect(area);
    // The row in pieces, plain and marked, each drawn after the one before.
    int at = 0;
    const auto draw = [&](int from, int to, bool marked) {
        if (to <= from)
            return;
        const QString piece = text.mid(from, to - from);
        painter->setFont(marked ? hitFont : item.font);
        painter->setPen(marked ? hit : plain);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
        // Measured with the font just set, as bold pieces are wider; the next piece starts here.
        area.setLeft(area.left() + QFontMetrics(painter->font()).horizontalAdvance(piece));
    };
    for (const QVariant &value : marks) {
        const QPoint mark = value.toPoint();
        // A mark overlapping the one before is skipped: after (11, 4), at is 15, so (13, 5) is not
        // drawn.
        if (mark.x() < at)
            continue;
        draw(at, mark.x(), false);
        draw(mark.x(), mark.x() + mark.y(), true);
        at = mark.x() + mark.y();
    }
    draw(at, int(text.size()), false);
    painter->restore();
}

} // namespace velnora
