#pragma once

#include <QString>

#include <functional>

#include "features/organization/junkcleaner/JunkEnvironment.h"
#include "features/organization/junkcleaner/JunkScanResult.h"

// The scans of the junk cleaner, run on the calling thread. Unreadable or missing folders give
// no items; nothing is ever deleted here.
namespace JunkScans {

using Progress = std::function<void(double fraction, const QString &status)>;

// Fixed places under `base` and the system folders, one step per category.
JunkScanResult scanFullSystem(const JunkEnvironment &environment, const QString &base, const Progress &onProgress);
// One walk of `target` for build folders, logs, installers, temporary files and ".DS_Store".
JunkScanResult scanCustomFolder(const QString &target, const Progress &onProgress);

// The readable detail of a cache folder's name.
QString formatAppFriendlyName(const QString &name);

} // namespace JunkScans
