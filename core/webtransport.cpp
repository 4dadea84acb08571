/*
 * Loads the web module the first time a request is made and passes each GET to the function it
 * exports. If the library cannot be loaded or the symbol cannot be resolved, the reason is logged
 * once. Every later request then receives that reason, through a queued call in its context, just
 * as an answer would arrive.
 */
#include "core/webtransport.h"

#include "core/logcategories.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMetaObject>
#include <QObject>

namespace {

QString s_modulePath;
bool s_loaded = false;

struct Module
{
    WebModule::Get get = nullptr;
    QString error;
};

// Loaded once and kept: the requests it started may still be running.
const Module& module()
{
    static const Module loaded = [] {
        Module result;
        auto* library = new QLibrary(WebTransport::modulePath());
        if (!library->load()) {
            result.error = library->errorString();
        } else if (!(result.get = reinterpret_cast<WebModule::Get>(library->resolve(WebModule::GetSymbol)))) {
            result.error = library->errorString();
        }
        // Set only inside the one-time initialization, so isLoaded() stays false until the first
        // get() has succeeded in loading the module.
        s_loaded = result.get != nullptr;
        if (!result.get)
            qCWarning(lcCore).noquote() << "The web module cannot be used:" << result.error;
        return result;
    }();
    return loaded;
}

} // namespace

namespace WebTransport {

void get(const QString& url, int transferTimeoutMs, QObject* context, WebModule::Done done)
{
    const Module& loaded = module();
    if (loaded.get) {
        loaded.get(url, transferTimeoutMs, context, std::move(done));
        return;
    }
    // Later, as a request's answer would come.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), error = loaded.error] { done(QByteArray(), error); }, Qt::QueuedConnection);
}

QString modulePath()
{
    if (!s_modulePath.isEmpty())
        return s_modulePath;
    // With no path set, the module is taken from the program's folder, under the file name the
    // build defines.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(VASOMER_WEB_MODULE_NAME);
}

void setModulePath(const QString& path)
{
    s_modulePath = path;
}

bool isLoaded()
{
    return s_loaded;
}

} // namespace WebTransport
