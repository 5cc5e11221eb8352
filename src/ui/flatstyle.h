#pragma once

#include "look/themepalette.h"

#include <QProxyStyle>

namespace velnora {

// Fusion with the flat chrome of the themes where a style sheet cannot reach: tab close
// buttons, dock title buttons, check boxes and spin boxes drawn in the theme's colours, with the
// program's own glyphs instead of Qt's bevelled and red stock pictures.
class FlatStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit FlatStyle(const ThemePalette &palette);

    const ThemePalette &themePalette() const { return m_palette; }
    void setThemePalette(const ThemePalette &palette) { m_palette = palette; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    ThemePalette m_palette;
};

} // namespace velnora
