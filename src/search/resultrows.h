#pragma once

#include <QStyledItemDelegate>

class QTreeWidgetItem;

namespace velnora {

// The rows of the search results: one per line with hits, "line:column  preview", the hits
// marked in the preview. A mark is a range of the row's text, kept in the item's data.
namespace ResultRows {

// The roles a result row keeps its data in: the index of its hit among the editors' results,
// the marks of its hits, and the index of a hit another kind of tab (a log) listed.
constexpr int resultRole = Qt::UserRole;
constexpr int marksRole = Qt::UserRole + 1;
constexpr int otherHitRole = Qt::UserRole + 2;

// A row for a line (zero-based) whose first hit is at the given column (one-based); the
// preview begins at the returned offset of the row's text.
QTreeWidgetItem *makeRow(int line, int column, const QString &preview, int *previewOffset);
// Marks length characters of the row's text from start, clipped to its text.
void addMark(QTreeWidgetItem *row, int start, int length);
// The marks of a row as (start, length) pairs.
QList<std::pair<int, int>> marksOf(const QTreeWidgetItem *row);

} // namespace ResultRows

// Draws a result row with its marked hits in bold, underlined, in the link colour.
class ResultRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace velnora
