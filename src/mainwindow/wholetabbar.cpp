#include "mainwindow/wholetabbar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

namespace velnora {

WholeTabBar::WholeTabBar(QWidget *parent)
    : QTabBar(parent)
{
}

QRect WholeTabBar::visibleTabArea() const
{
    QRect area = rect();
    // The scroll buttons are the bar's own tool buttons; the style may put them on either side.
    const QList<QToolButton *> buttons = findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    for (const QToolButton *button : buttons) {
        if (button->isHidden())
            continue;
        const QRect place = button->geometry();
        if (place.center().x() < width() / 2)
            area.setLeft(std::max(area.left(), place.right() + 1));
        else
            area.setRight(std::min(area.right(), place.left() - 1));
    }
    return area;
}

bool WholeTabBar::isTabWhollyVisible(int index) const
{
    const QRect place = tabRect(index);
    const QRect area = visibleTabArea();
    return place.left() >= area.left() && place.right() <= area.right();
}

void WholeTabBar::paintEvent(QPaintEvent *event)
{
    QTabBar::paintEvent(event);
    showButtonsOfWholeTabs();
    // While a tab is dragged the others slide by offsets tabRect does not know of.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        return;
    const QRect area = visibleTabArea();
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    for (int index = 0; index < count(); ++index) {
        if (isTabWhollyVisible(index))
            continue;
        const QRect cut = tabRect(index).intersected(area);
        if (cut.isEmpty())
            continue;
        painter.save();
        painter.setClipRect(cut);
        painter.fillRect(cut, palette().brush(backgroundRole()));
        // A style sheet draws the bar's own background through the widget primitive.
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        painter.restore();
    }
}

void WholeTabBar::showButtonsOfWholeTabs()
{
    const bool dragging = QGuiApplication::mouseButtons() & Qt::LeftButton;
    for (int index = 0; index < count(); ++index) {
        const bool whole = dragging || isTabWhollyVisible(index);
        for (const ButtonPosition side : {LeftSide, RightSide}) {
            if (QWidget *button = tabButton(index, side); button && button->isHidden() == whole)
                button->setVisible(whole);
        }
    }
}

} // namespace velnora
