/*
 * Gives a POSIX file descriptor a single owner and turns failed system calls into exceptions. The
 * two factories are the way in, moves hand the descriptor on, and -1 marks an object that no
 * longer holds one. Writers call close() to learn of a late error, since the destructor closes
 * silently.
 */
#include "platform/files/PlainFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/files/FileOperationError.h"

namespace {

[[noreturn]] void fail(const QString &path, int error, const char *what)
{
    throw FileOperationError(
        path, error, QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

PlainFile::PlainFile(int fd, QString path)
    : m_fd(fd)
    , m_path(std::move(path))
{ }

PlainFile PlainFile::openRegular(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(path, errno, "open");
    // Owned before the checks below, so the descriptor is closed when either of them throws.
    PlainFile file(fd, path);
    struct stat facts
    {
    };
    // Asks the open descriptor, not the path, so the answer is about the very file that will be
    // read.
    if (::fstat(fd, &facts) != 0)
        fail(path, errno, "stat");
    if (!S_ISREG(facts.st_mode))
        fail(path, EINVAL, "not a regular file");
    return file;
}

PlainFile PlainFile::createExclusive(const QString &path)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(path, errno, "create");
    return PlainFile(fd, path);
}

PlainFile::PlainFile(PlainFile &&other) noexcept
    : m_fd(other.m_fd)
    , m_path(std::move(other.m_path))
{
    // Without this both objects would close the same descriptor.
    other.m_fd = -1;
}

PlainFile &PlainFile::operator=(PlainFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

PlainFile::~PlainFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 PlainFile::size() const
{
    struct stat facts
    {
    };
    if (::fstat(m_fd, &facts) != 0)
        fail(m_path, errno, "stat");
    return qint64(facts.st_size);
}

// May return fewer bytes than asked for; callers repeat until 0.
qint64 PlainFile::read(char *bytes, qint64 count)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, bytes, std::size_t(count));
        if (got >= 0)
            return qint64(got);
        if (errno != EINTR)
            fail(m_path, errno, "read");
    }
}

// The system may take only part of a write: if 60 of 100 bytes go, the loop moves on 60 and offers
// the remaining 40.
void PlainFile::writeAll(const char *bytes, qint64 count)
{
    while (count > 0) {
        const ssize_t put = ::write(m_fd, bytes, std::size_t(count));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail(m_path, errno, "write");
        }
        bytes += put;
        count -= put;
    }
}

void PlainFile::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared before closing, so that a throw or a second call can't close the number again after
    // it has been reused for another file.
    m_fd = -1;
    if (::close(fd) != 0)
        fail(m_path, errno, "close");
}
