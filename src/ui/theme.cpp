/*
 * Turns a ThemePalette into what the user sees: a QPalette, a FlatStyle holding the same colours,
 * an application style sheet and recoloured SVG icons. applyApplicationTheme is the entry for a
 * theme change; it sets the QPalette first and ends with the sheet that styleSheetFor fills from
 * the shared template. The placeholder table ties the two together, so a new "@NAME@" in the
 * template needs a row there. themedIcon stands apart: it draws with the colour it is given and
 * keeps no record of its icons, so a caller must ask again after a theme change.
 */
#include "ui/theme.h"

#include "ui/flatstyle.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

namespace velnora {

namespace {

// Opening and closing "@" keep every placeholder from being a prefix of another.
const std::pair<const char *, QColor ThemePalette::*> placeholders[] = {
    {"@CHROMEDARK@", &ThemePalette::chromeDark},
    {"@INPUTBORDER@", &ThemePalette::inputBorder},
    {"@ACCENTTEXT@", &ThemePalette::accentText},
    {"@STATUSBG@", &ThemePalette::statusBg},
    {"@STATUSTEXT@", &ThemePalette::statusText},
    {"@BORDER@", &ThemePalette::border},
    {"@CHROME@", &ThemePalette::chrome},
    {"@INPUT@", &ThemePalette::input},
    {"@TEXT@", &ThemePalette::text},
    {"@BRIGHT@", &ThemePalette::bright},
    {"@MUTED@", &ThemePalette::muted},
    {"@ACCENT@", &ThemePalette::accent},
    {"@BG@", &ThemePalette::bg},
    {"@LIVE@", &ThemePalette::live},
    {"@FOCUS@", &ThemePalette::focus},
};

} // namespace

// Line edits take their text colour from the palette: a colour set here would draw the
// placeholder too, at half strength, too faint to read.
const QString &styleSheetTemplate()
{
    // Border and padding are balanced so that widgets keep their size when their state changes. A
    // tool button has 0 + 5 pixels, checked 1 + 4, focused 2 + 3; a line edit has 1 + 3 above and
    // 1 + 6 beside its text, focused 2 + 2 and 2 + 5. Change one of a pair and the contents jump.
    // A placeholder without a row in the table would reach Qt's parser as it stands.
    static const QString text = QStringLiteral(R"(
QMainWindow::separator { background: @BORDER@; width: 1px; height: 1px; }

QMenuBar { background: @CHROMEDARK@; color: @TEXT@; }
QMenuBar::item { padding: 4px 10px; background: transparent; }
QMenuBar::item:selected { background: @BORDER@; }
QMenu { background: @CHROME@; color: @TEXT@; border: 1px solid @INPUTBORDER@; }
QMenu::item:selected { background: @ACCENT@; color: @ACCENTTEXT@; }
QMenu::separator { height: 1px; background: @BORDER@; margin: 4px 8px; }
QMenu::item:disabled { color: @MUTED@; }
QMenu QLabel#menuSection { color: @MUTED@; font-weight: 600; padding: 6px 12px 3px 12px; }

QToolBar { background: @CHROME@; border: 0; border-bottom: 1px solid @BORDER@; spacing: 2px; padding: 4px 6px; }
QToolBar::separator { background: @INPUTBORDER@; width: 1px; margin: 4px 6px; }
QToolButton { border: 0; border-radius: 4px; padding: 5px; background: transparent; }
QToolButton:hover { background: @BORDER@; }
QToolButton:checked { background: @CHROMEDARK@; border: 1px solid @ACCENT@; padding: 4px; }
QToolButton:focus { border: 2px solid @FOCUS@; padding: 3px; }

QTabWidget::pane { border: 0; }
QTabBar { background: @CHROMEDARK@; qproperty-drawBase: 0; }
QTabBar::tab { background: @CHROME@; color: @MUTED@; padding: 8px 14px; border-right: 1px solid @CHROMEDARK@; min-width: 80px; }
QTabBar::tab:selected { background: @BG@; color: @BRIGHT@; border-bottom: 2px solid @ACCENT@; }
QTabBar::tab:hover:!selected { color: @BRIGHT@; }

QDockWidget { color: @MUTED@; }
QDockWidget::close-button, QDockWidget::float-button { border: 0; padding: 1px; background: transparent; }
QDockWidget::title { background: @CHROME@; padding: 6px 8px; border-bottom: 1px solid @BORDER@; }

QStatusBar { background: @STATUSBG@; color: @STATUSTEXT@; }
QStatusBar::item { border: 0; }
QStatusBar QLabel { color: @STATUSTEXT@; padding: 0 6px; }
QStatusBar QLabel#liveLabel { color: @LIVE@; font-weight: bold; }

QLineEdit { background: @INPUT@; border: 1px solid @INPUTBORDER@; border-radius: 4px; padding: 3px 6px; }
QAbstractSpinBox, QComboBox { color: @TEXT@; }
QAbstractSpinBox QLineEdit, QComboBox QLineEdit { background: transparent; border: 0; padding: 0; }
QLineEdit:focus { border: 2px solid @FOCUS@; padding: 2px 5px; }
QComboBox QAbstractItemView { background: @CHROME@; color: @TEXT@; selection-background-color: @ACCENT@; selection-color: @ACCENTTEXT@; }

QPushButton { background: @CHROME@; color: @TEXT@; border: 1px solid @INPUTBORDER@; border-radius: 4px; padding: 5px 12px; }
QPushButton:hover { border-color: @ACCENT@; }
QPushButton:default { background: @ACCENT@; color: @ACCENTTEXT@; border-color: @ACCENT@; }
QPushButton#primary { background: @ACCENT@; color: @ACCENTTEXT@; border: 0; font-weight: 600; }

QTreeView, QTreeWidget { background: @BG@; color: @TEXT@; border: 0; }
QScrollBar:vertical { background: @CHROME@; width: 12px; margin: 0; }
QScrollBar::handle:vertical { background: @INPUTBORDER@; border-radius: 4px; min-height: 24px; margin: 2px; }
QScrollBar:horizontal { background: @CHROME@; height: 12px; margin: 0; }
QScrollBar::handle:horizontal { background: @INPUTBORDER@; border-radius: 4px; min-width: 24px; margin: 2px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
)");
    return text;
}

QString styleSheetFor(const ThemePalette &palette)
{
    // A copy: the first replacement detaches it, so the shared template keeps its placeholders for
    // the next theme.
    QString sheet = styleSheetTemplate();
    // name() gives "#rrggbb", so a field's alpha is lost here. The values hold no "@", hence the
    // order of the rows does not matter: "@BORDER@" does not match inside "@INPUTBORDER@".
    for (const auto &[placeholder, field] : placeholders)
        sheet.replace(QLatin1String(placeholder), (palette.*field).name());
    return sheet;
}

// Needs a living QApplication, since palette and style are set through its static functions, and a
// non-null pointer for the sheet.
void applyApplicationTheme(const ThemePalette &palette, QApplication *application)
{
    QPalette qp;
    // Tool tips have no rule in the sheet and line edits set no text colour there, so both depend
    // on these roles.
    const std::pair<QPalette::ColorRole, QColor> allGroups[] = {
        {QPalette::Window, palette.chrome},
        {QPalette::WindowText, palette.text},
        {QPalette::Base, palette.input},
        {QPalette::AlternateBase, palette.chrome},
        {QPalette::ToolTipBase, palette.chromeDark},
        {QPalette::ToolTipText, palette.text},
        {QPalette::Text, palette.text},
        {QPalette::Button, palette.chrome},
        {QPalette::ButtonText, palette.text},
        {QPalette::BrightText, QColor(Qt::white)},
        {QPalette::Link, palette.accent},
        {QPalette::Highlight, palette.accent},
        {QPalette::HighlightedText, palette.accentText},
        {QPalette::PlaceholderText, palette.muted},
    };
    for (const auto &[role, color] : allGroups)
        qp.setBrush(QPalette::All, role, QBrush(color));
    // Must follow the loop above: QPalette::All includes the disabled group and would overwrite
    // the muted text.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        qp.setBrush(QPalette::Disabled, role, QBrush(palette.muted));
    QApplication::setPalette(qp);
    // The flat chrome's pictures follow the theme too; the style is created once and recoloured.
    if (auto *flat = qobject_cast<FlatStyle *>(QApplication::style()))
        flat->setThemePalette(palette);
    else
        QApplication::setStyle(new FlatStyle(palette));
    application->setStyleSheet(styleSheetFor(palette));
}

// Recolours by replacing text in the SVG source before it is parsed. Shapes painted with
// "currentColor" take the new colour; a fixed colour in the file stays.
QIcon themedIcon(const QString &name, const QColor &color)
{
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    svg.replace("currentColor", color.name().toUtf8());

    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QIcon icon;
    // Each size is rendered from the vector data, so the larger one is sharp on dense screens
    // instead of being scaled up from 32.
    for (int size : {32, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents; without this, rubbish would show around the shape.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The picture is stretched to the square, so a drawing that is not square would be
        // distorted.
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        // Just the normal, off state is supplied; QIcon derives the disabled look from it.
        icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    return icon;
}

} // namespace velnora
