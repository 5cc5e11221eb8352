/*
 * Shows one row of input widgets per pattern and turns what the user does in them into signals; it
 * neither filters nor stores sets. The widgets are the only copy of the patterns: entries() reads
 * them afresh, while setEntries() throws the rows away and builds new ones. Changes in a row go
 * through edited(), which reports them at once or after a pause in typing. Set actions leave as
 * requests, and the names to list come in through setSetNames().
 */
#include "filterview/filterbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace velnora {

FilterBar::FilterBar(QWidget *parent)
    : QWidget(parent)
    , m_rowsLayout(new QVBoxLayout)
    , m_countLabel(new QLabel(this))
    , m_errorLabel(new QLabel(this))
    , m_setsButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("filterBar"));
    m_typing.setSingleShot(true);
    m_typing.setInterval(typingDelayMs);
    connect(&m_typing, &QTimer::timeout, this, [this] { emit entriesEdited(entries()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(2);
    m_rowsLayout->setSpacing(2);
    layout->addLayout(m_rowsLayout);

    auto *footer = new QHBoxLayout;
    auto *addButton = new QToolButton(this);
    addButton->setObjectName(QStringLiteral("addFilterPattern"));
    addButton->setText(tr("Muster &hinzufügen"));
    // An added row is not reported by itself: entriesEdited follows only when something in the bar
    // is edited.
    connect(addButton, &QToolButton::clicked, this, [this] { addRow({}).pattern->setFocus(); });
    footer->addWidget(addButton);
    m_setsButton->setText(tr("&Sätze"));
    m_setsButton->setToolTip(tr("Filter als benannten Satz speichern oder einen gespeicherten anwenden"));
    m_setsButton->setPopupMode(QToolButton::InstantPopup);
    auto *setsMenu = new QMenu(m_setsButton);
    m_setsButton->setMenu(setsMenu);
    // The menu is filled anew each time it opens, so setSetNames() need only store the names.
    connect(setsMenu, &QMenu::aboutToShow, this, [this, setsMenu] {
        setsMenu->clear();
        setsMenu->addAction(tr("Als Satz speichern …"), this, &FilterBar::askSetName);
        if (m_setNames.isEmpty())
            return;
        setsMenu->addSeparator();
        // The name is captured by value: handling the request may replace m_setNames while the
        // action still runs.
        for (const QString &name : m_setNames)
            setsMenu->addAction(name, this, [this, name] { emit applySetRequested(name); });
        QMenu *remove = setsMenu->addMenu(tr("Satz löschen"));
        for (const QString &name : m_setNames)
            remove->addAction(name, this, [this, name] { emit deleteSetRequested(name); });
    });
    footer->addWidget(m_setsButton);
    m_countLabel->setObjectName(QStringLiteral("filterCount"));
    footer->addWidget(m_countLabel);
    m_errorLabel->setObjectName(QStringLiteral("filterError"));
    footer->addWidget(m_errorLabel, 1);
    auto *closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("✕"));
    closeButton->setToolTip(tr("Filter schließen"));
    connect(closeButton, &QToolButton::clicked, this, &FilterBar::closeRequested);
    footer->addWidget(closeButton);
    layout->addLayout(footer);
    addRow({});
}

// Appends a row filled from entry and emits nothing. The reference points into m_rows, so it holds
// only until the list changes again.
FilterBar::Row &FilterBar::addRow(const LineFilter::Entry &entry)
{
    Row row;
    row.widget = new QWidget(this);
    auto *layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    row.pattern = new QLineEdit(row.widget);
    row.pattern->setPlaceholderText(tr("Muster"));
    row.pattern->setText(entry.pattern);
    row.pattern->setClearButtonEnabled(true);
    layout->addWidget(row.pattern, 1);
    // The boxes and the mode get their values before their signals are connected, so filling a row
    // does not count as an edit. The pattern needs no such order, as setText() does not emit
    // textEdited.
    row.matchCase = new QCheckBox(tr("Groß-/Kleinschreibung"), row.widget);
    row.matchCase->setChecked(entry.options.matchCase);
    row.wholeWord = new QCheckBox(tr("Ganzes Wort"), row.widget);
    row.wholeWord->setChecked(entry.options.wholeWord);
    row.regex = new QCheckBox(tr("RegEx"), row.widget);
    row.regex->setChecked(entry.options.regex);
    for (QCheckBox *box : {row.matchCase, row.wholeWord, row.regex}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { edited(false); });
    }
    row.mode = new QComboBox(row.widget);
    // The order of the two items matters: entries() takes index 1 as Hide and anything else as
    // Show.
    row.mode->addItem(tr("zeigen"));
    row.mode->addItem(tr("ausblenden"));
    row.mode->setToolTip(tr("Zeilen mit einem Treffer zeigen oder ausblenden"));
    row.mode->setCurrentIndex(entry.mode == LineFilter::Mode::Hide ? 1 : 0);
    layout->addWidget(row.mode);
    connect(row.mode, &QComboBox::currentIndexChanged, this, [this] { edited(false); });
    auto *removeButton = new QToolButton(row.widget);
    removeButton->setText(QStringLiteral("−"));
    removeButton->setToolTip(tr("Muster entfernen"));
    layout->addWidget(removeButton);
    QWidget *rowWidget = row.widget;
    // The row is known by its widget, not its index, since indexes move when an earlier row is
    // removed.
    connect(removeButton, &QToolButton::clicked, this, [this, rowWidget] { removeRow(rowWidget); });
    connect(row.pattern, &QLineEdit::textEdited, this, [this] { edited(true); });
    connect(row.pattern, &QLineEdit::returnPressed, this, [this] { edited(false); });
    m_rowsLayout->addWidget(row.widget);
    m_rows.append(row);
    return m_rows.last();
}

