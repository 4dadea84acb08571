#pragma once

#include <QIcon>
#include <QPushButton>
#include <QSize>
#include <QString>

// The toolkit's push button: a pointing-hand cursor set through the cursor
// registry, signals for enabling, disabling, showing, hiding, hovering and
// double clicks, and slots that enable or disable it with a signal.
class ZPushButton : public QPushButton
{
    Q_OBJECT

public:
    ZPushButton(const QIcon& icon, const QString& text, const QString& objectName, QWidget* parent);
    ZPushButton(const QIcon& icon, const QString& text, QWidget* parent);
    ZPushButton(const QString& text, QWidget* parent);
    explicit ZPushButton(QWidget* parent = nullptr);
    ~ZPushButton() override;

    // Whether the pointer is over the button.
    bool isHovered() const;

    // A parentless push button with the first drawing as its themed icon and
    // the second drawing, also themed, on a label lying over it.
    static QPushButton* DoubleIconButton(QString iconPath, QString secondIconPath, QSize size);
    // A parentless checkable push button showing the themed unchecked drawing
    // while unchecked and the checked one while checked. The icon is picked
    // again when the button toggles, not when the theme changes.
    static QPushButton* ToggleButton(QString uncheckedIconPath, QString checkedIconPath, bool flat);

signals:
    void mouseHover();
    void mouseLeft();
    void mouseHoverChanged(bool hovered);
    void disabled();
    void enabled();
    void enabledStateChanged(bool enabled);
    void doubleClicked();
    void onHidden();
    void onShown();
    void onVisibleChanged(bool visible);

public slots:
    // Enable or disable the button and announce it; a button already in that
    // state stays silent.
    void enable();
    void disable();
    void setEnabledState(bool enabled);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
};

// A push button that reports double clicks of the left button.
class DoubleClickButton : public QPushButton
{
    Q_OBJECT

public:
    DoubleClickButton(const QIcon& icon, const QString& text, QWidget* parent);
    DoubleClickButton(const QString& text, QWidget* parent);
    explicit DoubleClickButton(QWidget* parent = nullptr);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
