#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "features/organization/duplicates/DuplicateGroup.h"
#include "platform/threading/CancellationToken.h"

// Finds files of identical content under a folder (equal sizes first, then equal first blocks,
// then the files compared byte for byte, with one SHA-256 per set of copies) and moves chosen files to the trash. Holds
// no state; every call is synchronous and runs off the GUI thread.
class DiskDuplicateFinderService final
{
public:
    using Progress = std::function<void(double fraction, const QString &status)>;
    // The digest of a candidate, or nothing when it cannot be read; `beforeChunk` may throw.
    using Hasher
        = std::function<std::optional<QString>(const DiskFileItem &file, const std::function<void()> &beforeChunk)>;

    // The smallest file the screen considers.
    static constexpr qint64 screenMinimumFileSize = 1024;
    // Walk progress is reported after every this many accepted files.
    static constexpr int walkReportInterval = 100;

    struct TrashResult
    {
        int successCount = 0;
        int failedCount = 0;
        QStringList movedPaths;
        QStringList failedPaths;
        // What the moves freed: a file with other hard links frees nothing.
        qint64 movedBytes = 0;
        bool cancelled = false;
    };

    // Moves one path to the trash; a FileOperationError fails that file, anything else the call.
    using Mover = std::function<void(const QString &path)>;

    // `packageLists`: the folder of the package manager's file lists ("*.list", one path a line);
    // empty: the system's.
    explicit DiskDuplicateFinderService(Hasher hasher = {}, Mover mover = {}, QString packageLists = {});

    // Groups of two or more files of one content, largest waste first. Hidden entries, links,
    // ".DS_Store" and the insides of packages are never considered; paths of one file (hard
    // links) count once. Files of installed packages and of folders the user cannot write are
    // marked. Throws ProcessingError::unreadableFile when the folder cannot be walked,
    // CancellationError when `cancel` is set between files or chunks.
    QList<DuplicateGroup> scanFolder(const QString &folder, qint64 minFileSize, const Progress &onProgress,
        const CancellationToken &cancel = {}) const;

    // Moves each path to the trash of its file system; one that no trash takes counts as failed
    // and stays where it is. Throws what the mover throws other than FileOperationError.
    TrashResult trashFiles(const QStringList &paths) const;

    // Moves the selected files of `groups` to the trash, checking each against the scan first: a
    // group whose unselected files are all gone or changed is skipped, and a selected file that
    // changed is not moved; both count as failed. Stops between files when `cancel` is set.
    TrashResult trashSelection(const QList<DuplicateGroup> &groups, const QSet<QString> &selectedIDs,
        const CancellationToken &cancel = {}) const;

    // The symbolic links under `folder` that pointed at one of `trashed` and now point at nothing.
    static QStringList danglingLinks(const QString &folder, const QStringList &trashed);
    // Whether `folder` is the root or lies in a system or program folder (/usr, /etc, /var, ...).
    static bool isSystemFolder(const QString &folder);
    static QString systemPackageLists();

    // The folder kinds walked as packages, not entered.
    static QStringList packageExtensions();
    // The SHA-256 of `file`, if it is still the file the scan found.
    static std::optional<QString> computeFileHash(const DiskFileItem &file, const std::function<void()> &beforeChunk);
    // Whether the file at `file.url` is still the regular file the scan found, unchanged.
    static bool unchangedSinceScan(const DiskFileItem &file);

    // Bytes compared first when many files share a size.
    static constexpr qint64 firstBlockBytes = 4096;

private:
    // Sets of files of identical content, two or more each in found order, with their SHA-256.
    using ContentSets = QList<std::pair<QString, QList<DiskFileItem>>>;

    // Threads comparing lists of one size side by side, at most.
    static constexpr int comparisonThreads = 4;

    // Of files of one size, the sets of identical content: the files compared byte for byte
    // (many of them by their first blocks first) and one file of each set hashed. A file that
    // cannot be read is in no set.
    static ContentSets sameContent(const QList<DiskFileItem> &files, const CancellationToken &cancel);
    // The sets of each list, on a few threads; `take` gets them on the calling thread, list by
    // list in order. The first failure, in that order, is rethrown.
    static void compareSideBySide(const std::vector<const QList<DiskFileItem> *> &lists,
        const CancellationToken &cancel, const std::function<void(std::size_t list, const ContentSets &sets)> &take);

    // With the built-in digest, candidates are compared byte for byte rather than each hashed.
    bool m_firstBlockCheck;
    Hasher m_hasher;
    Mover m_mover;
    QString m_packageLists;
};
