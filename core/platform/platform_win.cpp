// min/max macros of the system headers would break Qt's and the standard
// library's templates.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "core/platform/platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <io.h>

#include <windows.h>
#include <aclapi.h>
#include <psapi.h>

namespace Platform {

QString executableSuffix()
{
    return QStringLiteral(".exe");
}

QStringList runningExecutables()
{
    QProcess process;
    process.start(QStringLiteral("tasklist"), {QStringLiteral("/NH"), QStringLiteral("/FO"), QStringLiteral("CSV")});
    if (!process.waitForStarted())
        return {};
    process.waitForFinished(30000);
    return parseTaskListCsv(process.readAllStandardOutput());
}

QStringList processImageNames()
{
    QStringList names;
    DWORD ids[1024];
    DWORD needed = 0;
    if (!K32EnumProcesses(ids, sizeof(ids), &needed))
        return names;
    const DWORD count = needed / sizeof(DWORD);
    for (DWORD i = 0; i < count; ++i) {
        if (ids[i] == 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (!process)
            continue;
        QString name = QStringLiteral("<unknown>");
        HMODULE module = nullptr;
        DWORD moduleBytes = 0;
        if (K32EnumProcessModules(process, &module, sizeof(module), &moduleBytes)) {
            wchar_t buffer[MAX_PATH];
            const DWORD length = K32GetModuleBaseNameW(process, module, buffer, MAX_PATH);
            if (length > 0)
                name = QString::fromWCharArray(buffer, int(length));
        }
        CloseHandle(process);
        names.append(name);
    }
    return names;
}

void endProcesses(const QString& executableName)
{
    QProcess process;
    process.start(QStringLiteral("taskkill"), {QStringLiteral("/im"), executableName, QStringLiteral("/f")});
    if (process.waitForStarted())
        process.waitForFinished(30000);
}

Command revealCommand(const QString& path, bool isFolder)
{
    const QString native = QDir::toNativeSeparators(path);
    if (isFolder)
        return Command{QStringLiteral("explorer"), {native}};
    return Command{QStringLiteral("explorer"), {QStringLiteral("/select,"), native}};
}

void revealInFileManager(const QString& path, QObject* context, DesktopAnswer answer)
{
    const Command command = revealCommand(path, QFileInfo(path).isDir());
    answerLater(context, std::move(answer), QProcess::startDetached(command.program, command.arguments));
}

void openWithDesktop(const QUrl& url, QObject* context, DesktopAnswer answer)
{
    // The shell's own answer: whether it found a program for the link.
    answerLater(context, std::move(answer), QDesktopServices::openUrl(url));
}

void openInFileManager(const QString& path, QObject* context, DesktopAnswer answer)
{
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    answerLater(context, std::move(answer), QProcess::startDetached(QStringLiteral("explorer.exe"), {native}));
}

void attachConsole()
{
    FreeConsole();
    AllocConsole();
    AttachConsole(GetCurrentProcessId());
    FILE* stream = nullptr;
    freopen_s(&stream, "CON", "w", stdout);
    freopen_s(&stream, "CON", "w", stderr);
    freopen_s(&stream, "CON", "r", stdin);
}

QString executableVersion()
{
    // The version functions live in version.dll; reaching them at run time
    // keeps every toolchain's link line free of it.
    using SizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFunction = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    HMODULE library = LoadLibraryW(L"version.dll");
    if (!library)
        return QString();
    const auto getSize = reinterpret_cast<SizeFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetFileVersionInfoSizeW")));
    const auto getInfo =
        reinterpret_cast<InfoFunction>(reinterpret_cast<void*>(GetProcAddress(library, "GetFileVersionInfoW")));
    const auto query =
        reinterpret_cast<QueryFunction>(reinterpret_cast<void*>(GetProcAddress(library, "VerQueryValueW")));
    QString version;
    if (getSize && getInfo && query) {
        const std::wstring file =
            QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString();
        DWORD handle = 0;
        const DWORD size = getSize(file.c_str(), &handle);
        QByteArray data(int(size), '\0');
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        if (size > 0 && getInfo(file.c_str(), 0, size, data.data())
            && query(data.constData(), L"\\", reinterpret_cast<void**>(&info), &length) && info) {
            version = QStringLiteral("%1.%2.%3.%4")
                          .arg(uint(HIWORD(info->dwProductVersionMS)))
                          .arg(uint(LOWORD(info->dwProductVersionMS)))
                          .arg(uint(HIWORD(info->dwProductVersionLS)))
                          .arg(uint(LOWORD(info->dwProductVersionLS)));
        }
    }
    FreeLibrary(library);
    return version;
}

bool replaceFile(const QString& from, const QString& to, QString* error)
{
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    auto fail = [error]() {
        if (error)
            *error = qt_error_string(int(GetLastError()));
        return false;
    };
    const HANDLE file = CreateFileW(source.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return fail();
    if (!FlushFileBuffers(file)) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        SetLastError(code);
        return fail();
    }
    CloseHandle(file);
    // Fails while another program holds the old file open without allowing
    // its deletion; the old file then stays.
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail();
    return true;
}

bool openRegularFile(QFile& file, QString* error, Links links)
{
    if (error)
        error->clear();
    // Named pipes and devices live outside the folders of the file system
    // here; a folder is what a file's name may stand for instead.
    const QFileInfo info(file.fileName());
    if (info.isDir())
        return false;
    if (links == Links::NotFollowed && (info.isSymLink() || info.isJunction()))
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD diskQuotaExceeded = 1295;

FileFailure failureOf(DWORD code, bool reading)
{
    FileFailure failure;
    failure.reading = reading;
    failure.systemText = qt_error_string(int(code));
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case diskQuotaExceeded:
        failure.reason = FileFailure::NoRoom;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        failure.reason = FileFailure::NoPermission;
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        failure.reason = FileFailure::Missing;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        failure.reason = FileFailure::Exists;
        break;
    default:
        failure.reason = FileFailure::Other;
        break;
    }
    return failure;
}

bool fail(FileFailure* failure, DWORD code, bool reading)
{
    if (failure)
        *failure = failureOf(code, reading);
    return false;
}

std::wstring nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

bool copyToNewFile(const QString& from, const QString& to, FileFailure* failure)
{
    const std::wstring source = nativePath(from);
    const std::wstring target = nativePath(to);
    const HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE)
        return fail(failure, GetLastError(), true);
    // A device or a pipe behind the name (a "COM1.edf" on older systems)
    // would be read for ever, or until the other end speaks.
    if (GetFileType(in) != FILE_TYPE_DISK) {
        CloseHandle(in);
        if (failure) {
            *failure = FileFailure();
            failure->reason = FileFailure::NotAFile;
            failure->reading = true;
        }
        return false;
    }
    const HANDLE out = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        CloseHandle(in);
        return fail(failure, code, false);
    }
    const auto abandon = [&](DWORD code, bool reading) {
        CloseHandle(in);
        CloseHandle(out);
        DeleteFileW(target.c_str());
        return fail(failure, code, reading);
    };
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), DWORD(buffer.size()), &got, nullptr))
            return abandon(GetLastError(), true);
        if (got == 0)
            break;
        const char* data = buffer.data();
        while (got > 0) {
            DWORD written = 0;
            if (!WriteFile(out, data, got, &written, nullptr))
                return abandon(GetLastError(), false);
            data += written;
            got -= written;
        }
    }
    if (!FlushFileBuffers(out))
        return abandon(GetLastError(), false);
    CloseHandle(in);
    CloseHandle(out);
    return true;
}

