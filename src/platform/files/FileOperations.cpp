#include "platform/files/FileOperations.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/files/FileOperationError.h"
#include "platform/files/FolderHandle.h"

namespace FileOperations {

namespace {

class Descriptor final
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

} // namespace

bool exists(const QString &path)
{
    struct stat info
    {
    };
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isDirectory(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<qint64> fileSize(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return qint64(info.st_size);
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    // Non-blocking, so opening a FIFO without a writer returns at once; it is then refused.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<QByteArray> content;
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes) {
        QByteArray bytes;
        bytes.resize(qsizetype(info.st_size));
        qsizetype filled = 0;
        bool failed = false;
        while (filled < bytes.size()) {
            const ssize_t count = ::read(descriptor, bytes.data() + filled, size_t(bytes.size() - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                failed = true;
                break;
            }
            if (count == 0)
                break;
            filled += count;
        }
        if (!failed) {
            // A file that shrank while read gives what it held.
            bytes.truncate(filled);
            content = std::move(bytes);
        }
    }
    ::close(descriptor);
    return content;
}

int moveNoReplaceAt(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
    // File systems without the flag: a hard link never replaces either.
    if (::linkat(fromFolder, from, toFolder, to, 0) == 0) {
        if (::unlinkat(fromFolder, from, 0) == 0)
            return 0;
        const int error = errno;
        ::unlinkat(toFolder, to, 0);
        errno = error;
        return -1;
    }
    if (errno == EEXIST || errno == ENOENT || errno == EXDEV)
        return -1;
    // Nor hard links (FAT and the like): look, then rename.
    struct stat existing
    {
    };
    if (::fstatat(toFolder, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

void moveNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (moveNoReplaceAt(AT_FDCWD, source.constData(), AT_FDCWD, target.constData()) != 0) {
        const int error = errno;
        throwFileOperationError(error == EEXIST ? to : from, error);
    }
}

int openUnnamedAt(int folder, unsigned mode) noexcept
{
    static const bool procReachable = ::access("/proc/self/fd", X_OK) == 0;
    if (!procReachable) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode_t(mode));
}

int linkUnnamedAt(int descriptor, int folder, const char *to) noexcept
{
    // Named through its /proc entry: AT_EMPTY_PATH would need a capability.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    return ::linkat(AT_FDCWD, path, folder, to, AT_SYMLINK_FOLLOW);
}

qint64 availableBytes(const QString &path)
{
    struct statvfs info
    {
    };
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        throwFileOperationError(path, errno);
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

void remove(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::unlink(encoded.constData()) == 0)
        return;
    if (errno == EISDIR || errno == EPERM) {
        if (::rmdir(encoded.constData()) == 0)
            return;
    }
    throwFileOperationError(path, errno);
}

void removeTree(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(native.constData(), &info) != 0)
        throwFileOperationError(path, errno);
    if (!S_ISDIR(info.st_mode)) {
        if (::unlink(native.constData()) != 0)
            throwFileOperationError(path, errno);
        return;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throwFileOperationError(path, errno);
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
        ::close(fd);
        throwFileOperationError(path, ESTALE);
    }
    FolderHandle(fd, path).empty();
    if (::rmdir(native.constData()) != 0)
        throwFileOperationError(path, errno);
}

void removeTreeQuietly(const QString &path) noexcept
{
    try {
        removeTree(path);
    } catch (...) { }
}

void copyFile(const QString &from, const QString &to, unsigned mode)
{
    // Opened without waiting: a FIFO put there would wait for a writer for ever.
    Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0)
        throwFileOperationError(from, errno);
    struct stat info
    {
    };
    if (::fstat(in.get(), &info) != 0)
        throwFileOperationError(from, errno);
    if (!S_ISREG(info.st_mode))
        throwFileOperationError(from, EINVAL);
    const int flags = ::fcntl(in.get(), F_GETFL);
    if (flags < 0 || ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throwFileOperationError(from, errno);

    const QByteArray target = QFile::encodeName(to);
    Descriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (out.get() < 0)
        throwFileOperationError(to, errno);

    auto abandon = [&](const QString &where, int error) {
        ::close(out.release());
        ::unlink(target.constData());
        throwFileOperationError(where, error);
    };
    // In-kernel copy first (a reflink where the file system offers one). On
    // any error the read/write loop carries on from where it stopped, and
    // reports the error if it is real.
    for (;;) {
        const ssize_t n = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, size_t(1) << 30, 0);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon(from, errno);
        }
        ssize_t written = 0;
        while (written < n) {
            const ssize_t w = ::write(out.get(), buffer + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                abandon(to, errno);
            }
            written += w;
        }
    }
    if (::close(out.release()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        throwFileOperationError(to, error);
    }
}

void linkOrCopyFile(const QString &from, const QString &to, unsigned mode)
{
    const QByteArray source = QFile::encodeName(from);
    struct stat info
    {
    };
    if (::lstat(source.constData(), &info) == 0 && S_ISREG(info.st_mode)
        && ::linkat(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(to).constData(), 0) == 0)
        return;
    // Another file system, a file of another owner, a link limit: copy; and a
    // real failure (no such file, nothing at `to` allowed) is reported by the copy.
    copyFile(from, to, mode);
}

} // namespace FileOperations
