#pragma once

#include "logfile/logfilterjob.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace velnora {

// The lines that pass a tab's filter, as numbers and offsets only: the text of a row is asked
// for when the row is shown, so a million passing lines of a log of gigabytes cost sixteen
// bytes each. Rows stay in the order of their lines.
class FilterLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { LineColumn, TextColumn, ColumnCount };
    using TextOf = std::function<QString(const FilteredLine &line)>;

    explicit FilterLinesModel(TextOf textOf, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    using Lines = std::vector<FilteredLine>;
    const Lines &lines() const { return m_lines; }
    FilteredLine lineAt(int row) const { return m_lines.at(size_t(row)); }
    void clear();
    // Lines after the last one held.
    void append(const QList<FilteredLine> &lines);
    // Rows [first, first + count) replaced by lines, which keep the order.
    void replaceRows(int first, int count, const std::vector<FilteredLine> &lines);
    // Adds delta to the line number of every row from row on (lines put in or taken out above).
    void shiftLines(int row, qint64 delta);
    // The first row whose line is at or after line.
    int rowAtOrAfter(qint64 line) const;

private:
    TextOf m_textOf;
    // One flat array: a batch of rows goes in by one copy of its bytes, with no allocation per
    // row, and growing moves the rows only as often as the array doubles.
    Lines m_lines;
};

} // namespace velnora
