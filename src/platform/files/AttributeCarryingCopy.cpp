/*
 * Copies a file's content and then its metadata through two descriptors held open for the object's
 * life, so both stages act on the same files even if a path is renamed meanwhile. The target must
 * exist beforehand, which createTarget() provides. The caller repeats copyChunk() until it returns
 * false and calls carryAttributes() afterwards, because a later write would change the
 * modification time again.
 */
#include "platform/files/AttributeCarryingCopy.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/files/FileOperationError.h"

namespace {

// The names in a flistxattr buffer.
QList<QByteArray> attributeNames(int fd, const QString &path)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            // A file system without extended attributes is treated like a file that has none.
            if (errno == ENOTSUP)
                return {};
            throwFileOperationError(path, errno);
        }
        QByteArray buffer(size, '\0');
        const ssize_t got = ::flistxattr(fd, buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == ERANGE)
                continue; // grew in between
            throwFileOperationError(path, errno);
        }
        buffer.truncate(got);
        // Each name ends with a zero byte, so the split leaves an empty last part: "user.a" and
        // "user.b" arrive as three parts, of which two are kept.
        QList<QByteArray> names = buffer.split('\0');
        names.removeAll(QByteArray());
        return names;
    }
}

// Gives nothing when the attribute has vanished or cannot be read, and carryAttributes() then
// skips it. One that grew between the two calls yields ERANGE and is measured again.
std::optional<QByteArray> attributeValue(int fd, const QByteArray &name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (got >= 0) {
            value.truncate(got);
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

} // namespace

bool AttributeCarryingCopy::createTarget(const QString &to)
{
    // O_EXCL makes the call fail if the name is taken, even by a dangling link. Mode 0600 keeps
    // other users out until carryAttributes() sets the final mode.
    const int fd
        = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

AttributeCarryingCopy::AttributeCarryingCopy(const QString &from, const QString &to)
    : m_from(from)
    , m_to(to)
{
    m_in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_in < 0)
        throwFileOperationError(from, errno);
    struct stat info
    {
    };
    if (::fstat(m_in, &info) != 0) {
        // errno is saved because close() may change it. The descriptor is closed by hand, as the
        // destructor does not run when a constructor throws.
        const int error = errno;
        ::close(m_in);
        throwFileOperationError(from, error);
    }
    // Cuts off the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes
    // 0644.
    m_mode = info.st_mode & 07777;
    m_uid = info.st_uid;
    m_gid = info.st_gid;
    m_times[0] = info.st_atim;
    m_times[1] = info.st_mtim;
    // Without O_CREAT a missing target is an error; O_TRUNC empties an existing one.
    m_out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (m_out < 0) {
        const int error = errno;
        ::close(m_in);
        throwFileOperationError(to, error);
    }
}

AttributeCarryingCopy::~AttributeCarryingCopy()
{
    if (m_out >= 0)
        ::close(m_out);
    if (m_in >= 0)
        ::close(m_in);
}

bool AttributeCarryingCopy::copyChunk()
{
    // One 1 MiB buffer per thread serves all copies made there; its content matters only within a
    // single call.
    static thread_local QByteArray buffer(chunkSize, Qt::Uninitialized);
    ssize_t n = 0;
    do {
        n = ::read(m_in, buffer.data(), size_t(chunkSize));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        throwFileOperationError(m_from, errno);
    if (n == 0)
        return false;
    ssize_t written = 0;
    // write() may accept only part of the data; if it takes 4096 bytes, the next round continues
    // at offset 4096.
    while (written < n) {
        const ssize_t w = ::write(m_out, buffer.constData() + written, size_t(n - written));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throwFileOperationError(m_to, errno);
        }
        written += w;
    }
    return true;
}

void AttributeCarryingCopy::synchronize()
{
    if (::fsync(m_out) != 0)
        throwFileOperationError(m_to, errno);
}

void AttributeCarryingCopy::carryAttributes()
{
    // Attributes first: a later change of owner could take away the right to set them.
    for (const QByteArray &name : attributeNames(m_in, m_to)) {
        const std::optional<QByteArray> value = attributeValue(m_in, name);
        if (!value)
            continue;
        if (::fsetxattr(m_out, name.constData(), value->constData(), size_t(value->size()), 0) != 0) {
            const int error = errno;
            // Refusals are tolerated only outside "user."; any failure to set a "user." attribute
            // throws.
            if (!name.startsWith("user.") && (error == ENOTSUP || error == EPERM || error == EACCES))
                continue;
            throwFileOperationError(m_to, error);
        }
    }

    mode_t mode = m_mode;
    // The owner is set before the mode because changing it can clear the set-ID bits, which
    // fchmod() then restores.
    if (::fchown(m_out, m_uid, m_gid) != 0) {
        if (errno != EPERM)
            throwFileOperationError(m_to, errno);
        // With a different owner these bits would grant the wrong identity, so 04755 becomes 0755.
        mode &= ~mode_t(S_ISUID | S_ISGID);
    }
    if (::fchmod(m_out, mode) != 0)
        throwFileOperationError(m_to, errno);
    if (::futimens(m_out, m_times) != 0)
        throwFileOperationError(m_to, errno);
}
