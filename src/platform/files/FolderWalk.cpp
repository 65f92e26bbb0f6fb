#include "platform/files/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fts.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <memory>
#include <unordered_map>

namespace FolderWalk {

namespace {

struct FtsCloser
{
    void operator()(FTS *fts) const { ::fts_close(fts); }
};

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + qint64(time.tv_nsec);
}

Kind kindOf(unsigned mode)
{
    if (S_ISREG(mode))
        return Kind::regularFile;
    if (S_ISDIR(mode))
        return Kind::folder;
    if (S_ISLNK(mode))
        return Kind::link;
    return Kind::other;
}

Entry entryOf(const FTSENT &node)
{
    Entry entry;
    entry.path = QFile::decodeName(QByteArray(node.fts_path, int(node.fts_pathlen)));
    entry.name = node.fts_level == 0 ? QFileInfo(entry.path).fileName()
                                     : QFile::decodeName(QByteArray(node.fts_name, int(node.fts_namelen)));
    entry.level = int(node.fts_level);
    const struct stat &info = *node.fts_statp;
    entry.kind = kindOf(info.st_mode);
    entry.device = quint64(info.st_dev);
    entry.inode = quint64(info.st_ino);
    entry.linkCount = quint64(info.st_nlink);
    entry.size = qint64(info.st_size);
    entry.blocks = qint64(info.st_blocks);
    entry.modifiedNanoseconds = nanoseconds(info.st_mtim);
    entry.changedNanoseconds = nanoseconds(info.st_ctim);
    return entry;
}

} // namespace

bool isPseudoFileSystemType(long type)
{
    switch (static_cast<unsigned long>(type) & 0xffffffffUL) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case 0x62656570UL: // configfs
    case BPF_FS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case NSFS_MAGIC:
    case 0x65735543UL: // fusectl
    case 0x19800202UL: // mqueue
        return true;
    default:
        return false;
    }
}

std::function<bool(const Entry &)> packageExtensions(const QStringList &extensions)
{
    return [extensions](const Entry &folder) {
        const qsizetype dot = folder.name.lastIndexOf(QLatin1Char('.'));
        return dot > 0 && extensions.contains(folder.name.mid(dot + 1), Qt::CaseInsensitive);
    };
}

bool walk(const QString &root, const Options &options, const std::function<Step(const Entry &)> &visit)
{
    std::unordered_map<quint64, bool> pseudoByDevice;
    const auto isPseudo = [&](const Entry &folder) {
        if (options.isPseudoFileSystem)
            return options.isPseudoFileSystem(folder);
        const auto known = pseudoByDevice.find(folder.device);
        if (known != pseudoByDevice.end())
            return known->second;
        struct statfs facts
        {
        };
        const bool pseudo = ::statfs(QFile::encodeName(folder.path).constData(), &facts) == 0
            && isPseudoFileSystemType(long(facts.f_type));
        pseudoByDevice.emplace(folder.device, pseudo);
        return pseudo;
    };
    const auto report = [&](const FTSENT &node) {
        if (options.onError)
            options.onError(QFile::decodeName(QByteArray(node.fts_path, int(node.fts_pathlen))), node.fts_errno);
    };

    QByteArray native = QFile::encodeName(QDir::cleanPath(root));
    char *paths[] = {native.data(), nullptr};
    const std::unique_ptr<FTS, FtsCloser> fts(::fts_open(paths, FTS_PHYSICAL | FTS_NOCHDIR | FTS_COMFOLLOW, nullptr));
    if (!fts)
        return false;
    while (FTSENT *node = ::fts_read(fts.get())) {
        switch (node->fts_info) {
        case FTS_DP:
        case FTS_DC:
            continue;
        case FTS_DNR:
        case FTS_ERR:
        case FTS_NS:
            report(*node);
            if (node->fts_level == 0 && node->fts_info != FTS_DNR)
                return false;
            continue;
        default:
            break;
        }
        if (options.skipHidden && node->fts_level > 0 && node->fts_name[0] == '.') {
            ::fts_set(fts.get(), node, FTS_SKIP);
            continue;
        }
        Entry entry = entryOf(*node);
        if (node->fts_info == FTS_D) {
            if (isPseudo(entry)) {
                ::fts_set(fts.get(), node, FTS_SKIP);
                continue;
            }
            entry.isPackage = node->fts_level > 0 && options.isPackage && options.isPackage(entry);
            if (entry.isPackage)
                ::fts_set(fts.get(), node, FTS_SKIP);
        }
        if (visit(entry) == Step::skipDescendants && node->fts_info == FTS_D)
            ::fts_set(fts.get(), node, FTS_SKIP);
    }
    return true;
}

} // namespace FolderWalk
