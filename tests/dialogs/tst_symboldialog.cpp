/*
 * Runs Qt Test cases against SymbolDialog, a dialog that offers Unicode characters in a grid by
 * block, accepts a typed hexadecimal code point and emits symbolChosen when a character is
 * inserted. Static parsing is tested without a dialog; the other cases build a fresh one on the
 * stack, so no dialog state passes from one case to the next. They reach the child widgets by
 * object name through partsOf, drive them by calls or by simulated mouse and key events, and then
 * compare labels, cells, button state and signal counts. Cases that send such events or measure
 * pixels first show the dialog and wait until it is exposed.
 */
#include "dialogs/symboldialog.h"
#include "look/themepalette.h"
#include "ui/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTest>

using namespace velnora;

namespace {

// The length of 1 is passed because value is a single variable with no terminator after it. A
// value above U+FFFF comes back as two UTF-16 units, so the result can have size 2 while still
// being one character.
QString character(char32_t value)
{
    return QString::fromUcs4(&value, 1);
}

// Reads the first code point only, joining a surrogate pair into one value. Empty text gives 0,
// the same as a NUL character, so callers that must tell them apart have to test for emptiness
// first.
char32_t codePointOf(const QString &text)
{
    return text.toUcs4().value(0);
}

// Borrowed pointers to the dialog's children. The dialog owns the widgets, so a DialogParts must
// not be used after its dialog is gone.
struct DialogParts
{
    QComboBox *combo = nullptr;
    QTableWidget *grid = nullptr;
    QLabel *preview = nullptr;
    QLabel *info = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *insert = nullptr;
};

// findChild returns null when no child has both the given type and object name. Renaming a widget
// in the dialog therefore leaves a null member here, which opensOnTheArrowsWithTheBlockList checks
// before use and the other tests dereference directly.
DialogParts partsOf(SymbolDialog &dialog)
{
    DialogParts parts;
    parts.combo = dialog.findChild<QComboBox *>(QStringLiteral("blockCombo"));
    parts.grid = dialog.findChild<QTableWidget *>(QStringLiteral("symbolGrid"));
    parts.preview = dialog.findChild<QLabel *>(QStringLiteral("previewLabel"));
    parts.info = dialog.findChild<QLabel *>(QStringLiteral("infoLabel"));
    parts.field = dialog.findChild<QLineEdit *>(QStringLiteral("codePointField"));
    parts.insert = dialog.findChild<QPushButton *>(QStringLiteral("insertButton"));
    return parts;
}

// All cells of the grid in reading order; a missing item reads as "<none>".
QStringList cellTexts(const QTableWidget *grid)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem *item = grid->item(row, column);
            texts.append(item ? item->text() : QStringLiteral("<none>"));
        }
    }
    return texts;
}

// The event sequence of a real double click: QTest's double click alone lacks the first press.
void doubleClickCell(QTableWidget *grid, int row, int column)
{
    // visualRect gives viewport coordinates, which is why the events go to the viewport and not to
    // the table itself. The cell has to be scrolled into view, or the point falls outside the
    // visible area.
    const QPoint center = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, center);
}

// One press and release in the middle of the cell, the way a user selects it, in contrast to
// setCurrentCell, which bypasses the mouse handling.
void clickCell(QTableWidget *grid, int row, int column)
{
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

const QString rightArrow = QStringLiteral("\u2192");
// One code point but two UTF-16 units, so it exercises the paths where counting QChars would go
// wrong.
const QString grinningFace = QStringLiteral("\U0001F600");
// Both hints are compared in full with the info label, so a change of wording in the dialog has to
// be repeated here.
const QString noCharacterHint = QStringLiteral("Zeichen auswählen (Doppelklick fügt es ein).");
const QString invalidHint = QStringLiteral("Das ist kein gültiger Unicode-Codepunkt.");

} // namespace

