#include "features/organization/duplicates/DiskDuplicateFinderService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_set>

#include "core/localization/AppLocalization.h"
#include "core/services/MacSecurityScopedAccess.h"
#include "core/services/ProcessingError.h"
#include "platform/crypto/FileDigests.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FolderWalk.h"
#include "platform/files/FreedesktopTrash.h"

namespace {

struct FileKey
{
    quint64 device;
    quint64 inode;
    bool operator==(const FileKey &) const = default;
};

struct FileKeyHash
{
    std::size_t operator()(const FileKey &key) const
    {
        return std::hash<quint64>()(key.device * 1'000'003ULL ^ key.inode);
    }
};

QDateTime dateOf(qint64 nanoseconds)
{
    return QDateTime::fromMSecsSinceEpoch(nanoseconds / 1'000'000, Qt::UTC);
}

// Every path the package manager's lists under `folder` name.
QSet<QString> packagedPaths(const QString &folder)
{
    QSet<QString> paths;
    const QDir lists(folder);
    for (const QString &name : lists.entryList({ QStringLiteral("*.list") }, QDir::Files)) {
        QFile list(lists.filePath(name));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        while (!list.atEnd()) {
            const QByteArray line = list.readLine().trimmed();
            if (!line.isEmpty())
                paths.insert(QFile::decodeName(line));
        }
    }
    return paths;
}

// Marks the files a package owns and those whose folder the user cannot write.
void markProtectedFiles(QList<DuplicateGroup> &groups, const QString &packageLists)
{
    if (groups.isEmpty())
        return;
    const QSet<QString> packaged = packagedPaths(packageLists);
    for (DuplicateGroup &group : groups) {
        for (DiskFileItem &file : group.files) {
            const QFileInfo info(file.url);
            file.packaged = packaged.contains(file.url) || packaged.contains(info.canonicalFilePath());
            file.lockedFolder = ::access(QFile::encodeName(info.path()).constData(), W_OK) != 0;
        }
    }
}

} // namespace

DiskDuplicateFinderService::DiskDuplicateFinderService(Hasher hasher, Mover mover, QString packageLists)
    : m_firstBlockCheck(!hasher)
    , m_hasher(hasher ? std::move(hasher) : Hasher(&DiskDuplicateFinderService::computeFileHash))
    , m_mover(mover ? std::move(mover) : Mover([](const QString &path) { FreedesktopTrash::moveToTrash(path); }))
    , m_packageLists(packageLists.isEmpty() ? systemPackageLists() : std::move(packageLists))
{ }

QString DiskDuplicateFinderService::systemPackageLists()
{
    return QStringLiteral("/var/lib/dpkg/info");
}

bool DiskDuplicateFinderService::isSystemFolder(const QString &folder)
{
    const auto inSystem = [](const QString &path) {
        const QString clean = QDir::cleanPath(path);
        if (!clean.startsWith(QLatin1Char('/')))
            return false;
        const QString top = clean.section(QLatin1Char('/'), 1, 1);
        static const QStringList roots { QStringLiteral("usr"), QStringLiteral("bin"), QStringLiteral("sbin"),
            QStringLiteral("etc"), QStringLiteral("opt"), QStringLiteral("boot"), QStringLiteral("var"),
            QStringLiteral("snap") };
        return top.isEmpty() || roots.contains(top) || top.startsWith(QLatin1String("lib"));
    };
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return inSystem(folder) || (!canonical.isEmpty() && inSystem(canonical));
}

QStringList DiskDuplicateFinderService::danglingLinks(const QString &folder, const QStringList &trashed)
{
    QStringList links;
    if (trashed.isEmpty())
        return links;
    QSet<QString> gone;
    for (const QString &path : trashed)
        gone.insert(QDir::cleanPath(path));
    FolderWalk::walk(folder, {}, [&](const FolderWalk::Entry &entry) {
        if (entry.kind == FolderWalk::Kind::link) {
            const QFileInfo link(entry.path);
            if (gone.contains(QDir::cleanPath(link.symLinkTarget())) && !link.exists())
                links.append(entry.path);
        }
        return FolderWalk::Step::go;
    });
    return links;
}

