#pragma once

// Throw-away TLS certificates for the network tests, made with the openssl
// tool (which build.sh installs): an authority that only the tests trust, a
// server certificate it signed for the loopback interface, and the kinds a
// client must refuse. They are made once per test program, in a temporary
// folder whose path the program's children (scenarios) find in the
// environment and use instead of making their own.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace TestCertificates {

enum class Kind {
    Trusted,          // signed by the tests' authority, for localhost and 127.0.0.1
    SelfSigned,       // for the right host, signed by itself
    UnknownAuthority, // for the right host, signed by an authority nobody trusts
    WrongHost,        // signed by the tests' authority, for another host
    Expired,          // signed by the tests' authority, for the right host, expired
};

inline const char* fileStem(Kind kind)
{
    switch (kind) {
    case Kind::Trusted:
        return "trusted";
    case Kind::SelfSigned:
        return "selfsigned";
    case Kind::UnknownAuthority:
        return "unknownauthority";
    case Kind::WrongHost:
        return "wronghost";
    case Kind::Expired:
        return "expired";
    }
    return "none";
}

inline const char* EnvironmentName = "VASOMER_TEST_CERTIFICATES";

namespace Detail {

inline bool openssl(const QString& folder, const QStringList& arguments, QString* error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (tool.isEmpty()) {
        *error = QStringLiteral("the openssl tool is not installed");
        return false;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1: %2")
                     .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

inline bool writeText(const QString& path, const QByteArray& text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

inline QStringList newKey(const QString& stem)
{
    return {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", stem + ".key"};
}

inline bool makeAuthority(const QString& folder, const QString& stem, QString* error)
{
    return openssl(folder,
                   QStringList{"req", "-x509"} + newKey(stem)
                       + QStringList{"-days", "2", "-subj", "/CN=Vasomer test authority " + stem, "-addext",
                                     "basicConstraints=critical,CA:TRUE", "-addext",
                                     "keyUsage=critical,keyCertSign,cRLSign", "-out", stem + ".pem"},
                   error);
}

// A server certificate signed by `authority`, for the names in `altNames`,
// valid for `days` (-1: expired a day ago).
inline bool makeSigned(const QString& folder, const QString& stem, const QString& authority, const QString& altNames,
                       int days, QString* error)
{
    const QString extensions = stem + ".ext";
    if (!writeText(QDir(folder).filePath(extensions),
                   "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" + altNames.toLatin1() + "\n",
                   error))
        return false;
    if (!openssl(folder, QStringList{"req", "-new"} + newKey(stem) + QStringList{"-subj", "/CN=" + stem, "-out", stem + ".csr"},
                 error))
        return false;
    return openssl(folder,
                   {"x509", "-req", "-in", stem + ".csr", "-CA", authority + ".pem", "-CAkey", authority + ".key",
                    "-set_serial", QString::number(QRandomGenerator::global()->bounded(1, 1 << 30)), "-days",
                    QString::number(days), "-extfile", extensions, "-out", stem + ".pem"},
                   error);
}

inline bool makeAll(const QString& folder, QString* error)
{
    const QString loopback = QStringLiteral("DNS:localhost,IP:127.0.0.1,IP:::1");
    return makeAuthority(folder, QStringLiteral("authority"), error)
           && makeAuthority(folder, QStringLiteral("strangers"), error)
           && makeSigned(folder, fileStem(Kind::Trusted), QStringLiteral("authority"), loopback, 2, error)
           && makeSigned(folder, fileStem(Kind::UnknownAuthority), QStringLiteral("strangers"), loopback, 2, error)
           && makeSigned(folder, fileStem(Kind::WrongHost), QStringLiteral("authority"),
                         QStringLiteral("DNS:updates.example.org"), 2, error)
           && makeSigned(folder, fileStem(Kind::Expired), QStringLiteral("authority"), loopback, -1, error)
           && openssl(folder,
                      QStringList{"req", "-x509"} + newKey(fileStem(Kind::SelfSigned))
                          + QStringList{"-days", "2", "-subj", "/CN=selfsigned", "-addext", "subjectAltName=" + loopback,
                                        "-out", QString::fromLatin1(fileStem(Kind::SelfSigned)) + ".pem"},
                      error);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Detail

// The folder of the certificates; empty, with the reason, when they cannot
// be made.
inline QString folder(QString* error)
{
    static std::unique_ptr<QTemporaryDir> made;
    static QString madeError;
    const QString inherited = qEnvironmentVariable(EnvironmentName);
    if (!inherited.isEmpty())
        return inherited;
    if (!made && madeError.isEmpty()) {
        auto dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid())
            madeError = QStringLiteral("no temporary folder");
        else if (Detail::makeAll(dir->path(), &madeError))
            made = std::move(dir);
    }
    if (!made) {
        *error = madeError;
        return QString();
    }
    // The scenarios this program starts use the same certificates.
    qputenv(EnvironmentName, made->path().toLocal8Bit());
    return made->path();
}

// The PEM file of the authority the tests trust.
inline QString authorityFile(QString* error)
{
    const QString dir = folder(error);
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("authority.pem"));
}

// The tests' authority added to what this process's TLS connections trust,
// the system's authorities kept: as if an administrator had installed it.
inline bool trustAuthority(QString* error)
{
    const QString file = authorityFile(error);
    if (file.isEmpty())
        return false;
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(file);
    if (authority.size() != 1) {
        *error = QStringLiteral("cannot read %1").arg(file);
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(authority.first());
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

// A TLS server that presents a certificate of the given kind; null, with the
// reason, when the certificates cannot be made.
inline QSslServer* server(Kind kind, QString* error)
{
    const QString dir = folder(error);
    if (dir.isEmpty())
        return nullptr;
    const QString stem = QDir(dir).filePath(QString::fromLatin1(fileStem(kind)));
    const QSslKey key(Detail::readFile(stem + QStringLiteral(".key")), QSsl::Ec);
    const QSslCertificate certificate(Detail::readFile(stem + QStringLiteral(".pem")));
    if (key.isNull() || certificate.isNull()) {
        *error = QStringLiteral("cannot read the certificate %1").arg(stem);
        return nullptr;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPrivateKey(key);
    configuration.setLocalCertificate(certificate);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* tls = new QSslServer;
    tls->setSslConfiguration(configuration);
    return tls;
}

} // namespace TestCertificates
