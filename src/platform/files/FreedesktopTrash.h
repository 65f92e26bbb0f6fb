#pragma once

#include <QString>

class FolderHandle;

// The desktop's trash (freedesktop.org layout): a trash folder holding files/ with the trashed
// entries and info/ with one "<name>.trashinfo" per entry, giving its original path and the
// deletion date. An entry on the home trash's file system goes to the home trash; one on another
// mount goes to that mount's trash, "$topdir/.Trash/$uid" when "$topdir/.Trash" is a real sticky
// folder, else "$topdir/.Trash-$uid" (made 0700). Failures throw FileOperationError.
namespace FreedesktopTrash {

// The user's home trash, "$XDG_DATA_HOME/Trash".
QString homeTrash();

// Moves the file, folder or link at `path` (a link is moved, not followed) into the trash,
// `homeTrashRoot` standing for the home trash, creating its folders, under a name not yet taken
// there, and writes its .trashinfo first. Checks that the entry arrived; on any failure the
// .trashinfo is taken back. Returns the entry's new path.
QString moveToTrash(const QString &path, const QString &homeTrashRoot = homeTrash());
// The same for the entry `name` of the open `folder`, which was found at `originalPath`: the
// entry is moved from under the descriptor, never by a path that could lead elsewhere.
QString moveToTrash(const FolderHandle &folder, const QString &name, const QString &originalPath,
    const QString &homeTrashRoot = homeTrash());

// For an entry directly inside a trash's files/ folder, the path of its .trashinfo (which
// may not exist); empty for any other path.
QString infoPathFor(const QString &trashedEntry);

} // namespace FreedesktopTrash
