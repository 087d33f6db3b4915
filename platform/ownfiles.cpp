/*
 * Gives a file new contents by writing a fresh sibling file and renaming it over the target.
 * NewFile creates the sibling exclusively and, on POSIX, holds a flock on it; writeWhole runs
 * createBeside, write, sync, close, replace and syncFolder in that order. Every call that changes
 * the disk first passes step(), which counts such calls and can make the Nth fail or end the
 * process. The Nth is set from KR_FILE_FAULT or failOperation. openRegular and removeUnused open a
 * path without following a final link and check the type before using it.
 */
#include "platform/ownfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kr::ownfiles
{

namespace
{

// at is the 1-based number of the step to fail, where 0 or less fails none; counted numbers the
// steps since start or since the last failOperation. The members are atomic, so concurrent steps
// each get their own number.
struct Fault {
    std::atomic<int> at{0};
    std::atomic<bool> kill{false};
    std::atomic<int> counted{0};
    Fault()
    {
        // "N" or "kill:N" from the environment: for tests that run the tools as a user does.
        const QByteArray wanted = qgetenv("KR_FILE_FAULT");
        if (wanted.isEmpty())
            return;
        const bool killing = wanted.startsWith("kill:");
        // "kill:3" gives at 3 with kill set, and "5" gives at 5; text that is not a number gives
        // 0, which fails nothing.
        at = (killing ? wanted.mid(5) : wanted).toInt();
        kill = killing;
    }
};

Fault& fault()
{
    // Built on first use, so the environment is read once.
    static Fault f;
    return f;
}

// One operation that changes the disk; false (errno EIO) when it is the one to fail.
bool step()
{
    Fault& f = fault();
    // With at 3, steps 1 and 2 pass and step 3 fails with EIO, or ends the process. Step 4 onwards
    // pass again because n no longer equals at.
    const int n = ++f.counted;
    if (f.at <= 0 || n != f.at)
        return true;
    if (f.kill) {
        // Buffered stdio output is flushed so that it is not lost when the process is killed.
        std::fflush(nullptr);
#ifdef Q_OS_WIN
        ::TerminateProcess(::GetCurrentProcess(), 137);
#else
        ::raise(SIGKILL);
#endif
    }
    errno = EIO;
    return false;
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path));
}

} // namespace

// Resets the count, so n counts from the next step; n of 0 turns failing off.
void failOperation(int n, bool kill)
{
    Fault& f = fault();
    f.at = n;
    f.kill = kill;
    f.counted = 0;
}

int operationsCounted()
{
    return fault().counted;
}

