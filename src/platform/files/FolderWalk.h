#pragma once

#include <QString>

#include <functional>

#include "platform/files/EntryFacts.h"

// One walk over a folder tree, physical: each folder is read once and each entry looked at once
// (fstatat in its folder). Links are reported as links, never followed and never regular;
// folders on pseudo file systems (proc, sysfs, cgroup and the like) are not entered; a folder
// the package test accepts is reported but not entered.
namespace FolderWalk {

enum class Kind { regularFile, folder, link, other };

// What lstat says of one entry.
struct Entry
{
    QString path;
    QString name;
    Kind kind = Kind::other;
    // Depth below the root, which is 0.
    int level = 0;
    quint64 device = 0;
    quint64 inode = 0;
    quint64 linkCount = 0;
    // The kind and permission bits (st_mode) and the owner.
    unsigned mode = 0;
    quint32 owner = 0;
    qint64 size = 0;
    qint64 blocks = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedNanoseconds = 0;
    // A folder the package test accepted: it is not entered.
    bool isPackage = false;

    // The same facts as EntryFacts::of gives from lstat.
    EntryFacts facts() const { return {device, inode, mode, owner, size, modifiedNanoseconds}; }
};

enum class Step { go, skipDescendants };

struct Options
{
    // Names with a leading "." below the root are neither reported nor entered.
    bool skipHidden = true;
    // Whether a folder is a package (not entered); none: no folder is.
    std::function<bool(const Entry &folder)> isPackage;
    // Whether a folder lies on a pseudo file system; the default reads statfs once per device.
    std::function<bool(const Entry &folder)> isPseudoFileSystem;
    // An entry that could not be read or listed (unreadable folder, failed stat), with its errno.
    // The walk goes on.
    std::function<void(const QString &path, int error)> onError;
    // When zero or more, regular files smaller than this, links and other entries are left out:
    // only folders and the larger files are reported, and what is left out costs no Entry.
    qint64 leaveOutFilesBelow = -1;
    // Folders below the root that are the root of another mount (another device, or a bind
    // mount of the same one, told by MountBoundary) are reported but not entered.
    bool stayOnMount = false;
};

// Walks `root` (followed when it is itself a link), calling `visit` for every entry in preorder,
// the root included. A folder's descendants are skipped when `visit` says so. `visit` may throw
// to stop the walk; the exception reaches the caller. Returns false when the root cannot be
// opened at all.
bool walk(const QString &root, const Options &options, const std::function<Step(const Entry &)> &visit);

// The statfs check behind Options::isPseudoFileSystem: kernel file systems (proc, sysfs, cgroup,
// debugfs, tracefs, securityfs, configfs, bpf, devpts and the like).
bool isPseudoFileSystemType(long type);

// A package test over folder name extensions, case-insensitive ("app", "bundle").
std::function<bool(const Entry &)> packageExtensions(const QStringList &extensions);

} // namespace FolderWalk
