#include "print/documentprinter.h"

#include <Qsci/qsciscintillabase.h>

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>

namespace velnora {

namespace {

constexpr int marginCount = 5;

// The print settings live in the view itself; they are put back after each print so the
// screen never shows them.
class PrintSettings
{
public:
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

void DocumentPrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber)
{
    const QFont font = headerFont();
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

int DocumentPrinter::print(QsciScintillaBase *view, const PrintJob &job)
{
    long from = 0;
    long to = view->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (job.selectionOnly) {
        const long start = view->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = view->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        if (start < end) {
            from = start;
            to = end;
        }
    }
    if (from >= to)
        return 0;

    m_title = job.title;
    const PrintSettings settings(view, job);
    view->SendScintilla(QsciScintillaBase::SCI_SETPRINTMAGNIFICATION, magnification());
    QPainter painter;
    if (!painter.begin(this))
        return 0;
    const QRect page(0, 0, width(), height());

    // The header names the number of pages, so they are counted before the first is drawn.
    m_pageCount = 0;
    for (long position = from; position < to; ++m_pageCount) {
        QRect area = page;
        formatPage(painter, false, area, m_pageCount + 1);
        const long next =
            view->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, false, &painter, area, position, to);
        if (next <= position)
            break;
        position = next;
    }

    const int firstPage = std::max(1, fromPage());
    const int lastPage = toPage() > 0 ? std::min(toPage(), m_pageCount) : m_pageCount;
    bool pageStarted = false;
    long position = from;
    for (int pageNumber = 1; pageNumber <= lastPage && position < to; ++pageNumber) {
        const bool drawing = pageNumber >= firstPage;
        if (drawing && pageStarted && !newPage())
            break;
        QRect area = page;
        formatPage(painter, drawing, area, pageNumber);
        position =
            view->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, drawing, &painter, area, position, to);
        pageStarted = pageStarted || drawing;
    }
    painter.end();
    return m_pageCount;
}

} // namespace velnora