QStringList DiskDuplicateFinderService::packageExtensions()
{
    return { QStringLiteral("app"), QStringLiteral("bundle"), QStringLiteral("framework"), QStringLiteral("plugin"),
        QStringLiteral("photoslibrary"), QStringLiteral("pvt"), QStringLiteral("rtfd"), QStringLiteral("pages"),
        QStringLiteral("numbers"), QStringLiteral("key") };
}

std::optional<QString> DiskDuplicateFinderService::computeFileHash(
    const DiskFileItem &file, const std::function<void()> &beforeChunk)
{
    const MacSecurityScopedAccess access(file.url);
    return FileDigests::sha256(file.url, { file.found.device, file.found.inode }, beforeChunk);
}

QList<DuplicateGroup> DiskDuplicateFinderService::scanFolder(
    const QString &folder, qint64 minFileSize, const Progress &onProgress, const CancellationToken &cancel) const
{
    const MacSecurityScopedAccess access(folder);
    const auto report = [&](double fraction, const QString &status) {
        if (onProgress)
            onProgress(fraction, status);
    };

    // Sizes in ascending order; each list in the order the walk found its files.
    QMap<qint64, QList<DiskFileItem>> bySize;
    std::unordered_set<FileKey, FileKeyHash> seen;
    int accepted = 0;
    FolderWalk::Options options;
    options.isPackage = FolderWalk::packageExtensions(packageExtensions());
    const bool walked = FolderWalk::walk(folder, options, [&](const FolderWalk::Entry &entry) {
        cancel.throwIfCancelled();
        if (entry.kind != FolderWalk::Kind::regularFile || entry.name == QLatin1String(".DS_Store")
            || entry.size < minFileSize)
            return FolderWalk::Step::go;
        // A second path of a file already taken is the same file, not a copy.
        if (!seen.insert({ entry.device, entry.inode }).second)
            return FolderWalk::Step::go;
        bySize[entry.size].append(DiskFileItem(entry.path, entry.size, dateOf(entry.modifiedNanoseconds),
            { entry.device, entry.inode, entry.modifiedNanoseconds, entry.linkCount }));
        ++accepted;
        if (accepted % walkReportInterval == 0)
            report(0.1, AppLocalization::plural(QStringLiteral("duplicate.progress.walked"), accepted));
        return FolderWalk::Step::go;
    });
    if (!walked)
        throw ProcessingError::unreadableFile(folder);

    qint64 total = 0;
    for (const QList<DiskFileItem> &files : std::as_const(bySize))
        total += files.size() >= 2 ? files.size() : 0;

    QHash<QString, QList<DiskFileItem>> byDigest;
    QStringList digestOrder;
    qint64 processed = 0;
    const std::function<void()> beforeChunk = [&cancel] { cancel.throwIfCancelled(); };
    for (const QList<DiskFileItem> &files : std::as_const(bySize)) {
        if (files.size() < 2)
            continue;
        const QList<DiskFileItem> candidates = m_firstBlockCheck ? sameFirstBlock(files, cancel) : files;
        processed += files.size() - candidates.size();
        for (const DiskFileItem &file : candidates) {
            cancel.throwIfCancelled();
            if (const std::optional<QString> digest = m_hasher(file, beforeChunk)) {
                auto found = byDigest.find(*digest);
                if (found == byDigest.end()) {
                    digestOrder.append(*digest);
                    found = byDigest.insert(*digest, {});
                }
                found->append(file);
            }
            ++processed;
            report(0.2 + 0.8 * double(processed) / double(total),
                AppLocalization::format(QStringLiteral("duplicate.progress.hashing.format"), { processed, total }));
        }
    }

    QList<DuplicateGroup> groups;
    for (const QString &digest : std::as_const(digestOrder)) {
        QList<DiskFileItem> files = byDigest.value(digest);
        if (files.size() < 2)
            continue;
        std::stable_sort(files.begin(), files.end(),
            [](const DiskFileItem &a, const DiskFileItem &b) { return a.modificationDate < b.modificationDate; });
        DuplicateGroup group;
        group.id = digest;
        group.hash = digest;
        group.fileSize = files.first().size;
        group.files = files;
        groups.append(group);
    }
    markProtectedFiles(groups, m_packageLists);
    std::stable_sort(groups.begin(), groups.end(),
        [](const DuplicateGroup &a, const DuplicateGroup &b) { return a.wastedBytes() > b.wastedBytes(); });
    return groups;
}