// Qt Test runs the private slots in the order of their declaration and pairs a slot with the one
// of the same name plus _data, which supplies its rows. Renaming one of such a pair without the
// other breaks the link.
class SymbolDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first test and points QStandardPaths at separate test locations, so paths
    // obtained through it do not lead to the user's real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void parsesCodePoints_data();
    void parsesCodePoints();
    void theCodePointHintIsShownWhole();
    void opensOnTheArrowsWithTheBlockList();
    void everyBlockFillsWholeRowsAlignedToItsCodePoints();
    void latinAndGreekRowsStartWhereTheirBlocksDo();
    void recentListFillsRowsAndRefreshesWhileShown();
    void infoLinesShowCodePointAndCodeUnits_data();
    void infoLinesShowCodePointAndCodeUnits();
    void returnInTheCodePointFieldInsertsOnlyValidPoints_data();
    void returnInTheCodePointFieldInsertsOnlyValidPoints();
    void doubleClickChoosesOnlyCharacterCells();
    void clickAfterATypedCodePointShowsTheClickedCell();
};

// An empty expected string means that the text is rejected. This stays distinct from U+0, whose
// result is a string of size 1 holding a NUL.
void SymbolDialogTest::parsesCodePoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lower-case u+ prefix") << QStringLiteral("u+2192") << rightArrow;
    QTest::newRow("upper-case 0X prefix") << QStringLiteral("0X2192") << rightArrow;
    QTest::newRow("hash prefix") << QStringLiteral("#2192") << rightArrow;
    QTest::newRow("bare digits with surrounding blanks") << QStringLiteral("  2192\t ") << rightArrow;
    QTest::newRow("five digits give a pair of UTF-16 units") << QStringLiteral("1F600") << grinningFace;
    QTest::newRow("lower-case hexadecimal digits") << QStringLiteral("U+1f600") << grinningFace;
    QTest::newRow("U+0 gives the NUL character") << QStringLiteral("U+0") << QString(QChar(0));
    QTest::newRow("control characters are accepted") << QStringLiteral("U+0009") << QStringLiteral("\t");
    QTest::newRow("noncharacters are accepted") << QStringLiteral("FFFF") << QString(QChar(0xFFFF));
    QTest::newRow("the last code point is accepted") << QStringLiteral("10FFFF") << character(0x10FFFF);
    QTest::newRow("six digits with leading zeros") << QStringLiteral("000041") << QStringLiteral("A");
    QTest::newRow("the byte order mark character") << QStringLiteral("U+FEFF") << QString(QChar(0xFEFF));

    // Unicode ends at U+10FFFF, and D800 to DFFF are reserved for UTF-16 pairs, so neither group
    // can stand for a character.
    QTest::newRow("one past the last code point") << QStringLiteral("110000") << QString();
    QTest::newRow("far above the last code point") << QStringLiteral("FFFFFF") << QString();
    QTest::newRow("a high surrogate") << QStringLiteral("D800") << QString();
    QTest::newRow("a low surrogate") << QStringLiteral("U+DFFF") << QString();
    // The limit is on the number of digits, not on the value: 0001F60 would be U+1F60, well within
    // range, yet it is rejected, while the six digits of 000041 pass.
    QTest::newRow("seven digits") << QStringLiteral("0001F60") << QString();
    QTest::newRow("not hexadecimal") << QStringLiteral("GG") << QString();
    QTest::newRow("empty text") << QString() << QString();
    QTest::newRow("only blanks") << QStringLiteral("   ") << QString();
    QTest::newRow("a prefix alone") << QStringLiteral("U+") << QString();
    // C's strtoul with base 16 would accept a leading sign, leading blanks and a 0x. This row and
    // the ones on minus, a second prefix and a blank after the prefix require the parser to check
    // the digits itself before converting.
    QTest::newRow("a sign is no digit") << QStringLiteral("+41") << QString();
    QTest::newRow("a minus sign is no digit") << QStringLiteral("-41") << QString();
    QTest::newRow("only one prefix is removed") << QStringLiteral("U+0x41") << QString();
    QTest::newRow("hash and U+ together") << QStringLiteral("#U+41") << QString();
    QTest::newRow("a blank after the prefix") << QStringLiteral("U+ 41") << QString();
    QTest::newRow("a blank between digits") << QStringLiteral("20 AC") << QString();
    QTest::newRow("full-width digits are no hexadecimal digits")
        << QStringLiteral("\uFF14\uFF11") << QString();
}

void SymbolDialogTest::parsesCodePoints()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SymbolDialog::parseCodePoint(text), expected);
}

