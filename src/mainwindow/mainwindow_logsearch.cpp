/*
 * Connects the search panel to the log tabs: it searches the current log, offers log tabs for
 * searching, and supplies the hits of an open log to a folder search. Hits become rows whose
 * action jumps back to their place in the log. Rows and callbacks can outlast a tab, so they hold
 * the view in a QPointer and check it before each use.
 */
#include "logfile/logdocument.h"
#include "logfile/logsearch.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "platform/filenames.h"

#include <QTabWidget>

namespace velnora {

QList<SearchPanel::OtherHit> MainWindow::logResultRows(LogView *view, const QList<LogHit> &hits)
{
    QList<SearchPanel::OtherHit> rows;
    rows.reserve(hits.size());
    const QPointer<LogView> guard(view);
    for (const LogHit &hit : hits) {
        // The action runs after this function has returned, so it keeps its own copy of the hit.
        rows.append({hit.line, hit.preview, [this, guard, hit] {
                         if (!guard)
                             return;
                         m_tabs->setCurrentWidget(guard);
                         guard->select(hit.start, hit.end);
                         guard->setFocus();
                     }});
    }
    return rows;
}

void MainWindow::setLogSearchCallbacks(SearchPanel::Callbacks *callbacks)
{
    callbacks->findInOtherTab = [this](const SearchPattern &pattern, bool forward) {
        LogView *view = currentLogView();
        if (view)
            view->findNext(pattern, forward);
        // True says that a log tab was current, not that the pattern was found.
        return view != nullptr;
    };
    callbacks->otherTabs = [this](bool all) {
        QList<SearchPanel::OtherTab> tabs;
        // Without "all" the list has one entry, which is null when no log tab is current; the loop
        // skips it.
        const QList<LogView *> views = all ? logViews() : QList<LogView *>{currentLogView()};
        for (LogView *view : views) {
            if (!view)
                continue;
            const QPointer<LogView> guard(view);
            tabs.append({view, view->displayName(), view->filePath(),
                         [guard](const SearchPattern &pattern, int maxListed) {
                             if (guard)
                                 guard->findAll(pattern, maxListed);
                         }});
        }
        return tabs;
    };
    // The folder search waits for a log's hits as it waits for a file's: the log's worker
    // searches the file on disk while the progress dialog keeps the window alive.
    callbacks->searchOtherFile =
        [this](const QString &canonicalPath, const SearchPattern &pattern, int listLimit,
               const std::function<bool()> &keepGoing) -> std::optional<SearchPanel::OtherFileHits> {
        LogView *view = nullptr;
        for (LogView *candidate : logViews()) {
            if (canonicalFileName(candidate->filePath()) == canonicalPath)
                view = candidate;
        }
        if (!view)
            return std::nullopt;
        const LogDocument *document = view->document();
        // This shared pointer keeps the reader alive during the search, even if the tab is closed
        // meanwhile. The document is not touched after the wait.
        const std::shared_ptr<const FileReader> reader = document->reader();
        const QPointer<LogView> guard(view);
        QList<LogHit> hits;
        SearchPanel::OtherFileHits found;
        const LogSearch::Outcome outcome =
            LogSearch::findAllWaiting(*reader, document->encoding(), document->size(), pattern, listLimit,
                                      keepGoing, &hits, &found.total);
        // The tab may be closed while the window was kept alive.
        if (!guard)
            return std::nullopt;
        // A search that ended early still returns its total and hits, marked by these flags;
        // nullopt means that no open log could answer.
        found.tooCostly = outcome == LogSearch::Outcome::TooCostly;
        found.stopped = outcome == LogSearch::Outcome::Stopped;
        found.listed = logResultRows(view, hits);
        return found;
    };
}

} // namespace velnora
