/*
 * Opens a strip of 25 closable tabs at several widths and checks, by geometry and by pixels, that
 * tabs at the edges are either whole or left blank. The data function names a width and a target
 * tab; the test scrolls there, then walks the tabs and sorts those that touch the visible area
 * into whole and cut. The pixel comparison relies on initTestCase having applied the dark theme
 * first.
 */
#include "look/themepalette.h"
#include "mainwindow/wholetabbar.h"
#include "ui/theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace velnora;

class WholeTabBarTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void overflowingTabsShowNoCutPiece_data();
    void overflowingTabsShowNoCutPiece();
};

void WholeTabBarTest::initTestCase()
{
    // The test compares drawn pixels with chromeDark of this same palette, so the application has
    // to carry it before a tab bar is made.
    applyApplicationTheme(darkPalette(), qApp);
}

void WholeTabBarTest::overflowingTabsShowNoCutPiece_data()
{
    QTest::addColumn<int>("width");
    // A negative value encodes a detour over the last tab: -12 becomes 12 - 1 = tab 11, and -1
    // becomes tab 0, which plain negation could not express.
    QTest::addColumn<int>("current");
    QTest::newRow("narrow, last tab") << 400 << 24;
    QTest::newRow("medium, last tab") << 611 << 24;
    QTest::newRow("wide, last tab") << 977 << 24;
    QTest::newRow("medium, middle tab") << 611 << 12;
    QTest::newRow("wide, middle tab after the last") << 977 << -12;
    QTest::newRow("narrow, first tab after the last") << 400 << -1;
}

// Every tab drawn is wholly inside the strip left of the scroll buttons; where a tab is cut
// by an edge the strip shows only the bar's background and the tab's close button is hidden.
void WholeTabBarTest::overflowingTabsShowNoCutPiece()
{
    QFETCH(int, width);
    QFETCH(int, current);
    DocumentTabs tabs;
    tabs.setDocumentMode(true);
    tabs.setMovable(true);
    tabs.setTabsClosable(true);
    tabs.setUsesScrollButtons(true);
    tabs.tabBar()->setExpanding(false);
    // The i % 4 extra letters vary the tab widths (tab 3 is document_3_xxx.cpp), so the edges fall
    // at different places within a tab.
    for (int i = 0; i < 25; ++i)
        tabs.addTab(new QLabel, QStringLiteral("document_%1_%2.cpp").arg(i).arg(QString(i % 4, QChar('x'))));
    tabs.resize(width, 300);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    // A negative index: first scroll to the end, then come back to the tab it names.
    if (current < 0) {
        tabs.setCurrentIndex(tabs.count() - 1);
        QCoreApplication::processEvents();
        current = -current - 1;
    }
    tabs.setCurrentIndex(current);
    QCoreApplication::processEvents();

    auto *bar = qobject_cast<WholeTabBar *>(tabs.tabBar());
    QVERIFY(bar);
    const QRect area = bar->visibleTabArea();
    // Without real overflow no tab would be cut, and the checks below would prove nothing.
    QVERIFY(area.width() < bar->tabRect(tabs.count() - 1).right() - bar->tabRect(0).left());
    QVERIFY(bar->isTabWhollyVisible(current));
    const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = drawn.devicePixelRatio();
    const QRgb background = darkPalette().chromeDark.rgb();
    int whole = 0;
    int cut = 0;
    for (int index = 0; index < tabs.count(); ++index) {
        const QRect place = bar->tabRect(index);
        const QRect shown = place.intersected(area);
        if (shown.isEmpty())
            continue;
        QWidget *close = bar->tabButton(index, QTabBar::RightSide);
        if (place == shown) {
            ++whole;
            QVERIFY(close && close->isVisible());
            continue;
        }
        ++cut;
        QVERIFY2(!close || !close->isVisible(), qPrintable(QString("close button of cut tab %1").arg(index)));
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            for (int x = shown.left(); x <= shown.right(); ++x) {
                // Tab rectangles are in logical pixels but the grabbed image is in device pixels:
                // at a ratio of 2, x = 10 reads column 20.
                const QRgb pixel = drawn.pixel(int(x * scale), int(y * scale));
                if (pixel != background)
                    QFAIL(qPrintable(
                        QString("tab %1 cut at the edge is drawn at %2,%3").arg(index).arg(x).arg(y)));
            }
        }
    }
    // Tabs outside the area are skipped, so a strip that showed none whole would otherwise pass
    // unnoticed.
    QVERIFY(whole >= 1);
    qInfo("whole tabs %d, cut and blank %d", whole, cut);
}

QTEST_MAIN(WholeTabBarTest)
#include "tst_wholetabbar.moc"
