/*
 * Records what is found on the way from a root folder down to one item, opening each folder from
 * its parent.
 */
#include "features/organization/junkcleaner/JunkItemOrigin.h"

#include "platform/files/FileOperationError.h"
#include "platform/files/FolderHandle.h"

std::optional<JunkItemOrigin> JunkItemOrigin::observe(const QString &root, const QStringList &steps)
{
    if (steps.isEmpty())
        return std::nullopt;
    try {
        JunkItemOrigin origin {root, steps, {}, {}};
        FolderHandle folder = FolderHandle::open(root);
        // For steps "a", "b" this records the root and leaves "a" open; its facts and those of "b"
        // follow.
        for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
            origin.folders.append(folder.facts());
            folder = folder.child(steps.at(i));
        }
        origin.folders.append(folder.facts());
        origin.item = folder.entryFacts(steps.last());
        return origin;
    } catch (const FileOperationError &) {
        return std::nullopt;
    }
}
