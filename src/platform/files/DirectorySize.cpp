#include "platform/files/DirectorySize.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes on disk under the open folder `fd`; closes `fd`.
qint64 directorySizeOnDiskUnder(int fd, dev_t device)
{
    DIR *folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return 0;
    }
    qint64 total = 0;
    while (const dirent *item = ::readdir(folder)) {
        const char *name = item->d_name;
        if (name[0] == '.')
            continue;
        struct stat info
        {
        };
        if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode)) {
            total += DirectorySize::sizeOnDisk(info);
        } else if (info.st_dev == device) {
            const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                total += directorySizeOnDiskUnder(child, device);
        }
    }
    ::closedir(folder);
    return total;
}

// The lengths of the regular files under the open folder `folder`; closes it.
qint64 directorySizeOfFilesUnder(int folder, dev_t device)
{
    DIR *listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return 0;
    }
    qint64 total = 0;
    while (const dirent *entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat info
        {
        };
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_dev != device)
            continue;
        if (S_ISREG(info.st_mode)) {
            total += info.st_size;
        } else if (S_ISDIR(info.st_mode)) {
            const int inner
                = ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0)
                total += directorySizeOfFilesUnder(inner, device);
        }
    }
    ::closedir(listing);
    return total;
}

// `folder` opened with `flags`, and its device; -1 when it cannot be read.
int openDirectoryForSizing(const QString &folder, int flags, dev_t *device)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), flags);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return -1;
    }
    *device = info.st_dev;
    return fd;
}

} // namespace

qint64 DirectorySize::sizeOnDisk(const struct stat &info)
{
    return sizeOnDisk(qint64(info.st_blocks), qint64(info.st_size));
}

qint64 DirectorySize::sizeOnDisk(qint64 blocks, qint64 length)
{
    const qint64 allocated = blocks * 512;
    return allocated > 0 ? allocated : length;
}

qint64 DirectorySize::onDisk(const QString &folder)
{
    dev_t device = 0;
    const int fd = openDirectoryForSizing(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, &device);
    return fd < 0 ? 0 : directorySizeOnDiskUnder(fd, device);
}

qint64 DirectorySize::ofFiles(const QString &folder)
{
    dev_t device = 0;
    const int fd = openDirectoryForSizing(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, &device);
    return fd < 0 ? 0 : directorySizeOfFilesUnder(fd, device);
}
