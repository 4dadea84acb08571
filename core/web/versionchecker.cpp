#include "core/web/versionchecker.h"

#include "core/helpers/apphelper.h"
#include "core/logcategories.h"
#include "core/network/httpsaddress.h"
#include "core/threads/ztimer.h"
#include "core/web/webtransport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <climits>

VersionChecker* VersionChecker::_instance = nullptr;
QString VersionChecker::baseUrl;

namespace {

constexpr int defaultRequestTimeout = 30000;
int s_requestTimeout = defaultRequestTimeout;

qint64 wallClockSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

VersionChecker::Clock s_clock = wallClockSeconds;

// Two asynchronous requests are at least this far apart.
constexpr qint64 minimumRequestSpacing = 5;
constexpr int minimumPeriod = 5;

HttpsClient::Limits requestLimits()
{
    HttpsClient::Limits limits;
    limits.deadlineMs = s_requestTimeout;
    limits.maxAnswerBytes = VersionChecker::maxAnswerBytes;
    return limits;
}

// An address that is not https would send the application's and the
// system's details in the clear and take an answer anyone on the way could
// forge. Said once per address, not at every period.
bool isAcceptedServiceAddress(const QString& address)
{
    if (isHttpsAddress(address))
        return true;
    static QString refused;
    if (refused != address) {
        refused = address;
        const QUrl url(address, QUrl::StrictMode);
        qCWarning(lcUpdate).noquote() << QStringLiteral("The update service address \"%1\" is not an https address: "
                                                        "no update check is made")
                                             .arg(url.isValid() ? url.toString(QUrl::RemovePassword) : address);
    }
    return false;
}

void logFailure(const QString& error)
{
    qCWarning(lcUpdate).noquote() << QStringLiteral("The update check failed: %1").arg(error);
}

// Why a body the service sent with success cannot be its record; empty when
// it can. Said in the log: such an answer reads as nothing to offer, which
// would otherwise look like a service that has nothing to offer.
QString unusableReason(const QByteArray& body)
{
    if (body.isEmpty())
        return QStringLiteral("it is empty");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        if (body.startsWith("\x1f\x8b"))
            return QStringLiteral("it is compressed (gzip)");
        if (body.startsWith("\x28\xb5\x2f\xfd"))
            return QStringLiteral("it is compressed (zstd)");
        return QStringLiteral("it is not JSON (%1)").arg(error.errorString());
    }
    if (!document.isObject())
        return QStringLiteral("it is JSON but not an object");
    return QString();
}

// The record the request brought: nothing to offer when it failed or its
// answer cannot be used, and the log says which.
QByteArray usableBody(const QByteArray& body, const QString& error)
{
    if (!error.isEmpty()) {
        logFailure(error);
        return QByteArray();
    }
    const QString unusable = unusableReason(body);
    if (!unusable.isEmpty()) {
        qCWarning(lcUpdate).noquote() << QStringLiteral("The update service's answer cannot be used: %1").arg(unusable);
        return QByteArray();
    }
    return body;
}

QString defaultLocale()
{
    return QLocale::system().name();
}

// Only a link the user can safely be sent to.
QString acceptedLink(const QString& link)
{
    return isHttpsAddress(link) ? link : QString();
}

} // namespace

VersionChecker::VersionChecker(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<VersionInfo>("VersionInfo");
}

VersionChecker::~VersionChecker() = default;

VersionChecker* VersionChecker::Instance()
{
    if (!_instance)
        _instance = new VersionChecker(nullptr);
    return _instance;
}

VersionInfo VersionChecker::LastVersion()
{
    return Instance()->_lastVersion;
}

int VersionChecker::requestTimeout()
{
    return s_requestTimeout;
}

void VersionChecker::setRequestTimeout(int msec)
{
    s_requestTimeout = msec > 0 ? msec : defaultRequestTimeout;
}

void VersionChecker::setClock(Clock clock)
{
    s_clock = clock ? std::move(clock) : Clock(wallClockSeconds);
}

void VersionChecker::StartChecking(bool enabled, int seconds)
{
    VersionChecker* instance = Instance();
    if (!instance->_timer) {
        // Our child, unlike a free timer it goes with the checker.
        instance->_timer = new ZTimer(instance);
        // Never early: a coarse timer firing a little before the period ends
        // would fall within the 5 s spacing and skip a whole period.
        instance->_timer->setTimerType(Qt::PreciseTimer);
        connect(instance->_timer, &QTimer::timeout, instance,
                qOverload<>(&VersionChecker::findNewVersionAsync), Qt::QueuedConnection);
    }
    if (!enabled)
        return;
    const int period = std::clamp(seconds, minimumPeriod, INT_MAX / 1000);
    instance->_timer->start(period * 1000);
    instance->findNewVersionAsync();
}

