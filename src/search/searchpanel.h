#pragma once

#include "search/searchengine.h"

#include <QByteArray>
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

// One hit of a find-all: byte positions in the UTF-8 document of its editor or file.
struct SearchResult
{
    QPointer<Editor> editor; // empty for hits in files that were not open
    QString path;            // empty for hits in open tabs
    int start = 0;
    int end = 0;
};

// The find-and-replace panel of the search dock. It knows documents only through the
// callbacks the main window sets; every scope searches with the same engine on the UTF-8
// bytes the editing component holds.
class SearchPanel : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<Editor *()> currentEditor;
        std::function<QList<Editor *>()> allEditors;
        std::function<void(Editor *)> activateEditor;
        std::function<Editor *(const QString &path)> findOpenEditor;
        // Opens the file (or activates its tab) and returns the then current editor.
        std::function<Editor *(const QString &path)> openFile;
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
    void selectMatch(Editor *editor, int start, int end);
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
    // With skipped files, a second line says how many.
    void showSummary(int total, int documents, bool limited, int skipped = 0);
    void clearResults();
    // Marks every hit in the editor with the search indicator (the first maxHits of them);
    // the marks move with edits, so the same search in the same editor is not marked again.
    void markHits(Editor *editor, const SearchPattern &pattern);
    void clearHitMarks();
    void keepAlive();
    bool cancelled() const;

    QSet<QString> openFilePaths() const;
    Editor *openEditorFor(const FolderFile &file, const QSet<QString> &openPaths) const;
    // Lists the hits a worker found in a file that is not open; returns its hits.
    int addFileHits(const FolderFile &file, const QString &displayName, int *total);
    void findInFiles();
    void replaceInFiles();

    Callbacks m_callbacks;
    qint64 m_resultLimit = 0;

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
