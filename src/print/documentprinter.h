#pragma once

#include <Qsci/qsciprinter.h>

#include <QCoreApplication>
#include <QPageLayout>
#include <QString>

#include <optional>

class QsciScintillaBase;

namespace velnora {

// What one print of a text takes from its view.
struct PrintJob
{
    // The name the header shows, usually the file's name.
    QString title;
    bool lineNumbers = false;
    // Only the selected text, when the view has a selection.
    bool selectionOnly = false;
    // The screen's colours are light on dark: printed as they are, they would vanish on paper.
    bool darkScreen = false;
};

// A printer that lays a view's text out on pages with long lines wrapped and a header of the
// title and "Seite n von m". One of these lives for a session so the printer chosen in the dialog
// stays chosen.
class DocumentPrinter : public QsciPrinter
{
    Q_DECLARE_TR_FUNCTIONS(velnora::DocumentPrinter)

public:
    explicit DocumentPrinter(PrinterMode mode = HighResolution);

    // Prints the pages of the printer's page range; returns how many pages the text takes, or
    // 0 when there is nothing to print or the printer could not be opened.
    int print(QsciScintillaBase *view, const PrintJob &job);

    // Lays the pages out for a print preview without a counting pass first. Returns false when the
    // header's page count turned out wrong, so the preview has to be laid out once more (the
    // second time with the count learned from this one).
    bool preview(QsciScintillaBase *view, const PrintJob &job);

    // The page count the last print or preview named in its headers.
    int pagesCounted() const { return m_pageCount; }

    void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override;

    // The header's text on the right of a page.
    static QString pageText(int pageNumber, int pageCount);

private:
    // What a preview's page count depends on besides the text, which a modal preview keeps still.
    struct PreviewLayout
    {
        QsciScintillaBase *view = nullptr;
        long from = 0;
        long to = 0;
        bool lineNumbers = false;
        QPageLayout page;
        int magnification = 0;
        bool operator==(const PreviewLayout &other) const
        {
            return view == other.view && from == other.from && to == other.to &&
                   lineNumbers == other.lineNumbers && page.isEquivalentTo(other.page) &&
                   magnification == other.magnification;
        }
    };

    static bool range(QsciScintillaBase *view, const PrintJob &job, long &from, long &to);
    int countPages(QPainter &painter, QsciScintillaBase *view, long from, long to);
    // The page count when every page holds as many lines as the first.
    int reckonPages(QPainter &painter, QsciScintillaBase *view, long from, long to);
    // Draws the printer's page range; returns the number of the last page laid out.
    int drawPages(QPainter &painter, QsciScintillaBase *view, long from, long to);

    QString m_title;
    int m_pageCount = 0;
    std::optional<PreviewLayout> m_learnedLayout;
    int m_learnedPageCount = 0;
};

} // namespace velnora
