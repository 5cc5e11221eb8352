/*
 * Turns a settings text of per-language indentation into table rows and back. The constructor
 * makes one row for each listed language, setTable spreads the entries over the rows, and table()
 * joins them again. Entries that fit no row are held aside and put back on output. The text as
 * loaded is remembered together with what the rows gave right after loading, so an untouched table
 * returns exactly what it was given.
 */
#include "dialogs/languageindentstable.h"

#include "languages/languages.h"
#include "text/indentation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSpinBox>

namespace velnora {

namespace {

// A log is read, not written: it has no indentation of its own to keep.
bool isListed(const QString &id)
{
    // An entry for a language left out here finds no row in setTable and is carried along
    // unchanged.
    return id != QLatin1String("log");
}

} // namespace

LanguageIndentsTable::LanguageIndentsTable(QWidget *parent)
    : QTableWidget(parent)
{
    setObjectName(QStringLiteral("languageIndentsTable"));
    setColumnCount(3);
    setHorizontalHeaderLabels({tr("Sprache"), tr("Einrückung"), tr("Breite")});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(LanguageColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(KindColumn, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(WidthColumn, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    for (const Languages::LanguageDef &language : Languages::table()) {
        const QString id = QString::fromLatin1(language.id);
        if (!isListed(id))
            continue;
        const int row = rowCount();
        insertRow(row);
        auto *name = new QTableWidgetItem(QCoreApplication::translate("Languages", language.displayName));
        // The id is stored beside the translated name, since rowOf and shownTable work with the id
        // and the visible name changes with the user's language.
        name->setData(Qt::UserRole, id);
        setItem(row, LanguageColumn, name);

        // The entries are added in the order of the Kind enum, so an entry's index equals its
        // kind. setTable relies on this when it passes a kind to setCurrentIndex.
        auto *kind = new QComboBox(this);
        kind->addItem(tr("Wie allgemein eingestellt"), int(GeneralKind));
        kind->addItem(tr("Tabulatoren"), int(TabsKind));
        kind->addItem(tr("Leerzeichen"), int(SpacesKind));
        setCellWidget(row, KindColumn, kind);

        auto *width = new QSpinBox(this);
        // Tabs of width 0 are as wide as the general tab width says.
        width->setSpecialValueText(tr("Tabulatorbreite"));
        width->setRange(0, 16);
        setCellWidget(row, WidthColumn, width);
        // The row is found by looking for the combo box in the cells at the time of the change, so
        // no row number has to be kept in the connection.
        connect(kind, &QComboBox::currentIndexChanged, this, [this, kind] {
            for (int at = 0; at < rowCount(); ++at) {
                if (cellWidget(at, KindColumn) == kind)
                    updateWidthRange(at);
            }
        });
        // The combo box took its first entry before the connection was made, so the first state of
        // the width field is set by hand.
        updateWidthRange(row);
    }
}

QSize LanguageIndentsTable::sizeHint() const
{
    // Asks for the header, six rows and the frame on both edges. With a header of 25, rows of 30
    // and a frame of 1 the height is 25 + 180 + 2 = 207. An empty table has no row to measure and
    // uses the font's height.
    constexpr int shownRows = 6;
    const int rowHeight = rowCount() > 0 ? this->rowHeight(0) : fontMetrics().height();
    return {QTableWidget::sizeHint().width(),
            horizontalHeader()->height() + shownRows * rowHeight + 2 * frameWidth()};
}

int LanguageIndentsTable::rowOf(const QString &languageId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row, LanguageColumn)->data(Qt::UserRole).toString() == languageId)
            return row;
    }
    return -1;
}

// Fits the width field to the kind chosen in its row. The general choice disables it but leaves
// its number. Raising the minimum also lifts the value: a row at tabs with width 0 that is
// switched to spaces goes to 1.
void LanguageIndentsTable::updateWidthRange(int row)
{
    const auto *kind = static_cast<QComboBox *>(cellWidget(row, KindColumn));
    auto *width = static_cast<QSpinBox *>(cellWidget(row, WidthColumn));
    const int chosen = kind->currentData().toInt();
    width->setEnabled(chosen != GeneralKind);
    // Spaces need a count; only tabs may follow the general width.
    width->setMinimum(chosen == SpacesKind ? 1 : 0);
}

void LanguageIndentsTable::setTable(const QString &table)
{
    // Everything is reset first, so a language missing from the new text does not keep its earlier
    // setting. The width of 4 is what the user starts from on choosing tabs or spaces for such a
    // row.
    m_unlisted.clear();
    for (int row = 0; row < rowCount(); ++row) {
        static_cast<QComboBox *>(cellWidget(row, KindColumn))->setCurrentIndex(GeneralKind);
        static_cast<QSpinBox *>(cellWidget(row, WidthColumn))->setValue(4);
    }
    for (const QString &entry : table.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The id is the part before the equals sign: "python=s4" gives python.
        const QString id = entry.section(QLatin1Char('='), 0, 0).trimmed();
        const int row = rowOf(id);
        const std::optional<Indentation::Style> style = Indentation::languageDefault(entry, id);
        // An entry is kept as text when its language has no row, and also when no style can be
        // read from it.
        if (row < 0 || !style) {
            m_unlisted.append(entry.trimmed());
            continue;
        }
        // The kind is set before the width because its change signal adjusts the width's minimum.
        // If an earlier entry had put this row on spaces, the minimum would be 1, and a width of 0
        // for tabs set first would be raised to it.
        static_cast<QComboBox *>(cellWidget(row, KindColumn))
            ->setCurrentIndex(style->tabs ? TabsKind : SpacesKind);
        static_cast<QSpinBox *>(cellWidget(row, WidthColumn))->setValue(style->width);
    }
    // Taken only after all entries are in the rows, since table() compares against this state. A
    // width above 16 is cut to 16 in the field, yet the loaded text still comes back as written
    // while nothing is changed.
    m_loaded = table;
    m_loadedShown = shownTable();
}

QString LanguageIndentsTable::table() const
{
    // Unchanged, the table is given back as it was written, in its own order.
    const QString shown = shownTable();
    // The rows are compared by their result, so a setting that is changed and then changed back
    // also returns the loaded text.
    return shown == m_loadedShown ? m_loaded : shown;
}

QString LanguageIndentsTable::shownTable() const
{
    QStringList entries;
    for (int row = 0; row < rowCount(); ++row) {
        const int kind = static_cast<QComboBox *>(cellWidget(row, KindColumn))->currentData().toInt();
        // A language on the general choice has no entry at all; its absence is what stands for
        // that choice.
        if (kind == GeneralKind)
            continue;
        const int width = static_cast<QSpinBox *>(cellWidget(row, WidthColumn))->value();
        entries.append(item(row, LanguageColumn)->data(Qt::UserRole).toString() + QLatin1Char('=') +
                       Indentation::toKey({kind == TabsKind, width}));
    }
    // Entries made from rows come first, in row order, and the ones held aside follow at the end.
    // A changed table can therefore come back in a different order from the one loaded.
    return (entries + m_unlisted).join(QLatin1Char(';'));
}

} // namespace velnora
