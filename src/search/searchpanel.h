#pragma once

#include "search/searchengine.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velnora {

class Editor;
class FolderProgress;
struct FolderFile;

// One hit of a find-all: byte positions in the document's own UTF-8 text (without the cuts
// of rows, which only the view holds), of its editor or of its file as it will open.
struct SearchResult
{
    QPointer<Editor> editor; // empty for hits in files that were not open
    QString path;            // the file of a folder hit; empty for hits of the tab scopes
    int start = 0;
    int end = 0;
};

// The find-and-replace panel of the search dock. It knows documents only through the
// callbacks the main window sets; every scope searches with the same engine on the
// document's own UTF-8 text, an open file's as its tab holds it. The folder operations run
// in FolderFind and FolderReplace; the panel asks, lists and sums up.
class SearchPanel : public QWidget
{
    Q_OBJECT

public:
    // A hit in a tab that is no editor; show() takes the user there.
    struct OtherHit
    {
        qint64 line = 0; // 0-based
        QString preview;
        std::function<void()> show;
    };

    // A read-only tab that is no editor (a log tab). Its find all streams its hits in through
    // addOtherHits() and finishOtherHits(), named by source.
    struct OtherTab
    {
        QPointer<QObject> source;
        QString displayName;
        QString path;
        std::function<void(const SearchPattern &pattern, int maxListed)> findAll;
    };

    struct OtherFileHits
    {
        QList<OtherHit> listed;
        qint64 total = 0;
        bool tooCostly = false;
        bool stopped = false;
    };

    struct Callbacks
    {
        std::function<Editor *()> currentEditor;
        // Every tab; a folder operation takes the files they show as the tabs hold them.
        std::function<QList<Editor *>()> allEditors;
        std::function<void(Editor *)> activateEditor;
        // Opens the file (or activates its tab) and returns the then current editor.
        std::function<Editor *(const QString &path)> openFile;
        // Hands find next/previous to a current tab that is no editor (a log tab, which
        // searches its file on a worker thread); false when there is none.
        std::function<bool(const SearchPattern &pattern, bool forward)> findInOtherTab;
        // The tabs that are no editor: the current one, or with all every one of them.
        std::function<QList<OtherTab>(bool all)> otherTabs;
        // Lists the hits of a file that a tab that is no editor shows (a log tab, which
        // searches the file on disk on a worker), for a folder search; waits for them, asking
        // keepGoing now and then. Nothing when no such tab shows the file.
        std::function<std::optional<OtherFileHits>(const QString &canonicalPath, const SearchPattern &pattern,
                                                   int listLimit, const std::function<bool()> &keepGoing)>
            searchOtherFile;
    };

    enum Scope { CurrentTab = 0, AllTabs = 1, Folder = 2 };

    // Result lines listed in the tree; the summary counts every hit.
    static constexpr int maxHits = 20000;

    explicit SearchPanel(QWidget *parent = nullptr);
    ~SearchPanel() override;

    void setCallbacks(Callbacks callbacks);
    void setDefaultFolder(const QString &folder);
    void prepare(const QString &seed, bool allTabs, bool replace);

    void findNext(bool forward);
    void replaceOne();
    void findAll();
    void replaceAll();

    // A replace-all whose document would reach this many bytes is refused (the editor's
    // document limit; tests lower it).
    void setResultLimit(qint64 bytes) { m_resultLimit = bytes; }
    // Hits from a source other than the tab being searched (a search replaced meanwhile)
    // are left out.
    void addOtherHits(const QObject *source, const QList<OtherHit> &hits);
    void finishOtherHits(const QObject *source, qint64 total, bool tooCostly);

