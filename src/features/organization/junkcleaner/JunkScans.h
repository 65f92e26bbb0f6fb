#pragma once

#include <QString>

#include <functional>

#include "features/organization/junkcleaner/JunkEnvironment.h"
#include "features/organization/junkcleaner/JunkScanResult.h"

struct stat;

// The scans of the junk cleaner, run on the calling thread. Unreadable or missing folders give
// no items; nothing is ever deleted here.
namespace JunkScans {

using Progress = std::function<void(double fraction, const QString &status)>;

// Fixed places under `base` and the system folders, one step per category.
JunkScanResult scanFullSystem(const JunkEnvironment &environment, const QString &base, const Progress &onProgress);
// One walk of `target` for build folders, logs, installers, temporary files and ".DS_Store".
JunkScanResult scanCustomFolder(const QString &target, const Progress &onProgress);

// Bytes on disk of what `info` describes: allocated blocks, else the length.
qint64 sizeOnDisk(const struct stat &info);
qint64 directorySize(const QString &folder);

// The readable detail of a cache folder's name.
QString formatAppFriendlyName(const QString &name);

} // namespace JunkScans