// O_EXCL makes an existing name fail with EEXIST, which createBeside retries on, and O_NOFOLLOW
// refuses a final link. The flock lasts until close; removeUnused tests it to tell a file still
// being written.
bool NewFile::create(const QString& path)
{
    close();
    if (!step())
        return false;
#ifdef Q_OS_WIN
    m_fd =
        ::_open(native(path).constData(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    m_fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX);
#endif
    if (m_fd < 0)
        return false;
    // m_path is set only on success.
    m_path = path;
    return true;
}

bool NewFile::createBeside(const QString& path)
{
    // Names look like path plus a dot and six zero-padded random digits. Only EEXIST leads to
    // another of the 100 tries; a failed step leaves errno at EIO and stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            path + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate() % 1000000, 6, 10,
                                             QLatin1Char('0'));
        if (create(name))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

NewFile::~NewFile()
{
    close();
}

// Counts one step per call, whatever the size; the loop finishes partial writes and retries after
// EINTR.
bool NewFile::write(const char* data, qint64 size)
{
    if (!step())
        return false;
    while (size > 0) {
#ifdef Q_OS_WIN
        // _write takes an unsigned count, so each call writes at most 1 GiB.
        const int chunk = static_cast<int>(std::min<qint64>(size, 1 << 30));
        const int written = ::_write(m_fd, data, static_cast<unsigned>(chunk));
#else
        const ssize_t written = ::write(m_fd, data, static_cast<size_t>(size));
#endif
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool NewFile::truncate(qint64 size)
{
    if (!step())
        return false;
#ifdef Q_OS_WIN
    // The position moves to the new size so later writes continue at the end.
    return ::_chsize_s(m_fd, size) == 0 && ::_lseeki64(m_fd, size, SEEK_SET) == size;
#else
    return ::ftruncate(m_fd, static_cast<off_t>(size)) == 0 &&
           ::lseek(m_fd, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
#endif
}

bool NewFile::sync()
{
    if (!step())
        return false;
#ifdef Q_OS_WIN
    return ::_commit(m_fd) == 0;
#else
    return ::fsync(m_fd) == 0;
#endif
}

// m_fd of -1 means nothing is open, which makes repeated calls from create and the destructor
// harmless; closing is not counted as a step.
bool NewFile::close()
{
    if (m_fd < 0)
        return true;
#ifdef Q_OS_WIN
    const bool ok = ::_close(m_fd) == 0;
#else
    const bool ok = ::close(m_fd) == 0;
#endif
    m_fd = -1;
    return ok;
}

// Holds an exclusive flock on the folder for the object's lifetime; on Windows it does nothing.
FolderLock::FolderLock(const QString& folder)
{
#ifndef Q_OS_WIN
    m_fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX);
#else
    Q_UNUSED(folder)
#endif
}

FolderLock::~FolderLock()
{
#ifndef Q_OS_WIN
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

bool replace(const QString& from, const QString& to)
{
    if (!step())
        return false;
#ifdef Q_OS_WIN
    return ::MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                         reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return ::rename(native(from).constData(), native(to).constData()) == 0;
#endif
}

// Unlike replace, never overwrites: a taken target fails with errno EEXIST. On POSIX link fails
// when the name exists, and only then is the old name dropped.
bool publish(const QString& from, const QString& to)
{
    if (!step())
        return false;
#ifdef Q_OS_WIN
    if (::MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                      reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                      MOVEFILE_WRITE_THROUGH) != 0)
        return true;
    if (::GetLastError() == ERROR_ALREADY_EXISTS || ::GetLastError() == ERROR_FILE_EXISTS)
        errno = EEXIST;
    return false;
#else
    // A second name first: it fails when the name is taken, whoever took it meanwhile.
    if (::link(native(from).constData(), native(to).constData()) != 0)
        return false;
    ::unlink(native(from).constData());
    return true;
#endif
}

// A path that is already missing counts as removed.
bool remove(const QString& path)
{
    if (!step())
        return false;
#ifdef Q_OS_WIN
    return QFile::remove(path) || !QFileInfo::exists(path);
#else
    return ::unlink(native(path).constData()) == 0 || errno == ENOENT;
#endif
}

// Returns true when the file is already gone. A file whose flock a NewFile still holds, or one
// that is not regular, is left alone. stillLeftover is asked only once the lock is taken.
bool removeUnused(const QString& path, const std::function<bool()>& stillLeftover)
{
#ifdef Q_OS_WIN
    // A file open for writing cannot be removed here.
    return stillLeftover() && remove(path);
#else
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    struct stat st {
    };
    const bool unused = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Removed while the lock is held: no writer can take it meanwhile.
    const bool removed = unused && stillLeftover() && remove(path);
    ::close(fd);
    return removed;
#endif
}

// Compares the device and inode of the open descriptor with what the path names now, without
// following a link, so a file renamed away or replaced there gives false.
bool NewFile::stillAtPath() const
{
#ifdef Q_OS_WIN
    return QFileInfo(m_path).isFile();
#else
    struct stat mine {
    }, named{};
    return ::fstat(m_fd, &mine) == 0 && ::lstat(native(m_path).constData(), &named) == 0 &&
           mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
#endif
}

// fsync on the folder makes a rename in it durable; errors are ignored.
void syncFolder(const QString& folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder)
#endif
}

// Creates missing ancestors first, stopping at the root where the parent equals the path. A folder
// made meanwhile by another process still counts as success.
bool makeFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent != path && !makeFolder(parent))
        return false;
#ifdef Q_OS_WIN
    return QDir().mkdir(path) || QFileInfo(path).isDir();
#else
    return ::mkdir(native(path).constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(path).isDir());
#endif
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    NewFile file;
    // errno is saved first because close and remove may change it; after the sibling exists, it is
    // removed so no leftover stays beside path.
    const auto failed = [&](bool made) {
        const int cause = errno;
        if (made) {
            file.close();
            remove(file.path());
        }
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(cause));
        return false;
    };
    if (!file.createBeside(path))
        return failed(false);
    if (!file.write(bytes) || !file.sync())
        return failed(true);
    if (!file.close())
        return failed(true);
    if (!replace(file.path(), path))
        return failed(true);
    syncFolder(QFileInfo(path).path());
    return true;
}

Opened openRegular(const QString& path, QFile& file)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Opened::Missing;
    if (info.isSymLink() || info.isJunction() || !info.isFile())
        return Opened::NotRegular;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? Opened::Ok : Opened::Failed;
#else
    // Not following a link, and not waiting on a pipe: what is opened is then checked.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // ELOOP is what O_NOFOLLOW gives for a link, so it reads as NotRegular; O_NONBLOCK keeps a
    // pipe from blocking the open.
    if (fd < 0) {
        if (errno == ENOENT)
            return Opened::Missing;
        return errno == ELOOP ? Opened::NotRegular : Opened::Failed;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Opened::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Opened::NotRegular;
    }
    // After success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Opened::Failed;
    }
    return Opened::Ok;
#endif
}

} // namespace kr::ownfiles
