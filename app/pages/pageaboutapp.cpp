#include "app/pages/pageaboutapp.h"

#include "widgets/about/aboutappwidget.h"

#include <QDateTime>
#include <QMap>
#include <QVBoxLayout>

PageAboutApp::PageAboutApp(QWidget* parent)
    : VasomerBasePage(parent)
{
    // Only month and day of the dates count: they mark birthdays.
    QMap<QString, QDateTime> developers;
    const auto add = [&developers](const QString& name, const char* date) {
        developers.insert(name, QDateTime::fromString(QString::fromLatin1(date), Qt::ISODateWithMs));
    };
    add(tr("Anna Lebedeva"), "2000-03-14T00:00:00.000");
    add(tr("Boris Orlov"), "2000-06-02T00:00:00.000");
    add(tr("Clara Novak"), "2000-09-21T00:00:00.000");
    add(tr("David Weiss"), "2000-12-05T00:00:00.000");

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
    return tr("About");
}

QString PageAboutApp::icon() const
{
    return QStringLiteral(":/icons/information.svg");
}
