#pragma once

#include "filterview/tabfilter.h"

#include <QPointer>

namespace velnora {

class LogFilterJob;
class LogView;

// The filter of a log tab: runs on worker threads over the file, streams the passing lines
// into the pane as they are found, and goes on with what a followed file appends.
class LogTabFilter : public TabFilter
{
    Q_OBJECT

public:
    explicit LogTabFilter(LogView *view);
    ~LogTabFilter() override;

    qint64 totalLines() const override;
    bool isRunning() const override;
    void goTo(const FilteredLine &line) override;

    // The longest part of a line the pane reads for its row.
    static constexpr qint64 rowTextBytes = 2000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refilter() override;
    // Marks the passing lines in the view, in the colour of the current theme.
    void showMarks();
    // Filters what lies after the lines taken in so far.
    void continueRun();
    void onFinished(qint64 end, qint64 lines);
    bool marks(qint64 lineStart) const;
    QString rowText(const FilteredLine &line) const;

    QPointer<LogView> m_view;
    LogFilterJob *m_job;
    // The lines taken in end here, and how many they are.
    qint64 m_end = 0;
    qint64 m_lines = 0;
    bool m_moreToRead = false;
};

} // namespace velnora
