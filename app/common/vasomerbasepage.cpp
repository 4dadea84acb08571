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
