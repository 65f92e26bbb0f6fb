/*
 * Searches the folders of the given scopes for old files of some size and, in a separate call,
 * moves chosen ones to the trash. scan resolves each scope, checks its volume, then filters the
 * items of the walk and reports what is left, each with its identity. clean takes such candidates
 * and tests each one again just before its move. The two share no state: the candidates' paths and
 * identities and the scopes passed to both calls are what links them. A cancelled scan throws
 * CancellationError, while a cancelled clean returns what it has done so far.
 */
#include "features/home/diskhealth/HealthFileScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "platform/threading/CancellationToken.h"
#include "platform/files/DirectorySize.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FolderWalk.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/threading/CancellationToken.h"

namespace HealthFileScanner {

namespace {

// Ends a scan whose entry or time budget is spent.
struct BudgetSpent
{
};

// Seconds since boot, time spent suspended included. Setting the wall clock does not disturb it,
// so the difference of two readings is a dependable duration; 12 s and 500000000 ns read as 12.5.
double bootClock()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The absolute path without links or relative parts; none with `error` set when there is none.
std::optional<QString> resolved(const QString &path, int *error = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    char buffer[PATH_MAX];
    if (::realpath(native.constData(), buffer) == nullptr) {
        // Copied at once, before another call can overwrite errno. On success `error` is left as
        // it was.
        if (error)
            *error = errno;
        return std::nullopt;
    }
    return QFile::decodeName(buffer);
}

// The lower-cased components of `path` below `root`.
QStringList relativeComponents(const QString &path, const QString &root)
{
    // With root "/home/a", the path "/home/a/Cache/X.log" gives "cache" and "x.log". A path that
    // does not start with the root is split whole.
    const QString rest = path.startsWith(root) ? path.mid(root.size()) : path;
    QStringList components = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString &component : components)
        component = component.toLower();
    return components;
}

// The components arrive in lower case, so a protected name must be in lower case to match.
bool isProtected(const QStringList &components, const QSet<QString> &protectedNames)
{
    for (const QString &component : components) {
        for (const QString &name : protectedNames) {
            // The name "mail" covers "mail" and "mail.old" but not "mailbox", because a longer
            // component must go on with a dot.
            if (component == name || component.startsWith(name + QLatin1Char('.')))
                return true;
        }
    }
    return false;
}

// In a trash: a component ".trash" or ".trash-…" (any letter case) anywhere in the path, or a
// place inside the user's home trash.
bool inTrash(const QString &path, const QString &homeTrash)
{
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &component : components) {
        const QString lower = component.toLower();
        if (lower == QLatin1String(".trash") || lower.startsWith(QLatin1String(".trash-")))
            return true;
    }
    // The added slash keeps a sibling such as "Trash2" from counting as inside "Trash". The test
    // for empty matters too: an empty trash path plus the slash would match every absolute path.
    return !homeTrash.isEmpty() && (path == homeTrash || path.startsWith(homeTrash + QLatin1Char('/')));
}

QString extensionOf(const QString &name)
{
    // "a.tar.gz" gives "gz", "a." and "a" give an empty text, and ".DS_Store" gives "ds_store".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool accepts(HealthScanScope::Kind kind, const QString &name, const QString &extension)
{
    static const QStringList logs {QStringLiteral("log"), QStringLiteral("crash"), QStringLiteral("ips"),
        QStringLiteral("diag"), QStringLiteral("trace")};
    static const QStringList installers {QStringLiteral("dmg"), QStringLiteral("pkg"), QStringLiteral("iso"),
        QStringLiteral("deb"), QStringLiteral("rpm"), QStringLiteral("appimage"), QStringLiteral("flatpak"),
        QStringLiteral("log"), QStringLiteral("crash"), QStringLiteral("ips")};
    switch (kind) {
    case HealthScanScope::Kind::caches:
        // Every name passes in a cache; there the protected names and the temporary, age and size
        // tests of scan do the limiting.
        return true;
    case HealthScanScope::Kind::logs:
        return logs.contains(extension);
    case HealthScanScope::Kind::downloads:
    case HealthScanScope::Kind::chosen:
        // ".DS_Store" is compared as a whole name, in exactly this letter case, since its
        // lower-cased extension is not in the list.
        return installers.contains(extension) || name == QLatin1String(".DS_Store");
    }
    return false;
}

// scan asks this before accepts, so these files are left alone even in a cache, where any name
// would pass.
bool isTemporary(const QString &extension)
{
    static const QStringList temporary {QStringLiteral("part"), QStringLiteral("download"),
        QStringLiteral("crdownload"), QStringLiteral("tmp"), QStringLiteral("temp"), QStringLiteral("swp")};
    return temporary.contains(extension);
}

// The file system type of the mount with device `device`, from this process's mount table.
QString mountType(quint64 device)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The third field holds the device as major:minor. A varying number of optional fields
        // precedes the lone "-", and the type follows it: in "36 35 8:1 / /data rw shared:1 -
        // fuseblk" the separator is at index 7 and the type at 8.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() > 2 && fields.at(2) == wanted && separator > 0 && separator + 1 < fields.size())
            return QString::fromLatin1(fields.at(separator + 1));
    }
    return {};
}

} // namespace

