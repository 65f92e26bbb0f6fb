/*
 * Takes a snapshot of a file's metadata, by which a later reading can tell whether the file is
 * still the same and untouched.
 */
#include "features/home/diskhealth/HealthFileIdentity.h"

#include <QFile>

#include <sys/stat.h>

std::optional<HealthFileIdentity> HealthFileIdentity::read(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return of(info);
}

std::optional<HealthFileIdentity> HealthFileIdentity::of(const struct stat &info)
{
    // While a second hard link exists, removing one name frees no space.
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
        return std::nullopt;
    HealthFileIdentity identity;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    identity.modifiedSeconds = qint64(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = qint64(info.st_mtim.tv_nsec);
    // The change time also moves on a change of permissions and is not settable like the
    // modification time, so it reveals an edit whose modification time was put back.
    identity.changedSeconds = qint64(info.st_ctim.tv_sec);
    identity.changedNanoseconds = qint64(info.st_ctim.tv_nsec);
    return identity;
}
