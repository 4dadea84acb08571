// The web module: built as a library of its own and loaded by WebTransport,
// so that QtNetwork is in the process only once a request is made. It uses
// nothing of the program but Qt.

#include "core/webmodule.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <type_traits>

extern "C" Q_DECL_EXPORT void vasomerWebGet(const QString& url, int transferTimeoutMs, QObject* context,
                                            WebModule::Done done)
{
    // A manager of the request's own, owned by its context: the request ends
    // with the context, and nothing of the module outlives its requests.
    auto* manager = new QNetworkAccessManager(context);
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    request.setTransferTimeout(transferTimeoutMs);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, done = std::move(done)] {
        const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
        const QString error = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
        manager->deleteLater();
        done(body, error);
    });
}

// The declaration the loader resolves by name must match this definition.
static_assert(std::is_same_v<decltype(&vasomerWebGet), WebModule::Get>);
