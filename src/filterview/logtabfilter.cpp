/*
 * Filters a log document in successive runs of a LogFilterJob and keeps the pane's model, the
 * view's marks and the counts in step. refilter() starts over at the beginning of the data,
 * continueRun() reads from m_end to the present size, and onFinished() moves m_end and m_lines on
 * together, starting another run if data came in meanwhile. The model has to stay sorted by
 * offset, because marks() finds lines in it by binary search.
 */
#include "filterview/logtabfilter.h"

#include "logfile/logfilterjob.h"
#include "logview/logview.h"

#include <QEvent>

#include <algorithm>

namespace velnora {

// The text callback captures this while the base is still being built, so it must not be called
// before m_view is set.
LogTabFilter::LogTabFilter(LogView *view)
    : TabFilter([this](const FilteredLine &line) { return rowText(line); }, view)
    , m_view(view)
    , m_job(new LogFilterJob(this))
{
    connect(m_job, &LogFilterJob::linesPassed, this, [this](const QList<FilteredLine> &lines) {
        model()->append(lines);
        // Repainted after the append, so that marks() already finds the new lines.
        if (m_view)
            m_view->viewport()->update();
        emit countsChanged();
    });
    connect(m_job, &LogFilterJob::finished, this, &LogTabFilter::onFinished);
    LogDocument *document = view->document();
    // Without patterns nothing is read; refilter() starts from the beginning once some are set.
    connect(document, &LogDocument::appended, this, [this] {
        if (!filter().isEmpty())
            continueRun();
    });
    // The offsets in the model belong to the former contents, so everything is read again.
    connect(document, &LogDocument::reset, this, [this] { refilter(); });
    connect(document, &LogDocument::counted, this, &TabFilter::countsChanged);
    // A theme change comes as a new palette of the application.
    view->installEventFilter(this);
}

bool LogTabFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Events still come while the view is being destroyed, when it is no LogView any more: the
    // type is asked first, and the view is compared as the object it was given as.
    if (event->type() == QEvent::PaletteChange && watched == static_cast<QObject *>(parent()) && m_view &&
        !filter().isEmpty())
        showMarks();
    return TabFilter::eventFilter(watched, event);
}

void LogTabFilter::showMarks()
{
    // The callback looks into the model each time, so lines appended later need no new call. The
    // colour is passed as a value, which is why a palette change does need one.
    m_view->setLineMarks([this](qint64 lineStart) { return marks(lineStart); },
                         m_view->palette().color(QPalette::Highlight));
}

LogTabFilter::~LogTabFilter()
{
    // Stopped while this object's members still exist; the job is a child and is deleted only
    // later, by the QObject base.
    m_job->stop();
}

qint64 LogTabFilter::totalLines() const
{
    if (!m_view)
        return m_lines;
    const LogDocument *document = m_view->document();
    // Until the document is counted, the total is what the finished runs have taken in.
    if (document->isCounting())
        return m_lines;
    // The break at the end starts no line of its own, whatever the line numbers show.
    const QByteArray last = document->size() > 0 ? document->read(document->size() - 1, 1) : QByteArray();
    const bool endsWithBreak = last == "\n" || last == "\r";
    // With a lineCount() of 3 and a break as the last byte the total is 2. qMax keeps it from
    // falling below the lines already filtered.
    return qMax(m_lines, document->lineCount() - (endsWithBreak ? 1 : 0));
}

bool LogTabFilter::isRunning() const
{
    return m_job->isRunning();
}

void LogTabFilter::goTo(const FilteredLine &line)
{
    if (m_view)
        m_view->goToOffset(line.offset);
}

void LogTabFilter::refilter()
{
    // The old run is called off before its lines are cleared, as lines it added afterwards would
    // mix with the new result.
    m_job->stop();
    model()->clear();
    m_end = m_view ? m_view->document()->dataStart() : 0;
    m_lines = 0;
    // Also replaces the message about the encoding that an earlier pass may have left.
    setErrorText(filter().errorText());
    if (!m_view)
        return;
    if (filter().isEmpty()) {
        m_view->setLineMarks({}, {});
        return;
    }
    // rowText() looks for line breaks as single bytes, which does not work with units of two or
    // four bytes.
    if (m_view->document()->encoding().unitSize != 1) {
        setErrorText(tr("Protokolle in UTF-16 oder UTF-32 lassen sich nicht filtern."));
        return;
    }
    showMarks();
    continueRun();
}

void LogTabFilter::continueRun()
{
    if (!m_view || m_view->document()->encoding().unitSize != 1)
        return;
    if (m_job->isRunning()) {
        // The run under way ends at the size it was started with. The flag makes onFinished()
        // start another for what came after.
        m_moreToRead = true;
        return;
    }
    m_moreToRead = false;
    const LogDocument *document = m_view->document();
    if (document->size() <= m_end)
        return;
    // A followed file may be writing its last line; that line is taken once it ends.
    m_job->start(document->reader(), filter(), m_end, document->size(), m_lines, !m_view->isFollowing(),
                 LogDocument::indexThreads());
    emit countsChanged();
}

void LogTabFilter::onFinished(qint64 end, qint64 lines)
{
    // The next run starts here, so the end may stay where it is but never move back.
    m_end = qMax(m_end, end);
    m_lines += lines;
    emit countsChanged();
    if (m_moreToRead)
        continueRun();
}

bool LogTabFilter::marks(qint64 lineStart) const
{
    const FilterLinesModel::Lines &lines = model()->lines();
    // Finds the first passing line at or after lineStart. With offsets 0, 40 and 95, a start of 40
    // finds 40 and is marked, while 41 finds 95 and is not.
    const auto it =
        std::lower_bound(lines.begin(), lines.end(), lineStart,
                         [](const FilteredLine &each, qint64 offset) { return each.offset < offset; });
    return it != lines.end() && it->offset == lineStart;
}

QString LogTabFilter::rowText(const FilteredLine &line) const
{
    if (!m_view)
        return {};
    const LogDocument *document = m_view->document();
    QByteArray bytes = document->read(line.offset, rowTextBytes);
    const qsizetype feed = bytes.indexOf('\n');
    const qsizetype cr = bytes.indexOf('\r');
    // Cuts at whichever break comes first: for "\r\n" with the CR at 11 and the LF at 12, 11 bytes
    // remain.
    if (feed >= 0 || cr >= 0)
        bytes.truncate(feed < 0 ? cr : cr < 0 ? feed : qMin(feed, cr));
    return document->encoding().decode(bytes);
}

} // namespace velnora
