// Removing what a scan found never reaches into a mount, even one of the same file system.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScannedEntry.h"
#include "support/MountedLeftover.h"

TEST(ScannedEntryRemoval, NeverEmptiesAMountAtTheEntryOrBelowIt)
{
    struct Way
    {
        const char *what;
        // Whether the removal said it was done.
        std::function<bool(const QString &root, const QString &path)> remove;
    };
    const QList<Way> ways = {
        {"a scanned entry",
            [](const QString &root, const QString &path) {
                const std::optional<ScannedEntry> entry = ScannedEntry::observePath(root, path);
                return entry && entry->remove() == ScannedEntry::Outcome::removed;
            }},
        {"a tree removal",
            [](const QString &, const QString &path) {
                try {
                    FileOperations::removeTree(path);
                    return true;
                } catch (const FileOperationError &) {
                    return false;
                }
            }},
    };
    for (const MountedLeftover::Case &c : MountedLeftover::cases()) {
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(c.what) + ", " + way.what);
            QTemporaryDir dir;
            const QString root = dir.filePath(QStringLiteral("root"));
            const MountedLeftover leftover(root, dir.filePath(QStringLiteral("outside")), c);
            if (!leftover.isMounted())
                GTEST_SKIP() << leftover.reason().toStdString();
            EXPECT_FALSE(way.remove(root, leftover.path()));
            EXPECT_TRUE(QFileInfo::exists(leftover.kept()));
        }
    }
}
