#include "platform/files/EntryFacts.h"

#include <sys/stat.h>

#include <QFile>

EntryFacts EntryFacts::of(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), unsigned(info.st_mode), quint32(info.st_uid),
        qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec)};
}

std::optional<EntryFacts> EntryFacts::at(const QString &path)
{
    struct stat info
    {
    };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return of(info);
}

bool EntryFacts::isDirectory() const
{
    return S_ISDIR(mode);
}
