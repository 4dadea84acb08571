#pragma once

#include <QTabBar>
#include <QTabWidget>

// A tab bar whose tabs assistive technology meets as page tabs that can be
// selected: the tab in front is selected (announced as it changes), and
// focused only while the bar itself has the focus, and then the bar does not
// read as focused itself, so that the focus is heard once, on the tab; a
// tab's description is
// its tooltip, and a description set through setTabDescription() is
// announced as it changes. Qt's own tab bar reports the tab in front as
// focused and none as selected, so a screen reader could not tell which tab
// is shown, and heard the focus in two places.
//
// GUI thread only. The first bar installs, for the whole process, the
// accessibility factory that makes the interface of every such bar.
class PageTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit PageTabBar(QWidget* parent = nullptr);
    ~PageTabBar() override;

    // The tab's tooltip, which is its description, told to assistive
    // technology when it changes.
    void setTabDescription(int index, const QString& description);

protected:
    // The tab in front takes the focus with the bar, as a screen reader
    // should hear it: told after the bar's own focus, which Qt tells.
    void focusInEvent(QFocusEvent* event) override;

private:
    int m_shown = -1;
};

// A tab widget over a PageTabBar, whose least width is what its pages need
// in the room it really gives them. Qt adds the width of a frame around the
// pages also where the style sheet takes the frame away: a page whose least
// width follows the width it was given (a device panel) then grew by that
// much at every layout, until its area scrolled sideways.
class PageTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageTabWidget(QWidget* parent = nullptr);

    PageTabBar* pageTabBar() const;

    QSize minimumSizeHint() const override;
};
