#pragma once

#include <QRect>
#include <QTabBar>
#include <QTabWidget>

namespace velnora {

// A tab bar that, when its tabs overflow, never shows a cut piece of a tab at its edges:
// a tab that is not wholly inside the visible strip is left blank (its close button too),
// so no "…n.cpp" fragment reads as a tab of its own.
class WholeTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit WholeTabBar(QWidget *parent = nullptr);

    // The part of the bar that tabs are drawn in: the whole bar less its scroll buttons.
    QRect visibleTabArea() const;
    bool isTabWhollyVisible(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showButtonsOfWholeTabs();
};

// The window's tab widget, which only exists to give the tabs a WholeTabBar (setTabBar is
// protected).
class DocumentTabs : public QTabWidget
{
    Q_OBJECT

public:
    explicit DocumentTabs(QWidget *parent = nullptr)
        : QTabWidget(parent)
    {
        setTabBar(new WholeTabBar(this));
    }
};

} // namespace velnora
