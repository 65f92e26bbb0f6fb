/*
 * Moves an entry into a trash folder by renames relative to open folders and records where it came
 * from. The path form of moveToTrash opens the parent folder and hands over to the descriptor
 * form, which tries the home trash when the device numbers match, and the trash of the entry's own
 * mount when they differ or the rename gives EXDEV. Both routes end in moveInto, where the order
 * matters: creating the .trashinfo reserves the name, the rename follows, and the arrived entry is
 * then compared with the facts read at the start.
 */
#include "platform/files/FreedesktopTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FolderHandle.h"

namespace FreedesktopTrash {

namespace {

void makeFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        throwFileOperationError(path, errno);
    // EEXIST is let through above for a folder that is already there, but mkdir gives it for a
    // plain file too, which this check turns into ENOTDIR.
    if (!FileOperations::isDirectory(path))
        throwFileOperationError(path, ENOTDIR);
}

// Creates the .trashinfo `name` in `info` exclusively; false when the name is taken.
bool writeInfo(const FolderHandle &info, const QString &name, const QByteArray &text)
{
    const QByteArray native = QFile::encodeName(name);
    // O_EXCL makes the creation itself the reservation: of two processes trying one name, one gets
    // the descriptor and the other gets EEXIST, returned as false so that the caller tries another
    // name.
    const int fd
        = ::openat(info.descriptor(), native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throwFileOperationError(info.pathOf(name), errno);
    }
    const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    // A short write sets no errno, so it is reported as EIO. The incomplete file is removed, which
    // frees the name again.
    if (written != text.size()) {
        ::unlinkat(info.descriptor(), native.constData(), 0);
        throwFileOperationError(info.pathOf(name), written < 0 ? error : EIO);
    }
    return true;
}

// Renames without replacing anything; the exclusive .trashinfo already holds the name, so on
// file systems without the flag a rename after checking the name is free replaces nothing of ours.
int renameNoReplace(const FolderHandle &from, const QByteArray &name, const FolderHandle &to, const QByteArray &target)
{
    if (::renameat2(from.descriptor(), name.constData(), to.descriptor(), target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL means the file system does not support the flag, ENOSYS that the kernel lacks the
    // call. Other errors are final, and are returned rather than thrown so that moveInto can take
    // back its .trashinfo and retry on EEXIST.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat info
    {
    };
    // Links are not followed, so a dangling link also counts as a taken name.
    if (::fstatat(to.descriptor(), target.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(from.descriptor(), name.constData(), to.descriptor(), target.constData()) == 0 ? 0 : errno;
}

// Moves the entry `name` of `folder` into the trash folder `trash` (at `trashPath`), recording
// `pathValue` as its original path. Returns the entry's new path.
QString moveInto(const FolderHandle &trash, const QString &trashPath, const FolderHandle &folder, const QString &name,
    const QByteArray &pathValue, const EntryFacts &original)
{
    const FolderHandle files = trash.childCreating(QStringLiteral("files"), 0700);
    const FolderHandle info = trash.childCreating(QStringLiteral("info"), 0700);
    const QByteArray text = "[Trash Info]\nPath=" + pathValue + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
    const QString infoSuffix = QStringLiteral(".trashinfo");
    // The first attempt uses the bare name and later ones append their number: "a.txt", then
    // "a.txt.2", up to "a.txt.9999".
    for (int attempt = 1; attempt < 10000; ++attempt) {
        // The counter counts against the name's length as well: at attempt 12, ".12" and
        // ".trashinfo" take 3 and 10 bytes, so a 255-byte limit leaves 242 for the name.
        const QString counter = attempt == 1 ? QString() : QStringLiteral(".%1").arg(attempt);
        // The info file's name must fit too: a long name is shortened to leave room for its suffix.
        const QString target
            = FileNameBytes::prefixWithin(name, FileNameBytes::maximum - infoSuffix.size() - counter.size()) + counter;
        const QByteArray nativeTarget = QFile::encodeName(target);
        struct stat taken
        {
        };
        // The name must be free in both folders. files/ is checked first, so an entry there
        // without a .trashinfo does not get one written for it.
        if (::fstatat(files.descriptor(), nativeTarget.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0
            || !writeInfo(info, target + infoSuffix, text))
            continue;
        const int error = renameNoReplace(folder, QFile::encodeName(name), files, nativeTarget);
        // The reservation is given up before the next attempt or the throw. EEXIST here means that
        // the target name was taken after the check above.
        if (error != 0) {
            ::unlinkat(info.descriptor(), QFile::encodeName(target + infoSuffix).constData(), 0);
            if (error == EEXIST)
                continue;
            throwFileOperationError(folder.pathOf(name), error);
        }
        struct stat arrived
        {
        };
        // The rename goes by name, so it could have moved an entry put there after `original` was
        // read. The error names the path in files/ because the rename has already happened.
        if (::fstatat(files.descriptor(), nativeTarget.constData(), &arrived, AT_SYMLINK_NOFOLLOW) != 0
            || !EntryFacts::of(arrived).sameFile(original)) {
            ::unlinkat(info.descriptor(), QFile::encodeName(target + infoSuffix).constData(), 0);
            throwFileOperationError(files.pathOf(target), EIO);
        }
        return trashPath + QStringLiteral("/files/") + target;
    }
    throwFileOperationError(folder.pathOf(name), EEXIST);
}

// The mount table writes spaces, tabs, newlines and backslashes as a backslash and three octal
// digits: "/mnt/my\040disk" becomes "/mnt/my disk", as octal 040 is 32, a space. A backslash
// without three octal digits after it is copied as it stands.
QByteArray unescapedMountField(const QByteArray &field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

// The mount point holding `path` (links resolved), from this thread's mount table.
QString mountPointOf(const QString &path)
{
    // A thread can have a mount namespace of its own, so its own table is preferred to the
    // process's.
    int fd = ::open("/proc/thread-self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    // The table has no size to ask for: read it to its end.
    QByteArray table;
    char buffer[8192];
    ssize_t got = 0;
    // An interrupted read appends nothing and is tried again; zero bytes end the table.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        table.append(buffer, got > 0 ? got : 0);
    ::close(fd);
    // The longest mount point that holds the path wins: with "/" and "/home" mounted, "/home/u/x"
    // gives "/home". It stays empty when no line matches.
    QString best;
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The fifth field is the mount point. This also skips the empty piece after the last
        // newline.
        if (fields.size() < 5)
            continue;
        const QString mount = QFile::decodeName(unescapedMountField(fields.at(4)));
        // The added slash keeps "/mnt/a" from holding "/mnt/ab/x". The root needs its own test,
        // since "//" would begin no clean path.
        const bool holds = mount == QLatin1String("/") || path == mount || path.startsWith(mount + QLatin1Char('/'));
        // A later mount on the same point covers the earlier one.
        if (holds && mount.size() >= best.size())
            best = mount;
    }
    return best;
}

// A trash folder may have been there before, made by another user, so its owner is compared with
// the real user id before it is used.
bool ownedHere(const FolderHandle &folder)
{
    return folder.facts().owner == ::getuid();
}

struct TopTrash
{
    FolderHandle folder;
    QString path;
};

// The trash of the mount at `top`: "$top/.Trash/$uid" when "$top/.Trash" is a folder (not a
// link) with the sticky bit, else "$top/.Trash-$uid".
TopTrash topTrash(const QString &top)
{
    const FolderHandle topFolder = FolderHandle::open(top);
    const QString uid = QString::number(::getuid());
    // Empty for the root mount, so that the paths built below begin with one slash and not two.
    const QString base = top == QLatin1String("/") ? QString() : top;
    try {
        const EntryFacts shared = topFolder.entryFacts(QStringLiteral(".Trash"));
        // The sticky bit keeps users from renaming or deleting each other's folders in a shared
        // .Trash; without it the shared folder is passed over.
        if (shared.isDirectory() && (shared.mode & S_ISVTX) != 0) {
            FolderHandle own = topFolder.child(QStringLiteral(".Trash")).childCreating(uid, 0700);
            if (ownedHere(own))
                return {std::move(own), base + QStringLiteral("/.Trash/") + uid};
        }
    } catch (const FileOperationError &) {
        // No usable shared trash: the user's own below.
    }
    FolderHandle own = topFolder.childCreating(QStringLiteral(".Trash-") + uid, 0700);
    // There is no further trash to fall back on, so a foreign owner is an error here, while under
    // .Trash it only leads to this folder.
    if (!ownedHere(own))
        throwFileOperationError(own.path(), EACCES);
    return {std::move(own), base + QStringLiteral("/.Trash-") + uid};
}

} // namespace

QString homeTrash()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Trash"));
}

QString moveToTrash(const QString &path, const QString &homeTrashRoot)
{
    const QString original = QFileInfo(path).absoluteFilePath();
    if (!FileOperations::exists(original))
        throwFileOperationError(original, ENOENT);
    const QFileInfo facts(original);
    // The root folder has no name inside a parent, so there is nothing to rename.
    if (facts.fileName().isEmpty())
        throwFileOperationError(original, EINVAL);
    const FolderHandle folder = FolderHandle::open(facts.absolutePath());
    return moveToTrash(folder, facts.fileName(), original, homeTrashRoot);
}

QString moveToTrash(
    const FolderHandle &folder, const QString &name, const QString &originalPath, const QString &homeTrashRoot)
{
    // Read before anything is created or moved, as moveInto needs these facts to recognise the
    // entry after the rename.
    const EntryFacts original = folder.entryFacts(name);
    const QString absolute = QDir::cleanPath(QFileInfo(originalPath).absoluteFilePath());
    // Makes the missing parents only; makeFolder then creates the trash folder itself, with mode
    // 0700.
    QDir(QFileInfo(homeTrashRoot).absolutePath()).mkpath(QStringLiteral("."));
    makeFolder(homeTrashRoot);
    const FolderHandle home = FolderHandle::open(homeTrashRoot);
    if (home.facts().device == folder.facts().device) {
        try {
            // The home trash records the absolute path, percent-encoded except for its slashes:
            // "/home/u/a b" is stored as "/home/u/a%20b".
            return moveInto(home, homeTrashRoot, folder, name, QUrl::toPercentEncoding(absolute, "/"), original);
        } catch (const FileOperationError &error) {
            // One file system seen through two mounts: that mount's own trash.
            if (error.errorNumber() != EXDEV)
                throw;
        }
    }
    // The mount table is matched by text, so the open folder's current path is used and not the
    // caller's, which may lead through links.
    const QString where = folder.currentPath();
    const QString top = where.isEmpty() ? QString() : mountPointOf(where);
    if (top.isEmpty())
        throwFileOperationError(absolute, EXDEV);
    TopTrash trash = topTrash(top);
    // Paths in a mount's trash are relative to the mount.
    const QString full = QDir::cleanPath(where + QLatin1Char('/') + name);
    // With top "/mnt/usb", "/mnt/usb/docs/a.txt" becomes "docs/a.txt"; the 1 added drops the
    // slash. For "/" the top already is that slash.
    const QString relative = top == QLatin1String("/") ? full.mid(1) : full.mid(top.size() + 1);
    return moveInto(trash.folder, trash.path, folder, name, QUrl::toPercentEncoding(relative, "/"), original);
}

// Works on the path's text without checking that either file exists: "/t/files/a.txt" gives
// "/t/info/a.txt.trashinfo".
QString infoPathFor(const QString &trashedEntry)
{
    const QFileInfo entry(trashedEntry);
    const QDir files = entry.dir();
    if (files.dirName() != QLatin1String("files") || entry.fileName().isEmpty())
        return {};
    return QDir::cleanPath(
        files.absolutePath() + QStringLiteral("/../info/") + entry.fileName() + QStringLiteral(".trashinfo"));
}

} // namespace FreedesktopTrash
