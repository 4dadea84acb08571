/*
 * Builds the settings page as a single property list over the model's settings, with the title and
 * icon from the static accessors the navigation uses before the page exists.
 */
#include "app/pages/pagesettings.h"

#include "app/model/vasomermodel.h"
#include "app/model/vasomersettings.h"
#include "widgets/properties/propertylistcontrol.h"

#include <QVBoxLayout>

PageSettings::PageSettings(QWidget* parent)
    : VasomerBasePage(parent)
{
    auto* layout = new QVBoxLayout(this);
    VasomerModel* model = VasomerModel::Instance();
    // Without a model instance the page keeps an empty layout and shows nothing.
    if (model)
        layout->addWidget(new PropertyListControl(model->getSettings(), QString(), PropertyListControl::ViewAll));
}

QString PageSettings::title() const
{
    return pageTitle();
}

QString PageSettings::icon() const
{
    return pageIcon();
}

QString PageSettings::pageTitle()
{
    return tr("Settings");
}

QString PageSettings::pageIcon()
{
    return QStringLiteral(":/resources/images/settings.svg");
}
