/*
 * Finds junk by two routes and returns it as grouped, measured items. The full scan lists fixed
 * folders through Listing, one category at a time, then drops paths already seen; the custom scan
 * sorts everything below one folder into four lists during a single walk. Both rest on walk(),
 * which tracks the names and facts of the folders it passes, so that each item carries an origin
 * by which the cleaning can find it again. Progress is reported on the calling thread, between
 * steps or every hundred entries.
 */
#include "features/organization/junkcleaner/JunkScans.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "features/organization/junkcleaner/MacJunkCleanerService.h"
#include "platform/files/DirectorySize.h"
#include "platform/files/FolderWalk.h"

namespace JunkScans {

namespace {

// One entry found below a walk's root: what lstat says of it, and the way to it from the root
// (the names of the folders on the way and the facts of each folder).
struct Entry
{
    // These refer to the walk's own working state, which changes with the next entry. An Entry is
    // therefore valid only during the visitor's call; what must last is copied, as origin() does.
    const FolderWalk::Entry &item;
    const QString &root;
    const QStringList &steps;
    const QList<EntryFacts> &folders;

    const QString &path() const { return item.path; }
    const QString &name() const { return item.name; }
    bool isFolder() const { return item.kind == FolderWalk::Kind::folder; }
    bool isRegularFile() const { return item.kind == FolderWalk::Kind::regularFile; }
    qint64 sizeOnDisk() const { return DirectorySize::sizeOnDisk(item.blocks, item.size); }
    // The item's own name is added here, because `steps` holds only the folders above it. With the
    // root's facts in front, `folders` ends up as long as the finished list of steps.
    ScannedEntry origin() const { return {root, steps + QStringList {item.name}, folders, item.facts()}; }
};

// Returns whether to walk into a folder entry.
using Visitor = std::function<bool(const Entry &entry)>;

// Walks everything under `root` + `below` (deep where `visit` says so) with FolderWalk's rules:
// links are followed only on the way to `root`, never below it; kernel file systems and a
// folder already being walked are never entered. False when the folder cannot be opened.
bool walk(const QString &root, const QStringList &below, bool includeHidden, const Visitor &visit)
{
    const QString top = QDir::cleanPath(root);
    // With `below` empty this is `top` itself. Only an error on this exact path fails the walk; an
    // unreadable folder deeper down just adds nothing, and one on the way down leaves `reached`
    // false.
    const QString listed = QDir::cleanPath(top + QLatin1Char('/') + below.join(QLatin1Char('/')));
    QStringList steps;
    QList<EntryFacts> folders;
    bool reached = false;
    bool failed = false;
    FolderWalk::Options options;
    options.skipHidden = !includeHidden;
    options.onError = [&](const QString &path, int) {
        if (path == listed)
            failed = true;
    };
    FolderWalk::walk(top, options, [&](const FolderWalk::Entry &item) {
        const auto enter = [&] {
            steps.append(item.name);
            folders.append(item.facts());
            return FolderWalk::Step::go;
        };
        // The root comes first, at level 0. Its facts start the `folders` list, and its name is
        // not a step, so `folders` stays one longer than `steps` while entries are visited.
        if (item.level == 0) {
            if (item.kind != FolderWalk::Kind::folder)
                return FolderWalk::Step::skipDescendants;
            folders = {item.facts()};
            reached = below.isEmpty();
            return FolderWalk::Step::go;
        }
        // Below the root: its own folder's names and facts, as far as the folder holding it.
        steps.resize(item.level - 1);
        // Drops what was left by a sibling branch visited earlier. For an entry at level 3, two
        // names and three facts remain: the root's and those of the two folders above the entry.
        // Without this, an origin would mix in folders that do not lead to it.
        folders.resize(item.level);
        if (item.level <= below.size()) {
            // On the way down to the folder listed: only its next folder.
            if (item.kind != FolderWalk::Kind::folder || item.name != below.at(item.level - 1))
                return FolderWalk::Step::skipDescendants;
            // With `below` as {"files"}, the folder "files" at level 1 sets this, and its entries
            // at level 2 are the first that the visitor sees.
            reached = item.level == below.size();
            return enter();
        }
        // The visitor is called for files as well as folders, so its call must stay on the left of
        // the test; its answer matters only for a folder.
        if (!visit(Entry {item, top, steps, folders}) || item.kind != FolderWalk::Kind::folder)
            return FolderWalk::Step::skipDescendants;
        return enter();
    });
    return reached && !failed;
}

// The direct entries of `root` + `below`.
bool list(
    const QString &root, const QStringList &below, bool includeHidden, const std::function<void(const Entry &)> &take)
{
    // Answering false for each entry keeps the walk from going deeper than the listed folder.
    return walk(root, below, includeHidden, [&take](const Entry &entry) {
        take(entry);
        return false;
    });
}

void sortLargestFirst(QList<JunkItem> &items)
{
    // The stable sort keeps items of equal size in the order they were found.
    std::stable_sort(items.begin(), items.end(), [](const JunkItem &a, const JunkItem &b) { return a.size > b.size; });
}

QString extensionOf(const QString &name)
{
    // The text after the last dot, in lower case: "a.tar.GZ" gives "gz" and ".log" gives "log". A
    // name without a dot, or ending in one, gives an empty string.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString parentOf(const QString &path)
{
    // Expects a cleaned absolute path. "/var/log" gives "/var", while "/var" gives "/" rather than
    // an empty string.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString join(const QString &base, const QString &relative)
{
    return QDir::cleanPath(base + QLatin1Char('/') + relative);
}

// A system folder's entries are listed only for a user who may remove them, never as root.
struct SystemRule
{
    bool isSystem = false;
    bool runsAsRoot = false;

    bool allows(const QString &folder) const
    {
        if (!isSystem)
            return true;
        // Removing an entry needs write and search permission on the folder that holds it, not on
        // the entry, so that folder is what gets tested. As root the permission test would tell
        // nothing, hence the separate flag.
        return !runsAsRoot && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    }
};

// The settings shared by the listings of one category. Each method returns its items largest
// first, all stamped with the same category and level. It keeps a reference to the environment,
// which must outlive it.
struct Listing
{
    const JunkEnvironment &environment;
    JunkCategoryType category;
    JunkSafetyLevel level;
    bool protectRunningApps = false;
    SystemRule system;

    MacJunkCleanerService::RunningAppSnapshot snapshot() const
    {
        // When protection is off the snapshot stays empty and the processes are not read.
        return protectRunningApps ? MacJunkCleanerService::currentRunningApps()
                                  : MacJunkCleanerService::RunningAppSnapshot {};
    }

    QList<JunkItem> subfolders(const QString &folder, const QSet<QString> &excluded = {}) const
    {
        // Takes direct entries of both kinds, files too, with hidden ones left out. A folder is
        // one item with the size of its whole content. The cheap name tests come before the
        // measuring, which may have to go through a large tree.
        QList<JunkItem> items;
        if (!system.allows(folder))
            return items;
        const auto running = snapshot();
        const QString prefix = environment.applicationPrefix;
        list(folder, {}, false, [&](const Entry &entry) {
            if (excluded.contains(entry.name()))
                return;
            // An entry whose path begins the application's install prefix is skipped, so a cache
            // folder holding the running application itself is not offered.
            if (!prefix.isEmpty() && prefix.startsWith(entry.path()))
                return;
            if (protectRunningApps && MacJunkCleanerService::isProtectedByRunningApp(entry.name(), running))
                return;
            const bool isFolder = entry.isFolder();
            const qint64 size = isFolder ? DirectorySize::onDisk(entry.path()) : entry.sizeOnDisk();
            // Entries below 1 KiB are left out; one of exactly 1024 bytes stays.
            if (size < 1024)
                return;
            items.append(JunkItem(entry.path(), entry.name(), size, category, level,
                formatAppFriendlyName(entry.name()), isFolder, entry.origin()));
        });
        sortLargestFirst(items);
        return items;
    }

    QList<JunkItem> withExtensions(const QString &folder, const QStringList &extensions, bool recursive) const
    {
        // Recursive listing takes regular files at any depth, and the folder's name becomes the
        // item's detail. Otherwise only direct entries count and there is no detail. Extensions
        // are compared in lower case on both sides.
        QList<JunkItem> items;
        QSet<QString> wanted;
        for (const QString &extension : extensions)
            wanted.insert(extension.toLower());
        const auto running = snapshot();
        const QString root = QDir::cleanPath(folder);
        // The file's folders up to the listing's root, at most three, name a running application.
        const auto isProtected = [&](const QString &file) {
            if (!protectRunningApps || running.isEmpty())
                return false;
            // Starts at the file's own folder and moves up. Below the root, a/b/c/d/x.log has d, c
            // and b tested but not a, as three steps are the limit. For a/x.log it tests a and
            // then the root's own name, and stops there so that folders above the root cannot
            // protect a file.
            QString current = parentOf(file);
            for (int step = 0; step < 3; ++step) {
                if (MacJunkCleanerService::isProtectedByRunningApp(current.section(QLatin1Char('/'), -1), running))
                    return true;
                if (current == root || current.size() <= root.size())
                    return false;
                current = parentOf(current);
            }
            return false;
        };
        if (recursive) {
            walk(folder, {}, false, [&](const Entry &entry) {
                if (entry.isFolder())
                    return true;
                if (!entry.isRegularFile() || !wanted.contains(extensionOf(entry.name())))
                    return false;
                const qint64 size = entry.sizeOnDisk();
                // In a tree each file may sit in a folder with other permissions, so the rule is
                // asked for the file's parent, not just for the listing's root. The size test
                // comes first because it costs no system call.
                if (size < 1 || !system.allows(parentOf(entry.path())) || isProtected(entry.path()))
                    return false;
                items.append(JunkItem(entry.path(), entry.name(), size, category, level,
                    parentOf(entry.path()).section(QLatin1Char('/'), -1), false, entry.origin()));
                return false;
            });
        } else if (system.allows(folder)) {
            // Here all files share one parent, so a single permission check before the listing is
            // enough.
            list(folder, {}, false, [&](const Entry &entry) {
                // Folders have no size values of their own.
                if (entry.isFolder() || !wanted.contains(extensionOf(entry.name())))
                    return;
                const qint64 size = entry.sizeOnDisk();
                if (size <= 0 || isProtected(entry.path()))
                    return;
                items.append(
                    JunkItem(entry.path(), entry.name(), size, category, level, std::nullopt, false, entry.origin()));
            });
        }
        sortLargestFirst(items);
        return items;
    }

    // The entries of the trash's files/ folder.
    QList<JunkItem> trash(const QString &trashFolder) const
    {
        QList<JunkItem> items;
        // Listing from the trash folder through "files" gives each origin the steps {"files",
        // name}. The cleaning recognizes a trash entry by exactly this shape when it removes the
        // matching .trashinfo. Hidden entries are included, since a trashed file may have a dot
        // name.
        list(trashFolder, {QStringLiteral("files")}, true, [&](const Entry &entry) {
            if (entry.name() == QLatin1String(".DS_Store"))
                return;
            if (entry.isFolder()) {
                const qint64 size = DirectorySize::onDisk(entry.path());
                if (size >= 1)
                    items.append(JunkItem(entry.path(), entry.name(), size, category, level,
                        AppLocalization::string(QStringLiteral("junk.item.folder")), true, entry.origin()));
                return;
            }
            const qint64 size = entry.sizeOnDisk();
            if (size >= 1)
                items.append(
                    JunkItem(entry.path(), entry.name(), size, category, level, std::nullopt, false, entry.origin()));
        });
        sortLargestFirst(items);
        return items;
    }
};

// `path` is relative to the base folder; `name` and `detail` are UTF-8 texts that go through
// AppLocalization::string before they are shown.
struct ToolchainRow
{
    const char *path;
    const char *name;
    const char *detail;
};

// Package manager and build tool caches, under the base folder.
const ToolchainRow toolchainRows[] = {
    {".cache/Homebrew", "Homebrew 软件包缓存", "Homebrew 下载的旧版安装包与 bottles 缓存"},
    {".cache/CocoaPods", "CocoaPods 依赖缓存", "CocoaPods 本地仓库与 pod 缓存"},
    {".cache/org.swift.swiftpm", "SwiftPM 包缓存", "Swift Package Manager 下载的源码与构建缓存"},
    {".npm/_cacache", "npm 缓存", "Node.js npm 全局内容寻址缓存"},
    {".local/share/pnpm/store", "pnpm Store 缓存", "pnpm 全局依赖存储缓存"},
    {".cache/yarn", "Yarn 缓存", "Yarn 包管理器本地缓存"},
    {".cache/pip", "Python pip 缓存", "pip 下载的 wheel 与源码包缓存"},
    {".cargo/registry/cache", "Rust Cargo 缓存", "Cargo crate 压缩包下载缓存"},
    {".gradle/caches", "Gradle 构建缓存", "Android / JVM Gradle 依赖与构建缓存"},
};

void report(const Progress &onProgress, double fraction, const QString &status)
{
    if (onProgress)
        onProgress(fraction, status);
}

void addGroup(QList<JunkGroup> &groups, JunkCategoryType category, JunkSafetyLevel level, QList<JunkItem> items)
{
    // A category without items leaves no empty group in the result.
    if (!items.isEmpty())
        groups.append(JunkGroup {category, level, std::move(items)});
}

// One item per path, the first found, so no size counts twice; groups left empty go.
QList<JunkGroup> withoutRepeats(QList<JunkGroup> groups)
{
    // The order of the groups decides who keeps a shared path. A folder such as .cache/pip can be
    // found by the cache step and again by the developer step; it then stays in the earlier group,
    // with that group's level. Only equal paths count as repeats, not a folder and something
    // inside it.
    QSet<QString> seen;
    QList<JunkGroup> kept;
    for (JunkGroup &group : groups) {
        QList<JunkItem> items;
        for (JunkItem &item : group.items) {
            if (!seen.contains(item.id)) {
                seen.insert(item.id);
                items.append(std::move(item));
            }
        }
        group.items = std::move(items);
        if (!group.items.isEmpty())
            kept.append(std::move(group));
    }
    return kept;
}

} // namespace

QString formatAppFriendlyName(const QString &name)
{
    const struct
    {
        QLatin1String prefix;
        QLatin1String vendor;
    } vendors[] = {
        {QLatin1String("com.apple."), QLatin1String("Apple ")},
        {QLatin1String("com.google."), QLatin1String("Google ")},
        {QLatin1String("com.tencent."), QLatin1String("Tencent ")},
    };
    // The prefixes are matched with case, and the first match returns. A name that fits none of
    // the rules below either is returned unchanged.
    for (const auto &vendor : vendors) {
        if (!name.startsWith(vendor.prefix))
            continue;
        QString rest = name;
        rest.remove(vendor.prefix);
        // Capitalized: each word's first letter upper case, the others lower case.
        QString capitalized = rest.toLower();
        // Only white space starts a new word, so dots do not: after the prefix, "Media.cache
        // viewer" becomes "Media.cache Viewer".
        bool wordStart = true;
        for (QChar &character : capitalized) {
            if (character.isSpace()) {
                wordStart = true;
            } else if (wordStart) {
                character = character.toUpper();
                wordStart = false;
            }
        }
        return vendor.vendor + capitalized;
    }
    if (name.startsWith(QLatin1String("iPhone")) || name.startsWith(QLatin1String("iPad")))
        return AppLocalization::format(QStringLiteral("iOS 设备调试符号 (%@)"), {name});
    if (name == QLatin1String("ModuleCache.noindex"))
        return AppLocalization::string(QStringLiteral("Swift 模块预编译缓存"));
    if (name == QLatin1String("SDKExplicitPrecompiledModules"))
        return AppLocalization::string(QStringLiteral("Xcode SDK 预编译模块"));
    if (name == QLatin1String("SDKStatCaches.noindex"))
        return AppLocalization::string(QStringLiteral("SDK 状态索引缓存"));
    return name;
}

JunkScanResult scanFullSystem(const JunkEnvironment &environment, const QString &baseFolder, const Progress &onProgress)
{
    const QString base = QDir::cleanPath(baseFolder);
    // The environment's Downloads and trash belong to the real user. For any other base, such as a
    // second home folder, the default places below that base are used, so that the scan does not
    // report the current user's files there.
    const bool isRealHome = base == MacJunkCleanerService::realUserHome(environment);
    const QString downloads = isRealHome && !environment.homeDownloads.isEmpty()
        ? environment.homeDownloads
        : join(base, QStringLiteral("Downloads"));
    const QString trash = isRealHome && !environment.homeTrash.isEmpty()
        ? environment.homeTrash
        : join(base, QStringLiteral(".local/share/Trash"));
    const SystemRule systemRule {true, environment.runsAsRoot};
    QList<JunkGroup> groups;

    report(onProgress, 0.1, AppLocalization::string(QStringLiteral("junk.scanning.caches")));
    {
        Listing listing {environment, JunkCategoryType::appCaches, JunkSafetyLevel::safeToClean, true, {}};
        QList<JunkItem> items = listing.subfolders(join(base, QStringLiteral(".cache")));
        if (!environment.systemCaches.isEmpty() && QFileInfo::exists(environment.systemCaches)) {
            // Set only after the user's own cache has been listed, so the ownership rule covers
            // the system folder alone. Running as root thus empties the system part and leaves the
            // user's part. The system entries follow the user's, each part sorted by itself.
            listing.system = systemRule;
            items += listing.subfolders(environment.systemCaches);
        }
        addGroup(groups, JunkCategoryType::appCaches, JunkSafetyLevel::safeToClean, items);
    }

    report(onProgress, 0.3, AppLocalization::string(QStringLiteral("junk.scanning.logs")));
    {
        Listing listing {environment, JunkCategoryType::logsAndDiagnostics, JunkSafetyLevel::safeToClean, true, {}};
        QList<JunkItem> items = listing.withExtensions(join(base, QStringLiteral(".local/state")),
            {QStringLiteral("log"), QStringLiteral("crash"), QStringLiteral("diag"), QStringLiteral("ips"),
                QStringLiteral("trace")},
            true);
        if (!environment.systemLogs.isEmpty() && QFileInfo::exists(environment.systemLogs)) {
            // As with the caches, the rule is switched on between the two listings; the order of
            // these lines matters.
            listing.system = systemRule;
            items += listing.withExtensions(environment.systemLogs,
                {QStringLiteral("log"), QStringLiteral("crash"), QStringLiteral("diag"), QStringLiteral("ips")}, true);
        }
        addGroup(groups, JunkCategoryType::logsAndDiagnostics, JunkSafetyLevel::safeToClean, items);
    }

    report(onProgress, 0.5, AppLocalization::string(QStringLiteral("junk.scanning.trash")));
    {
        // Running applications are not considered for what the user has already thrown away, but
        // the group is marked for review.
        const Listing listing {environment, JunkCategoryType::trashBin, JunkSafetyLevel::reviewNeeded, false, {}};
        addGroup(groups, JunkCategoryType::trashBin, JunkSafetyLevel::reviewNeeded, listing.trash(trash));
    }

    report(onProgress, 0.7, AppLocalization::string(QStringLiteral("junk.scanning.installers")));
    {
        const Listing listing {
            environment, JunkCategoryType::leftoverInstallers, JunkSafetyLevel::reviewNeeded, false, {}};
        // Not recursive: installers in subfolders of Downloads are not offered.
        addGroup(groups, JunkCategoryType::leftoverInstallers, JunkSafetyLevel::reviewNeeded,
            listing.withExtensions(
                downloads, {QStringLiteral("dmg"), QStringLiteral("pkg"), QStringLiteral("iso")}, false));
    }

    report(onProgress, 0.85, AppLocalization::string(QStringLiteral("junk.scanning.developer")));
    {
        QList<JunkItem> items;
        for (const ToolchainRow &row : toolchainRows) {
            const QString path = join(base, QString::fromUtf8(row.path));
            // Observed from its parent with one step, which gives the same kind of origin as the
            // listings do. A toolchain that is not installed yields nothing, and one whose path is
            // not a folder is skipped before anything is measured.
            const auto origin = ScannedEntry::observe(parentOf(path), {path.section(QLatin1Char('/'), -1)});
            if (!origin || !origin->item.isDirectory())
                continue;
            const qint64 size = DirectorySize::onDisk(path);
            if (size > 0)
                items.append(JunkItem(path, AppLocalization::string(QString::fromUtf8(row.name)), size,
                    JunkCategoryType::developerCaches, JunkSafetyLevel::reviewNeeded,
                    AppLocalization::string(QString::fromUtf8(row.detail)), true, origin));
        }
        sortLargestFirst(items);
        addGroup(groups, JunkCategoryType::developerCaches, JunkSafetyLevel::reviewNeeded, items);
    }

    report(onProgress, 0.95, AppLocalization::string(QStringLiteral("junk.scanning.clutter")));
    {
        const Listing listing {environment, JunkCategoryType::systemClutter, JunkSafetyLevel::safeToClean, false, {}};
        addGroup(groups, JunkCategoryType::systemClutter, JunkSafetyLevel::safeToClean,
            listing.withExtensions(
                downloads, {QStringLiteral("crdownload"), QStringLiteral("download"), QStringLiteral("part")}, false));
    }

    report(onProgress, 1.0, AppLocalization::string(QStringLiteral("junk.scanning.done")));
    // Repeats go before the result is built, because its constructor sums the sizes.
    return JunkScanResult(withoutRepeats(std::move(groups)));
}

JunkScanResult scanCustomFolder(const QString &targetFolder, const Progress &onProgress)
{
    const QString target = QDir::cleanPath(targetFolder);
    report(onProgress, 0.1,
        AppLocalization::format(QStringLiteral("junk.scanning.custom.folder"), {target.section(QLatin1Char('/'), -1)}));
    static const QSet<QString> logExtensions {
        QStringLiteral("log"), QStringLiteral("crash"), QStringLiteral("diag"), QStringLiteral("trace")};
    static const QSet<QString> installerExtensions {
        QStringLiteral("dmg"), QStringLiteral("pkg"), QStringLiteral("iso")};
    static const QSet<QString> temporaryExtensions {QStringLiteral("tmp"), QStringLiteral("temp"),
        QStringLiteral("crdownload"), QStringLiteral("download"), QStringLiteral("part"), QStringLiteral("swp")};
    // Names are written in lower case because the walk lowers a folder's name before looking it
    // up, so "DerivedData" and "Build" match too.
    static const QSet<QString> buildFolderNames {QStringLiteral("deriveddata"), QStringLiteral(".build"),
        QStringLiteral("build"), QStringLiteral("dist"), QStringLiteral(".cache"), QStringLiteral("xcuserdata")};

    QList<JunkItem> clutter;
    QList<JunkItem> logs;
    QList<JunkItem> builds;
    QList<JunkItem> installers;
    qint64 visited = 0;
    // Hidden entries are included, as .build, .cache and .DS_Store would otherwise be missed. The
    // visitor puts each entry in at most one list and answers whether to go on into it.
    const bool opened = walk(target, {}, true, [&](const Entry &entry) {
        ++visited;
        // The number of entries is not known beforehand, so the fraction is an estimate: 0.25
        // after 100 entries, 0.7 after 1000, and 0.9 from 1400 on, where it stays until the walk
        // ends.
        if (visited % 100 == 0)
            report(onProgress, std::min(double(visited) / 2000.0, 0.7) + 0.2,
                AppLocalization::plural(QStringLiteral("已扫描 %lld 个文件…"), visited));
        if (entry.isFolder()) {
            if (!buildFolderNames.contains(entry.name().toLower()))
                return true;
            // A build folder is one item and is never entered, even when it is too small to be
            // listed. Logs or temporary files inside it are therefore not counted a second time.
            // It must exceed 100 KiB; exactly 102400 bytes is not enough.
            const qint64 size = DirectorySize::onDisk(entry.path());
            if (size > 102400)
                builds.append(JunkItem(entry.path(),
                    parentOf(entry.path()).section(QLatin1Char('/'), -1) + QLatin1Char('/') + entry.name(), size,
                    JunkCategoryType::developerCaches, JunkSafetyLevel::reviewNeeded,
                    AppLocalization::string(QStringLiteral("项目构建衍生缓存")), true, entry.origin()));
            return false;
        }
        const qint64 size = entry.sizeOnDisk();
        const QString extension = extensionOf(entry.name());
        // An empty .DS_Store is listed with a nominal 4096 bytes, and an empty temporary file with
        // its real size of zero. Empty logs and installers are left out. The branches exclude one
        // another, so a file lands in one category only.
        if (entry.name() == QLatin1String(".DS_Store")) {
            clutter.append(JunkItem(entry.path(), entry.name(), size > 0 ? size : 4096, JunkCategoryType::systemClutter,
                JunkSafetyLevel::safeToClean, parentOf(entry.path()).section(QLatin1Char('/'), -1), false,
                entry.origin()));
        } else if (temporaryExtensions.contains(extension)) {
            clutter.append(JunkItem(entry.path(), entry.name(), size, JunkCategoryType::systemClutter,
                JunkSafetyLevel::safeToClean, AppLocalization::string(QStringLiteral("临时或中断下载文件")), false,
                entry.origin()));
        } else if (logExtensions.contains(extension)) {
            if (size > 0)
                logs.append(JunkItem(entry.path(), entry.name(), size, JunkCategoryType::logsAndDiagnostics,
                    JunkSafetyLevel::safeToClean, AppLocalization::string(QStringLiteral("运行日志")), false,
                    entry.origin()));
        } else if (installerExtensions.contains(extension)) {
            if (size > 0)
                installers.append(JunkItem(entry.path(), entry.name(), size, JunkCategoryType::leftoverInstallers,
                    JunkSafetyLevel::reviewNeeded, AppLocalization::string(QStringLiteral("应用安装包镜像")), false,
                    entry.origin()));
        }
        return false;
    });
    // The target was not a folder or could not be opened. The result is empty, and the final
    // progress step is not reported.
    if (!opened)
        return JunkScanResult();

    QList<JunkGroup> groups;
    // Pointers are used so that the four lists themselves are sorted, not copies of them.
    for (QList<JunkItem> *items : {&clutter, &logs, &builds, &installers})
        sortLargestFirst(*items);
    addGroup(groups, JunkCategoryType::systemClutter, JunkSafetyLevel::safeToClean, clutter);
    addGroup(groups, JunkCategoryType::logsAndDiagnostics, JunkSafetyLevel::safeToClean, logs);
    addGroup(groups, JunkCategoryType::developerCaches, JunkSafetyLevel::reviewNeeded, builds);
    addGroup(groups, JunkCategoryType::leftoverInstallers, JunkSafetyLevel::reviewNeeded, installers);
    report(onProgress, 1.0, AppLocalization::string(QStringLiteral("junk.scanning.done")));
    // No pass for repeats is needed: one walk gave each entry to a single list and did not enter
    // the build folders.
    return JunkScanResult(groups);
}

} // namespace JunkScans
