#pragma once

#include "core/helpers/apphelper.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop while it lives (AppHelper::setDesktopResponder,
// the program's one door to it): every link the application asks the desktop
// to open, for the schemes given, is kept here and counts as opened, so that
// nothing is launched and the test reads what would have been. A link of
// another scheme is refused and kept nowhere. A test that sets a responder of
// its own gives this one back with install().
class OpenedLinks
{
public:
    explicit OpenedLinks(const QStringList& schemes) : m_schemes(schemes) { install(); }
    ~OpenedLinks() { AppHelper::setDesktopResponder({}); }
    OpenedLinks(const OpenedLinks&) = delete;
    OpenedLinks& operator=(const OpenedLinks&) = delete;

    void install()
    {
        AppHelper::setDesktopResponder([this](const QUrl& url) {
            if (!m_schemes.contains(url.scheme()))
                return false;
            urls.append(url);
            return true;
        });
    }

    QList<QUrl> urls;

    // The links as texts, in the order asked.
    QStringList texts() const
    {
        QStringList all;
        for (const QUrl& url : urls)
            all << url.toString();
        return all;
    }

private:
    QStringList m_schemes;
};
