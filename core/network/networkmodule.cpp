#include "core/network/networkmodule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <atomic>

namespace {

QString& pathSet()
{
    static QString path;
    return path;
}

std::atomic<bool> s_loaded{false};
std::atomic<bool> s_tried{false};

// Loaded once, and kept: what it started may still be running. Null, with
// `error`, where it cannot be loaded: QLibrary's own message is not enough,
// for a missing file it names the last of the names it tried (with "lib"
// put before the module's).
QLibrary* module(QString* error)
{
    static QString failure;
    static QLibrary* const library = [] {
        s_tried = true;
        const QString file = NetworkModule::path();
        auto* loaded = new QLibrary(file);
        if (!QFileInfo(file).isFile())
            failure = QStringLiteral("the network module %1 cannot be loaded: there is no such file").arg(file);
        else if (!loaded->load())
            failure = QStringLiteral("the network module %1 cannot be loaded: %2").arg(file, loaded->errorString());
        return loaded;
    }();
    *error = failure;
    return failure.isEmpty() ? library : nullptr;
}

} // namespace

namespace NetworkModule {

QFunctionPointer resolve(const char* symbol, QString* error)
{
    QString failure;
    QLibrary* const library = module(&failure);
    const QFunctionPointer function = library ? library->resolve(symbol) : nullptr;
    if (function)
        s_loaded = true;
    else if (error)
        *error = library ? QStringLiteral("the network module %1 cannot be used: it has no entry point %2")
                               .arg(path(), QLatin1String(symbol))
                         : failure;
    return function;
}

QString path()
{
    if (!pathSet().isEmpty())
        return pathSet();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(VASOMER_NETWORK_MODULE_NAME);
}

void setPath(const QString& path)
{
    // A path set once the module is loaded would not be used.
    if (s_tried)
        qWarning("NetworkModule::setPath(%s) after the module was first loaded", qPrintable(path));
    Q_ASSERT(!s_tried);
    pathSet() = path;
}

bool isLoaded()
{
    return s_loaded;
}

} // namespace NetworkModule
