/*
 * Fills a 16-column grid with the characters of one Unicode block or of the recent list and lets
 * the user pick one to insert. A grid cell or a typed hexadecimal code point goes through
 * showCharacter, which stores it in m_current, enables the insert button and updates the preview.
 * The button or a double-click then emits symbolChosen with m_current; inserting is left to the
 * receiver. Changing the block rebuilds the grid and drops the current character.
 */
#include "dialogs/symboldialog.h"

#include "text/charactername.h"
#include "text/texttools.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace velnora {

namespace {

// Table order is combo order, shifted by one because the recent list takes index 0. Both bounds
// are inclusive. The ranges start at multiples of 16, so with 16 columns a cell's column is the
// last hex digit of its code point. The names are only marked for translation here; tr() looks
// them up when the combo is filled, so the context string has to stay the class name.
const SymbolBlock symbolBlocks[] = {
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Lateinisch (Latin-1 Ergänzung)"), 0x00A0, 0x00FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Lateinisch erweitert"), 0x0100, 0x017F},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Griechisch"), 0x0370, 0x03FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Kyrillisch"), 0x0400, 0x04FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Allgemeine Interpunktion"), 0x2000, 0x206F},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Hoch- und tiefgestellt"), 0x2070, 0x209F},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Währungssymbole"), 0x20A0, 0x20CF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Buchstabenähnliche Symbole"), 0x2100, 0x214F},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Zahlzeichen"), 0x2150, 0x218F},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Pfeile"), 0x2190, 0x21FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Mathematische Operatoren"), 0x2200, 0x22FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Technische Symbole"), 0x2300, 0x23FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Rahmenzeichen"), 0x2500, 0x257F},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Blockelemente"), 0x2580, 0x259F},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Geometrische Formen"), 0x25A0, 0x25FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Verschiedene Symbole"), 0x2600, 0x26FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Dingbats"), 0x2700, 0x27BF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Mathematische Alphanumerik"), 0x1D400, 0x1D7FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Piktogramme (Wetter, Objekte, Symbole)"), 0x1F300, 0x1F5FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Emoticons"), 0x1F600, 0x1F64F},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Verkehr und Landkarten"), 0x1F680, 0x1F6FF},
    {QT_TRANSLATE_NOOP("velnora::SymbolDialog", "Ergänzende Piktogramme"), 0x1F900, 0x1F9FF},
};
constexpr int blockCount = int(std::size(symbolBlocks));
// Adding or removing a block stops the build here until the count is updated. Reordering does not,
// though it can move the block that arrowsIndex points to.
static_assert(blockCount == 22);

// The block whose first row opens the dialog.
constexpr int arrowsIndex = 10;

// These values are halves of UTF-16 pairs, not characters of their own.
bool isSurrogate(char32_t value)
{
    return value >= 0xD800 && value <= 0xDFFF;
}

// Gives one UTF-16 unit up to U+FFFF and two above it: U+1F600 becomes D83D DE00. toString()
// copies the units while the temporary from fromUcs4 still exists.
QString characterOf(char32_t value)
{
    // QString::fromUcs4 drops U+FEFF as a byte order mark; the character is wanted here.
    return QStringView(QChar::fromUcs4(value)).toString();
}

// Empty for code points the grid must not offer: surrogates, controls and unassigned ones.
QString cellText(char32_t value)
{
    if (isSurrogate(value) || value > 0x10FFFF)
        return {};
    // Which code points count as unassigned depends on the Unicode tables of the Qt version in
    // use, so a newer Qt can fill cells that were blank before.
    switch (QChar::category(value)) {
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return {};
    default:
        return characterOf(value);
    }
}

// The first code point of text; a lone surrogate counts as itself.
char32_t firstCodePoint(const QString &text)
{
    // Zero is also the answer for a text holding NUL, so callers that must tell the two apart
    // check isEmpty() first.
    if (text.isEmpty())
        return 0;
    const QChar first = text.at(0);
    // Characters above U+FFFF take two units; reading only the first would label U+1F600 as
    // U+D83D.
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(1));
    return first.unicode();
}

// Pads to at least four digits, so 0xA0 gives U+00A0, while 0x1F600 keeps its five.
QString codePointLabel(const QString &text)
{
    return QStringLiteral("U+%1").arg(uint(firstCodePoint(text)), 4, 16, QLatin1Char('0')).toUpper();
}

// "U+2192 RIGHTWARDS ARROW", or the code point alone where Unicode names none.
QString namedCodePoint(const QString &text)
{
    const QString name = characterName(firstCodePoint(text));
    return name.isEmpty() ? codePointLabel(text) : codePointLabel(text) + QLatin1Char(' ') + name;
}

