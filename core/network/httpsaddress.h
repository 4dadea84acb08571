#pragma once

#include <QString>
#include <QUrl>

// Whether `address` is an https address with a host, one that a request may
// be sent to or a person sent on to: QUrl reads it in strict mode, its scheme
// is https (in any case), it names a host (a name, or an IP address without a
// zone), no user information, not even an empty one before an "@" (RFC 9110
// 4.2.4: it serves to pass one host off as another), and a port from 1 to
// 65535 if any.
//
// Defined here, in the header, because the network module, which links nothing
// of the program but Qt, checks its redirects with it too.
inline bool isHttpsAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host();
    const QString authority = url.authority(QUrl::FullyEncoded);
    // "[v1.x]" (an address of a future form) would be looked up as the name
    // "v1.x"; "%" is the zone of a link-local IPv6 address.
    const bool futureForm = authority.startsWith(QLatin1Char('[')) && !host.contains(QLatin1Char(':'));
    if (host.isEmpty() || futureForm || host.contains(QLatin1Char('%')) || authority.contains(QLatin1Char('@')))
        return false;
    return url.port() != 0;
}