QList<DiskFileItem> DiskDuplicateFinderService::sameFirstBlock(
    const QList<DiskFileItem> &files, const CancellationToken &cancel)
{
    // A file no longer than the block is read whole by its digest anyway.
    if (files.size() < 2 || files.first().size <= firstBlockBytes)
        return files;
    std::vector<std::optional<std::size_t>> keys;
    keys.reserve(std::size_t(files.size()));
    QHash<std::size_t, int> counts;
    for (const DiskFileItem &file : files) {
        cancel.throwIfCancelled();
        const std::optional<QByteArray> block
            = FileDigests::head(file.url, { file.found.device, file.found.inode }, firstBlockBytes);
        keys.push_back(block ? std::optional<std::size_t>(qHashBits(block->constData(), std::size_t(block->size())))
                             : std::nullopt);
        if (keys.back())
            ++counts[*keys.back()];
    }
    // Files whose first block no other file shares cannot have a copy here.
    QList<DiskFileItem> kept;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::optional<std::size_t> &key = keys[std::size_t(i)];
        if (key && counts.value(*key) >= 2)
            kept.append(files.at(i));
    }
    return kept;
}

DiskDuplicateFinderService::TrashResult DiskDuplicateFinderService::trashFiles(const QStringList &paths) const
{
    TrashResult result;
    for (const QString &path : paths) {
        const MacSecurityScopedAccess access(path);
        try {
            m_mover(path);
            ++result.successCount;
            result.movedPaths.append(path);
        } catch (const FileOperationError &) {
            ++result.failedCount;
            result.failedPaths.append(path);
        }
    }
    return result;
}

bool DiskDuplicateFinderService::unchangedSinceScan(const DiskFileItem &file)
{
    struct stat facts
    {
    };
    if (::lstat(QFile::encodeName(file.url).constData(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return false;
    const qint64 modified = qint64(facts.st_mtim.tv_sec) * 1'000'000'000 + qint64(facts.st_mtim.tv_nsec);
    return quint64(facts.st_dev) == file.found.device && quint64(facts.st_ino) == file.found.inode
        && qint64(facts.st_size) == file.size && modified == file.found.modifiedNanoseconds;
}

DiskDuplicateFinderService::TrashResult DiskDuplicateFinderService::trashSelection(
    const QList<DuplicateGroup> &groups, const QSet<QString> &selectedIDs, const CancellationToken &cancel) const
{
    TrashResult result;
    const auto fail = [&result](const DiskFileItem &file) {
        ++result.failedCount;
        result.failedPaths.append(file.url);
    };
    for (const DuplicateGroup &group : groups) {
        QList<DiskFileItem> chosen;
        bool keptIntact = false;
        for (const DiskFileItem &file : group.files) {
            if (selectedIDs.contains(file.id))
                chosen.append(file);
            else
                keptIntact = keptIntact || unchangedSinceScan(file);
        }
        for (const DiskFileItem &file : std::as_const(chosen)) {
            if (cancel.isCancelled()) {
                result.cancelled = true;
                return result;
            }
            // Without a kept copy as the scan saw it, moving the rest could leave no copy at all.
            if (!keptIntact || !unchangedSinceScan(file)) {
                fail(file);
                continue;
            }
            const TrashResult moved = trashFiles({ file.url });
            if (moved.successCount == 1) {
                ++result.successCount;
                result.movedPaths.append(file.url);
                result.movedBytes += file.freesSpace() ? file.size : 0;
            } else {
                fail(file);
            }
        }
    }
    return result;
}
