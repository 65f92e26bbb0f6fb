#include "features/organization/largefiles/LargeFileScan.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "core/services/files/MacSecurityScopedAccess.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FreedesktopTrash.h"

namespace LargeFileScan {

void run(const QString &folder, const CancellationToken &cancel,
    const std::function<void(const QList<FileSpaceItem> &, int)> &handOver, const Hooks &hooks)
{
    const MacSecurityScopedAccess access(folder);
    QList<FileSpaceItem> batch;
    int found = 0;
    FolderWalk::Options options;
    options.isPackage = FolderWalk::packageExtensions({QStringLiteral("app")});
    options.isPseudoFileSystem = hooks.isPseudoFileSystem;
    options.leaveOutFilesBelow = minimumSize;
    try {
        FolderWalk::walk(folder, options, [&](const FolderWalk::Entry &entry) {
            cancel.throwIfCancelled();
            if (entry.kind != FolderWalk::Kind::regularFile)
                return FolderWalk::Step::go;
            FileSpaceItem item;
            item.url = entry.path;
            item.size = entry.size;
            item.kind = FileKinds::classify(entry.path);
            item.modificationDate = QDateTime::fromMSecsSinceEpoch(entry.modifiedNanoseconds / 1'000'000, Qt::UTC);
            item.found = {entry.device, entry.inode};
            batch.append(item);
            ++found;
            if (hooks.onFound)
                hooks.onFound(found);
            if (batch.size() == batchSize) {
                handOver(batch, found);
                batch.clear();
            }
            return FolderWalk::Step::go;
        });
    } catch (const CancellationError &) {
        // What was found before the stop is still handed over.
    }
    if (!batch.isEmpty())
        handOver(batch, found);
}

TrashOutcome moveToTrash(const QList<FileSpaceItem> &files)
{
    TrashOutcome outcome;
    for (const FileSpaceItem &file : files) {
        const MacSecurityScopedAccess access(file.url);
        struct stat facts
        {
        };
        const bool same = ::lstat(QFile::encodeName(file.url).constData(), &facts) == 0 && S_ISREG(facts.st_mode)
            && quint64(facts.st_dev) == file.found.device && quint64(facts.st_ino) == file.found.inode;
        if (same) {
            try {
                FreedesktopTrash::moveToTrash(file.url);
                outcome.moved.append(file.url);
                continue;
            } catch (const FileOperationError &) {
                // Named below with the files that changed since the scan.
            }
        }
        outcome.failedNames.append(QFileInfo(file.url).fileName());
    }
    return outcome;
}

} // namespace LargeFileScan
