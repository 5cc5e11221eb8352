#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velnora {

// The settings page "Tastenkürzel": every command with its shortcut, which can be recorded
// (the first key combination pressed counts at once), cleared or reset, over a list a filter
// field narrows. A shortcut another command already has is refused with that command's name
// and an offer to take it from there ("Neu zuweisen"). Nothing is applied here; the caller
// reads rows() after OK.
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
        // Rows of different scopes (windows) may share keys.
        QString scope = {};
    };

    explicit ShortcutsPage(const QList<Row> &rows, QWidget *parent = nullptr);
    ~ShortcutsPage() override;

    QList<Row> rows() const { return m_rows; }
    // False, with the name of the command that has them in conflict, when another row uses
    // the keys already; an empty sequence clears the row.
    bool assign(int row, const QKeySequence &keys, QString *conflict = nullptr);
    void resetRow(int row);
    void resetAll();
    int currentRow() const;
    // Gives the keys last refused to the row they were meant for, taking them from the
    // command that had them; false when nothing was refused.
    bool reassign();
    // Shows only the rows whose command or keys match text (FuzzyMatch); all when empty.
    void setFilter(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshRow(int row);
    void recordCurrent();

    QList<Row> m_rows;
    QTableWidget *m_table = nullptr;
    QKeySequenceEdit *m_recorder = nullptr;
    QLabel *m_message = nullptr;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_reassignButton = nullptr;
    // The refused assignment "Neu zuweisen" would carry out.
    int m_refusedRow = -1;
    int m_holderRow = -1;
    QKeySequence m_refusedKeys;
};

} // namespace velnora