void VersionChecker::FindNewVersionAsync()
{
    Instance()->findNewVersionAsync();
}

void VersionChecker::findNewVersionAsync()
{
    findNewVersionAsync(QCoreApplication::applicationName(), AppHelper::appVersion(true), defaultLocale());
}

void VersionChecker::findNewVersionAsync(const QString& app, const QString& version, const QString& locale)
{
    if (!_ready)
        return;
    const qint64 now = s_clock();
    if (_lastRequestTime != 0 && now - _lastRequestTime < minimumRequestSpacing)
        return;
    const QString url = fetchUrl(app, version, locale);
    if (url.isEmpty())
        return; // no service configured
    _lastRequestTime = now;
    _ready = false;
    qCDebug(lcUpdate).noquote() << "Asking the update service" << url;
    // The answer comes from an event of its own, never from within this call
    // or a signal of the request: a receiver may start the next one.
    WebTransport::get(url, requestLimits(), this,
                      [this](const QByteArray& body, const QString& error) { replyFinished(body, error); });
}

void VersionChecker::replyFinished(const QByteArray& body, const QString& error)
{
    // Failed requests included: they read as "nothing to offer".
    _lastVersion = parseVersionInfo(usableBody(body, error));
    _ready = true;
    emit versionFound(_lastVersion);
}

VersionInfo VersionChecker::findNewVersion(const QString& app, const QString& version, const QString& locale)
{
    const QString url = fetchUrl(app, version, locale);
    if (url.isEmpty())
        return VersionInfo();
    QEventLoop loop;
    QByteArray body;
    QString error;
    bool finished = false;
    WebTransport::get(url, requestLimits(), &loop, [&](const QByteArray& received, const QString& reason) {
        body = received;
        error = reason;
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    VersionChecker* instance = Instance();
    instance->_lastVersion = parseVersionInfo(usableBody(body, error));
    return instance->_lastVersion;
}

VersionInfo VersionChecker::findNewVersion(const QString& locale)
{
    return findNewVersion(QCoreApplication::applicationName(), AppHelper::appVersion(true), locale);
}

QString VersionChecker::fetchUrl(const QString& app, const QString& version, const QString& locale)
{
    if (baseUrl.isEmpty() || !isAcceptedServiceAddress(baseUrl))
        return QString();
    QUrl url(baseUrl, QUrl::TolerantMode);
    QUrlQuery query(url);
    // Encoded here, so that "&", "=", "+" or "#" in a value stay inside it.
    const auto add = [&query](const QString& key, const QString& value) {
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("app"), app);
    add(QStringLiteral("version"), version);
    add(QStringLiteral("locale"), locale);
    add(QStringLiteral("platform"), AppHelper::OS());
    add(QStringLiteral("os"), AppHelper::OSName());
    add(QStringLiteral("osversion"), AppHelper::OSVersion());
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

VersionInfo VersionChecker::parseVersionInfo(const QByteArray& body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    VersionInfo info;
    const auto text = [&object](const char* key, const QString& fallback) {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isUndefined() ? fallback : value.toString();
    };
    info.version = text("version", info.version);
    info.link = acceptedLink(text("link", info.link));
    info.changelog = text("changelog", info.changelog);
    info.critical = object.value(QLatin1String("critical")).toBool(false);
    info.info = text("info", info.info);
    info.date = text("date", info.date);
    info.valid = object.value(QLatin1String("valid")).toBool(false);
    return info;
}

qint64 VersionChecker::versionToZero4Number(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    // Unsigned, so that a text with too many or too large components wraps
    // around instead of overflowing a signed number.
    quint64 number = 0;
    quint64 multiplier = 1;
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        bool ok = false;
        const qint64 value = it->toLongLong(&ok);
        if (ok)
            number += quint64(value) * multiplier;
        multiplier *= 10000;
    }
    return qint64(number);
}

QString VersionChecker::versionToZero4String(const QString& version)
{
    return QString::number(versionToZero4Number(version)).rightJustified(9, QLatin1Char('0'));
}

QString VersionChecker::versionFromZero4String(const QString& text)
{
    qint64 n = text.toLongLong();
    qint64 first = 0;
    qint64 second = 0;
    if (n >= 100000000) {
        first = n / 100000000;
        n %= 100000000;
    }
    if (n >= 10000) {
        second = n / 10000;
        n %= 10000;
    }
    return QStringLiteral("%1.%2.%3").arg(first).arg(second).arg(n);
}
