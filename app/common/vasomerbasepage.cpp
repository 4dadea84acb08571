/*
 * Keeps a page's header widgets and the subset that must stay in one row with the widget after
 * them.
 */
#include "vasomerbasepage.h"

VasomerBasePage::VasomerBasePage(QWidget* parent)
    : QWidget(parent)
{
}

VasomerBasePage::~VasomerBasePage() = default;

QList<QWidget*> VasomerBasePage::getHeaderWidgets() const
{
    return m_headerWidgets;
}

bool VasomerBasePage::keepsWithNext(const QWidget* widget) const
{
    return m_keptWithNext.contains(widget);
}

void VasomerBasePage::keepWithNext(QWidget* widget)
{
    // The check keeps each widget listed once, however often it is marked.
    if (!m_keptWithNext.contains(widget))
        m_keptWithNext.append(widget);
}
