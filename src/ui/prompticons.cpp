/*
 * Draws the pictures for message boxes: a sign on a filled circle or triangle. promptIcon() turns
 * the kind into shape, colours and sign, taking them partly from the palette, and drawPrompt()
 * renders that at three sizes for one icon. Nothing is cached, so each call draws with the palette
 * it is given.
 */
#include "ui/prompticons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velnora {

namespace {

enum class Shape { Circle, Triangle };

QPixmap drawPrompt(int size, Shape shape, const QColor &fill, const QColor &mark, QChar sign)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF area(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QRectF signArea = area;
    if (shape == Shape::Circle) {
        painter.drawEllipse(area);
    } else {
        // Rounded corners, as the fields and buttons have.
        QPainterPath triangle;
        triangle.moveTo(area.center().x(), area.top());
        triangle.lineTo(area.right(), area.bottom());
        triangle.lineTo(area.left(), area.bottom());
        triangle.closeSubpath();
        // The outline has the fill's colour, so its round joins soften the corners and no separate
        // border shows.
        painter.setPen(QPen(fill, size * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(triangle);
        // Moves the sign down into the triangle's wider part: at size 100 the area runs from 4 to
        // 96, and its top goes to about 30, which puts the sign's centre near 63 instead of 50.
        signArea.setTop(area.top() + area.height() * 0.28);
    }
    QFont font = painter.font();
    font.setBold(true);
    // Set in pixels so the sign keeps its proportion to the picture whatever the screen's
    // resolution. At size 32 the circle's sign gets 19 and the triangle's 17, fractions being cut
    // off.
    font.setPixelSize(int(size * (shape == Shape::Circle ? 0.62 : 0.56)));
    painter.setFont(font);
    painter.setPen(mark);
    painter.drawText(signArea, Qt::AlignCenter, QString(sign));
    return pixmap;
}

} // namespace

QIcon promptIcon(QStyle::StandardPixmap kind, const ThemePalette &palette)
{
    Shape shape = Shape::Circle;
    QColor fill;
    QColor mark;
    QChar sign;
    switch (kind) {
    case QStyle::SP_MessageBoxQuestion:
        fill = palette.accent;
        mark = palette.accentText;
        sign = u'?';
        break;
    case QStyle::SP_MessageBoxInformation:
        fill = palette.accent;
        mark = palette.accentText;
        sign = u'i';
        break;
    case QStyle::SP_MessageBoxWarning:
        shape = Shape::Triangle;
        // Dark surfaces get a bright fill with a dark sign, light ones a deep fill with a white
        // sign, so both the shape and its sign stand out.
        fill = palette.darkSurface ? QColor(QRgb(0xe8b339u)) : QColor(QRgb(0x9a6700u));
        mark = palette.darkSurface ? QColor(QRgb(0x2a1f05u)) : QColor(Qt::white);
        sign = u'!';
        break;
    case QStyle::SP_MessageBoxCritical:
        fill = palette.darkSurface ? QColor(QRgb(0xf0686au)) : QColor(QRgb(0xc62828u));
        mark = palette.darkSurface ? QColor(QRgb(0x2b0b0bu)) : QColor(Qt::white);
        sign = u'×';
        break;
    default:
        // Any other kind yields a null icon.
        return {};
    }
    QIcon icon;
    for (int size : {32, 48, 64})
        icon.addPixmap(drawPrompt(size, shape, fill, mark, sign));
    return icon;
}

} // namespace velnora
