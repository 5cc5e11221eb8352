#pragma once

#include "logfile/logdocument.h"
#include "logfile/logsearch.h"
#include "logfile/rowtext.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace velnora {

// The colours a log view paints with, taken from the editor's theme.
struct LogViewColors
{
    QColor background = Qt::white;
    QColor text = Qt::black;
    QColor margin = QColor(0xF0, 0xF0, 0xF0);
    QColor lineNumbers = Qt::gray;
    QColor currentLine = QColor(0xE8, 0xF2, 0xFF);
    QColor selection = QColor(0xAD, 0xD6, 0xFF);
    QColor caret = Qt::black;
};

// A read-only view of a log of any size. It paints only the rows on screen, read from the
// file where they lie; the position is a byte offset, so it works before the lines are counted.
// Positions (caret, selection, top row) are file offsets throughout.
class LogView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit LogView(QWidget *parent = nullptr);

    bool openFile(const QString &path, QString *errorText = nullptr, const QString &encodingKey = {});
    LogDocument *document() const { return m_document; }
    QString filePath() const { return m_document->path(); }
    QString displayName() const;

    void setAppearance(const QFont &font, const LogViewColors &colors);
    void setTabWidth(int columns);

    qint64 topOffset() const { return m_top; }
    qint64 caretOffset() const { return m_caret; }
    qint64 anchorOffset() const { return m_anchor; }
    // Shows offset in the top row and puts the caret there.
    void goToOffset(qint64 offset);
    // Shows the row of topOffset at the top and puts the caret at caretOffset, as a place
    // handed over from another tab was.
    void showAt(qint64 topOffset, qint64 caretOffset);
    // Goes to a 1-based line; while the lines are counted, to where it is likely to be.
    void goToLine(qint64 line);
    void goToEnd();
    void select(qint64 anchor, qint64 caret);
    void selectAll();
    QString selectedText() const;
    // Copies the selection; a huge one only when the user agrees.
    void copy();
    // Asks for a line number and goes there.
    void askGoToLine();

    // Finds the next (or previous) hit from the selection on a worker thread and selects it;
    // the status bar tells how far it got and what came of it.
    void findNext(const SearchPattern &pattern, bool forward);
    bool isSearching() const { return m_search->isRunning(); }
    // Every hit of the file, streamed out through hitsFound and allHitsFound.
    void findAll(const SearchPattern &pattern, int maxListed);

    void setFollowing(bool following);
    bool isFollowing() const { return m_following; }
    // While following: jump to the end with every growth, as live mode does.
    void setAutoScroll(bool on) { m_autoScroll = on; }
    bool autoScroll() const { return m_autoScroll; }
    // The 1-based line of the caret, or 0 while it is not known.
    qint64 caretLine() const;
    QString statusText() const;

    // Marks in the margin the rows that start a line for which marked(line start) says so,
    // as a filter marks its passing lines; an empty function takes the marks away.
    void setLineMarks(std::function<bool(qint64 lineStart)> marked, const QColor &color);

    static constexpr qint64 askBeforeCopyBytes = qint64(256) * 1024 * 1024;

signals:
    // The text for the status bar changed (counting progress, caret line, following).
    void statusChanged(const QString &text);
    void followingChanged(bool following);
    void hitsFound(const QList<velnora::LogHit> &hits);
    void allHitsFound(velnora::LogSearch::Outcome outcome, qint64 total);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *event) override;

private:
    struct VisibleRow
    {
        LogDocument::Row row;
        RowText text;
        qint64 lineNumber = 0; // 1-based on a line's first row, 0 on its other rows or unknown
    };

    void layoutRows();
    void updateScrollBars();
    void scrollByRows(int rows);
    void setTop(qint64 rowStart);
    void moveCaret(qint64 offset, bool extend);
    void moveCaretByRows(int rows, bool extend);
    void ensureCaretVisible();
    qint64 offsetAt(const QPoint &point) const;
    int visibleRowCount() const;
    int marginWidth() const;
    qreal xOfIndex(const VisibleRow &row, qsizetype index) const;
    void onCounted();
    void onAppended();
    void onReset();
    void emitStatus();
    void onSearchFinished(LogSearch::Outcome outcome, qint64 start, qint64 end, bool wrapped, bool forward);

    LogDocument *m_document;
    QFont m_font;
    LogViewColors m_colors;
    int m_tabWidth = 4;
    qreal m_charWidth = 8;
    int m_rowHeight = 16;
    qint64 m_top = 0;
    qint64 m_caret = 0;
    qint64 m_anchor = 0;
    // The column the caret keeps over rows of different length.
    qsizetype m_goalColumn = -1;
    bool m_following = false;
    bool m_autoScroll = true;
    // Set while the scroll bars are set from the position, so their signals are not taken
    // for the user's dragging.
    bool m_settingScrollBars = false;
    qint64 m_bytesPerStep = 1;
    std::vector<VisibleRow> m_rows;
    LogSearch *m_search;
    QTimer *m_searchProgress;
    bool m_searchForward = true;
    std::function<bool(qint64)> m_lineMarked;
    QColor m_lineMarkColor;
    // What a finished search said, shown until the caret moves.
    QString m_searchNote;
};

} // namespace velnora