QFont scaledFont(const QFont &base, qreal factor)
{
    QFont font = base;
    // A font sized in pixels reports a point size of -1, so the unit that is actually set gets
    // scaled.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * factor);
    else if (base.pixelSize() > 0)
        font.setPixelSize(qRound(base.pixelSize() * factor));
    return font;
}

} // namespace

// Builds the widgets, then the layouts, then the connections. The start block is selected before
// anything is connected, so that selection fills no grid and the last line has to do it.
SymbolDialog::SymbolDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Symbol einfügen"));
    setModal(false);
    resize(640, 520);

    m_blockCombo = new QComboBox(this);
    m_blockCombo->setObjectName(QStringLiteral("blockCombo"));
    m_blockCombo->addItem(tr("Zuletzt verwendet"));
    for (const SymbolBlock &block : symbolBlocks)
        m_blockCombo->addItem(tr(block.name));
    m_blockCombo->setCurrentIndex(arrowsIndex);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("symbolGrid"));
    m_grid->setColumnCount(columnCount);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The headers are hidden but still govern row and column sizes; fixed sections of equal size
    // keep the cells square.
    for (QHeaderView *header : {m_grid->horizontalHeader(), m_grid->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(cellSize);
        header->setDefaultSectionSize(cellSize);
    }
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setFont(scaledFont(font(), 1.6));

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("previewLabel"));
    m_preview->setMinimumWidth(64);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFont(scaledFont(font(), 3.0));

    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("infoLabel"));
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_info->setWordWrap(true);

    m_codePointField = new QLineEdit(this);
    m_codePointField->setObjectName(QStringLiteral("codePointField"));
    m_codePointField->setPlaceholderText(tr("z. B. U+2192 oder 1F600"));
    // As wide as its hint in the interface's language, with room for the frame and padding.
    const QFontMetrics metrics(m_codePointField->font());
    m_codePointField->setFixedWidth(metrics.horizontalAdvance(m_codePointField->placeholderText()) +
                                    4 * metrics.averageCharWidth());
    m_codePointField->setToolTip(
        tr("Codepunkt in hexadezimaler Schreibweise eingeben und Eingabetaste drücken"));

    m_insertButton = new QPushButton(tr("Zeichen &einfügen"), this);
    m_insertButton->setObjectName(QStringLiteral("insertButton"));
    m_insertButton->setDefault(true);
    m_insertButton->setEnabled(false);
    auto *closeButton = new QPushButton(tr("&Schließen"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto *blockRow = new QHBoxLayout;
    auto *blockLabel = new QLabel(tr("&Bereich:"), this);
    blockLabel->setBuddy(m_blockCombo);
    auto *codePointLabel = new QLabel(tr("&Codepunkt:"), this);
    codePointLabel->setBuddy(m_codePointField);
    blockRow->addWidget(blockLabel);
    blockRow->addWidget(m_blockCombo, 1);
    blockRow->addSpacing(12);
    blockRow->addWidget(codePointLabel);
    blockRow->addWidget(m_codePointField);

    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(m_preview);
    previewRow->addWidget(m_info, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_insertButton);
    buttonRow->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(blockRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(previewRow);
    layout->addLayout(buttonRow);

    connect(m_blockCombo, &QComboBox::currentIndexChanged, this, &SymbolDialog::showBlock);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &SymbolDialog::showCurrentCell);
    // A double-click on the cell that is already current emits no currentCellChanged. If a
    // rejected code point has emptied m_current meanwhile, reading the cell again brings its
    // character back before it is chosen.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        showCurrentCell();
        chooseCurrent();
    });
    connect(m_codePointField, &QLineEdit::returnPressed, this, &SymbolDialog::enterCodePoint);
    connect(m_insertButton, &QPushButton::clicked, this, &SymbolDialog::chooseCurrent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    showBlock(m_blockCombo->currentIndex());
}

SymbolDialog::~SymbolDialog() = default;

QString SymbolDialog::parseCodePoint(const QString &text)
{
    QStringView rest = QStringView(text).trimmed();
    if (rest.startsWith(u"U+", Qt::CaseInsensitive) || rest.startsWith(u"0x", Qt::CaseInsensitive))
        rest = rest.sliced(2);
    else if (rest.startsWith(u'#'))
        rest = rest.sliced(1);
    // Six digits are enough for the highest code point, 10FFFF, and keep the value far from
    // overflowing 32 bits. A bare prefix such as "U+" ends here too.
    if (rest.isEmpty() || rest.size() > 6)
        return {};
    // Digit by digit: a general number parser would also take signs, blanks or a second "0x".
    char32_t value = 0;
    for (QChar c : rest) {
        const int digit = TextTools::hexDigitValue(c);
        if (digit < 0)
            return {};
        // For "2192" the value runs 2, 33, 537, 8594, which is 0x2192.
        value = value * 16 + char32_t(digit);
    }
    if (isSurrogate(value) || value > 0x10FFFF)
        return {};
    return characterOf(value);
}

