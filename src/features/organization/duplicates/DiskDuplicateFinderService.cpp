/*
 * Finds files with equal contents below a folder and moves chosen copies to the trash. A scan
 * narrows in steps: files are grouped by size, sizes held by two or more files are compared by
 * content, and equal contents become groups marked with what a package owns or a locked folder
 * holds. The comparison runs on several threads when the built-in hashing is used, and one file at
 * a time when the caller supplies a hasher. Each file carries the identity, size and time the scan
 * saw, and trashSelection checks them again right before a move, so groups should be passed to it
 * as the scan returned them.
 */
#include "features/organization/duplicates/DiskDuplicateFinderService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/localization/AppLocalization.h"
#include "core/services/files/MacSecurityScopedAccess.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/crypto/FileDigests.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FolderWalk.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/threading/ForkJoinLanes.h"
#include "platform/threading/WorkerThreads.h"

namespace {

// Identifies a file independently of its path. An inode number is unique only within its device,
// so both are needed.
struct FileKey
{
    quint64 device;
    quint64 inode;
    bool operator==(const FileKey &) const = default;
};

// The multiplication is done before the xor, which keeps equal inode numbers on different devices
// apart. Device 1 with inode 5 gives 1000003 ^ 5 = 1000006. A collision costs only time, since
// operator== decides.
struct FileKeyHash
{
    std::size_t operator()(const FileKey &key) const
    {
        return std::hash<quint64>()(key.device * 1'000'003ULL ^ key.inode);
    }
};

QDateTime dateOf(qint64 nanoseconds)
{
    // The division drops everything below a millisecond: 1,999,999 ns becomes 1 ms. Checks for a
    // changed file therefore use the stored nanoseconds and not this date.
    return QDateTime::fromMSecsSinceEpoch(nanoseconds / 1'000'000, Qt::UTC);
}

// Which of `wanted` (encoded paths) a list of the package manager's under `folder` names.
std::unordered_set<std::string_view> packagedAmong(
    const QString &folder, const std::unordered_set<std::string_view> &wanted)
{
    // The views put in here are those of `wanted`, not of the read buffer, which the next list
    // overwrites. They stay valid as long as the strings behind `wanted` do.
    std::unordered_set<std::string_view> found;
    const QDir lists(folder);
    // One buffer for every list: thousands of them, read whole.
    QByteArray text;
    for (const QString &name : lists.entryList({QStringLiteral("*.list")}, QDir::Files)) {
        const int fd = ::open(QFile::encodeName(lists.filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat facts
        {
        };
        const qsizetype length = ::fstat(fd, &facts) == 0 ? qsizetype(facts.st_size) : 0;
        // The buffer grows but is not shrunk, so after a long list it still holds old bytes past
        // the end of a short one. Only the first `filled` bytes belong to the current list.
        text.resize(std::max(text.size(), length));
        qsizetype filled = 0;
        // A read may deliver less than asked, so it is repeated until the size from fstat is
        // reached. An interrupted read is tried again; an error or an early end keeps the part
        // read so far.
        while (filled < length) {
            const ssize_t count = ::read(fd, text.data() + filled, std::size_t(length - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            filled += count;
        }
        ::close(fd);
        for (qsizetype start = 0; start < filled;) {
            const void *newline = std::memchr(text.constData() + start, '\n', std::size_t(filled - start));
            // A last line without a newline ends at `filled`. For "/a\n/b", five bytes, the lines
            // are 0 to 2 and 3 to 5; start then becomes 6 and the loop ends.
            const qsizetype end = newline ? static_cast<const char *>(newline) - text.constData() : filled;
            const QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
            const auto match = wanted.find(std::string_view(line.data(), std::size_t(line.size())));
            if (match != wanted.end())
                found.insert(*match);
            start = end + 1;
        }
    }
    return found;
}

QString folderOf(const QString &path)
{
    // The lower bound of 1 keeps the slash for files directly under the root: "/a" gives "/",
    // while "/home/a" gives "/home".
    return path.left(std::max<qsizetype>(path.lastIndexOf(QLatin1Char('/')), 1));
}

// Of some files, the paths a package owns and the folders the user cannot write.
struct Protection
{
    QSet<QString> packaged;
    QSet<QString> lockedFolders;
};

// Looks the files of `lists` up. Walked files are no links, so a file's real path is its
// folder's real path and its name.
Protection protectionOf(const QList<const QList<DiskFileItem> *> &lists, const QString &packageLists)
{
    Protection protection;
    QHash<QString, QByteArray> canonicalFolders;
    // Each file's path and its real path, encoded.
    std::vector<std::pair<QByteArray, QByteArray>> paths;
    QStringList urls;
    for (const QList<DiskFileItem> *files : lists) {
        for (const DiskFileItem &file : *files) {
            // Both the real path and the write check depend on the folder alone, so they are done
            // once for each folder, however many files it holds.
            const QString folder = folderOf(file.url);
            auto canonical = canonicalFolders.find(folder);
            if (canonical == canonicalFolders.end()) {
                const QString real = QFileInfo(folder).canonicalFilePath();
                // A folder that cannot be resolved is remembered with an empty value. Its files
                // are then looked up by their own path only.
                canonical = canonicalFolders.insert(folder, real.isEmpty() ? QByteArray() : QFile::encodeName(real));
                if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
                    protection.lockedFolders.insert(folder);
            }
            const QByteArray name = QFile::encodeName(file.url.mid(file.url.lastIndexOf(QLatin1Char('/')) + 1));
            // Both spellings are kept because a package list may name either. If /bin links to
            // /usr/bin, the file /bin/x is looked up as /bin/x and as /usr/bin/x. The slash test
            // avoids "//x" for a file directly under the root.
            paths.emplace_back(QFile::encodeName(file.url),
                canonical->isEmpty() ? QByteArray() : *canonical + (canonical->endsWith('/') ? "" : "/") + name);
            urls.append(file.url);
        }
    }
    // Holds views into the byte arrays of `paths`, so `paths` must not change from here on and has
    // to outlive both this set and the result of packagedAmong.
    std::unordered_set<std::string_view> wanted;
    for (const auto &[path, canonical] : paths) {
        wanted.emplace(path.constData(), std::size_t(path.size()));
        if (!canonical.isEmpty())
            wanted.emplace(canonical.constData(), std::size_t(canonical.size()));
    }
    const std::unordered_set<std::string_view> packaged = packagedAmong(packageLists, wanted);
    const auto listed = [&packaged](const QByteArray &path) {
        return !path.isEmpty() && packaged.count(std::string_view(path.constData(), std::size_t(path.size()))) > 0;
    };
    // `paths` and `urls` were filled in step, so one index names the same file in both.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (listed(paths[i].first) || listed(paths[i].second))
            protection.packaged.insert(urls.at(qsizetype(i)));
    }
    return protection;
}

// Marks the files a package owns and those whose folder the user cannot write.
void markProtectedFiles(QList<DuplicateGroup> &groups, const Protection &protection)
{
    for (DuplicateGroup &group : groups) {
        for (DiskFileItem &file : group.files) {
            file.packaged = protection.packaged.contains(file.url);
            // The folder has to be formed by folderOf here as well, since that is how the keys of
            // lockedFolders were made.
            file.lockedFolder = protection.lockedFolders.contains(folderOf(file.url));
        }
    }
}

} // namespace

// An empty argument selects the built-in behaviour. m_firstBlockCheck is true only without a
// caller's hasher, as side-by-side comparison would bypass that hasher. Members are initialised in
// the order the class declares them, so m_firstBlockCheck has to be declared before m_hasher,
// which moves from `hasher`.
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

// Judges by the first path component: "/usr/share/x" gives "usr", and "/" gives an empty one,
// which counts as system too. The folder is tested as given and with links resolved, so a link in
// the home that leads to /usr is recognised. A folder that does not resolve is judged by its given
// path alone.
bool DiskDuplicateFinderService::isSystemFolder(const QString &folder)
{
    const auto inSystem = [](const QString &path) {
        const QString clean = QDir::cleanPath(path);
        if (!clean.startsWith(QLatin1Char('/')))
            return false;
        const QString top = clean.section(QLatin1Char('/'), 1, 1);
        static const QStringList roots {QStringLiteral("usr"), QStringLiteral("bin"), QStringLiteral("sbin"),
            QStringLiteral("etc"), QStringLiteral("opt"), QStringLiteral("boot"), QStringLiteral("var"),
            QStringLiteral("snap")};
        return top.isEmpty() || roots.contains(top) || top.startsWith(QLatin1String("lib"));
    };
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return inSystem(folder) || (!canonical.isEmpty() && inSystem(canonical));
}

// Collects the links below `folder` that broke because their target is among `trashed`. It has to
// run after the move: a link whose target still exists, or exists again, is left out.
QStringList DiskDuplicateFinderService::danglingLinks(const QString &folder, const QStringList &trashed)
{
    QStringList links;
    if (trashed.isEmpty())
        return links;
    // Paths are cleaned on both sides of the comparison, so differences such as a doubled slash do
    // not hide a match.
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
    return {QStringLiteral("app"), QStringLiteral("bundle"), QStringLiteral("framework"), QStringLiteral("plugin"),
        QStringLiteral("photoslibrary"), QStringLiteral("pvt"), QStringLiteral("rtfd"), QStringLiteral("pages"),
        QStringLiteral("numbers"), QStringLiteral("key")};
}

// The default hasher. It passes on the device and inode the scan recorded along with the path. An
// empty result makes the scan leave the file out of the groups.
std::optional<QString> DiskDuplicateFinderService::computeFileHash(
    const DiskFileItem &file, const std::function<void()> &beforeChunk)
{
    const MacSecurityScopedAccess access(file.url);
    return FileDigests::sha256(file.url, {file.found.device, file.found.inode}, beforeChunk);
}

// Returns the groups with the largest wastedBytes first, and files within a group oldest first.
// Throws ProcessingError when the walk reports failure, and passes on the exception of
// throwIfCancelled. onProgress may be empty.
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
        if (!seen.insert({entry.device, entry.inode}).second)
            return FolderWalk::Step::go;
        bySize[entry.size].append(DiskFileItem(entry.path, entry.size, dateOf(entry.modifiedNanoseconds),
            {entry.device, entry.inode, entry.modifiedNanoseconds, entry.linkCount}));
        ++accepted;
        // The number of files is unknown during the walk, so the fraction stays at 0.1 and only
        // the text moves on.
        if (accepted % walkReportInterval == 0)
            report(0.1, AppLocalization::plural(QStringLiteral("duplicate.progress.walked"), accepted));
        return FolderWalk::Step::go;
    });
    if (!walked)
        throw ProcessingError::unreadableFile(folder);

