#pragma once

#include <QString>

// Every "show in file manager" action of the application goes through here.
namespace MacFinderHelper {

// Returns at once; the reveal runs from the event loop. When no file manager or opener shows
// the folder, DesktopReveal::revealFailedNotification is posted with its path.
void revealInFinder(const QString &path);

} // namespace MacFinderHelper
