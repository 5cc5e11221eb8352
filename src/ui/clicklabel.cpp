/*
 * Emits clicked() for a left-button release inside the label.
 */
#include "ui/clicklabel.h"

#include <QMouseEvent>

namespace velnora {

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the label before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace velnora