    // A size held by one file cannot have a duplicate and is not counted. With three files of 10
    // bytes, one of 20 and two of 30, the total is 5.
    qint64 total = 0;
    for (const QList<DiskFileItem> &files : std::as_const(bySize))
        total += files.size() >= 2 ? files.size() : 0;

    QHash<QString, QList<DiskFileItem>> byDigest;
    // Remembers digests in the order they first appeared, because a QHash has no dependable order.
    // Groups that tie in the final sort thus keep the same order from run to run.
    QStringList digestOrder;
    qint64 processed = 0;
    const std::function<void()> beforeChunk = [&cancel] { cancel.throwIfCancelled(); };
    const auto addToDigest = [&](const QString &digest, const DiskFileItem &file) {
        auto found = byDigest.find(digest);
        if (found == byDigest.end()) {
            digestOrder.append(digest);
            found = byDigest.insert(digest, {});
        }
        found->append(file);
    };
    // Maps the work onto 0.2 to 1.0: 2 of 4 files give 0.2 + 0.8 * 0.5 = 0.6. It is called only
    // after a list with at least two files has been touched, so `total` is not zero.
    const auto reportHashing = [&] {
        report(0.2 + 0.8 * (double(processed) / double(total)),
            AppLocalization::format(QStringLiteral("duplicate.progress.hashing.format"), {processed, total}));
    };
    // With threads to spare, the candidates are looked up in the package lists while compared.
    std::future<Protection> candidatesProtection;
    if (m_firstBlockCheck) {
        std::vector<const QList<DiskFileItem> *> lists;
        for (const QList<DiskFileItem> &files : std::as_const(bySize)) {
            if (files.size() >= 2)
                lists.push_back(&files);
        }
        if (!lists.empty() && WorkerThreads::idealCount() > 1)
            candidatesProtection = std::async(std::launch::async, protectionOf,
                QList<const QList<DiskFileItem> *>(lists.cbegin(), lists.cend()), m_packageLists);
        // The callback runs on this thread and in list order, so the digest maps need no lock.
        // Progress advances by a whole list, including files that could not be compared.
        compareSideBySide(lists, cancel, [&](std::size_t list, const ContentSets &sets) {
            for (const auto &[digest, same] : sets) {
                for (const DiskFileItem &file : same)
                    addToDigest(digest, file);
            }
            processed += lists[list]->size();
            reportHashing();
        });
    }
    // The path for a caller's hasher; with the built-in one the candidates were handled above. A
    // file without a digest still counts as processed, so progress reaches the end.
    for (const QList<DiskFileItem> &files : std::as_const(bySize)) {
        if (files.size() < 2 || m_firstBlockCheck)
            continue;
        for (const DiskFileItem &file : files) {
            cancel.throwIfCancelled();
            if (const std::optional<QString> digest = m_hasher(file, beforeChunk))
                addToDigest(*digest, file);
            ++processed;
            reportHashing();
        }
    }

