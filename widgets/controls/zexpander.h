#pragma once

#include "widgets/shapes/zrectangle.h"

#include <QList>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class ZStackPanel;

// A collapsible section: a coloured header with a checkable title button
// carrying a chevron, and a body that is shown or hidden. Open from the start.
class ZExpander : public ZRectangle
{
    Q_OBJECT

public:
    explicit ZExpander(QString header = QString(), QColor background = Qt::white,
                       QColor headerBackground = QColor(0xcccccc), QWidget* parent = nullptr);

    bool isExpanded() const;
    void setHeader(QString text);
    void setHeaderBackgroundColor(QColor colour);
    void setHeaderStyle(QColor background, QColor border, float borderWidth);
    void setHeaderTextColor(QColor colour);
    void setHeaderContentMargins(int margin);
    void setHeaderContentMargins(int left, int top, int right, int bottom);
    void setInnerContentMargins(int margin);
    void setInnerContentMargins(int left, int top, int right, int bottom);
    void setInnerWidget(QWidget* widget);
    // Appended to the header, right of the title button.
    void setExtraWidget(QWidget* widget);
    // Replaces the title text with the widget inside the title button.
    void setHeaderWidget(QWidget* widget);

signals:
    void expanded();
    void collapsed();
    void changedState(bool expanded);

public slots:
    void expand();
    void collapse();
    // Emits even when the state does not change, so listeners can rely on
    // hearing about every request.
    void changeState(bool isExpanded);

private:
    bool m_expanded = false;
    ZRectangle* m_header = nullptr;
    QPushButton* m_button = nullptr;
    QHBoxLayout* m_headerLayout = nullptr;
    QWidget* m_body = nullptr;
    QGridLayout* m_bodyLayout = nullptr;
};

// Expanders stacked vertically whose open states follow one of three modes.
class ZAccordeonWidget : public QWidget
{
    Q_OBJECT

public:
    enum AccordeonTabMode {
        AlwaysOne = 0, // exactly one tab open
        CollapsibleOne = 1, // at most one tab open
        AnyOne = 2, // any number open
    };
    Q_ENUM(AccordeonTabMode)

    explicit ZAccordeonWidget(QWidget* parent = nullptr);

    int count() const;
    ZExpander* tab(int index) const;
    AccordeonTabMode tabMode() const;
    // Applies to the tabs present now, not to later ones.
    void setHeaderStyle(QColor background, QColor border, float borderWidth);

public slots:
    void addTab(QWidget* widget, QString title);
    void openTab(int index);
    void closeTab(int index);
    void setTabMode(ZAccordeonWidget::AccordeonTabMode mode);

private:
    void onTabChanged(ZExpander* tab, bool open);
    void checkMode();

    AccordeonTabMode m_mode = AlwaysOne;
    ZStackPanel* m_stack = nullptr;
    QList<ZExpander*> m_tabs;
    bool m_themedHeaders = true;
};