void SymbolDialogTest::opensOnTheArrowsWithTheBlockList()
{
    SymbolDialog dialog;
    const DialogParts parts = partsOf(dialog);
    // The later lines dereference these pointers, so a missing child has to end the test here with
    // a failure instead of a crash.
    QVERIFY(parts.combo && parts.grid && parts.preview && parts.info && parts.field && parts.insert);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Symbol einfügen"));
    QVERIFY(!dialog.isModal());
    // Entry 0 is the list of recent characters and entries 1 to 22 are the blocks. Other tests use
    // these indexes as fixed numbers, so inserting or moving a block means adjusting them too.
    QCOMPARE(parts.combo->count(), 23);
    QCOMPARE(parts.combo->itemText(0), QStringLiteral("Zuletzt verwendet"));
    QCOMPARE(parts.combo->itemText(1), QStringLiteral("Lateinisch (Latin-1 Ergänzung)"));
    QCOMPARE(parts.combo->itemText(22), QStringLiteral("Ergänzende Piktogramme"));
    QCOMPARE(parts.combo->currentIndex(), 10);
    QCOMPARE(parts.combo->currentText(), QStringLiteral("Pfeile"));

    QCOMPARE(parts.grid->columnCount(), SymbolDialog::columnCount);
    // The range holds 0x70 = 112 code points, and 112 / 16 gives 7 rows. U+2192 is at offset 2
    // from the start, hence row 0, column 2 in the next check.
    QCOMPARE(parts.grid->rowCount(), 7); // U+2190 to U+21FF
    QCOMPARE(parts.grid->item(0, 2)->text(), rightArrow);
    QCOMPARE(parts.grid->columnWidth(5), SymbolDialog::cellSize);
    QCOMPARE(parts.grid->rowHeight(3), SymbolDialog::cellSize);
    QVERIFY(parts.grid->horizontalHeader()->isHidden());
    QVERIFY(parts.grid->verticalHeader()->isHidden());
    QCOMPARE(parts.grid->selectionMode(), QAbstractItemView::SingleSelection);

    // The button is the default one from the start but stays disabled until there is a character
    // to insert.
    QVERIFY(parts.insert->isDefault());
    QVERIFY(!parts.insert->isEnabled());
    QVERIFY(dialog.currentCharacter().isEmpty());
    QCOMPARE(parts.info->text(), noCharacterHint);
}

// Checks the layout rule of the block pages: cell i stands for the block's start plus i, and a
// code point that is not offered leaves its cell blank instead of moving the later ones up.
void SymbolDialogTest::everyBlockFillsWholeRowsAlignedToItsCodePoints()
{
    SymbolDialog dialog;
    const DialogParts parts = partsOf(dialog);
    for (int index = 1; index <= 22; ++index) {
        dialog.showBlock(index);
        const QString block = parts.combo->itemText(index);
        const QStringList cells = cellTexts(parts.grid);
        QVERIFY2(!cells.isEmpty(), qPrintable(block));
        // Blank cells must still have an item, since the loop below reads the flags of each one
        // through a pointer it does not check.
        QVERIFY2(!cells.contains(QStringLiteral("<none>")), qPrintable(block));

        // Each cell holds the code point at its offset from the block start, or nothing.
        qint64 base = -1;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Turns the reading-order index back into a cell: i = 35 is row 2, column 3. The 16
            // has to agree with the grid's column count, which cellTexts used to build the list.
            const QTableWidgetItem *item = parts.grid->item(int(i / 16), int(i % 16));
            if (cells.at(i).isEmpty()) {
                QVERIFY2(item->flags() == Qt::NoItemFlags, qPrintable(block));
                continue;
            }
            const char32_t value = codePointOf(cells.at(i));
            // Converting back and comparing proves that the cell holds exactly one code point,
            // since codePointOf ignores whatever follows the first.
            QCOMPARE(cells.at(i), character(value));
            // The start is derived from the first filled cell, so a block may open with blank
            // ones: a first character U+1234 at i = 4 would give 0x1230. Later cells must then
            // agree with that start.
            if (base < 0)
                base = qint64(value) - i;
            QVERIFY2(qint64(value) == base + i, qPrintable(QStringLiteral("%1 cell %2").arg(block).arg(i)));
            QVERIFY(item->flags() & Qt::ItemIsEnabled);
            QVERIFY(item->flags() & Qt::ItemIsSelectable);
            QVERIFY(!(item->flags() & Qt::ItemIsEditable));
            // The code point and the character's name.
            QVERIFY2(item->toolTip().startsWith(
                         QStringLiteral("U+%1 ").arg(uint(value), 4, 16, QLatin1Char('0')).toUpper()),
                     qPrintable(item->toolTip()));
            // Control characters and unassigned code points must be among the blank cells,
            // although parseCodePoint and showCharacter accept them.
            const QChar::Category category = QChar::category(value);
            QVERIFY(category != QChar::Other_Control && category != QChar::Other_NotAssigned);
        }
        // A base still at -1 means that no cell had a character. The remainder check demands that
        // the block starts at a multiple of 16, so that the column equals the last hexadecimal
        // digit.
        QVERIFY2(base >= 0 && base % 16 == 0, qPrintable(block));
    }

    // One past the last entry: the grid is emptied instead of keeping the rows of block 22.
    dialog.showBlock(23);
    QCOMPARE(parts.grid->rowCount(), 0);
}

