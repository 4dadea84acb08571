#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

// A widget with a "context" object; subclasses react to a new context.
class ContextableWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QObject* context READ getContext WRITE setContext NOTIFY contextChanged)

public:
    explicit ContextableWidget(QWidget* parent = nullptr);

    // Stores the context, also when unchanged, and always notifies.
    Q_INVOKABLE void setContext(QObject* value);
    Q_INVOKABLE QObject* getContext() const;

signals:
    void contextChanged(QObject* value);

protected:
    virtual void onContextChanged() = 0;

private:
    QObject* m_context = nullptr;
};

// Turns mouse presses into click signals and paints a highlight.
class ClickableWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool IsHighlighted READ getIsHighlighted WRITE setIsHighlighted NOTIFY changedIsHighlighted)

public:
    static const QColor HighlightColor;

    explicit ClickableWidget(QWidget* parent = nullptr);

    Q_INVOKABLE bool getIsHighlighted() const;
    Q_INVOKABLE void setIsHighlighted(bool value);

signals:
    void changedIsHighlighted(bool value);
    void clicked(int clickCount);
    void clickedWithPos(int clickCount, QPoint pos);
    void doubleClicked();
    void released();
    void rightClicked();
    // A receiver sets `cancel` to keep the widget open.
    void closing(bool& cancel);
    void closed();

public slots:
    void highlight();
    void unhighlight();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_highlighted = false;
};
