/*
 * Lays the text of a Scintilla view out on printer pages with a header above the text. Printing
 * and previewing take the same path: range picks the positions, PrintSettings changes the view for
 * the length of the job, a page count is found, and drawPages renders. SCI_FORMATRANGE fits text
 * into a rectangle and returns where the next page starts, which drives the page loops. The count
 * must be set before drawing, since formatPage writes m_pageCount into the header.
 */
#include "print/documentprinter.h"

#include <Qsci/qsciscintillabase.h>

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <limits>

namespace velnora {

namespace {

// Margins 0 to 4 are saved, switched and put back; the same number sizes the array that holds
// their types.
constexpr int marginCount = 5;

// The print settings live in the view itself; they are put back after each print so the
// screen never shows them.
class PrintSettings
{
public:
    // Each old value is read before its setting is changed. The view must outlive this object,
    // whose destructor writes the values back through the pointer.
    PrintSettings(QsciScintillaBase *view, const PrintJob &job)
        : m_view(view)
    {
        m_colourMode = send(QsciScintillaBase::SCI_GETPRINTCOLOURMODE);
        m_wrapMode = send(QsciScintillaBase::SCI_GETPRINTWRAPMODE);
        send(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, job.darkScreen
                                                            ? QsciScintillaBase::SC_PRINT_BLACKONWHITE
                                                            : QsciScintillaBase::SC_PRINT_COLOURONWHITE);
        // Scintilla breaks a word too long for the line where it must, so no text is cut off.
        send(QsciScintillaBase::SCI_SETPRINTWRAPMODE, QsciScintillaBase::SC_WRAP_WORD);
        // Only a number margin is printed, and the first one always is: which margin shows
        // numbers decides alone.
        for (int margin = 0; margin < marginCount; ++margin) {
            m_marginTypes[margin] = send(QsciScintillaBase::SCI_GETMARGINTYPEN, margin);
            const bool numbers = job.lineNumbers && margin == 0;
            const bool number = m_marginTypes[margin] == QsciScintillaBase::SC_MARGIN_NUMBER;
            // With line numbers wanted, margin 0 a symbol margin and margin 1 the number margin, 0
            // becomes the number margin and 1 a symbol margin. Without line numbers, both end as
            // symbol margins.
            if (numbers != number)
                send(QsciScintillaBase::SCI_SETMARGINTYPEN, margin,
                     numbers ? QsciScintillaBase::SC_MARGIN_NUMBER : QsciScintillaBase::SC_MARGIN_SYMBOL);
        }
    }

    ~PrintSettings()
    {
        for (int margin = 0; margin < marginCount; ++margin) {
            if (send(QsciScintillaBase::SCI_GETMARGINTYPEN, margin) != m_marginTypes[margin])
                send(QsciScintillaBase::SCI_SETMARGINTYPEN, margin, m_marginTypes[margin]);
        }
        send(QsciScintillaBase::SCI_SETPRINTWRAPMODE, m_wrapMode);
        send(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, m_colourMode);
    }

    // A copy would put the settings back a second time, perhaps in the middle of a later job.
    PrintSettings(const PrintSettings &) = delete;
    PrintSettings &operator=(const PrintSettings &) = delete;

private:
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const
    {
        return m_view->SendScintilla(message, wParam, lParam);
    }

    QsciScintillaBase *m_view;
    long m_colourMode = 0;
    long m_wrapMode = 0;
    std::array<long, marginCount> m_marginTypes{};
};

QFont headerFont()
{
    QFont font;
    font.setPointSize(9);
    return font;
}

} // namespace

DocumentPrinter::DocumentPrinter(PrinterMode mode)
    : QsciPrinter(mode)
{
    setWrapMode(QsciScintilla::WrapWord);
}

QString DocumentPrinter::pageText(int pageNumber, int pageCount)
{
    return tr("Seite %1 von %2").arg(pageNumber).arg(pageCount);
}

// The area loses two line heights whether or not the page is drawn, so a page that is only
// measured breaks where the drawn one does. With a line height of 40, the rule lies 50 below the
// top and the text starts at 80.
void DocumentPrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber)
{
    const QFont font = headerFont();
    // Measured for the painter's device, as the printer's resolution differs from the screen's.
    const QFontMetrics metrics(font, painter.device());
    const int lineHeight = metrics.height();
    const int headerHeight = lineHeight * 2;
    if (drawing) {
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QRect textRect(area.left(), area.top(), area.width(), lineHeight);
        const QString page = pageText(pageNumber, m_pageCount);
        const int pageWidth = metrics.horizontalAdvance(page);
        // The title gets what the page text leaves, less one line height as a gap: 1000 wide with
        // a page text of 200 and a line height of 40 leaves 760. The max keeps a narrow page from
        // giving a negative width.
        const QString title =
            metrics.elidedText(m_title, Qt::ElideMiddle, std::max(0, area.width() - pageWidth - lineHeight));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, title);
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, page);
        const int ruleY = area.top() + lineHeight + lineHeight / 4;
        painter.drawLine(area.left(), ruleY, area.right(), ruleY);
        painter.restore();
    }
    area.setTop(area.top() + headerHeight);
}

