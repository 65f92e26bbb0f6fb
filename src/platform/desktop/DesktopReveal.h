#pragma once

#include <QString>

#include <functional>

// Shows a file in the desktop's file manager. A file itself is never opened:
// on this system that could run a script or a launcher.
namespace DesktopReveal {

enum class Method {
    fileManager,  // the file manager was asked to select the item
    openedFolder, // the opener (xdg-open) was started on its folder
    failed,       // no opener on PATH
};

// The name under which the application's callers post a failed reveal on the notification
// center, with the folder's path.
inline const QString revealFailedNotification = QStringLiteral("RevealFailedNotification");

// Called with the folder's path when neither a file manager nor the opener shows it: no
// opener, or one that fails or exits with an error.
using Failed = std::function<void(const QString &folder)>;

// A path ending in "/" is a folder to open itself; anything else opens its parent. Call from
// the GUI thread; `failed` (optional) runs from the event loop, once the opener has exited.
// Stateless and Qt-only, so the plug-in compiles it in as well.
Method reveal(const QString &path, Failed failed = {});

// The folder `reveal` opens when no file manager answers.
QString folderToOpen(const QString &path);

} // namespace DesktopReveal
