#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Small file-system operations with the semantics the tools rely on.
// Failures throw FileOperationError.
namespace FileOperations {

// Whether anything (a file, folder, link, even a dangling one) is at `path`.
bool exists(const QString &path);
bool isDirectory(const QString &path);

// The size of the regular file at `path`, or nothing.
std::optional<qint64> fileSize(const QString &path);

// The whole content of the regular file at `path` (links followed), when it is at most
// `maxBytes` long; nothing for anything else (a folder, a FIFO or device is never read, so a
// reader cannot block on one) or when reading fails.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

// Renames `from` to `to` without ever replacing something at `to`.
void moveNoReplace(const QString &from, const QString &to);

// The same on names relative to folder descriptors (AT_FDCWD for the current folder), for
// callers that walk by descriptor: 0, or -1 with errno set (EEXIST when `to` is taken).
// File systems without the no-replace flag get a hard link and an unlink, and those without
// hard links a look then a rename.
int moveNoReplaceAt(int fromFolder, const char *from, int toFolder, const char *to) noexcept;

// A new regular file without a name in `folder`, open for writing, with `mode`: it shows in the
// folder only once linkUnnamedAt names it, and goes when closed unnamed. -1 with errno set where
// the file system or the system cannot make one.
int openUnnamedAt(int folder, unsigned mode) noexcept;
// Names the unnamed file open as `descriptor` `to` in `folder`, never replacing: 0, or -1 with
// errno set (EEXIST when `to` is taken).
int linkUnnamedAt(int descriptor, int folder, const char *to) noexcept;

// The bytes an unprivileged user may still write on the file system holding `path`
// (f_bavail × f_frsize).
qint64 availableBytes(const QString &path);

// Removes a file or an empty folder; a link is removed, not followed.
void remove(const QString &path);

// Removes what is at `path`: a file or a link (never what it points to), or a folder with
// everything in it. The folder is walked by descriptor: links inside are removed, never
// followed, and a folder on another file system (a mount) is not entered, which fails the
// removal there. Throws on the first entry that cannot be removed.
void removeTree(const QString &path);
// removeTree for clean-up: nothing at `path`, or what cannot be removed, is left without an error.
void removeTreeQuietly(const QString &path) noexcept;

// Copies a regular file into a new file at `to` (created exclusively, never
// through a link) with the given permission bits. Removes a partial copy on failure.
// Anything but a regular file at `from` (a FIFO, a device) is refused without waiting on it.
void copyFile(const QString &from, const QString &to, unsigned mode = 0600);

// A new name `to` for the regular file at `from` (never through a link): a
// hard link, which shares the file's data and permission bits, when both lie
// on one file system and the system allows it; otherwise a copy as copyFile
// makes it with `mode`.
void linkOrCopyFile(const QString &from, const QString &to, unsigned mode = 0600);

} // namespace FileOperations
