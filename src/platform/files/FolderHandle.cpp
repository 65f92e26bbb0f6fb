#include "platform/files/FolderHandle.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/files/FileOperationError.h"
#include "platform/files/MountBoundary.h"

namespace {

// Empties the folder open as `fd`, then closes it.
void emptyFolder(int fd, const QString &path)
{
    DIR *folder = ::fdopendir(fd);
    if (!folder) {
        const int error = errno;
        ::close(fd);
        throwFileOperationError(path, error);
    }
    struct Closer
    {
        DIR *folder;
        ~Closer() { ::closedir(folder); }
    } closer {folder};
    // An entry that cannot go does not keep the others: the first failure is thrown at the end.
    std::optional<FileOperationError> firstFailure;
    const auto failed = [&firstFailure](const QString &entryPath, int error) {
        if (!firstFailure)
            firstFailure = FileOperationError(entryPath, error, QString::fromLocal8Bit(std::strerror(error)));
    };
    while (true) {
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (!entry) {
            if (errno != 0)
                throwFileOperationError(path, errno);
            break;
        }
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const QString entryPath = path + QLatin1Char('/') + QFile::decodeName(name);
        // Anything the listing says is not a folder is unlinked as it is, a link included.
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) {
            if (::unlinkat(fd, name, 0) == 0)
                continue;
            if (errno != EISDIR && errno != EPERM) {
                failed(entryPath, errno);
                continue;
            }
        }
        struct stat info
        {
        };
        if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            failed(entryPath, errno);
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                failed(entryPath, errno);
                continue;
            }
            // What is mounted there, even from this very file system, is not this folder's.
            if (MountBoundary::crosses(fd, child)) {
                ::close(child);
                failed(entryPath, EXDEV);
                continue;
            }
            try {
                emptyFolder(child, entryPath);
            } catch (const FileOperationError &error) {
                if (!firstFailure)
                    firstFailure = error;
                continue;
            }
            if (::unlinkat(fd, name, AT_REMOVEDIR) != 0)
                failed(entryPath, errno);
        } else if (::unlinkat(fd, name, 0) != 0) {
            failed(entryPath, errno);
        }
    }
    if (firstFailure)
        throw *firstFailure;
}

} // namespace

FolderHandle FolderHandle::open(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwFileOperationError(path, errno);
    return FolderHandle(fd, path);
}

FolderHandle::FolderHandle(int fd, QString path)
    : m_fd(fd)
    , m_path(std::move(path))
{ }

FolderHandle::FolderHandle(FolderHandle &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{ }

FolderHandle &FolderHandle::operator=(FolderHandle &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString FolderHandle::pathOf(const QString &name) const
{
    return m_path.endsWith(QLatin1Char('/')) ? m_path + name : m_path + QLatin1Char('/') + name;
}

FolderHandle FolderHandle::child(const QString &name) const
{
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throwFileOperationError(pathOf(name), errno);
    return FolderHandle(fd, pathOf(name));
}

FolderHandle FolderHandle::childCreating(const QString &name, unsigned mode) const
{
    if (::mkdirat(m_fd, QFile::encodeName(name).constData(), mode_t(mode)) != 0 && errno != EEXIST)
        throwFileOperationError(pathOf(name), errno);
    return child(name);
}

QStringList FolderHandle::names() const
{
    // The listing gets a descriptor of its own, which closedir closes.
    const int copy = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *folder = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!folder) {
        const int error = errno;
        if (copy >= 0)
            ::close(copy);
        throwFileOperationError(m_path, error);
    }
    QStringList names;
    errno = 0;
    while (const dirent *entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QFile::decodeName(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    if (error != 0)
        throwFileOperationError(m_path, error);
    return names;
}

EntryFacts FolderHandle::facts() const
{
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) != 0)
        throwFileOperationError(m_path, errno);
    return EntryFacts::of(info);
}

EntryFacts FolderHandle::entryFacts(const QString &name) const
{
    struct stat info
    {
    };
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        throwFileOperationError(pathOf(name), errno);
    return EntryFacts::of(info);
}

void FolderHandle::removeFile(const QString &name) const
{
    if (::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) != 0)
        throwFileOperationError(pathOf(name), errno);
}

void FolderHandle::removeFolder(const QString &name) const
{
    if (::unlinkat(m_fd, QFile::encodeName(name).constData(), AT_REMOVEDIR) != 0)
        throwFileOperationError(pathOf(name), errno);
}

void FolderHandle::empty() const
{
    // The listing gets a descriptor of its own, which it closes.
    const int copy = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        throwFileOperationError(m_path, errno);
    if (MountBoundary::isMountRoot(copy)) {
        ::close(copy);
        throwFileOperationError(m_path, EXDEV);
    }
    emptyFolder(copy, m_path);
}

QString FolderHandle::currentPath() const
{
    char buffer[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || size_t(length) >= sizeof buffer || buffer[0] != '/')
        return {};
    return QFile::decodeName(QByteArray(buffer, int(length)));
}
