/*
 * Draws a folder and a page with QPainter and hands them out as icons. The constructor renders
 * both at four sizes through drawn(), and the icon() overloads only choose between the two stored
 * results. As pixmaps are made there, the application object must exist before a provider is
 * constructed.
 */
#include "ui/fileicons.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velnora {

namespace {

QPixmap drawFolder(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    // Shapes are laid out on a 16 by 16 grid. At size 32 a unit is 2 pixels: the tab spans 6 to 12
    // from the top and the body starts at 9, covering the tab's lower half.
    const qreal unit = size / 16.0;
    // The tab, then the body over it, a shade lighter so the two read as one folder.
    painter.setBrush(FileIconProvider::folderColor().darker(115));
    painter.drawRoundedRect(QRectF(1.5 * unit, 3 * unit, 6 * unit, 3 * unit), unit, unit);
    painter.setBrush(FileIconProvider::folderColor());
    painter.drawRoundedRect(QRectF(1.5 * unit, 4.5 * unit, 13 * unit, 9 * unit), 1.2 * unit, 1.2 * unit);
    return pixmap;
}

QPixmap drawFile(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal unit = size / 16.0;
    QPen pen(FileIconProvider::fileColor(), 1.2 * unit);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A page with its top right corner folded.
    const qreal left = 3.5 * unit, right = 12.5 * unit, top = 1.5 * unit, bottom = 14.5 * unit;
    const qreal fold = 3.5 * unit;
    QPainterPath page;
    page.moveTo(left, top);
    page.lineTo(right - fold, top);
    page.lineTo(right, top + fold);
    page.lineTo(right, bottom);
    page.lineTo(left, bottom);
    page.closeSubpath();
    painter.drawPath(page);
    // The crease of the fold, left open because the page's outline already draws its slanted side.
    QPainterPath corner;
    corner.moveTo(right - fold, top);
    corner.lineTo(right - fold, top + fold);
    corner.lineTo(right, top + fold);
    painter.drawPath(corner);
    return pixmap;
}

// Calls draw once per size instead of scaling one picture, so the outlines stay sharp at each.
QIcon drawn(QPixmap (*draw)(int))
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(draw(size));
    return icon;
}

} // namespace

FileIconProvider::FileIconProvider(QObject *parent)
    : QObject(parent)
    , m_folder(drawn(drawFolder))
    , m_file(drawn(drawFile))
{
}

QColor FileIconProvider::folderColor()
{
    return QColor(QRgb(0x5b8bc0u));
}

QColor FileIconProvider::fileColor()
{
    return QColor(QRgb(0x868d98u));
}

QIcon FileIconProvider::icon(IconType type) const
{
    // Every type other than File, drives and the desktop included, gets the folder.
    return type == File ? m_file : m_folder;
}

QIcon FileIconProvider::icon(const QFileInfo &info) const
{
    // isDir() follows symbolic links, so a link to a folder shows as a folder.
    return info.isDir() ? m_folder : m_file;
}

} // namespace velnora
