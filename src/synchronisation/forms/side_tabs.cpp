/*
 * Puts the tabs at the left edge but draws their captions level, by giving the tab widget a bar of
 * its own that swaps the sides of each tab and paints shape and caption in two steps.
 */
#include "synchronisation/forms/side_tabs.h"

#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

namespace zodovez::synchronisation {
namespace {

class LevelTabBar final : public QTabBar {
protected:
    // For tabs on the left Qt measures a turned caption: 24 wide and 120 high becomes 120 wide and
    // 24 high.
    QSize tabSizeHint(int index) const override { return QTabBar::tabSizeHint(index).transposed(); }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    void paintEvent(QPaintEvent* /*event*/) override {
        QStylePainter painter(this);
        for (int index = 0; index < count(); ++index) {
            QStyleOptionTab tab;
            initStyleOption(&tab, index);
            if (!isTabEnabled(index)) {
                tab.palette.setCurrentColorGroup(QPalette::Disabled);
            }
            painter.drawControl(QStyle::CE_TabBarTabShape, tab);
            // The shape is already drawn for the left side. The caption is drawn as for a tab on
            // top, since the style would otherwise turn it.
            tab.shape = RoundedNorth;
            tab.text = tabText(index);
            painter.drawControl(QStyle::CE_TabBarTabLabel, tab);
        }
    }
};

}  // namespace

SideTabs::SideTabs() {
    // Qt wants the bar set before the first page is added.
    setTabBar(new LevelTabBar);
    setTabPosition(West);
    setUsesScrollButtons(false);
}

}  // namespace zodovez::synchronisation