// None means that the volume could not be examined; scan counts that as not local.
std::optional<bool> isLocalVolume(const QString &path, quint64 device)
{
    struct statfs facts
    {
    };
    if (::statfs(QFile::encodeName(path).constData(), &facts) != 0)
        return std::nullopt;
    // f_type can be a signed type. Without the mask, a value with the top bit set, such as
    // 0xFF534D42, could be widened with leading ones and miss its case.
    const unsigned long type = static_cast<unsigned long>(facts.f_type) & 0xffffffffUL;
    switch (type) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFE534D42UL: // SMB2
    case 0xFF534D42UL: // CIFS
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
        return false;
    case 0x65735546UL: // FUSE: only a block-device file system counts as local
        return mountType(device) == QLatin1String("fuseblk");
    default:
        return !FolderWalk::isPseudoFileSystemType(long(type));
    }
}

// A spent budget still returns the report gathered so far, whereas a cancel throws and loses it,
// because only BudgetSpent is caught here. An unreachable folder or item makes the report
// incomplete; a missing scope folder does not.
HealthFileReport scan(const QList<HealthScanScope> &scopes, const QDateTime &now, int maxEntries, double maxSeconds,
    const QSet<QString> &protectedNames, const Cancelled &cancelled, const Environment &environment)
{
    const auto poll = [&cancelled] {
        if (cancelled && cancelled())
            throw CancellationError();
    };
    const std::function<double()> clock = environment.clock ? environment.clock : bootClock;
    // One verdict for each device, so statfs is not repeated for every item; a failed attempt is
    // remembered as well. A check supplied by the environment bypasses this map and is asked each
    // time.
    std::unordered_map<quint64, std::optional<bool>> localByDevice;
    const auto local = [&](const QString &path, quint64 device) -> bool {
        if (environment.isLocalVolume)
            return environment.isLocalVolume(path, device).value_or(false);
        auto known = localByDevice.find(device);
        if (known == localByDevice.end())
            known = localByDevice.emplace(device, isLocalVolume(path, device)).first;
        return known->second.value_or(false);
    };
    const QString trashFolder = environment.homeTrash.isEmpty() ? FreedesktopTrash::homeTrash() : environment.homeTrash;
    // Links are resolved because the walked paths start from a resolved root and would not match
    // otherwise. A trash folder that cannot be resolved, for instance because it does not exist
    // yet, is used by its cleaned path.
    const QString homeTrash = resolved(trashFolder).value_or(QDir::cleanPath(trashFolder));
    const qint64 nowSeconds = now.toSecsSinceEpoch();

    HealthFileReport report;
    const double start = clock();
    // Shared by all scopes: where scopes overlap, a file is proposed once, with the kind of the
    // first scope that let it through.
    QSet<QString> seen;
    const auto unreachable = [&report](const QString &path) {
        report.inaccessible.append(path);
        report.complete = false;
    };

    try {
        for (const HealthScanScope &scope : scopes) {
            poll();
            // Cache and log scopes are not walked without protected names; they are reported as
            // inaccessible instead.
            if (protectedNames.isEmpty()
                && (scope.kind == HealthScanScope::Kind::caches || scope.kind == HealthScanScope::Kind::logs)) {
                unreachable(scope.url);
                continue;
            }
            int error = 0;
            const std::optional<QString> root = resolved(scope.url, &error);
            if (!root) {
                // Only a path that does not exist counts as missing. Other errors, such as a lack
                // of permission, make the report incomplete.
                if (error == ENOENT)
                    report.missing.append(scope.url);
                else
                    unreachable(scope.url);
                continue;
            }
            struct stat rootFacts
            {
            };
            // Catches a folder that vanished after its path was resolved.
            if (::stat(QFile::encodeName(*root).constData(), &rootFacts) != 0) {
                report.missing.append(scope.url);
                continue;
            }
            // The root has to be judged here, because the walk's callback passes over level 0
            // without any test.
            if (!local(*root, quint64(rootFacts.st_dev))) {
                unreachable(scope.url);
                continue;
            }
            // Opened only to learn whether the folder can be listed. A scope enters `scanned`
            // after this test, and stays there even if the walk later stops early.
            DIR *folder = ::opendir(QFile::encodeName(*root).constData());
            if (folder == nullptr) {
                unreachable(scope.url);
                continue;
            }
            ::closedir(folder);
            report.scanned.append(scope.url);

            FolderWalk::Options options;
            options.skipHidden = false;
            options.isPackage = FolderWalk::packageExtensions({QStringLiteral("app")});
            // Volumes are judged below, item by item.
            options.isPseudoFileSystem = [](const FolderWalk::Entry &) { return false; };
            options.onError = [&](const QString &path, int) { unreachable(path); };
            const bool walked = FolderWalk::walk(*root, options, [&](const FolderWalk::Entry &item) {
                if (item.level == 0)
                    return FolderWalk::Step::go;
                poll();
                // Tested before the item is counted: with a limit of 100, a hundred items are
                // examined and the next one throws, while a tree of exactly 100 ends normally. The
                // exception leaves the walk and all remaining scopes at once.
                if (report.entries >= maxEntries || clock() - start >= maxSeconds)
                    throw BudgetSpent();
                ++report.entries;
                // An item on a volume that is not local counts as both inaccessible and excluded,
                // and nothing below it is visited.
                if (!local(item.path, item.device)) {
                    unreachable(item.path);
                    ++report.excluded;
                    return FolderWalk::Step::skipDescendants;
                }
                // Protected names are looked for below the root only, so a protected name in the
                // scope's own path does not rule out the whole scope.
                if (item.kind == FolderWalk::Kind::link
                    || isProtected(relativeComponents(item.path, *root), protectedNames)
                    || inTrash(item.path, homeTrash)) {
                    ++report.excluded;
                    return FolderWalk::Step::skipDescendants;
                }
                if (item.kind != FolderWalk::Kind::regularFile)
                    return FolderWalk::Step::go;
                const QString extension = extensionOf(item.name);
                if (isTemporary(extension)) {
                    ++report.excluded;
                    return FolderWalk::Step::go;
                }
                if (!accepts(scope.kind, item.name, extension))
                    return FolderWalk::Step::go;
                // A file exactly minimumAgeSeconds old passes. A modification time in the future
                // gives a negative age and fails.
                if (nowSeconds - item.modifiedNanoseconds / 1'000'000'000 < minimumAgeSeconds)
                    return FolderWalk::Step::go;
                struct stat facts
                {
                };
                // The identity needs facts from lstat itself. A file that has gone since the walk
                // met it is passed over without making the report incomplete.
                if (::lstat(QFile::encodeName(item.path).constData(), &facts) != 0)
                    return FolderWalk::Step::go;
                const std::optional<HealthFileIdentity> identity = HealthFileIdentity::of(facts);
                // The size limit applies to the logical size, not to the allocated bytes stored in
                // the candidate. A file is marked as seen only after it has passed every test.
                if (!identity || identity->size < minimumSize || seen.contains(item.path))
                    return FolderWalk::Step::go;
                seen.insert(item.path);
                HealthCleanupCandidate candidate;
                candidate.url = item.path;
                candidate.bytes = DirectorySize::sizeOnDisk(facts);
                // Cut to milliseconds, so 1999999 ns become 1 ms; the identity keeps the full
                // nanoseconds for the later comparison.
                candidate.modified = QDateTime::fromSecsSinceEpoch(identity->modifiedSeconds, Qt::UTC)
                                         .addMSecs(identity->modifiedNanoseconds / 1'000'000);
                candidate.kind = scope.kind;
                candidate.identity = *identity;
                report.candidates.append(candidate);
                return FolderWalk::Step::go;
            });
            if (!walked)
                unreachable(scope.url);
        }
    } catch (const BudgetSpent &) {
        // Returns before the sort, which leaves the candidates in the order found.
        report.complete = false;
        report.budgetExceeded = true;
        return report;
    }
    // The stable sort keeps files of equal size in the order found.
    std::stable_sort(report.candidates.begin(), report.candidates.end(),
        [](const HealthCleanupCandidate &a, const HealthCleanupCandidate &b) { return a.bytes > b.bytes; });
    return report;
}

namespace {

// True when the way from `path` up to `root` passes a link or an item that cannot be examined.
// A candidate that is simply gone is left to the identity check, which calls it changed.
bool containsSymlink(const QString &path, const QString &root)
{
    // Climbs one folder at a time: for "/data/a/b.log" below "/data" it examines "b.log", then
    // "a", and stops at the root. The root itself needs no test, as clean passes it already
    // resolved.
    QString current = path;
    for (;;) {
        if (current == root)
            return false;
        struct stat facts
        {
        };
        if (::lstat(QFile::encodeName(current).constData(), &facts) != 0) {
            // Only the candidate itself may be absent; a parent that is gone or cannot be examined
            // gives true.
            if (!(current == path && errno == ENOENT))
                return true;
        } else if (S_ISLNK(facts.st_mode)) {
            return true;
        }
        const QString parent = QFileInfo(current).path();
        // The path "/" is its own parent. Getting here means that the root was never met, and
        // without this exit the loop would not end.
        if (parent == current)
            return true;
        current = parent;
    }
}

} // namespace

// The tests run in a fixed order and the first that fails names the reason, so each candidate
// reached before a cancel gets exactly one outcome. `move` signals failure by throwing; a plain
// return counts as moved.
HealthCleanupResult clean(const QList<HealthCleanupCandidate> &candidates, const QList<HealthScanScope> &scopes,
    const QSet<QString> &protectedNames, const Cancelled &cancelled, const Move &move)
{
    const Move moveToTrash = move ? move : Move([](const QString &path) { FreedesktopTrash::moveToTrash(path); });
    HealthCleanupResult result;
    QSet<QString> handled;
    const auto record = [&result](const HealthCleanupCandidate &candidate, const char *reason,
                            std::optional<QString> message = std::nullopt) {
        result.outcomes.append({candidate.url, QString::fromLatin1(reason), std::move(message)});
    };
    for (const HealthCleanupCandidate &candidate : candidates) {
        // Asked only between candidates, so a move that has begun is always finished and recorded.
        if (cancelled && cancelled()) {
            result.cancelled = true;
            break;
        }
        // Resolved anew for each candidate, because the folders can change while the cleanup runs.
        // A scope that no longer resolves drops out, and its candidates become "outside" unless
        // another scope holds them.
        QStringList roots;
        for (const HealthScanScope &scope : scopes) {
            if (const std::optional<QString> root = resolved(scope.url))
                roots.append(*root);
        }
        const auto contains = [&candidate](const QString &root) {
            // The path "/" already ends in a slash; adding another would give "//" and match no
            // ordinary path.
            return root == QLatin1String("/") ? candidate.url.startsWith(QLatin1Char('/'))
                                              : candidate.url.startsWith(root + QLatin1Char('/'));
        };
        // The first scope that holds the file sets the root for the tests below. With "/a" listed
        // before "/a/b", the file "/a/b/c" is tested for protected names as "b" and "c", not as
        // "c" alone.
        const auto root = std::find_if(roots.cbegin(), roots.cend(), contains);
        if (root == roots.cend()) {
            ++result.skipped;
            record(candidate, "outside");
            continue;
        }
        // Comes after the scope test, so a repeated path that lies outside is called "outside"
        // each time. A path is remembered even if a later test skips it, so its second mention is
        // a duplicate.
        if (handled.contains(candidate.url)) {
            ++result.skipped;
            record(candidate, "duplicate");
            continue;
        }
        handled.insert(candidate.url);
        if (containsSymlink(candidate.url, *root)) {
            ++result.skipped;
            record(candidate, "unsafe-path");
            continue;
        }
        // Read as late as possible, with only the protected-name test between it and the move. A
        // file that has vanished, gained a hard link or been edited since the scan is "changed".
        const std::optional<HealthFileIdentity> now = HealthFileIdentity::read(candidate.url);
        if (!now || *now != candidate.identity) {
            ++result.skipped;
            record(candidate, "changed");
            continue;
        }
        if (isProtected(relativeComponents(candidate.url, *root), protectedNames)) {
            ++result.skipped;
            record(candidate, "protected");
            continue;
        }
        // A failed move is recorded and the loop goes on. FileOperationError is caught first so
        // that its own reason becomes the message; other standard exceptions supply their what()
        // text.
        try {
            moveToTrash(candidate.url);
        } catch (const FileOperationError &error) {
            ++result.failed;
            record(candidate, "failed", error.reason());
            continue;
        } catch (const std::exception &error) {
            ++result.failed;
            record(candidate, "failed", QString::fromLocal8Bit(error.what()));
            continue;
        }
        ++result.moved;
        // Added only after a successful move, so skipped and failed candidates do not count
        // towards the total.
        result.bytes += candidate.bytes;
        record(candidate, "moved");
    }
    return result;
}

} // namespace HealthFileScanner
