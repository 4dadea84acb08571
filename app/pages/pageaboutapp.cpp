#include "app/pages/pageaboutapp.h"

#include "widgets/about/aboutappwidget.h"

#include <QDateTime>
#include <QMap>
#include <QVBoxLayout>

PageAboutApp::PageAboutApp(QWidget* parent)
    : VasomerBasePage(parent)
{
    // The program is made by a team, and no one is named who cannot be asked:
    // one entry for all of them, without a date (no birthday mark).
    QMap<QString, QDateTime> developers;
    developers.insert(tr("Vasomer team"), QDateTime());

    const QList<QString> links = {QStringLiteral("https://vasomer.example.org"),
                                  QStringLiteral("https://vasomer.example.org/devices/tail-cuff")};
    const QString organisation = tr("Vasomer Laboratory Instruments");

    auto* about = new AboutAppWidget(organisation, links, QString(), QString(), developers, false, -1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(about);
}

QString PageAboutApp::title() const
{
    return pageTitle();
}

QString PageAboutApp::icon() const
{
    return pageIcon();
}

QString PageAboutApp::pageTitle()
{
    return tr("About");
}

QString PageAboutApp::pageIcon()
{
    return QStringLiteral(":/icons/information.svg");
}
