#include "widgets/displays/verticaltabwidget.h"

#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

VerticalTabBar::VerticalTabBar(QWidget* parent) : QTabBar(parent) {}

QSize VerticalTabBar::tabSizeHint(int index) const
{
    QSize hint = QTabBar::tabSizeHint(index).transposed();
    // The hint was measured for a label along the side; a style sheet may
    // pad a label across more widely than along. The tab then widens to what
    // a top tab with that label needs.
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedNorth;
    option.text = tabText(index);
    const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, tabText(index)).width();
    const int iconWidth = tabIcon(index).isNull() ? 0 : iconSize().width() + 4;
    const QSize frame = style()->sizeFromContents(QStyle::CT_TabBarTab, &option, QSize(0, 0), this);
    hint.setWidth(std::max(hint.width(), textWidth + iconWidth + frame.width()));
    return hint;
}

void VerticalTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionTab option;
    for (int i = 0; i < count(); ++i) {
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // The label is drawn as the upright label of a tab on top, in the
        // tab's own wide rectangle. (Drawing a west tab's label in a turned
        // rectangle and turning the painter back reads the same without a
        // style sheet, but a style sheet's tab padding is then taken twice
        // from the narrow side, which leaves no room for the text.)
        option.shape = QTabBar::RoundedNorth;
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    }
}

VerticalTabWidget::VerticalTabWidget(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new VerticalTabBar);
    setTabPosition(QTabWidget::West);
}
