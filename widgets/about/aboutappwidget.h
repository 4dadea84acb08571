#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

// The content of an application's about page: buttons for the manual, the
// programming interface, the change log and a new version, then the version,
// the operating system, optionally the network addresses, the organisation's
// contacts and the developers. Built once; it shows the state at construction.
class AboutAppWidget : public QWidget
{
    Q_OBJECT
public:
    AboutAppWidget(QString organisation, QList<QString> links, QString manualLink, QString apiLink,
                   QMap<QString, QDateTime> developers, bool showAddresses, int port, QWidget* parent = nullptr);
    ~AboutAppWidget() override;

    // The user manual among the PDF files of `folder`: the first whose file
    // name contains the language code ("en"), else the first one; only when
    // the folder holds none, the first PDF below it whose path names a
    // manual or guide. Empty when there is none.
    static QString findManual(const QString& folder, const QString& languageCode);

private:
    // Opens a new change-log panel over `covered`; closing it gives the
    // focus back to `opener`.
    void showChangeLog(QWidget* covered, QWidget* opener);
};
