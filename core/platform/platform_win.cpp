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
#include <iterator>
#include <string>
#include <utility>

#include <windows.h>
#include <psapi.h>

namespace Platform {

QString executableSuffix()
{
    return QStringLiteral(".exe");
}

// Lists image names through the tasklist tool, asked for CSV rows with no header line. If the tool
// cannot be started, the list is empty; parseTaskListCsv reads the output.
QStringList runningExecutables()
{
    QProcess process;
    process.start(QStringLiteral("tasklist"), {QStringLiteral("/NH"), QStringLiteral("/FO"), QStringLiteral("CSV")});
    if (!process.waitForStarted())
        return {};
    // Waits at most 30 seconds, and whatever output has arrived by then is parsed, even if the
    // tool has not finished.
    process.waitForFinished(30000);
    return parseTaskListCsv(process.readAllStandardOutput());
}

// Reads the process table directly and gives one name per process that can be opened for querying,
// in the order the system returns the ids. A program running twice appears twice.
QStringList processImageNames()
{
    QStringList names;
    // One call reads at most 1024 ids.
    DWORD ids[1024];
    DWORD needed = 0;
    if (!K32EnumProcesses(ids, sizeof(ids), &needed))
        return names;
    // The call reports bytes, not ids: 400 bytes written means 100 ids.
    const DWORD count = needed / sizeof(DWORD);
    for (DWORD i = 0; i < count; ++i) {
        // Id 0 is skipped before any handle is opened.
        if (ids[i] == 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        // A process that cannot be opened with these rights is left out of the list entirely.
        if (!process)
            continue;
        // A process that opened, but whose first module or module name cannot be read, is still
        // counted under this placeholder.
        QString name = QStringLiteral("<unknown>");
        HMODULE module = nullptr;
        DWORD moduleBytes = 0;
        // Only the first module is asked for, and its base name is taken as the name.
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

// Ends every process of that image name by force through taskkill, waiting at most 30 seconds.
// Whether any process was ended is not reported.
void endProcesses(const QString& executableName)
{
    QProcess process;
    process.start(QStringLiteral("taskkill"), {QStringLiteral("/im"), executableName, QStringLiteral("/f")});
    if (process.waitForStarted())
        process.waitForFinished(30000);
}

// Explorer opens a folder when given one. For a file, the "/select," switch before the path opens
// the file's folder with the file selected.
Command revealCommand(const QString& path, bool isFolder)
{
    const QString native = QDir::toNativeSeparators(path);
    if (isFolder)
        return Command{QStringLiteral("explorer"), {native}};
    return Command{QStringLiteral("explorer"), {QStringLiteral("/select,"), native}};
}

// Explorer is started detached and the shell opens links itself: nothing
// opened for the person is a process this program holds, so none is ended
// with it.
void revealInFileManager(const QString& path, QObject* context, DesktopAnswer answer)
{
    const Command command = revealCommand(path, QFileInfo(path).isDir());
    // The answer only says whether Explorer could be started, not whether the path exists.
    answerLater(context, std::move(answer), QProcess::startDetached(command.program, command.arguments));
}

void openWithDesktop(const QUrl& url, QObject* context, DesktopAnswer answer)
{
    // The shell's own answer: whether it found a program for the link.
    answerLater(context, std::move(answer), QDesktopServices::openUrl(url));
}

void openInFileManager(const QString& path, QObject* context, DesktopAnswer answer)
{
    // Forward slashes are replaced with backslashes by hand here, where revealCommand uses
    // QDir::toNativeSeparators.
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // As with revealing, the answer is whether the process started.
    answerLater(context, std::move(answer), QProcess::startDetached(QStringLiteral("explorer.exe"), {native}));
}

// Gives the process a console of its own and points stdout, stderr and stdin at it.
void attachConsole()
{
    // Any console the process already has is released first, so the one allocated next belongs to
    // this process alone.
    FreeConsole();
    AllocConsole();
    AttachConsole(GetCurrentProcessId());
    FILE* stream = nullptr;
    // "CON" names the console device. Each stream is reopened in place, and the FILE pointer that
    // comes back is not kept.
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
    // The library is loaded for this call only and freed at its end, whatever the outcome.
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
    // If any of the three functions is missing, the version is empty, just as when the file has no
    // version resource.
    if (getSize && getInfo && query) {
        const std::wstring file =
            QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString();
        DWORD handle = 0;
        // A size of 0 means the file has no version data; the condition below then stops before
        // anything is read.
        const DWORD size = getSize(file.c_str(), &handle);
        QByteArray data(int(size), '\0');
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        // The query path "\\" (a single backslash) selects the fixed file information block at the
        // root of the version data.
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

QString scratchFolder()
{
    // A fixed folder with a trailing slash, as on other systems, so callers can append a file name
    // directly.
    return QStringLiteral("C:/Temp/");
}

QStringList runningAddresses()
{
    QStringList addresses;
    const auto interfaces = QNetworkInterface::allInterfaces();
    // Not "interface": the Windows headers define it as a macro.
    for (const QNetworkInterface& networkInterface : interfaces) {
        const auto flags = networkInterface.flags();
        // Only interfaces that are running and are not loopback count. Each IPv4 address on such
        // an interface adds an entry, so one interface can give several.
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
    // If the key is missing, the signature is the header line alone.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return signature;
    QStringList lines;
    for (DWORD index = 0;; ++index) {
        // 16384 characters is the longest a registry value name may be.
        wchar_t name[16384];
        DWORD nameLength = DWORD(std::size(name));
        wchar_t data[1024];
        // Both lengths are in/out values, so they are reset every round, since each call
        // overwrites them with what it wrote.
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
        // Only string data is read, and REG_SZ lengths are in bytes: "COM3" stored with its
        // terminator is 10 bytes, which is 5 characters.
        const int dataLength = type == REG_SZ ? int(dataBytes / sizeof(wchar_t)) : 0;
        QString value = QString::fromWCharArray(data, dataLength);
        // The stored terminator is dropped, turning the 5 characters above back into "COM3".
        while (value.endsWith(QChar(0)))
            value.chop(1);
        lines.append(QString::fromWCharArray(name, int(nameLength)) + QLatin1Char('=') + value);
    }
    RegCloseKey(key);
    // The registry's value order is not fixed, so the lines are sorted to make the same set of
    // ports always give the same signature.
    lines.sort();
    signature += lines.join(QLatin1Char('\n')).toUtf8();
    return signature;
}

} // namespace Platform
