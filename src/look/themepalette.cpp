#include "look/themepalette.h"

#include <algorithm>
#include <cmath>

namespace velnora {

namespace {

double relativeLuminance(const QColor &color)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ThemePalette darkPalette()
{
    ThemePalette p;
    p.dark = true;
    p.bg = QColor(QRgb(0x1b1d21u));
    p.chrome = QColor(QRgb(0x23262bu));
    p.chromeDark = QColor(QRgb(0x16181bu));
    p.input = QColor(QRgb(0x14161au));
    p.inputBorder = QColor(QRgb(0x737b87u));
    p.border = QColor(QRgb(0x2c3036u));
    p.text = QColor(QRgb(0xd4d7dcu));
    p.bright = QColor(QRgb(0xffffffu));
    p.muted = QColor(QRgb(0xaab0bau));
    p.lineNumbers = QColor(QRgb(0x7d8591u));
    p.accent = QColor(QRgb(0x3ecf8eu));
    p.accentText = QColor(QRgb(0x0b2a1fu));
    p.currentLine = QColor(QRgb(0x252930u));
    p.selection = QColor(QRgb(0x52739fu));
    p.match = QColor(QRgb(0x44805fu));
    p.statusBg = QColor(QRgb(0x14604au));
    p.statusText = QColor(QRgb(0xf0fff8u));
    p.live = QColor(QRgb(0xa6f4c5u));
    p.caret = QColor(QRgb(0xffffffu));
    p.focus = QColor(QRgb(0x7cb8ffu));
    p.levelError = QColor(QRgb(0xff6b6bu));
    p.levelWarning = QColor(QRgb(0xe8a54au));
    p.levelInfo = QColor(QRgb(0x79d279u));
    p.levelDebug = QColor(QRgb(0x9aa3aeu));
    p.misspelling = QColor(QRgb(0xff7b72u));
    p.darkSurface = true;
    return p;
}

ThemePalette lightPalette()
{
    ThemePalette p;
    p.dark = false;
    p.bg = QColor(QRgb(0xffffffu));
    p.chrome = QColor(QRgb(0xf0f1f3u));
    p.chromeDark = QColor(QRgb(0xe4e6e9u));
    p.input = QColor(QRgb(0xffffffu));
    p.inputBorder = QColor(QRgb(0x80868fu));
    p.border = QColor(QRgb(0xd0d4d9u));
    p.text = QColor(QRgb(0x1e2124u));
    p.bright = QColor(QRgb(0x000000u));
    p.muted = QColor(QRgb(0x4a515au));
    p.lineNumbers = QColor(QRgb(0x6b737du));
    p.accent = QColor(QRgb(0x0d8059u));
    p.accentText = QColor(QRgb(0xffffffu));
    p.currentLine = QColor(QRgb(0xeef3f8u));
    p.selection = QColor(QRgb(0x6793d2u));
    p.match = QColor(QRgb(0x58997au));
    p.statusBg = QColor(QRgb(0x14604au));
    p.statusText = QColor(QRgb(0xf0fff8u));
    p.live = QColor(QRgb(0xa6f4c5u));
    p.caret = QColor(QRgb(0x000000u));
    p.focus = QColor(QRgb(0x0a58cau));
    p.levelError = QColor(QRgb(0xc81e1eu));
    p.levelWarning = QColor(QRgb(0x9a5b00u));
    p.levelInfo = QColor(QRgb(0x2a7a2au));
    p.levelDebug = QColor(QRgb(0x5c6370u));
    p.misspelling = QColor(QRgb(0xcf222eu));
    p.darkSurface = false;
    return p;
}

} // namespace velnora
