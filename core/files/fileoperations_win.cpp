// min/max macros of the system headers would break Qt's and the standard
// library's templates.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "core/files/fileoperations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <initializer_list>
#include <string>
#include <vector>

#include <io.h>

#include <windows.h>
#include <aclapi.h>

namespace FileOperations {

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
        // Not FileUtilities::writeAll over a QFile on a descriptor: QFile
        // then writes through the C runtime and says its errno, which loses
        // the Windows errors failureOf() tells apart (quota, write-protect).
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

NativeLock takeNativeLock(QFile& file, QString*)
{
    return file.isOpen() ? NativeLock::Free : NativeLock::Held;
}

} // namespace FileOperations
