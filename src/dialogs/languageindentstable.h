#pragma once

#include <QStringList>
#include <QTableWidget>

namespace velnora {

// The indentation of each language's files that show none of their own, a row a language:
// the settings' general choice, tabs or spaces, and the width. It reads and writes the table
// the settings keep ("python=s4;makefile=t0"); entries for languages it does not list are
// kept as they were.
class LanguageIndentsTable : public QTableWidget
{
    Q_OBJECT

public:
    enum Column { LanguageColumn, KindColumn, WidthColumn };
    enum Kind { GeneralKind, TabsKind, SpacesKind };

    explicit LanguageIndentsTable(QWidget *parent = nullptr);

    void setTable(const QString &table);
    QString table() const;

    // The row of a language id, -1 for none.
    int rowOf(const QString &languageId) const;
    // A few rows: the page keeps the dialog's size, and the table scrolls.
    QSize sizeHint() const override;

private:
    void updateWidthRange(int row);
    QString shownTable() const;

    QStringList m_unlisted;
    QString m_loaded;
    QString m_loadedShown;
};

} // namespace velnora