    QList<DuplicateGroup> groups;
    for (const QString &digest : std::as_const(digestOrder)) {
        QList<DiskFileItem> files = byDigest.value(digest);
        if (files.size() < 2)
            continue;
        // Oldest first; files with equal dates keep the order in which they were added.
        std::stable_sort(files.begin(), files.end(),
            [](const DiskFileItem &a, const DiskFileItem &b) { return a.modificationDate < b.modificationDate; });
        DuplicateGroup group;
        group.id = digest;
        group.hash = digest;
        group.fileSize = files.first().size;
        group.files = files;
        groups.append(group);
    }
    // The future is valid only if the lookup thread was started. It covered every candidate, a
    // superset of the grouped files, so both branches mark the groups alike; the second looks up
    // just the files that ended in a group. get() waits for the thread and rethrows its exception.
    if (candidatesProtection.valid()) {
        markProtectedFiles(groups, candidatesProtection.get());
    } else if (!groups.isEmpty()) {
        QList<const QList<DiskFileItem> *> files;
        for (const DuplicateGroup &group : std::as_const(groups))
            files.append(&group.files);
        markProtectedFiles(groups, protectionOf(files, m_packageLists));
    }
    std::stable_sort(groups.begin(), groups.end(),
        [](const DuplicateGroup &a, const DuplicateGroup &b) { return a.wastedBytes() > b.wastedBytes(); });
    return groups;
}

