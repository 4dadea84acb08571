#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop while it lives: every link the application asks
// the desktop to open, for the schemes given, is kept here instead, so that
// nothing is launched and the test reads what would have been.
class OpenedLinks : public QObject
{
    Q_OBJECT
public:
    explicit OpenedLinks(const QStringList& schemes) : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedLinks() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    OpenedLinks(const OpenedLinks&) = delete;
    OpenedLinks& operator=(const OpenedLinks&) = delete;

    QList<QUrl> urls;

    // The links as texts, in the order asked.
    QStringList texts() const
    {
        QStringList all;
        for (const QUrl& url : urls)
            all << url.toString();
        return all;
    }

public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    QStringList m_schemes;
};
