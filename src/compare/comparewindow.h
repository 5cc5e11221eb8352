#pragma once

#include "compare/documentloader.h"
#include "diff/textcompare.h"
#include "look/themepalette.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QThread;
class QElapsedTimer;
class QTimer;
class QsciScintilla;

namespace velnora {

class DocumentLoader;
class Editor;

// Two texts side by side in read-only views that scroll together, their changed lines and words
// marked, with commands to step through the changes and to take one over into a side that is
// an editable tab. The comparison runs on a worker thread.
class CompareWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum Side { Left = 0, Right = 1 };

    // A side's editor, when given, is the tab the side was taken from: a change can be taken
    // over into it, and it is compared again from the tab's text.
    CompareWindow(const diff::CompareSide &left, Editor *leftEditor, const diff::CompareSide &right,
                  Editor *rightEditor, const ThemePalette &palette, const QFont &font,
                  QWidget *parent = nullptr);
    ~CompareWindow() override;

    static diff::CompareSide sideOf(const Editor *editor);

    // A command of the window whose keys the shortcuts page can change. The ids are stored in
    // settings.ini: never rename one.
    struct Command
    {
        const char *id;
        QString name;
        QKeySequence defaultKeys;
    };
    static QList<Command> commands();
    // Gives the commands the keys by id; a command missing from keys keeps its own.
    void setCommandKeys(const QHash<QString, QList<QKeySequence>> &keys);

    // True while the worker compares.
    bool isComparing() const;
    const diff::Comparison &comparison() const { return m_comparison; }
    int currentChange() const { return m_current; }
    QString summary() const;
    QStringList storageNotes() const;
    QsciScintilla *view(Side side) const { return m_views[side]; }
    // The line of the other side that stands beside line of side.
    qsizetype lineBeside(Side side, qsizetype line) const;

    void goToChange(int index);
    void nextChange();
    void previousChange();
    // Takes the current change over into the side's tab; false when that side is no editable
    // tab or there is no change.
    bool takeOverInto(Side side);
    void setIgnoreTrailingBlanks(bool ignore);
    // Compares again, from the tabs' texts where a side is a tab.
    void compareAgain();

signals:
    // A comparison has finished and is shown with every change marked.
    void compared();

private:
    void createActions();
    void refreshToolTips();
    QsciScintilla *createView(const ThemePalette &palette, const QFont &font);
    void startComparing();
    void showComparison();
    void present();
    // Takes the next steps of showing a comparison for a few milliseconds; true once it is
    // shown with every change marked.
    bool presentSome();
    void clearMarks();
    // Marks the next changes until the slice is spent; true once every change is marked.
    bool markSomeLines(const QElapsedTimer &slice, qint64 sliceMs);
    void syncScroll(Side from);
    void updateActions();
    bool editable(Side side) const;

    diff::CompareSide m_sides[2];
    QPointer<Editor> m_editors[2];
    QsciScintilla *m_views[2] = {nullptr, nullptr};
    diff::CompareOptions m_options;
    diff::Comparison m_comparison;
    std::unique_ptr<diff::LineTable> m_lines[2];
    int m_current = -1;
    bool m_syncing = false;
    ThemePalette m_palette;

    QThread *m_thread = nullptr;
    std::shared_ptr<diff::DiffControl> m_control;
    // What the worker hands over: the comparison and where the lines of each text lie.
    struct Pending
    {
        diff::Comparison comparison;
        std::unique_ptr<diff::LineTable> lines[2];
        std::unique_ptr<DocumentLoader> documents[2];
    };
    std::shared_ptr<Pending> m_pending;
    QTimer *m_progressTimer = nullptr;
    // How far the showing of a finished comparison has come.
    struct Presenting
    {
        enum Step { ShowLeft, ShowRight, Summarise, Mark } step = ShowLeft;
        std::size_t hunks = 0;
        std::size_t words[2] = {0, 0};
    };
    Presenting m_presenting;
    QTimer *m_presentTimer = nullptr;

    QLabel *m_summaryLabel = nullptr;
    QLabel *m_notesLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QHash<QString, QAction *> m_commandActions;
    QAction *m_next = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_takeLeft = nullptr;
    QAction *m_takeRight = nullptr;
    QAction *m_ignoreBlanks = nullptr;
    QAction *m_again = nullptr;
};

} // namespace velnora