void SymbolDialogTest::latinAndGreekRowsStartWhereTheirBlocksDo()
{
    SymbolDialog dialog;
    const DialogParts parts = partsOf(dialog);

    // Changing the combo box, as a user would, has to fill the grid without a call to showBlock.
    // The rows run from U+00A0 to U+00FF, 96 code points in 6 rows, so the control characters from
    // U+0080 to U+009F are left out.
    parts.combo->setCurrentIndex(1);
    QCOMPARE(parts.grid->rowCount(), 6);
    QCOMPARE(parts.grid->item(0, 0)->text(), QString(QChar(0x00A0)));
    QCOMPARE(parts.grid->item(0, 0)->toolTip(), QStringLiteral("U+00A0 NO-BREAK SPACE"));
    QCOMPARE(parts.grid->item(0, 15)->text(), QString(QChar(0x00AF)));
    QCOMPARE(parts.grid->item(5, 15)->text(), QString(QChar(0x00FF)));

    parts.combo->setCurrentIndex(3);
    // U+0370 to U+03FF is 144 code points, which makes 9 rows of 16.
    QCOMPARE(parts.grid->rowCount(), 9);
    QCOMPARE(parts.grid->item(0, 0)->text(), QString(QChar(0x0370)));
    for (int column : {8, 9}) { // U+0378 and U+0379 are unassigned
        const QTableWidgetItem *item = parts.grid->item(0, column);
        QVERIFY(item->text().isEmpty());
        QCOMPARE(item->flags(), Qt::NoItemFlags);
        QVERIFY(item->toolTip().isEmpty());
    }
    QCOMPARE(parts.grid->item(0, 10)->text(), QString(QChar(0x037A)));

    parts.combo->setCurrentIndex(20);
    QCOMPARE(parts.grid->item(0, 0)->text(), grinningFace);
    QCOMPARE(parts.grid->item(0, 0)->toolTip(), QStringLiteral("U+1F600 GRINNING FACE"));
}

void SymbolDialogTest::recentListFillsRowsAndRefreshesWhileShown()
{
    SymbolDialog dialog;
    const DialogParts parts = partsOf(dialog);
    QStringList recent;
    // Seventeen characters are one more than a row holds, so the last one, U+21A0, has to open a
    // second row.
    for (char32_t value = 0x2190; value < 0x2190 + 17; ++value)
        recent.append(character(value));

    // Setting the list while a block is on display must neither switch to the recent page nor
    // touch the grid; the new list appears once its entry is selected.
    dialog.setRecent(recent);
    QCOMPARE(parts.combo->currentIndex(), 10);
    QCOMPARE(parts.grid->item(0, 0)->text(), QString(QChar(0x2190))); // the arrows, untouched

    parts.combo->setCurrentIndex(SymbolDialog::recentIndex);
    QCOMPARE(parts.grid->rowCount(), 2);
    QCOMPARE(parts.grid->item(1, 0)->text(), recent.last());
    QVERIFY(parts.grid->item(1, 1) == nullptr);
    QCOMPARE(cellTexts(parts.grid).mid(0, 17), recent);

    // The recent page is on display now, so this call has to rebuild the grid at once, shrinking
    // it from two rows to one and keeping the given order.
    dialog.setRecent({grinningFace, rightArrow});
    QCOMPARE(parts.grid->rowCount(), 1);
    QCOMPARE(parts.grid->item(0, 0)->text(), grinningFace);
    QCOMPARE(parts.grid->item(0, 0)->toolTip(), QStringLiteral("U+1F600 GRINNING FACE"));
    QCOMPARE(parts.grid->item(0, 1)->text(), rightArrow);

    dialog.setRecent({});
    QCOMPARE(parts.grid->rowCount(), 0);
    QCOMPARE(parts.info->text(), noCharacterHint);
}

