#pragma once

#include <QString>

// Shows a file in the desktop's file manager. A file itself is never opened:
// on this system that could run a script or a launcher.
namespace DesktopReveal {

enum class Method {
    fileManager,  // the file manager selected the item
    openedFolder, // its folder was opened instead
    failed,
};

// A path ending in "/" is a folder to open itself; anything else opens its parent.
Method reveal(const QString &path);

// The folder `reveal` opens when no file manager answers.
QString folderToOpen(const QString &path);

} // namespace DesktopReveal
