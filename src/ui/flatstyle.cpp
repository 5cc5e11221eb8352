#include "ui/flatstyle.h"

#include "ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace velnora {

namespace {

void drawGlyph(QPainter *painter, const QRect &rect, const QString &name, const QColor &color)
{
    const int side = qMin(rect.width(), rect.height());
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side,
                       side);
    themedIcon(name, color).paint(painter, square);
}

} // namespace

FlatStyle::FlatStyle(const ThemePalette &palette)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , m_palette(palette)
{
}

void FlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const bool hover = option->state & State_MouseOver;
    const bool enabled = option->state & State_Enabled;
    switch (element) {
    case PE_IndicatorTabClose: {
        // Quiet until pointed at, whichever tab is current: no red square on the current tab.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        if (hover && enabled) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(m_palette.border);
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
        drawGlyph(painter, option->rect.adjusted(1, 1, -1, -1), QStringLiteral("close"),
                  hover ? m_palette.bright : m_palette.muted);
        painter->restore();
        return;
    }
    case PE_PanelButtonTool:
        // The float and close buttons of a dock title: a flat hover field, no bevel.
        if (widget && widget->inherits("QDockWidgetTitleButton")) {
            if (hover && enabled) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->setPen(Qt::NoPen);
                painter->setBrush(m_palette.border);
                painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
                painter->restore();
            }
            return;
        }
        break;
    case PE_IndicatorCheckBox: {
        // A box whose edge stands out from the background in both themes, filled with the
        // accent and checked with the program's glyph when on.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        const bool on = option->state & State_On;
        const bool partial = option->state & State_NoChange;
        QColor edge = on || partial ? m_palette.accent : (hover ? m_palette.accent : m_palette.lineNumbers);
        QColor fill = on || partial ? m_palette.accent : m_palette.input;
        if (!enabled) {
            edge = m_palette.inputBorder;
            fill = on || partial ? m_palette.inputBorder : m_palette.input;
        }
        painter->setPen(QPen(edge, 1.2));
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 3, 3);
        const QColor mark = enabled ? m_palette.accentText : m_palette.muted;
        if (on) {
            drawGlyph(painter, box.toRect(), QStringLiteral("check"), mark);
        } else if (partial) {
            painter->setPen(QPen(mark, 1.8, Qt::SolidLine, Qt::RoundCap));
            const qreal y = box.center().y();
            painter->drawLine(QPointF(box.left() + box.width() * 0.25, y),
                              QPointF(box.right() - box.width() * 0.25, y));
        }
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int FlatStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    // Dialog buttons are words in the flat look, without the desktop's coloured stock icons.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon FlatStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                              const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton:
    case SP_TabCloseButton:
        return themedIcon(QStringLiteral("close"), m_palette.text);
    case SP_TitleBarNormalButton:
        return themedIcon(QStringLiteral("float"), m_palette.text);
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

} // namespace velnora
