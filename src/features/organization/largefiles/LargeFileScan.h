#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "features/organization/largefiles/LargeFileModel.h"
#include "platform/files/FolderWalk.h"
#include "platform/threading/CancellationToken.h"

// The large-file walk and the move of chosen files to the trash: synchronous, off the GUI thread.
namespace LargeFileScan {

// The smallest file listed: 10 MiB.
inline constexpr qint64 minimumSize = 10 * 1024 * 1024;
// Found files reach the screen in batches of this many.
inline constexpr int batchSize = 30;

struct Hooks
{
    // Replaces the statfs test of folders (tests inject a pseudo file system).
    std::function<bool(const FolderWalk::Entry &)> isPseudoFileSystem;
    // Called after each found file with the count so far.
    std::function<void(int found)> onFound;
};

// Walks `folder` and hands over every regular file of at least 10 MiB in batches of 30, with
// the count found so far, then the rest when the walk ends or `cancel` is seen (polled per
// folder and per file found). Hidden entries, links, "*.app" folders and pseudo file systems
// are passed over.
void run(const QString &folder, const CancellationToken &cancel,
    const std::function<void(const QList<FileSpaceItem> &batch, int found)> &handOver, const Hooks &hooks = {});

struct TrashOutcome
{
    // The paths that went to the trash.
    QStringList moved;
    // The names of the files that did not, in order.
    QStringList failedNames;
};

// Moves each file to the trash of its file system after checking it is still the regular
// file the scan found (device and inode); nothing is ever deleted for good.
TrashOutcome moveToTrash(const QList<FileSpaceItem> &files);

} // namespace LargeFileScan