void FilterBar::removeRow(QWidget *rowWidget)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).widget != rowWidget)
            continue;
        m_rows.removeAt(i);
        // The click comes from a button inside this widget, so the widget must outlive the signal
        // and is deleted from the event loop.
        rowWidget->deleteLater();
        break;
    }
    // Removing the last row leaves an empty one in its place, so there is always somewhere to
    // type.
    if (m_rows.isEmpty())
        addRow({});
    edited(false);
}

// Rows with an empty pattern are included: a fresh bar yields one entry with empty text, not an
// empty list.
QList<LineFilter::Entry> FilterBar::entries() const
{
    QList<LineFilter::Entry> list;
    for (const Row &row : m_rows) {
        LineFilter::Entry entry;
        entry.pattern = row.pattern->text();
        entry.options = {row.matchCase->isChecked(), row.wholeWord->isChecked(), row.regex->isChecked()};
        entry.mode = row.mode->currentIndex() == 1 ? LineFilter::Mode::Hide : LineFilter::Mode::Show;
        list.append(entry);
    }
    return list;
}

void FilterBar::setEntries(const QList<LineFilter::Entry> &entries)
{
    // A run still waiting from earlier typing would otherwise report the new entries as if they
    // had been typed.
    m_typing.stop();
    // While this is set, edited() returns at once, so the rebuild cannot emit entriesEdited.
    m_filling = true;
    // The widgets are deleted at once, unlike in removeRow(), so setEntries() must not be called
    // from within a signal of one of the rows.
    for (const Row &row : std::as_const(m_rows))
        delete row.widget;
    m_rows.clear();
    for (const LineFilter::Entry &entry : entries)
        addRow(entry);
    if (m_rows.isEmpty())
        addRow({});
    m_filling = false;
}

void FilterBar::setCountText(const QString &text)
{
    m_countLabel->setText(text);
}

void FilterBar::setErrorText(const QString &text)
{
    m_errorLabel->setText(text);
}

void FilterBar::setSetNames(const QStringList &names)
{
    m_setNames = names;
}

void FilterBar::focusFirstPattern()
{
    if (!m_rows.isEmpty()) {
        m_rows.first().pattern->setFocus();
        // With the old pattern selected, the first key typed replaces it.
        m_rows.first().pattern->selectAll();
    }
}

// Each key restarts the timer: keys at 0, 100 and 200 ms give one signal at about 450 ms. Return,
// a check box, the mode or a removed row report at once.
void FilterBar::edited(bool waitForTyping)
{
    if (m_filling)
        return;
    if (waitForTyping) {
        m_typing.start();
        return;
    }
    // Stopped so that a pending timer does not report the same entries a second time.
    m_typing.stop();
    emit entriesEdited(entries());
}

void FilterBar::askSetName()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Filtersatz speichern"), tr("Name des Satzes:"),
                                               QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    // A cancelled dialog or a name of spaces only saves nothing.
    if (ok && !name.isEmpty())
        emit saveSetRequested(name);
}

} // namespace velnora