    QList<QString> collectFiles() const;
    const QList<SearchResult> &results() const { return m_results; }

Q_SIGNALS:
    void closeRequested();
    void message(QString text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWidgets();
    void chooseFolder();
    void goToResult(QTreeWidgetItem *item);
    // Selects [textStart, textEnd) of the document's own text where the view shows it.
    void selectMatch(Editor *editor, qint64 textStart, qint64 textEnd);
    // The hit after (or before) from, wrapping around the document, selected; an empty hit
    // right at from is stepped over when asked.
    void findAndSelect(Editor *editor, const SearchPattern &pattern, bool forward, qsizetype from,
                       bool stepOverEmptyAtFrom);
    QList<Editor *> editorsInScope() const;
    QByteArray searchBytes() const;
    QString rootFolder() const;
    bool regexChecked() const;
    SearchOptions searchOptions() const;
    // The compiled search text; none, with the reason shown, when it is not a valid
    // expression.
    std::optional<SearchPattern> preparedPattern();
    void reportTooCostly();

    // Adds the hits of one document to the tree while it lists fewer than maxHits; total
    // counts every hit. Returns the hits of this document, or -1 when the expression was
    // too costly.
    int collectMatches(Editor *editor, const QString &displayName, const QString &path,
                       const SearchPattern &pattern, int *total);
    // Every hit replaced as one undo step, or nothing changed: replaceStopped when the
    // expression was too costly or the user stopped, replaceTooLarge when the document would
    // pass the limit.
    static constexpr int replaceStopped = -1;
    static constexpr int replaceTooLarge = -2;
    int replaceAllInEditor(Editor *editor, const SearchPattern &pattern, const Replacement &replacement);
    // Asks before a replace reaches more tabs than the one in front.
    bool confirmReplaceInTabs(int tabs);
    // A warning with "Ersetzen" and "Abbrechen" (the default); true for "Ersetzen".
    bool askToReplace(const QString &title, const QString &text);
    // With skipped files, a second line says how many.
    // documents counts tabs, or with inFiles files on disk.
    void showSummary(int total, int documents, bool limited, int skipped = 0, bool inFiles = false);
    void clearResults();
    // Marks every hit in the editor with the search indicator (the first maxHits of them);
    // the marks move with edits, so the same search in the same editor is not marked again.
    void markHits(Editor *editor, const SearchPattern &pattern);
    void clearHitMarks();
    void keepAlive();
    bool cancelled() const;

    // The tabs that show a file, by the file's canonical path.
    QHash<QString, Editor *> openDocuments() const;
    // Lists the hits a worker found in a file; document is its tab, when open.
    void listFileHits(const FolderFile &file, Editor *document, const QString &displayName);
    // The canonical paths of the files open in tabs that are no editor, but not in editorFiles.
    QSet<QString> otherTabFiles(const QHash<QString, Editor *> &editorFiles) const;
    // Searches a file open in such a tab through the tab (FolderFind's searchInTab); its
    // listed hits go to logHits, for the results.
    void searchInLogTab(FolderFile *file, const SearchPattern &pattern, int listLimit,
                        FolderProgress *progress, QHash<QString, QList<OtherHit>> *logHits);
    void findInFiles();
    void replaceInFiles();

    Callbacks m_callbacks;
    qint64 m_resultLimit = 0;
    // Starts the find all of the next tab waiting for it, or sums up when none is left.
    void findAllInNextOtherTab();
    // The tree item of a tab's or a file's hits that are no editor's.
    QTreeWidgetItem *addOtherGroup(const QString &displayName, const QList<OtherHit> &hits);
    void appendOtherLines(QTreeWidgetItem *group, const QList<OtherHit> &hits);
    // Counts what the tab streaming now found and moves on to the next.
    void finishCurrentOtherTab(qint64 total);
    int otherTabCount(bool all) const;
    // A note on the tabs that are no editor, which replace leaves alone; empty without any.
    QString readOnlyTabsNote(int tabs) const;
    int listedCount() const { return int(m_results.size() + m_otherHits.size()); }

    QList<OtherHit> m_otherHits;
    QTreeWidgetItem *m_otherItem = nullptr;
    // The tabs a find all still waits for, the one that streams its hits now and what the
    // ones before it found.
    QList<OtherTab> m_otherQueue;
    OtherTab m_otherTab;
    QMetaObject::Connection m_otherTabGone;
    std::optional<SearchPattern> m_otherPattern;
    struct OtherBase
    {
        qint64 total = 0;
        int documents = 0;
        bool limited = false;
    };
    OtherBase m_otherBase;

    QLineEdit *m_searchField = nullptr;
    QLineEdit *m_replaceField = nullptr;
    QComboBox *m_scopeBox = nullptr;
    QWidget *m_folderRow = nullptr;
    QLineEdit *m_folderField = nullptr;
    QLineEdit *m_patternField = nullptr;
    QCheckBox *m_subfoldersBox = nullptr;
    QCheckBox *m_matchCaseBox = nullptr;
    QCheckBox *m_wholeWordBox = nullptr;
    QCheckBox *m_regexBox = nullptr;
    QTreeWidget *m_resultsTree = nullptr;
    QLabel *m_summaryLabel = nullptr;

    QPointer<Editor> m_markedEditor;
    QByteArray m_markedSearch;
    QList<SearchResult> m_results;
    // Set while a folder operation runs.
    FolderProgress *m_progress = nullptr;
};

} // namespace velnora
