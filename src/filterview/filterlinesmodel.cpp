/*
 * Holds the passing lines in one vector sorted by line number and presents them as a two-column
 * table. The order is what rowAtOrAfter() relies on for its binary search, and nothing here sorts
 * or checks, so callers of append(), replaceRows() and shiftLines() must keep it. Each change of
 * rows sits between the begin and end calls that views need to stay in step.
 */
#include "filterview/filterlinesmodel.h"

#include <QLocale>

#include <algorithm>

namespace velnora {

// data() calls textOf for as long as the model lives, so whatever it captures must last as long.
FilterLinesModel::FilterLinesModel(TextOf textOf, QObject *parent)
    : QAbstractTableModel(parent)
    , m_textOf(std::move(textOf))
{
}

int FilterLinesModel::rowCount(const QModelIndex &parent) const
{
    // A view counts rows in int; beyond that the pane shows the first ones and the bar the count.
    return parent.isValid() ? 0 : int(qMin<size_t>(m_lines.size(), size_t(std::numeric_limits<int>::max())));
}

int FilterLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FilterLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_lines.size())
        return {};
    const FilteredLine &line = m_lines[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == LineColumn ? QVariant(QString::number(line.line + 1))
                                            : QVariant(m_textOf(line));
    if (role == Qt::TextAlignmentRole && index.column() == LineColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FilterLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == LineColumn ? tr("Zeile") : tr("Text");
}

void FilterLinesModel::clear()
{
    if (m_lines.empty())
        return;
    beginResetModel();
    // Swapping with an empty vector also gives the memory back, which clear() would keep.
    Lines().swap(m_lines);
    endResetModel();
}

void FilterLinesModel::append(const QList<FilteredLine> &lines)
{
    if (lines.isEmpty())
        return;
    const int first = int(m_lines.size());
    beginInsertRows({}, first, first + int(lines.size()) - 1);
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    endInsertRows();
}

// Removes, then inserts, as two separate changes: first 4, count 2 and three lines take out rows 4
// to 5 and put in rows 4 to 6.
void FilterLinesModel::replaceRows(int first, int count, const std::vector<FilteredLine> &lines)
{
    if (count > 0) {
        beginRemoveRows({}, first, first + count - 1);
        m_lines.erase(m_lines.begin() + first, m_lines.begin() + first + count);
        endRemoveRows();
    }
    if (!lines.empty()) {
        beginInsertRows({}, first, first + int(lines.size()) - 1);
        m_lines.insert(m_lines.begin() + first, lines.begin(), lines.end());
        endInsertRows();
    }
}

// With a negative delta, rows of the removed lines must be gone first, or the order breaks.
void FilterLinesModel::shiftLines(int row, qint64 delta)
{
    if (delta == 0 || size_t(row) >= m_lines.size())
        return;
    for (size_t i = size_t(row); i < m_lines.size(); ++i)
        m_lines[i].line += delta;
    emit dataChanged(index(row, 0), index(rowCount() - 1, ColumnCount - 1));
}

int FilterLinesModel::rowAtOrAfter(qint64 line) const
{
    const auto it =
        std::lower_bound(m_lines.begin(), m_lines.end(), line,
                         [](const FilteredLine &each, qint64 wanted) { return each.line < wanted; });
    return int(it - m_lines.begin());
}

} // namespace velnora
