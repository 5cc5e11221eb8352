/*
 * Keeps the part of a tab's filter that does not depend on how lines are read: the patterns, the
 * LineFilter built from them and the count text. Subclasses do the reading in refilter().
 */
#include "filterview/tabfilter.h"

#include <QLocale>

namespace velnora {

TabFilter::TabFilter(FilterLinesModel::TextOf textOf, QObject *parent)
    : QObject(parent)
    , m_model(new FilterLinesModel(std::move(textOf), this))
{
}

void TabFilter::setEntries(const QList<LineFilter::Entry> &entries)
{
    m_entries = entries;
    m_filter = LineFilter(entries);
    // Set before refilter(), which may put a message of its own in its place.
    m_errorText = m_filter.errorText();
    refilter();
    emit countsChanged();
}

QString TabFilter::countText() const
{
    if (filter().isEmpty())
        return {};
    const QLocale locale;
    QString text = tr("%1 von %2 Zeilen").arg(locale.toString(passingCount()), locale.toString(totalLines()));
    if (isRunning())
        text += QStringLiteral(" …");
    return text;
}

} // namespace velnora
