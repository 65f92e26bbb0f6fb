#include "platform/files/FolderWalk.h"
#include "platform/files/MountBoundary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace FolderWalk {

namespace {

// Below this depth a folder's descriptor stays open while its entries are walked, and
// subfolders are opened by name in it; deeper ones are opened by their whole path.
constexpr int heldFolderDepth = 64;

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

Entry entryOf(const QByteArray &path, const char *name, qsizetype nameLength, int level, const struct stat &info)
{
    Entry entry;
    entry.path = QFile::decodeName(path);
    entry.name = level == 0 ? QFileInfo(entry.path).fileName() : QFile::decodeName(QByteArray(name, nameLength));
    entry.level = level;
    entry.kind = kindOf(info.st_mode);
    entry.device = quint64(info.st_dev);
    entry.inode = quint64(info.st_ino);
    entry.linkCount = quint64(info.st_nlink);
    entry.mode = unsigned(info.st_mode);
    entry.owner = quint32(info.st_uid);
    entry.size = qint64(info.st_size);
    entry.blocks = qint64(info.st_blocks);
    entry.modifiedNanoseconds = nanoseconds(info.st_mtim);
    entry.changedNanoseconds = nanoseconds(info.st_ctim);
    return entry;
}

struct FolderCloser
{
    void operator()(DIR *folder) const { ::closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

// One entry of a folder as its listing and fstatat gave it.
struct Listed
{
    QByteArray name;
    struct stat info;
};

// The walk: each folder read once, each entry looked at once by fstatat in its folder's
// descriptor, and an Entry (with its strings) made only for what is reported.
class Walker
{
public:
    Walker(const Options &options, const std::function<Step(const Entry &)> &visit)
        : m_options(options)
        , m_visit(visit)
    { }

    bool walk(const QString &root)
    {
        m_path = QFile::encodeName(QDir::cleanPath(root));
        struct stat info
        {
        };
        // The root is followed when it is a link.
        if (::stat(m_path.constData(), &info) != 0) {
            report(errno);
            return false;
        }
        if (!S_ISDIR(info.st_mode)) {
            if (reported(info))
                m_visit(entryOf(m_path, nullptr, 0, 0, info));
            return true;
        }
        const Entry entry = entryOf(m_path, nullptr, 0, 0, info);
        if (isPseudo(entry) || m_visit(entry) == Step::skipDescendants)
            return true;
        const int descriptor = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            report(errno);
            return true;
        }
        m_ancestors.push_back({quint64(info.st_dev), quint64(info.st_ino)});
        walkFolder(descriptor, 1);
        return true;
    }

private:
    // Whether an entry of this kind and size reaches the visitor.
    bool reported(const struct stat &info) const
    {
        return m_options.leaveOutFilesBelow < 0 || S_ISDIR(info.st_mode)
            || (S_ISREG(info.st_mode) && qint64(info.st_size) >= m_options.leaveOutFilesBelow);
    }

    bool isPseudo(const Entry &folder)
    {
        if (m_options.isPseudoFileSystem)
            return m_options.isPseudoFileSystem(folder);
        const auto known = m_pseudoByDevice.find(folder.device);
        if (known != m_pseudoByDevice.end())
            return known->second;
        struct statfs facts
        {
        };
        const bool pseudo = ::statfs(m_path.constData(), &facts) == 0 && isPseudoFileSystemType(long(facts.f_type));
        m_pseudoByDevice.emplace(folder.device, pseudo);
        return pseudo;
    }

    void report(int error) const
    {
        if (m_options.onError)
            m_options.onError(QFile::decodeName(m_path), error);
    }

    // Whether a folder is one of those being walked (a bind mount inside itself). This asks
    // "the same folder?", not "another mount?": device and inode name a folder whichever
    // mount shows it, while a bind mount of an ancestor has a mount id of its own, so mount
    // ids would miss the loop. Whether a folder is a mount root is MountBoundary's question.
    bool isAncestor(const struct stat &info) const
    {
        for (const auto &[device, inode] : m_ancestors) {
            if (device == quint64(info.st_dev) && inode == quint64(info.st_ino))
                return true;
        }
        return false;
    }

    // Reads the folder at m_path (open as `descriptor`, which this takes over) and walks its
    // entries, in the order the folder lists them.
    void walkFolder(int descriptor, int level)
    {
        OpenFolder folder(::fdopendir(descriptor));
        if (!folder) {
            const int error = errno;
            ::close(descriptor);
            m_ancestors.pop_back();
            report(error);
            return;
        }
        const qsizetype base = m_path.size();
        // Entries' paths: the folder's, one slash (the root "/" has it already), the name.
        if (!m_path.endsWith('/'))
            m_path.append('/');
        const qsizetype prefix = m_path.size();
        std::vector<Listed> entries;
        errno = 0;
        while (const dirent *item = ::readdir(folder.get())) {
            const char *name = item->d_name;
            if (name[0] == '.' && (m_options.skipHidden || name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            struct stat info;
            if (::fstatat(::dirfd(folder.get()), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                const int error = errno;
                m_path.append(name);
                report(error);
                m_path.truncate(prefix);
            } else if (reported(info)) {
                entries.push_back({QByteArray(name), info});
            }
            errno = 0;
        }
        if (const int error = errno; error != 0) {
            const QByteArray entryPrefix = m_path;
            m_path.truncate(base);
            report(error);
            m_path = entryPrefix;
        }
        const bool held = level < heldFolderDepth;
        if (!held)
            folder.reset();
        for (const Listed &listed : entries) {
            m_path.truncate(prefix);
            m_path.append(listed.name);
            const struct stat &info = listed.info;
            if (!S_ISDIR(info.st_mode)) {
                m_visit(entryOf(m_path, listed.name.constData(), listed.name.size(), level, info));
                continue;
            }
            if (isAncestor(info))
                continue;
            Entry entry = entryOf(m_path, listed.name.constData(), listed.name.size(), level, info);
            if (isPseudo(entry))
                continue;
            entry.isPackage = m_options.isPackage && m_options.isPackage(entry);
            if (m_visit(entry) == Step::skipDescendants || entry.isPackage)
                continue;
            const int child = held ? ::openat(::dirfd(folder.get()), listed.name.constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                   : ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                report(errno);
                continue;
            }
            if (m_options.stayOnMount && MountBoundary::isMountRoot(child)) {
                ::close(child);
                continue;
            }
            m_ancestors.push_back({quint64(info.st_dev), quint64(info.st_ino)});
            walkFolder(child, level + 1);
        }
        m_path.truncate(base);
        m_ancestors.pop_back();
    }

    const Options &m_options;
    const std::function<Step(const Entry &)> &m_visit;
    std::unordered_map<quint64, bool> m_pseudoByDevice;
    std::vector<std::pair<quint64, quint64>> m_ancestors;
    // The path of the entry at hand, as bytes.
    QByteArray m_path;
};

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
    return Walker(options, visit).walk(root);
}

} // namespace FolderWalk
