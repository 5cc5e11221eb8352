#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velnora {

// One Unicode block of the picker; name is the untranslated German source text.
struct SymbolBlock
{
    const char *name;
    char32_t first;
    char32_t last;
};

// The modeless symbol picker: a grid of one Unicode block (or of the recently used symbols),
// a preview with the code units of the current character and a field for a typed code point.
// It only chooses; the main window inserts and keeps the recent list.
class SymbolDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SymbolDialog(QWidget *parent = nullptr);
    ~SymbolDialog() override;

    // Combo index 0 is the recent list; the blocks follow from index 1.
    static constexpr int recentIndex = 0;
    static constexpr int columnCount = 16;
    static constexpr int cellSize = 34;

    // The character of a hexadecimal code point ("U+2192", "0x2192", "#2192", "2192"), or
    // an empty string. Any scalar value is accepted, control characters and NUL included.
    static QString parseCodePoint(const QString &text);

    QStringList recent() const { return m_recent; }
    void setRecent(const QStringList &list);
    QString currentCharacter() const { return m_current; }

    void showBlock(int index);
    void showCharacter(const QString &text);

Q_SIGNALS:
    void symbolChosen(const QString &text);

private:
    void showCurrentCell();
    void enterCodePoint();
    void chooseCurrent();

    QComboBox *m_blockCombo = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_info = nullptr;
    QLineEdit *m_codePointField = nullptr;
    QPushButton *m_insertButton = nullptr;
    QString m_current;
    QStringList m_recent;
};

} // namespace velnora
