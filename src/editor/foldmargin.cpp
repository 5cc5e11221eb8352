/*
 * Gives an editor's fold margin its look: two small chevron images are drawn in the palette's
 * line-number colour and handed to Scintilla as the markers of its fold points. The helper only
 * draws and knows nothing of the editor; the styling function sets all seven fold markers. Colours
 * are read during the call, so another palette shows only after calling it again.
 */
#include "editor/foldmargin.h"

#include <Qsci/qsciscintilla.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace velnora {

namespace {

constexpr int foldMargin = 2;
constexpr int markerSize = 11;
constexpr int foldMarginWidth = 16;
// Blank pixels between the last margin and the text, so a fold mark never touches a letter.
constexpr int textGap = 6;

QImage chevron(bool open, const QColor &color)
{
    QImage image(markerSize, markerSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const qreal low = 2.5;
    const qreal high = markerSize - 2.5;
    const qreal middle = markerSize / 2.0;
    QPainterPath path;
    if (open) {
        // With the middle at 5.5 the corners are (2.5, 3.5), (5.5, 7) and (8.5, 3.5), so half of
        // the 1.6 pen still fits inside the 11 pixels.
        path.moveTo(low, middle - 2);
        path.lineTo(middle, middle + 1.5);
        path.lineTo(high, middle - 2);
    } else {
        path.moveTo(middle - 1.5, low);
        path.lineTo(middle + 2, middle);
        path.lineTo(middle - 1.5, high);
    }
    painter.drawPath(path);
    return image;
}

} // namespace

void styleFoldMargin(QsciScintilla *editor, const ThemePalette &palette)
{
    // One colour twice: Scintilla draws a checkerboard of two.
    editor->setFoldMarginColors(palette.bg, palette.bg);
    editor->setMarginWidth(foldMargin, foldMarginWidth);
    const QImage open = chevron(true, palette.lineNumbers);
    const QImage folded = chevron(false, palette.lineNumbers);
    editor->markerDefine(open, QsciScintilla::SC_MARKNUM_FOLDEROPEN);
    // Scintilla gives a nested fold point a marker of its own, so it needs the same image.
    editor->markerDefine(open, QsciScintilla::SC_MARKNUM_FOLDEROPENMID);
    editor->markerDefine(folded, QsciScintilla::SC_MARKNUM_FOLDER);
    editor->markerDefine(folded, QsciScintilla::SC_MARKNUM_FOLDEREND);
    for (const int marker : {QsciScintilla::SC_MARKNUM_FOLDERSUB, QsciScintilla::SC_MARKNUM_FOLDERTAIL,
                             QsciScintilla::SC_MARKNUM_FOLDERMIDTAIL})
        editor->markerDefine(QsciScintilla::Invisible, marker);
    editor->SendScintilla(QsciScintilla::SCI_SETMARGINLEFT, 0, long(textGap));
}

} // namespace velnora