void SymbolDialog::setRecent(const QStringList &list)
{
    m_recent = list;
    // The combo index does not change here, so no signal would refresh the grid. The rebuild also
    // clears the current character.
    if (m_blockCombo->currentIndex() == recentIndex)
        showBlock(recentIndex);
}

// Does not move the combo box; that normally calls this through its signal. An index outside the
// list, such as -1 for no selection, leaves the grid empty.
void SymbolDialog::showBlock(int index)
{
    QStringList cells;
    if (index == recentIndex) {
        cells = m_recent;
    } else if (index >= 1 && index <= blockCount) {
        const SymbolBlock &block = symbolBlocks[index - 1];
        cells.reserve(qsizetype(block.last - block.first + 1));
        for (char32_t value = block.first; value <= block.last; ++value)
            cells.append(cellText(value));
    }

    m_grid->setUpdatesEnabled(false);
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(columnCount);
    for (int column = 0; column < columnCount; ++column)
        m_grid->setColumnWidth(column, cellSize);
    // Rounds up to whole rows: 96 cells need 6 rows, 20 recent symbols need 2.
    m_grid->setRowCount(int((cells.size() + columnCount - 1) / columnCount));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString &text = cells.at(i);
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        if (text.isEmpty()) {
            // Without flags the blank cell can be neither selected nor edited.
            item->setFlags(Qt::NoItemFlags);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setToolTip(namedCodePoint(text));
        }
        // The table takes ownership of the item.
        m_grid->setItem(int(i / columnCount), int(i % columnCount), item);
    }
    m_grid->setUpdatesEnabled(true);
    // Nothing is selected in the new grid, so the insert button must not keep offering a character
    // from the previous one.
    showCharacter(QString());
}

// Keeps m_current, the insert button, the preview and the info text in step; an empty text means
// nothing is chosen. For a text of several characters the label names only the first, while the
// code units cover the whole text.
void SymbolDialog::showCharacter(const QString &text)
{
    m_current = text;
    m_insertButton->setEnabled(!text.isEmpty());
    if (text.isEmpty()) {
        m_preview->clear();
        m_info->setText(tr("Zeichen auswählen (Doppelklick fügt es ein)."));
        return;
    }
    m_preview->setText(text);

    // For U+2192 this lists E2 86 92, and the UTF-16 list below holds just 2192. The cast to uchar
    // matters where char is signed: E2 would otherwise widen to FFFFFFE2.
    QStringList utf8;
    for (char byte : text.toUtf8())
        utf8.append(QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper());
    QStringList utf16;
    for (QChar unit : text)
        utf16.append(QStringLiteral("%1").arg(uint(unit.unicode()), 4, 16, QLatin1Char('0')).toUpper());
    m_info->setText(QStringLiteral("%1\nUTF-8: %2\nUTF-16: %3")
                        .arg(namedCodePoint(text), utf8.join(u' '), utf16.join(u' ')));
}

void SymbolDialog::showCurrentCell()
{
    const QTableWidgetItem *item = m_grid->currentItem();
    // No current item and a blank cell both end in the empty state.
    showCharacter(item ? item->text() : QString());
}

void SymbolDialog::enterCodePoint()
{
    const QString character = parseCodePoint(m_codePointField->text());
    // A typed code point 0 passes, since its string holds one NUL unit and is not empty.
    if (character.isEmpty()) {
        m_preview->clear();
        m_current.clear();
        m_insertButton->setEnabled(false);
        m_info->setText(tr("Das ist kein gültiger Unicode-Codepunkt."));
        return;
    }
    {
        // Without a current cell, a later click on the cell that was current still counts
        // as a change and shows that cell instead of the typed character.
        const QSignalBlocker blocker(m_grid);
        m_grid->clearSelection();
        m_grid->setCurrentItem(nullptr);
    }
    showCharacter(character);
}

void SymbolDialog::chooseCurrent()
{
    // The double-click path does not go through the button, so its disabled state alone would not
    // stop an empty choice.
    if (!m_current.isEmpty())
        Q_EMIT symbolChosen(m_current);
}

} // namespace velnora
