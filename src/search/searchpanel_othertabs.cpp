/*
 * Runs a find all through tabs that are no editor, one tab at a time. A queued tab gets the
 * pattern and streams its hits back. Its finish, or its destruction, adds its total to the running
 * sums and starts the next tab, until an empty queue leads to the summary. Hits count only while
 * their source is the current tab.
 */
#include "search/resultrows.h"
#include "search/searchpanel.h"

#include <QLabel>
#include <QTreeWidget>

#include <climits>

namespace velnora {

namespace {

constexpr int previewCharacters = 200;

} // namespace

void SearchPanel::findAllInNextOtherTab()
{
    // Without this, closing a tab that has already finished would end the part of the tab
    // searching after it.
    disconnect(m_otherTabGone);
    while (!m_otherQueue.isEmpty()) {
        m_otherTab = m_otherQueue.takeFirst();
        m_otherItem = nullptr;
        if (!m_otherTab.source)
            continue;
        // A tab closed while it searches ends its part with what it listed.
        m_otherTabGone =
            connect(m_otherTab.source, &QObject::destroyed, this, [this] { finishCurrentOtherTab(0); });
        // With 19950 results listed, the tab may list 50 more; at the limit it is still started
        // with 0, since its total counts.
        m_otherTab.findAll(*m_otherPattern, qMax(0, maxHits - listedCount()));
        return;
    }
    // Clears the source, so hits that arrive late are dropped.
    m_otherTab = {};
    showSummary(int(qMin<qint64>(m_otherBase.total, INT_MAX)), m_otherBase.documents, m_otherBase.limited);
}

QTreeWidgetItem *SearchPanel::addOtherGroup(const QString &displayName, const QList<OtherHit> &hits)
{
    auto *group = new QTreeWidgetItem;
    group->setText(0, displayName);
    m_resultsTree->addTopLevelItem(group);
    group->setExpanded(true);
    appendOtherLines(group, hits);
    return group;
}

void SearchPanel::appendOtherLines(QTreeWidgetItem *group, const QList<OtherHit> &hits)
{
    QList<QTreeWidgetItem *> lines;
    for (const OtherHit &hit : hits) {
        auto *lineItem = new QTreeWidgetItem;
        lineItem->setText(0, QStringLiteral("%1:  %2").arg(QString::number(hit.line + 1).rightJustified(5),
                                                           hit.preview.left(previewCharacters)));
        // Taken before the append, so the row stores the index its hit is about to get.
        lineItem->setData(0, ResultRows::otherHitRole, int(m_otherHits.size()));
        m_otherHits.append(hit);
        lines.append(lineItem);
    }
    group->addChildren(lines);
}

void SearchPanel::addOtherHits(const QObject *source, const QList<OtherHit> &hits)
{
    if (hits.isEmpty() || !source || source != m_otherTab.source)
        return;
    if (m_otherItem)
        appendOtherLines(m_otherItem, hits);
    else
        m_otherItem = addOtherGroup(m_otherTab.displayName, hits);
}

void SearchPanel::finishOtherHits(const QObject *source, qint64 total, bool tooCostly)
{
    if (!source || source != m_otherTab.source.data())
        return;
    if (tooCostly) {
        // One tab's too costly expression ends the whole run: waiting tabs are dropped and no
        // summary is shown.
        m_otherQueue.clear();
        m_otherTab = {};
        disconnect(m_otherTabGone);
        reportTooCostly();
        return;
    }
    finishCurrentOtherTab(total);
}

void SearchPanel::finishCurrentOtherTab(qint64 total)
{
    const qsizetype listed = m_otherItem ? m_otherItem->childCount() : 0;
    if (m_otherItem)
        m_otherItem->setText(0,
                             QStringLiteral("%1  (%2)").arg(m_otherTab.displayName, QString::number(total)));
    m_otherBase.total += total;
    m_otherBase.documents += total > 0 ? 1 : 0;
    // A total of 500 with 50 rows listed marks the summary as limited.
    m_otherBase.limited = m_otherBase.limited || total > listed;
    findAllInNextOtherTab();
}

int SearchPanel::otherTabCount(bool all) const
{
    return m_callbacks.otherTabs ? int(m_callbacks.otherTabs(all).size()) : 0;
}

QString SearchPanel::readOnlyTabsNote(int tabs) const
{
    if (tabs == 0)
        return {};
    return tr("%n Protokoll-Tab(s) übersprungen (schreibgeschützt)", nullptr, tabs);
}

} // namespace velnora
