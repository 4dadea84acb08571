#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QScrollArea;
class ZStackPanel;

// A ZStackPanel in a resizable scroll area, with an optional placeholder (a
// label or any widget) shown in the same place exactly while the panel is
// empty.
class ZScrollViewer : public QWidget
{
    Q_OBJECT

public:
    explicit ZScrollViewer(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);
    ~ZScrollViewer() override;

    void add(QWidget* widget);
    void addWidget(QWidget* widget) { add(widget); }
    // As ZStackPanel::insert.
    void insert(int index, QWidget* widget);
    void remove(QWidget* widget);
    void clear();
    int count() const;
    QWidget* itemAt(int index) const;

    void setItemAlignment(QWidget* widget, Qt::Alignment alignment);
    void setItemAlignmentByIndex(int index, Qt::Alignment alignment);
    void setItemPadding(int padding);
    void setItemPadding(int left, int top, int right, int bottom);
    void setSpacing(int spacing);
    // Index out of range: ignored.
    void setItemVisible(int index, bool visible);

    // Replaces (and deletes) the current placeholder; null leaves none. The
    // viewer owns the new one.
    void setPlaceholderWidget(QWidget* widget, Qt::Alignment alignment = Qt::AlignCenter);
    // A word-wrapped label as the placeholder, addressed by style sheets
    // through `objectName`.
    QLabel* setPlaceholderText(const QString& text, Qt::Alignment cellAlignment = Qt::AlignCenter,
                               Qt::Alignment textAlignment = Qt::AlignCenter,
                               QString objectName = QStringLiteral("subtext"), int margin = 8);
    QWidget* placeholder() const;

    void setBackgroundAndBorder(QColor background, unsigned char borderWidth, QColor borderColor,
                                bool blackContent = false);
    void setBackground(QColor background, bool blackContent = false);
    void setTransparentBackground(bool blackContent = false);

    QScrollArea* getScrollArea() const;
    ZStackPanel* getStackPanel() const;

public slots:
    // Shows the placeholder exactly while the panel holds no item.
    void checkPlaceholder();

private:
    QScrollArea* m_scrollArea = nullptr;
    ZStackPanel* m_panel = nullptr;
    QPointer<QWidget> m_placeholder;
    QGridLayout* m_grid = nullptr;
};
