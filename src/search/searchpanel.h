#pragma once

#include "search/filescan.h"
#include "textfile/textcodec.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velnora {

class Editor;
class FolderProgress;
class HitProbe;

// One hit of a find-all: byte positions in the UTF-8 document of its editor or file.
struct SearchResult
{
    QPointer<Editor> editor; // empty for hits in files that were not open
    QString path;            // empty for hits in open tabs
    int start = 0;
    int end = 0;
};

// The find-and-replace panel of the search dock. It knows documents only through the
// callbacks the main window sets; every search runs in the editing component itself.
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

    static constexpr int maxHits = 20000;
    static constexpr int maxReplacements = 1000000;

    explicit SearchPanel(QWidget *parent = nullptr);
    ~SearchPanel() override;

    void setCallbacks(Callbacks callbacks);
    void setDefaultFolder(const QString &folder);
    void prepare(const QString &seed, bool allTabs, bool replace);

    void findNext(bool forward);
    void replaceOne();
    void findAll();
    void replaceAll();

    QList<QString> collectFiles() const;
    int searchFlags() const;
    const QList<SearchResult> &results() const { return m_results; }

Q_SIGNALS:
    void closeRequested();
    void message(QString text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What loadFile found in a file on disk.
    struct DiskDocument
    {
        TextCodec::Decoded decoded;
        QByteArray bytes;     // the file as read; its allocation is reused from file to file
        QByteArray converted; // the decoded text as UTF-8, unless that is the file's bytes
        qsizetype textOffset = 0;
        FileScan::Stamp stamp;
        bool exactUtf8 = false; // the text is the file's bytes after textOffset

        // What the component holds once the file is loaded.
        QByteArrayView utf8() const
        {
            return exactUtf8 ? QByteArrayView(bytes).sliced(textOffset) : QByteArrayView(converted);
        }
    };

    void buildWidgets();
    void chooseFolder();
    void goToResult(QTreeWidgetItem *item);
    void selectMatch(Editor *editor, int start, int end);
    QList<Editor *> editorsInScope() const;
    QByteArray searchBytes() const;
    QString rootFolder() const;
    bool regexChecked() const;

    // With a probe that knows where the hits of text (the editor's bytes) can start, the
    // component checks only those places instead of reading the whole document.
    int collectMatches(Editor *editor, const QString &displayName, const QString &path, int *total,
                       const HitProbe *probe = nullptr, QByteArrayView text = {});
    int replaceAllInEditor(Editor *editor, const QByteArray &search, const QByteArray &replacement, int flags,
                           bool regex);
    void showSummary(int total, int documents, bool limited);
    void clearResults();
    // The component's forward search from..to, in pieces so that a long document keeps the
    // window responsive during a folder operation. {-1, -1} when there is no hit.
    std::pair<int, int> searchForward(Editor *editor, const QByteArray &needle, int flags, int from, int to,
                                      bool stopOnCancel);
    void keepAlive();
    bool cancelled() const;

    bool loadFile(const QString &path, DiskDocument *document, const HitProbe *probe);
    Editor *scratchEditor();
    void findInFiles();
    void replaceInFiles();

    Callbacks m_callbacks;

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

    QList<SearchResult> m_results;
    std::unique_ptr<Editor> m_scratchEditor;
    // Set while a folder operation runs.
    FolderProgress *m_progress = nullptr;
};

} // namespace velnora
