#pragma once

#include <QString>

// The desktop's trash (freedesktop.org layout): a trash folder holding files/ with the trashed
// entries and info/ with one "<name>.trashinfo" per entry, giving its original path and the
// deletion date. Failures throw FileOperationError.
namespace FreedesktopTrash {

// The user's home trash, "$XDG_DATA_HOME/Trash".
QString homeTrash();

// Moves the file, folder or link at `path` (a link is moved, not followed) into the trash at
// `trashRoot`, creating its folders, under a name not yet taken there, and writes its
// .trashinfo first. Checks that the entry arrived and the original is gone; on any failure
// the .trashinfo is taken back. Returns the entry's new path. Moves within one file system only.
QString moveToTrash(const QString &path, const QString &trashRoot = homeTrash());

// For an entry directly inside a trash's files/ folder, the path of its .trashinfo (which
// may not exist); empty for any other path.
QString infoPathFor(const QString &trashedEntry);

} // namespace FreedesktopTrash