bool renameNew(const QString& from, const QString& to, FileFailure* failure)
{
    // Without MOVEFILE_REPLACE_EXISTING a file of the new name makes it fail.
    if (!MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return fail(failure, GetLastError(), false);
    return true;
}

bool moveToTrash(const QString& path, QString* trashedPath, FileFailure* failure)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return fail(failure, ERROR_FILE_NOT_FOUND, false);
    QFile file(path);
    if (!file.moveToTrash()) {
        if (failure) {
            failure->reason = FileFailure::Other;
            failure->reading = false;
            failure->systemText = file.errorString();
        }
        return false;
    }
    if (trashedPath)
        *trashedPath = file.fileName();
    return true;
}

int completeTrashNotes(const QStringList&, const QDateTime&)
{
    return 0;
}

int removeStrayTrashNotes(const QStringList&, const QDateTime&)
{
    return 0;
}

bool restoreFromTrash(const QString& trashedPath, const QString& path, FileFailure* failure)
{
    if (!renameNew(trashedPath, path, failure))
        return false;
    // The bin keeps a file as "$R<id>.<suffix>" and what it knows of it as
    // "$I<id>.<suffix>" beside it.
    const QFileInfo trashed(trashedPath);
    const QString name = trashed.fileName();
    if (name.startsWith(QLatin1String("$R")))
        QFile::remove(trashed.dir().filePath(QStringLiteral("$I") + name.mid(2)));
    return true;
}