// An empty selection falls back to the whole text even when only the selection was asked for.
// False means there is no text to lay out.
bool DocumentPrinter::range(QsciScintillaBase *view, const PrintJob &job, long &from, long &to)
{
    from = 0;
    to = view->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (job.selectionOnly) {
        const long start = view->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = view->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        if (start < end) {
            from = start;
            to = end;
        }
    }
    return from < to;
}

// Measures page after page without drawing; each page starts where the one before it ended.
int DocumentPrinter::countPages(QPainter &painter, QsciScintillaBase *view, long from, long to)
{
    const QRect page(0, 0, width(), height());
    int pages = 0;
    for (long position = from; position < to; ++pages) {
        QRect area = page;
        formatPage(painter, false, area, pages + 1);
        const long next =
            view->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, false, &painter, area, position, to);
        // A page that takes no text would otherwise repeat forever.
        if (next <= position)
            break;
        position = next;
    }
    return pages;
}

// Measures the first page only and divides the lines of the range by the lines it held, rounding
// up. Returns 0 when the first page ends on the line it began on, because then no lines per page
// can be told.
int DocumentPrinter::reckonPages(QPainter &painter, QsciScintillaBase *view, long from, long to)
{
    QRect area(0, 0, width(), height());
    formatPage(painter, false, area, 1);
    const long firstPageEnd =
        view->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, false, &painter, area, from, to);
    if (firstPageEnd >= to)
        return 1;
    const auto lineAt = [view](long position) {
        return view->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
    };
    const long linesPerPage = lineAt(firstPageEnd) - lineAt(from);
    if (linesPerPage <= 0)
        return 0;
    const long lastLine = lineAt(to);
    // The last line counts only if the range reaches into it: a range ending right after a line
    // break stops at the start of an empty rest, which adds no line.
    const bool endsInsideLine = view->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine) < to;
    const long lines = lastLine - lineAt(from) + (endsInsideLine ? 1 : 0);
    // 120 lines at 50 a page give (120 + 49) / 50 = 3 pages.
    return int((lines + linesPerPage - 1) / linesPerPage);
}

// Pages before the range are still laid out, undrawn, since only that tells where the first wanted
// page starts. For the range 3 to 4, pages 1 and 2 are measured, 3 and 4 drawn, and 4 is returned.
// An end page of 0 means up to the end of the text.
int DocumentPrinter::drawPages(QPainter &painter, QsciScintillaBase *view, long from, long to)
{
    const QRect page(0, 0, width(), height());
    const int firstPage = std::max(1, fromPage());
    const int lastPage = toPage() > 0 ? toPage() : std::numeric_limits<int>::max();
    bool pageStarted = false;
    long position = from;
    int pageNumber = 0;
    while (pageNumber < lastPage && position < to) {
        ++pageNumber;
        const bool drawing = pageNumber >= firstPage;
        // The painter's begin has already opened the first sheet, so a new one is asked for only
        // after a page has been drawn.
        if (drawing && pageStarted && !newPage())
            break;
        QRect area = page;
        formatPage(painter, drawing, area, pageNumber);
        const long next =
            view->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, drawing, &painter, area, position, to);
        pageStarted = pageStarted || drawing;
        if (next <= position)
            break;
        position = next;
    }
    return pageNumber;
}

int DocumentPrinter::print(QsciScintillaBase *view, const PrintJob &job)
{
    long from = 0;
    long to = 0;
    if (!range(view, job, from, to))
        return 0;
    m_title = job.title;
    const PrintSettings settings(view, job);
    // Must come before any counting, as the magnification changes how much text fits on a page.
    view->SendScintilla(QsciScintillaBase::SCI_SETPRINTMAGNIFICATION, magnification());
    QPainter painter;
    if (!painter.begin(this))
        return 0;
    // The header names the number of pages, so they are counted before the first is drawn.
    m_pageCount = countPages(painter, view, from, to);
    drawPages(painter, view, from, to);
    painter.end();
    return m_pageCount;
}

bool DocumentPrinter::preview(QsciScintillaBase *view, const PrintJob &job)
{
    long from = 0;
    long to = 0;
    if (!range(view, job, from, to))
        return true;
    m_title = job.title;
    const PrintSettings settings(view, job);
    view->SendScintilla(QsciScintillaBase::SCI_SETPRINTMAGNIFICATION, magnification());
    QPainter painter;
    if (!painter.begin(this))
        return true;
    // A preview records every page before it shows one, so a counting pass would double the wait
    // for the first page. With no line wrapped every page holds as many lines as the first; a
    // wrapped line makes that count wrong, and then the drawing's own count is the one to show.
    const PreviewLayout layout{view, from, to, job.lineNumbers, pageLayout(), magnification()};
    // Taken from the last preview only if nothing in the layout differs. If 3 pages were reckoned
    // but 4 drawn, this call returns false, and the repeated one starts with 4 and matches.
    const bool learned = m_learnedLayout && *m_learnedLayout == layout;
    m_pageCount = learned ? m_learnedPageCount : reckonPages(painter, view, from, to);
    const int drawn = drawPages(painter, view, from, to);
    painter.end();
    m_learnedLayout = layout;
    m_learnedPageCount = drawn;
    // When drawing stopped at the end of the page range, the number drawn says nothing about the
    // whole text, so it does not call for another layout.
    return drawn == m_pageCount || (toPage() > 0 && drawn == toPage());
}

} // namespace velnora