// Calls `take` once for each list, in order and on the calling thread, whichever worker finishes
// first. An exception from a comparison or from `take` leaves through this method.
void DiskDuplicateFinderService::compareSideBySide(const std::vector<const QList<DiskFileItem> *> &lists,
    const CancellationToken &cancel, const std::function<void(std::size_t list, const ContentSets &sets)> &take)
{
    const int width = std::min(WorkerThreads::idealCount(), comparisonThreads);
    if (width <= 1) {
        for (std::size_t i = 0; i < lists.size(); ++i)
            take(i, sameContent(*lists[i], cancel));
        return;
    }
    // Workers take the lists in order; their results are taken here, in the same order.
    struct Slot
    {
        ContentSets sets;
        std::exception_ptr error;
        bool done = false;
    };
    // Sized once up front, so the vector never reallocates while workers store into it. Access to
    // a slot goes through `mutex`.
    std::vector<Slot> results(lists.size());
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next {0};
    std::atomic_bool failed {false};
    const auto work = [&] {
        for (std::size_t i = next++; i < lists.size() && !failed; i = next++) {
            Slot slot;
            try {
                slot.sets = sameContent(*lists[i], cancel);
            } catch (...) {
                slot.error = std::current_exception();
                failed = true;
            }
            slot.done = true;
            // The lock covers only storing the result; the comparison itself runs outside it, so
            // workers do not hold each other up.
            const std::lock_guard lock(mutex);
            results[i] = std::move(slot);
            finished.notify_all();
        }
    };
    // Declared last: joined first on every way out.
    ForkJoinLanes::Lanes workers(width, [&work](int) { work(); });
    try {
        for (std::size_t i = 0; i < lists.size(); ++i) {
            Slot slot;
            {
                std::unique_lock lock(mutex);
                finished.wait(lock, [&] { return results[i].done; });
                slot = std::move(results[i]);
            }
            if (slot.error)
                std::rethrow_exception(slot.error);
            // Called with the mutex released, so workers can store further results while the
            // caller digests this one.
            take(i, slot.sets);
        }
    } catch (...) {
        // Tells the workers to start no further lists. Without it, joining them while the
        // exception leaves would wait for all the remaining comparisons.
        failed = true;
        throw;
    }
}

