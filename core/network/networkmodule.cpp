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

struct Module
{
    QLibrary* library = nullptr;
    QString file;
    QString error;
};

// Loaded once, and kept: what it started may still be running. QLibrary's
// own message is not enough: for a missing file it names the last of the
// names it tried (with "lib" put before the module's).
const Module& module()
{
    static const Module loaded = [] {
        s_tried = true;
        Module result;
        const QString file = result.file = NetworkModule::path();
        result.library = new QLibrary(file);
        if (!QFileInfo(file).isFile())
            result.error = QStringLiteral("the network module %1 cannot be loaded: there is no such file").arg(file);
        else if (!result.library->load())
            result.error =
                QStringLiteral("the network module %1 cannot be loaded: %2").arg(file, result.library->errorString());
        return result;
    }();
    return loaded;
}

} // namespace

namespace NetworkModule {

QFunctionPointer resolve(const char* symbol, QString* error)
{
    const Module& loaded = module();
    if (!loaded.error.isEmpty()) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    const QFunctionPointer function = loaded.library->resolve(symbol);
    if (function)
        s_loaded = true;
    else if (error)
        *error = QStringLiteral("the network module %1 cannot be used: it has no entry point %2")
                     .arg(loaded.file, QLatin1String(symbol));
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
