#pragma once

#include <Qsci/qsciprinter.h>

#include <QCoreApplication>
#include <QString>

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

    void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override;

    // The header's text on the right of a page.
    static QString pageText(int pageNumber, int pageCount);

private:
    QString m_title;
    int m_pageCount = 0;
};

} // namespace velnora