// Expects a non-empty list of files of one size and returns sets of equal contents with their
// digest. Cancellation is checked before each chunk and each first block, and leaves as an
// exception.
DiskDuplicateFinderService::ContentSets DiskDuplicateFinderService::sameContent(
    const QList<DiskFileItem> &files, const CancellationToken &cancel)
{
    const std::function<void()> beforeChunk = [&cancel] { cancel.throwIfCancelled(); };
    const auto found = [](const DiskFileItem &file) {
        return FileDigests::FoundFile {file.url, {file.found.device, file.found.inode}};
    };
    ContentSets result;
    const auto compare = [&](const QList<DiskFileItem> &alike) {
        QList<FileDigests::FoundFile> paths;
        paths.reserve(alike.size());
        for (const DiskFileItem &file : alike)
            paths.append(found(file));
        // The result names files by their index in `paths`, which was built in the order of
        // `alike`, so the same index finds the item here.
        for (const FileDigests::ContentSet &set :
            FileDigests::identicalContents(paths, alike.first().size, beforeChunk)) {
            QList<DiskFileItem> same;
            for (const qsizetype index : set.files)
                same.append(alike.at(index));
            result.append({set.sha256, same});
        }
    };
    // Few files are compared side by side from their start at once.
    if (files.size() <= FileDigests::sideBySideLimit || files.first().size <= firstBlockBytes) {
        compare(files);
        return result;
    }
    // Of many, those whose first block no other file shares cannot have a copy here; the others
    // are compared in sets of one first block.
    QHash<std::size_t, QList<DiskFileItem>> byFirstBlock;
    QList<std::size_t> blockOrder;
    for (const DiskFileItem &file : files) {
        cancel.throwIfCancelled();
        // A file whose first block cannot be read is dropped from the comparison instead of
        // failing the scan.
        const std::optional<QByteArray> block = FileDigests::head(file.url, found(file).identity, firstBlockBytes);
        if (!block)
            continue;
        // The key is a hash of the block, not the block itself, which keeps memory small. Two
        // different blocks with one key merely share a set; `compare` then tells the files apart
        // by their contents.
        const std::size_t key = qHashBits(block->constData(), std::size_t(block->size()));
        auto same = byFirstBlock.find(key);
        if (same == byFirstBlock.end()) {
            blockOrder.append(key);
            same = byFirstBlock.insert(key, {});
        }
        same->append(file);
    }
    for (const std::size_t key : std::as_const(blockOrder)) {
        const QList<DiskFileItem> &alike = byFirstBlock[key];
        if (alike.size() >= 2)
            compare(alike);
    }
    return result;
}

// Tries every path: a FileOperationError is recorded and the next path follows, so one stubborn
// file does not stop the rest. Any other exception ends the run.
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

// True only if the path still leads to the same regular file with the size and time recorded.
// lstat does not follow links, so a link put in the file's place fails the test even if it points
// to the original.
bool DiskDuplicateFinderService::unchangedSinceScan(const DiskFileItem &file)
{
    struct stat facts
    {
    };
    if (::lstat(QFile::encodeName(file.url).constData(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return false;
    // Rebuilds the single nanosecond count the walk recorded: 2 s and 5 ns become 2,000,000,005.
    const qint64 modified = qint64(facts.st_mtim.tv_sec) * 1'000'000'000 + qint64(facts.st_mtim.tv_nsec);
    return quint64(facts.st_dev) == file.found.device && quint64(facts.st_ino) == file.found.inode
        && qint64(facts.st_size) == file.size && modified == file.found.modifiedNanoseconds;
}

// Moves the selected files of each group, provided an unselected file of that group is unchanged.
// With A and B selected and C kept, both move while C is intact; if C has changed, both are
// reported as failed. Selecting a whole group fails all of its files, as nothing would be kept.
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
        // The whole group is looked at before the first move, because the kept file may come after
        // the selected ones. One intact file is enough, so later unselected files are not checked.
        for (const DiskFileItem &file : group.files) {
            if (selectedIDs.contains(file.id))
                chosen.append(file);
            else
                keptIntact = keptIntact || unchangedSinceScan(file);
        }
        for (const DiskFileItem &file : std::as_const(chosen)) {
            if (cancel.isCancelled()) {
                // The result still lists what was moved before. Files not reached appear neither
                // as moved nor as failed.
                result.cancelled = true;
                return result;
            }
            // Without a kept copy as the scan saw it, moving the rest could leave no copy at all.
            if (!keptIntact || !unchangedSinceScan(file)) {
                fail(file);
                continue;
            }
            const TrashResult moved = trashFiles({file.url});
            if (moved.successCount == 1) {
                ++result.successCount;
                result.movedPaths.append(file.url);
                // Files for which freesSpace() is false count as moved but add no bytes, so
                // movedBytes can be less than the sum of the sizes.
                result.movedBytes += file.freesSpace() ? file.size : 0;
            } else {
                fail(file);
            }
        }
    }
    return result;
}
