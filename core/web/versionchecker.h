#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>

class ZTimer;

// The update service's answer. `valid` says whether there is a version to offer.
struct VersionInfo
{
    bool valid = false;
    QString version;
    QString date;
    bool critical = false;
    QString link; // empty unless the service gave a valid https address
    QString changelog;
    QString info;
};
Q_DECLARE_METATYPE(VersionInfo)

// Asks the update service whether a newer version exists and hands its answer
// on through versionFound(). The service gets the application's name, version,
// locale and operating system and decides; nothing is compared here.
//
// The service's address is the setting `baseUrl`, empty by default: with no
// address, or one that is not https (said once in the log), no request is
// made. Every request ends within requestTimeout() ms, whatever the server
// does, and an answer larger than maxAnswerBytes is aborted, so a check never
// stays outstanding forever and never holds more than a small record. The
// requests run on a thread of their own (WebTransport); a failed check says
// why in the log (category "vasomer.update") and reads as nothing to offer.
class VersionChecker : public QObject
{
    Q_OBJECT
public:
    ~VersionChecker() override;

    static VersionChecker* Instance();
    // The last answer received; all defaults (`valid` false) before the first.
    static VersionInfo LastVersion();

    // With `enabled`, checks at once and then every max(seconds, 5) seconds.
    // Without it nothing changes: a check already started keeps running.
    static void StartChecking(bool enabled, int seconds);
    // One asynchronous check, unless one is outstanding or the last was sent
    // less than 5 seconds ago.
    static void FindNewVersionAsync();

    // Blocking checks; they store the answer but emit nothing.
    static VersionInfo findNewVersion(const QString& app, const QString& version, const QString& locale);
    static VersionInfo findNewVersion(const QString& locale);

    // Version numbers with four decimal digits per dotted component:
    // "2.2.1" <-> 200020001 <-> "000200020001" padded to at least 9 digits.
    static qint64 versionToZero4Number(const QString& version);
    static QString versionToZero4String(const QString& version);
    static QString versionFromZero4String(const QString& text);

    // The update service, an https address whose path is "/repo/version.php".
    static QString baseUrl;

    // The whole request's deadline, redirects included.
    static int requestTimeout();
    // 0 or less restores the default of 30 s.
    static void setRequestTimeout(int msec);

    // The service's answer is a record of a few kilobytes; this is the most
    // an answer may take over the connection, headers included.
    static constexpr qint64 maxAnswerBytes = 64 * 1024;

    // Seconds since the epoch, by which asynchronous requests are spaced;
    // replaceable so that tests need not wait the spacing out. An empty
    // function restores the wall clock.
    using Clock = std::function<qint64()>;
    static void setClock(Clock clock);

signals:
    void versionFound(VersionInfo info);

protected:
    explicit VersionChecker(QObject* parent = nullptr);

    void findNewVersionAsync();
    void findNewVersionAsync(const QString& app, const QString& version, const QString& locale);

    // The request address with every query value percent-encoded; empty while
    // `baseUrl` is empty or not an https address.
    static QString fetchUrl(const QString& app, const QString& version, const QString& locale);
    static VersionInfo parseVersionInfo(const QByteArray& body);

    static VersionChecker* _instance;

    ZTimer* _timer = nullptr;
    VersionInfo _lastVersion;
    qint64 _lastRequestTime = 0; // seconds since the epoch
    bool _ready = true; // false while an asynchronous request is outstanding

private:
    void replyFinished(const QByteArray& body, const QString& error);
};
