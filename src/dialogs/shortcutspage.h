#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

class QKeySequenceEdit;
class QLabel;
class QTableWidget;

namespace velnora {

// The settings page "Tastenkürzel": every command with its shortcut, which can be recorded,
// cleared or reset. A shortcut another command already has is refused with that command's
// name. Nothing is applied here; the caller reads rows() after OK.
class ShortcutsPage : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString id;
        QString name; // the command's menu path
        QKeySequence defaultKeys;
        QKeySequence keys;
    };

    explicit ShortcutsPage(const QList<Row> &rows, QWidget *parent = nullptr);

    QList<Row> rows() const { return m_rows; }
    // False, with the name of the command that has them in conflict, when another row uses
    // the keys already; an empty sequence clears the row.
    bool assign(int row, const QKeySequence &keys, QString *conflict = nullptr);
    void resetRow(int row);
    void resetAll();
    int currentRow() const;

private:
    void refreshRow(int row);
    void recordCurrent();

    QList<Row> m_rows;
    QTableWidget *m_table = nullptr;
    QKeySequenceEdit *m_recorder = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace velnora
