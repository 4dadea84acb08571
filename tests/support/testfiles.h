#pragma once

// File helpers shared by every layer's tests: whole-file reads and writes,
// the files of a folder, the test data folder, a file size limit that acts
// like a full disk, and running a scenario under another locale. A helper
// that fails says which file and why, so that a comparison failing after it
// is not the first word on the matter.

#include "testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif
#ifdef Q_OS_UNIX
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <ctime>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VASOMER_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VASOMER_TEST_ASAN 1
#endif
#endif

namespace TestFiles {

// The whole file; empty when it cannot be read, with a warning that names
// the file and the reason.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return QByteArray();
    }
    return file.readAll();
}

// The whole file as UTF-8 text.
inline QString readText(const QString& path)
{
    return QString::fromUtf8(readAll(path));
}

// Writes `bytes` as the whole file, making its folder first. False, with a
// warning that names the file and the reason, when that fails.
[[nodiscard]] inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning("cannot write %s: its folder cannot be made", qPrintable(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        qWarning("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

enum class Entries { Files, FilesAndFolders };

// The names in `folder`, sorted by name: its files, or its files and
// folders.
inline QStringList filesIn(const QString& folder, Entries entries = Entries::Files)
{
    const QDir::Filters filters =
        entries == Entries::Files ? QDir::Filters(QDir::Files) : QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot;
    return QDir(folder).entryList(filters, QDir::Name);
}

// While it lives, the system's temporary folder (TMPDIR, which
// QDir::tempPath(), every QTemporaryDir and QTemporaryFile made meanwhile and
// the C libraries read) is `path`, made empty first: a test then sees what a
// writer leaves there. The old value comes back at its end.
class TemporaryFolderOfItsOwn
{
public:
    explicit TemporaryFolderOfItsOwn(const QString& path)
        : m_path(path)
        , m_old(qgetenv("TMPDIR"))
        , m_wasSet(qEnvironmentVariableIsSet("TMPDIR"))
    {
        QDir(path).removeRecursively();
        if (!QDir().mkpath(path))
            qWarning("cannot make the temporary folder %s", qPrintable(path));
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderOfItsOwn()
    {
        if (m_wasSet)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderOfItsOwn(const TemporaryFolderOfItsOwn&) = delete;
    TemporaryFolderOfItsOwn& operator=(const TemporaryFolderOfItsOwn&) = delete;

    QString path() const { return m_path; }
    // Whatever lies in it now, files and folders, hidden ones too.
    QStringList leftBehind() const
    {
        return QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QString m_path;
    QByteArray m_old;
    bool m_wasSet;
};

#ifdef Q_OS_LINUX
// The files under `folder` that this process holds open, with " (deleted)"
// after those already removed from their folder: where a library keeps its
// nameless temporary files, and whether they still take room.
inline QStringList openFilesUnder(const QString& folder)
{
    QStringList open;
    const QString prefix = QDir(folder).canonicalPath() + QLatin1Char('/');
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + fd);
        if (target.startsWith(prefix))
            open << target.mid(prefix.size());
    }
    open.sort();
    return open;
}
#endif

#ifdef VASOMER_TEST_DATA_DIR
inline QString dataFile(const char* name)
{
    return QStringLiteral(VASOMER_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}
#endif

#ifdef Q_OS_LINUX
// For a scenario's child process only: files may not grow beyond the limit,
// as on a full disk, and writes past it fail instead of ending the process.
inline bool limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// For a scenario's child process only: memory requests beyond the limit fail
// (std::bad_alloc) instead of taking the machine's memory. AddressSanitizer
// reserves terabytes of address space for itself, so its builds run without
// the limit.
inline bool limitAddressSpace(rlim_t bytes)
{
#ifdef VASOMER_TEST_ASAN
    Q_UNUSED(bytes);
    return true;
#else
    rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

// The environment of a full-disk scenario: how many rows to write and the
// file size limit, so that one scenario serves a large save (one that fails
// while it writes) and a small one (whose bytes Qt holds back until the
// commit).
struct FullDiskCase
{
    int rows;
    rlim_t limit;
};

inline FullDiskCase fullDiskCase(int defaultRows, rlim_t defaultLimit)
{
    bool rowsGiven = false;
    bool limitGiven = false;
    const int rows = qEnvironmentVariableIntValue("VASOMER_FULL_DISK_ROWS", &rowsGiven);
    const int limit = qEnvironmentVariableIntValue("VASOMER_FULL_DISK_LIMIT", &limitGiven);
    return FullDiskCase{rowsGiven ? rows : defaultRows, limitGiven ? rlim_t(limit) : defaultLimit};
}

inline QMap<QString, QString> fullDiskEnvironment(int rows, int limit)
{
    return {{QStringLiteral("VASOMER_FULL_DISK_ROWS"), QString::number(rows)},
            {QStringLiteral("VASOMER_FULL_DISK_LIMIT"), QString::number(limit)}};
}
#endif

#ifdef Q_OS_UNIX
// Sets the time of a file or folder (not followed when a link) back by
// `seconds`.
[[nodiscard]] inline bool setFileAge(const QString& path, qint64 seconds)
{
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= time_t(seconds);
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// A named pipe at `path` (which must not exist), with no writer: whoever opens
// it for reading in the ordinary way waits for one.
[[nodiscard]] inline bool makeNamedPipe(const QString& path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0644) != 0) {
        qWarning("cannot make the named pipe %s: %s", qPrintable(path), qPrintable(qt_error_string(errno)));
        return false;
    }
    return true;
}

// Keeps a test whose work runs where it cannot be waited for aside (the
// window's own thread) from hanging on a named pipe: from `waitMs` after its
// making until its end, it opens each pipe at `pipes` for writing and closes
// it again, round after round, so that a reader waiting in open() goes on
// with an empty file. rescued() tells whether a reader ever needed it.
class PipeRescue
{
public:
    explicit PipeRescue(QStringList pipes, int waitMs = 10000)
        : m_pipes(std::move(pipes))
        , m_thread([this, waitMs] { watch(waitMs); })
    {
    }
    ~PipeRescue()
    {
        m_done.set_value();
        m_thread.join();
    }
    PipeRescue(const PipeRescue&) = delete;
    PipeRescue& operator=(const PipeRescue&) = delete;

    bool rescued() const { return m_rescued; }

private:
    void watch(int waitMs)
    {
        if (m_ended.wait_for(std::chrono::milliseconds(waitMs)) == std::future_status::ready)
            return;
        while (m_ended.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            for (const QString& pipe : std::as_const(m_pipes)) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_rescued = true;
                    ::close(fd);
                }
            }
        }
    }

    const QStringList m_pipes;
    std::promise<void> m_done;
    std::shared_future<void> m_ended = m_done.get_future().share();
    std::atomic<bool> m_rescued{false};
    std::thread m_thread;
};

// Runs `work` and tells whether it went through without waiting on the named
// pipes at `pipes`: from `waitMs` on, a PipeRescue lets a reader waiting in
// open() go on, so that a test of work that waits on a pipe fails instead of
// hanging.
inline bool finishesWithoutWaitingOnPipes(const std::function<void()>& work, const QStringList& pipes,
                                          int waitMs = 10000)
{
    bool waited = false;
    {
        PipeRescue rescue(pipes, waitMs);
        work();
        waited = rescue.rescued();
    }
    if (waited)
        qWarning("the work waited on a named pipe: %s", qPrintable(pipes.join(QStringLiteral(", "))));
    return !waited;
}
#endif

// Runs the scenario with LC_ALL and LANG set to the locale and compares what
// it writes.
inline void compareScenarioInLocale(const QString& scenario, const QString& locale, const QString& expected)
{
    const auto result =
        TestSupport::runScenario(scenario, {{QStringLiteral("LC_ALL"), locale}, {QStringLiteral("LANG"), locale}});
    QVERIFY2(result.finished, qPrintable(result.errors));
    QCOMPARE(result.output, expected);
}

} // namespace TestFiles