bool isOwnFolder(const QString& path)
{
    std::wstring native = nativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)
        || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(native.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool own = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        // What the user makes belongs to them, or, in a process run as an
        // administrator, to the token's default owner (the Administrators).
        const auto tokenSid = [token](TOKEN_INFORMATION_CLASS kind) {
            DWORD size = 0;
            GetTokenInformation(token, kind, nullptr, 0, &size);
            std::vector<char> buffer(size);
            if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size))
                buffer.clear();
            return buffer;
        };
        const std::vector<char> user = tokenSid(TokenUser);
        const std::vector<char> defaultOwner = tokenSid(TokenOwner);
        own = (!user.empty() && EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid))
              || (!defaultOwner.empty()
                  && EqualSid(owner, reinterpret_cast<const TOKEN_OWNER*>(defaultOwner.data())->Owner));
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return own;
}

void syncFile(int fd)
{
    if (fd >= 0)
        _commit(fd);
}

FileFailure::Reason failureReasonOf(const QString& systemText)
{
    if (systemText.isEmpty())
        return FileFailure::Other;
    // Qt writes a failed file operation's error as qt_error_string() of
    // GetLastError().
    for (const DWORD code : {DWORD(ERROR_DISK_FULL), DWORD(ERROR_HANDLE_DISK_FULL), DWORD(ERROR_FILE_TOO_LARGE),
                             diskQuotaExceeded, DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_WRITE_PROTECT),
                             DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_PATH_NOT_FOUND), DWORD(ERROR_FILE_EXISTS),
                             DWORD(ERROR_ALREADY_EXISTS)}) {
        if (systemText == qt_error_string(int(code)))
            return failureOf(code, false).reason;
    }
    return FileFailure::Other;
}

QString scratchFolder()
{
    return QStringLiteral("C:/Temp/");
}

QStringList runningAddresses()
{
    QStringList addresses;
    const auto interfaces = QNetworkInterface::allInterfaces();
    // Not "interface": the Windows headers define it as a macro.
    for (const QNetworkInterface& networkInterface : interfaces) {
        const auto flags = networkInterface.flags();
        if (!flags.testFlag(QNetworkInterface::IsRunning) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : networkInterface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses << entry.ip().toString();
        }
    }
    return addresses;
}

void readFontConfiguration()
{
    // Windows has no fontconfig: its font list is the system's own.
}

QByteArray serialPortSignature()
{
    // The system keeps one value per present serial port under this key (the
    // key itself is there only while there are ports); a port plugged in or
    // removed changes it.
    QByteArray signature("SERIALCOMM\n");
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return signature;
    QStringList lines;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = DWORD(std::size(name));
        wchar_t data[1024];
        DWORD dataBytes = DWORD(sizeof(data));
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS) {
            // A value too long for the buffer still counts as a port.
            lines.append(QStringLiteral("?%1").arg(index));
            continue;
        }
        const int dataLength = type == REG_SZ ? int(dataBytes / sizeof(wchar_t)) : 0;
        QString value = QString::fromWCharArray(data, dataLength);
        while (value.endsWith(QChar(0)))
            value.chop(1);
        lines.append(QString::fromWCharArray(name, int(nameLength)) + QLatin1Char('=') + value);
    }
    RegCloseKey(key);
    lines.sort();
    signature += lines.join(QLatin1Char('\n')).toUtf8();
    return signature;
}

} // namespace Platform