void SymbolDialogTest::infoLinesShowCodePointAndCodeUnits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("info");

    // The code point with its Unicode name, then the code units.
    QTest::newRow("right arrow") << rightArrow
                                 << QStringLiteral("U+2192 RIGHTWARDS ARROW\nUTF-8: E2 86 92\nUTF-16: 2192");
    // The pair follows from 0x1F600 - 0x10000 = 0xF600: its upper ten bits, 0x3D, are added to
    // D800 and its lower ten, 0x200, to DC00.
    QTest::newRow("grinning face outside the basic plane")
        << grinningFace << QStringLiteral("U+1F600 GRINNING FACE\nUTF-8: F0 9F 98 80\nUTF-16: D83D DE00");
    QTest::newRow("a small code point is padded to four digits")
        << QStringLiteral("A") << QStringLiteral("U+0041 LATIN CAPITAL LETTER A\nUTF-8: 41\nUTF-16: 0041");
    // Unicode names no control character nor an unassigned code point: their kind stands instead.
    QTest::newRow("a control character")
        << QStringLiteral("\t") << QStringLiteral("U+0009 <control>\nUTF-8: 09\nUTF-16: 0009");
    QTest::newRow("an unassigned code point")
        << QString(QChar(0x0378)) << QStringLiteral("U+0378 <unassigned>\nUTF-8: CD B8\nUTF-16: 0378");
    // Unicode never changes a published name, so U+01A2 is still formally LATIN CAPITAL LETTER OI,
    // and GHA is recorded as a correction alias. The dialog has to prefer the alias.
    QTest::newRow("a corrected name wins over the first one")
        << QString(QChar(0x01A2))
        << QStringLiteral("U+01A2 LATIN CAPITAL LETTER GHA\nUTF-8: C6 A2\nUTF-16: 01A2");
}

void SymbolDialogTest::infoLinesShowCodePointAndCodeUnits()
{
    QFETCH(QString, text);
    QFETCH(QString, info);
    SymbolDialog dialog;
    const DialogParts parts = partsOf(dialog);

    dialog.showCharacter(text);
    QCOMPARE(parts.info->text(), info);
    QCOMPARE(parts.preview->text(), text);
    QCOMPARE(dialog.currentCharacter(), text);
    // This holds for the tab and the unassigned U+0378 as well: the grid offers neither, but once
    // shown they can be inserted.
    QVERIFY(parts.insert->isEnabled());

    // Empty text is the way to clear the dialog, and it has to undo everything that showing a
    // character did.
    dialog.showCharacter(QString());
    QCOMPARE(parts.info->text(), noCharacterHint);
    QVERIFY(parts.preview->text().isEmpty());
    QVERIFY(!parts.insert->isEnabled());
}

void SymbolDialogTest::returnInTheCodePointFieldInsertsOnlyValidPoints_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // empty: nothing is emitted

    QTest::newRow("a prefixed code point") << QStringLiteral("u+2192") << rightArrow;
    QTest::newRow("bare digits outside the basic plane") << QStringLiteral("1F600") << grinningFace;
    QTest::newRow("letters that are no digits") << QStringLiteral("GG") << QString();
    QTest::newRow("a surrogate") << QStringLiteral("D800") << QString();
    QTest::newRow("seven digits") << QStringLiteral("1234567") << QString();
}

