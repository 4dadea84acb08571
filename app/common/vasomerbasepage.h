#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// A page behind one of the main window's navigation buttons. Besides its
// title and icon, a page names the widgets the main window shows in its top
// panel while the page is current; it fills that list in its constructor.
class VasomerBasePage : public QWidget
{
    Q_OBJECT
public:
    explicit VasomerBasePage(QWidget* parent = nullptr);
    ~VasomerBasePage() override;

    virtual QString title() const = 0;
    // Resource path of the page's SVG icon.
    virtual QString icon() const = 0;

    QList<QWidget*> getHeaderWidgets() const;
    // Whether a header widget is to stay in one row with the one after it,
    // where the top panel wraps the header onto more rows (a selector's
    // picture with its box).
    bool keepsWithNext(const QWidget* widget) const;

protected:
    void keepWithNext(QWidget* widget);

    // The page keeps ownership until the main window reparents them into its
    // top panel; entries are never null.
    QList<QWidget*> m_headerWidgets;

private:
    QList<const QWidget*> m_keptWithNext;
};
