#include "platform/files/DirectorySize.h"

#include <QFile>

#include <sys/stat.h>

#include "platform/files/FolderWalk.h"

namespace {

// Walks the files under `folder` with FolderWalk's rules, on the mount of `folder` only: the roots
// of other mounts below it (a bind mount shares the device) are not entered. Calls `count` for each
// entry that is not a folder.
void walkOneMount(const QString &folder, const std::function<void(const FolderWalk::Entry &)> &count)
{
    FolderWalk::Options options;
    options.stayOnMount = true;
    FolderWalk::walk(folder, options, [&count](const FolderWalk::Entry &entry) {
        if (entry.level > 0 && entry.kind != FolderWalk::Kind::folder)
            count(entry);
        return FolderWalk::Step::go;
    });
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
    qint64 total = 0;
    walkOneMount(folder, [&total](const FolderWalk::Entry &entry) { total += sizeOnDisk(entry.blocks, entry.size); });
    return total;
}

qint64 DirectorySize::ofFiles(const QString &folder)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return 0;
    qint64 total = 0;
    walkOneMount(folder, [&total](const FolderWalk::Entry &entry) {
        if (entry.kind == FolderWalk::Kind::regularFile)
            total += entry.size;
    });
    return total;
}