void SymbolDialogTest::returnInTheCodePointFieldInsertsOnlyValidPoints()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    SymbolDialog dialog;
    const DialogParts parts = partsOf(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // A character chosen before must not be inserted in place of an invalid entry.
    parts.grid->setCurrentCell(0, 0);
    QVERIFY(parts.insert->isEnabled());

    // Created after the cell was chosen, so it counts only what the typed entry causes.
    QSignalSpy spy(&dialog, &SymbolDialog::symbolChosen);
    parts.field->setFocus();
    QTest::keyClicks(parts.field, typed);
    QTest::keyClick(parts.field, Qt::Key_Return);

    // An invalid entry has to clear the earlier choice too; otherwise the insert button would
    // still offer the character from cell (0, 0).
    if (chosen.isEmpty()) {
        QCOMPARE(spy.count(), 0);
        QCOMPARE(parts.info->text(), invalidHint);
        QVERIFY(parts.preview->text().isEmpty());
        QVERIFY(dialog.currentCharacter().isEmpty());
        QVERIFY(!parts.insert->isEnabled());
    } else {
        // QLineEdit passes Return on after handling it, and QDialog then clicks its default
        // button. A count of exactly one also rules out a second insertion by that route.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), chosen);
        QCOMPARE(parts.preview->text(), chosen);
        // The typed character replaces the choice made in the grid, so no cell may stay
        // highlighted as if it were the current one.
        QVERIFY(parts.grid->selectedItems().isEmpty());
    }
    // The entry stays in the field and the dialog stays open after both outcomes, so the user can
    // correct the text or insert another character.
    QCOMPARE(parts.field->text(), typed);
    QVERIFY(dialog.isVisible());
}

void SymbolDialogTest::doubleClickChoosesOnlyCharacterCells()
{
    SymbolDialog dialog;
    const DialogParts parts = partsOf(dialog);
    parts.combo->setCurrentIndex(3); // Greek, with unassigned cells in its first row
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy spy(&dialog, &SymbolDialog::symbolChosen);
    doubleClickCell(parts.grid, 0, 0);
    // The first press already selects the cell and the double click follows, yet only one
    // insertion may result.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString(QChar(0x0370)));
    QCOMPARE(parts.info->text(),
             QStringLiteral("U+0370 GREEK CAPITAL LETTER HETA\nUTF-8: CD B0\nUTF-16: 0370"));

    // An unassigned cell is not selectable, so it neither becomes current nor inserts the
    // character that was current before.
    doubleClickCell(parts.grid, 0, 8);
    QCOMPARE(spy.count(), 1);

    // The button still inserts U+0370, which shows that the double click on the blank cell did not
    // clear the current character either.
    parts.insert->click();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QString(QChar(0x0370)));
}

void SymbolDialogTest::clickAfterATypedCodePointShowsTheClickedCell()
{
    SymbolDialog dialog;
    const DialogParts parts = partsOf(dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    clickCell(parts.grid, 0, 2);
    QCOMPARE(dialog.currentCharacter(), rightArrow);

    parts.field->setText(QStringLiteral("1F600"));
    QSignalSpy spy(&dialog, &SymbolDialog::symbolChosen);
    QTest::keyClick(parts.field, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(dialog.currentCharacter(), grinningFace);

    // The same cell as in the first click, on purpose. Qt reports a change of the current cell
    // only when it moves to another one, so a dialog relying on that alone could keep showing the
    // typed character if this cell were still current.
    clickCell(parts.grid, 0, 2);
    QCOMPARE(dialog.currentCharacter(), rightArrow);
    QCOMPARE(parts.info->text(), QStringLiteral("U+2192 RIGHTWARDS ARROW\nUTF-8: E2 86 92\nUTF-16: 2192"));
    parts.insert->click();
    // The first emission came from Return in the field and the second from the button, which has
    // to use the clicked arrow and not the text still in the field.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), rightArrow);
}

void SymbolDialogTest::theCodePointHintIsShownWhole()
{
    // The program's own style sheet, whose padding is what clipped the hint.
    applyApplicationTheme(darkPalette(), qobject_cast<QApplication *>(QCoreApplication::instance()));
    // Built and shown after the theme is applied, so that the sizes measured below come from the
    // themed layout. Nothing here resets the theme, so the tests declared after this one run with
    // it as well.
    SymbolDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *field = partsOf(dialog).field;
    // QLineEdit::initStyleOption is protected, so the option is filled by hand. The style needs
    // the field's rectangle and frame width to work out what frame and padding leave for the text.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    // QLineEdit keeps two pixels free on each side of its text.
    QVERIFY2(field->fontMetrics().horizontalAdvance(field->placeholderText()) <= contents.width() - 4,
             qPrintable(QStringLiteral("%1 px for a hint of %2 px")
                            .arg(contents.width() - 4)
                            .arg(field->fontMetrics().horizontalAdvance(field->placeholderText()))));
}

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SymbolDialogTest)
#include "tst_symboldialog.moc"
