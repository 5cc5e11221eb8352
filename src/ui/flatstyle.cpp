#include "ui/flatstyle.h"

#include "ui/prompticons.h"
#include "ui/theme.h"

#include <QAbstractSpinBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <cmath>
#include <tuple>

namespace velnora {

namespace {

// Paints the icon into the largest square centred in rect, so that it is not stretched: a rect of
// 20 by 14 gives a square of side 14, moved 3 to the right.
void drawGlyph(QPainter *painter, const QRect &rect, const QString &name, const QColor &color)
{
    const int side = qMin(rect.width(), rect.height());
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side,
                       side);
    themedIcon(name, color).paint(painter, square);
}

// A chevron pointing up, down or right, steep enough to read as one at a few pixels and set
// on a pixel's middle so its strokes stay crisp.
void drawChevron(QPainter *painter, const QRectF &area, Qt::ArrowType direction, const QColor &color)
{
    const qreal half = qBound<qreal>(2.5, qMin(area.width(), area.height()) / 3.5, 4.5);
    const qreal rise = half * 0.65;
    const QPointF c(std::floor(area.center().x()) + 0.5, std::floor(area.center().y()) + 0.5);
    QPointF points[3];
    if (direction == Qt::RightArrow) {
        const qreal tipX = c.x() + rise / 2;
        points[0] = {tipX - rise, c.y() - half};
        points[1] = {tipX, c.y()};
        points[2] = {tipX - rise, c.y() + half};
    } else {
        const bool up = direction == Qt::UpArrow;
        const qreal tipY = up ? c.y() - rise / 2 : c.y() + rise / 2;
        const qreal baseY = up ? tipY + rise : tipY - rise;
        points[0] = {c.x() - half, baseY};
        points[1] = {c.x(), tipY};
        points[2] = {c.x() + half, baseY};
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(points, 3);
    painter->restore();
}

} // namespace

// The proxy takes ownership of the Fusion instance created here.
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
    case PE_FrameFocusRect: {
        // A ring in the focus colour with an inner line of the input colour: one of the two
        // stands out on the window, on a plain button and on the accent of the default one.
        // A button is ringed along its own edge, where its border is.
        QRectF ring = option->rect;
        if (widget && widget->inherits("QAbstractButton") && !widget->inherits("QCheckBox") &&
            !widget->inherits("QRadioButton"))
            ring = QRectF(widget->rect());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(m_palette.focus, 2));
        painter->drawRect(ring.adjusted(1, 1, -1, -1));
        painter->setPen(QPen(m_palette.input, 1));
        painter->drawRect(ring.adjusted(2.5, 2.5, -2.5, -2.5));
        painter->restore();
        return;
    }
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
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowDown:
    case PE_IndicatorSpinUp:
    case PE_IndicatorSpinDown: {
        // A thin chevron in the theme's text, for combo box drop-downs and spin box buttons
        // that the style sheet keeps flat: Fusion's own arrows are tied to its bevels.
        const bool up = element == PE_IndicatorArrowUp || element == PE_IndicatorSpinUp;
        drawChevron(painter, option->rect, up ? Qt::UpArrow : Qt::DownArrow,
                    enabled ? m_palette.text : m_palette.muted);
        return;
    }
    case PE_IndicatorBranch:
        // A folder of a tree opens by a chevron like the drop-downs, not by Fusion's triangle.
        if (option->state & State_Children)
            drawChevron(painter, option->rect, option->state & State_Open ? Qt::DownArrow : Qt::RightArrow,
                        m_palette.muted);
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FlatStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                   QPainter *painter, const QWidget *widget) const
{
    // Spin and combo boxes are drawn here rather than by the style sheet, which draws no arrows
    // on flat buttons: one rounded field like the line edits, its buttons marked by chevrons alone.
    const auto drawField = [&](bool frame) {
        const bool enabled = option->state & State_Enabled;
        painter->setPen(frame ? QPen(enabled && (option->state & State_HasFocus) ? m_palette.focus
                                                                                 : m_palette.inputBorder,
                                     1)
                              : Qt::NoPen);
        painter->setBrush(m_palette.input);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        // Two pixels wide when focused, as the line edits: one would hardly tell from the border.
        if (frame && enabled && (option->state & State_HasFocus)) {
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        }
    };
    if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        combo && control == CC_ComboBox) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        drawField(combo->frame);
        if (combo->subControls & SC_ComboBoxArrow) {
            QStyleOption arrow(*option);
            arrow.rect = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
            drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
        }
        painter->restore();
        return;
    }
    if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
        spin && control == CC_SpinBox) {
        const bool enabled = option->state & State_Enabled;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        drawField(spin->frame);
        const std::tuple<SubControl, PrimitiveElement, QAbstractSpinBox::StepEnabledFlag> buttons[] = {
            {SC_SpinBoxUp, PE_IndicatorSpinUp, QAbstractSpinBox::StepUpEnabled},
            {SC_SpinBoxDown, PE_IndicatorSpinDown, QAbstractSpinBox::StepDownEnabled},
        };
        for (const auto &[sub, element, step] : buttons) {
            if (!(spin->subControls & sub))
                continue;
            QStyleOption arrow(*option);
            arrow.rect = subControlRect(CC_SpinBox, spin, sub, widget);
            if (!(spin->stepEnabled & step))
                arrow.state &= ~State_Enabled;
            if (enabled && (spin->stepEnabled & step) && spin->activeSubControls == sub &&
                (option->state & State_MouseOver)) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(m_palette.border);
                painter->drawRoundedRect(QRectF(arrow.rect).adjusted(1, 1, -1, -1), 3, 3);
            }
            drawPrimitive(element, &arrow, painter, widget);
        }
        painter->restore();
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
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
    case SP_MessageBoxQuestion:
    case SP_MessageBoxInformation:
    case SP_MessageBoxWarning:
    case SP_MessageBoxCritical:
        return promptIcon(standardIcon, m_palette);
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

} // namespace velnora
