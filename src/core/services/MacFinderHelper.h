#pragma once

#include <QString>

// Every "show in file manager" action of the application goes through here.
namespace MacFinderHelper {

// Returns at once; the reveal runs from the event loop.
void revealInFinder(const QString &path);

} // namespace MacFinderHelper
