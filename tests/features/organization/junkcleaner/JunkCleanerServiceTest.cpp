// The junk cleaner's scans, guard and cleaning on homes made by the tests.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <pthread.h>
#include <sched.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "JunkTestHome.h"
#include "core/localization/AppLocalization.h"
#include "features/organization/junkcleaner/MacJunkCleanerService.h"
#include "support/EventWait.h"
#include "platform/files/DirectorySize.h"
#include "support/SecondFileSystem.h"

namespace {

using JunkService = MacJunkCleanerService;

// One progress call of a scan, kept so that a test can check the whole sequence once the scan has
// returned.
struct Report
{
    double fraction;
    QString text;
};

// Goes through every group and keeps the order the result has them in. Tests for which that order
// does not matter sort the list before comparing it.
QStringList namesIn(const JunkScanResult &result, JunkCategoryType category)
{
    QStringList names;
    for (const JunkGroup &group : result.groups) {
        if (group.category == category) {
            for (const JunkItem &item : group.items)
                names << item.name;
        }
    }
    return names;
}

// Compares the full path, so two files with the same name in different folders stay distinct. The
// result is a copy, or nullopt when no item has that path; a test that dereferences it without an
// assertion depends on the item having been found.
std::optional<JunkItem> junkCleanerServiceItemAt(const JunkScanResult &result, const QString &path)
{
    for (const JunkGroup &group : result.groups) {
        for (const JunkItem &item : group.items) {
            if (item.path == path)
                return item;
        }
    }
    return std::nullopt;
}

// Takes a new environment from the home on each call, so a setting changed on the home between two
// scans counts for the second. The result is returned directly and needs no event loop. Without a
// folder the whole-computer scan runs; without a list the progress calls are dropped.
JunkScanResult scan(
    const JunkTestHome &home, const std::optional<QString> &folder = std::nullopt, QList<Report> *reports = nullptr)
{
    const JunkService service(home.environment());
    return service.scanJunkNow(folder, [reports](double fraction, const QString &text) {
        if (reports)
            reports->append({fraction, text});
    });
}

// The item as a scan from `root` finds it: with what is there now.
JunkItem junkCleanerServiceFound(JunkItem item, const QString &root)
{
    // The path is handed over as parts relative to `root`: old.txt in the trash, seen from
    // .local/share/Trash, becomes "files" and "old.txt". This has to run while the entry still
    // exists and before a test alters it, because cleaning compares the entry with what was
    // observed here.
    item.origin = ScannedEntry::observe(root, QDir(root).relativeFilePath(item.path).split(QLatin1Char('/')));
    // An ASSERT would not compile here: it returns without a value, and this function returns an
    // item.
    EXPECT_TRUE(item.origin) << item.path.toStdString();
    return item;
}

// Uses lstat, so a link is measured itself and not its target.
qint64 onDisk(const QString &path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    // st_blocks counts units of 512 bytes whatever the block size of the file system, so 8 blocks
    // are 4096 bytes. A file with no blocks at all falls back to its length.
    return info.st_blocks > 0 ? qint64(info.st_blocks) * 512 : qint64(info.st_size);
}

} // namespace

TEST(JunkFullScan, KeepsCacheEntriesOfAtLeast1024BytesAndFoldersByTheirFiles)
{
    JunkTestHome home;
    // These two files stand on either side of the limit: 1023 bytes are dropped and 1024 are kept.
    home.truncated(QStringLiteral(".cache/small.bin"), 1023);
    home.truncated(QStringLiteral(".cache/exact.bin"), 1024);
    // Neither file reaches 1024 bytes alone, but the folder is judged by their sum, 600 + 500 =
    // 1100. Had the hidden 5000 bytes counted as well, the size would be 6100.
    home.truncated(QStringLiteral(".cache/com.apple.Safari/a"), 600);
    home.truncated(QStringLiteral(".cache/com.apple.Safari/b"), 500);
    home.truncated(QStringLiteral(".cache/com.apple.Safari/.hidden"), 5000);
    home.folder(QStringLiteral(".cache/empty"));

    const JunkScanResult result = scan(home);
    EXPECT_EQ(namesIn(result, JunkCategoryType::appCaches),
        (QStringList {QStringLiteral("com.apple.Safari"), QStringLiteral("exact.bin")}));
    const auto safari = junkCleanerServiceItemAt(result, home.path(QStringLiteral(".cache/com.apple.Safari")));
    ASSERT_TRUE(safari);
    EXPECT_EQ(safari->size, 1100) << "hidden files count nothing";
    EXPECT_TRUE(safari->isDirectory);
    EXPECT_EQ(safari->detail, QStringLiteral("Apple Safari"));
    EXPECT_EQ(result.groups.first().safetyLevel, JunkSafetyLevel::safeToClean);
}

TEST(JunkFullScan, FindsLogsRecursivelyAndSystemLogsOnlyForAUserWhoMayRemoveThem)
{
    JunkTestHome home;
    // The crash report lies two folders deep, so finding it needs a walk through the whole tree.
    // The log of length 0 next to it must not be listed.
    home.write(QStringLiteral(".local/state/SomeApp/deep/report.crash"));
    home.truncated(QStringLiteral(".local/state/empty.log"), 0);
    home.write(QStringLiteral(".local/state/run.trace"));
    home.write(home.root() + QStringLiteral("/var/log/app/panic.ips"));
    // The expected list has run.trace once, and the later scan as root still has it. It is
    // therefore the one from the home: below var/log a .trace file is not taken, while the .ips
    // file beside it is.
    home.write(home.root() + QStringLiteral("/var/log/app/run.trace"));
    home.write(home.root() + QStringLiteral("/var/cache/apt/pkgcache.bin"), 5000);

    JunkScanResult result = scan(home);
    QStringList logs = namesIn(result, JunkCategoryType::logsAndDiagnostics);
    logs.sort();
    EXPECT_EQ(
        logs, (QStringList {QStringLiteral("panic.ips"), QStringLiteral("report.crash"), QStringLiteral("run.trace")}));
    // The detail of a log is the name of the folder right above it, "deep", and not that of the
    // program folder "SomeApp".
    EXPECT_EQ(
        junkCleanerServiceItemAt(result, home.path(QStringLiteral(".local/state/SomeApp/deep/report.crash")))->detail,
        QStringLiteral("deep"));
    EXPECT_EQ(namesIn(result, JunkCategoryType::appCaches), QStringList {QStringLiteral("apt")});

    // As root nothing of the system folders is listed.
    home.runsAsRoot = true;
    result = scan(home);
    logs = namesIn(result, JunkCategoryType::logsAndDiagnostics);
    logs.sort();
    EXPECT_EQ(logs, (QStringList {QStringLiteral("report.crash"), QStringLiteral("run.trace")}));
    EXPECT_TRUE(namesIn(result, JunkCategoryType::appCaches).isEmpty());
}

TEST(JunkFullScan, ListsTrashDownloadsAndToolchainCachesAsTheirRulesSay)
{
    JunkTestHome home;
    // The trash follows other rules than the caches: a hidden file is listed like any other, but
    // .DS_Store is left out even at 6000 bytes, and so is a folder without files.
    home.write(QStringLiteral(".local/share/Trash/files/.DS_Store"), 6000);
    home.write(QStringLiteral(".local/share/Trash/files/.hidden-note"));
    home.write(QStringLiteral(".local/share/Trash/files/old project/main.c"));
    home.folder(QStringLiteral(".local/share/Trash/files/empty folder"));
    // Installers are files lying directly in Downloads, with the extension compared regardless of
    // case. So flat.pkg and Disk.DMG count, while the folder bundle.pkg, the empty.iso of length 0
    // and the deeper nested/deep.dmg do not.
    home.write(QStringLiteral("Downloads/flat.pkg"));
    home.write(QStringLiteral("Downloads/bundle.pkg/Contents/payload"));
    home.write(QStringLiteral("Downloads/Disk.DMG"));
    home.truncated(QStringLiteral("Downloads/empty.iso"), 0);
    home.write(QStringLiteral("Downloads/movie.mp4.part"));
    home.write(QStringLiteral("Downloads/nested/deep.dmg"));
    home.write(QStringLiteral(".cache/pip/wheels/a.whl"), 3000);
    home.write(QStringLiteral(".cargo/registry/cache/index/serde.crate"));
    // Two toolchain caches that must not show up: this folder is empty, and .gradle/caches below
    // is a file where a folder would be. That leaves Cargo as the single developer cache.
    home.folder(QStringLiteral(".npm/_cacache"));
    home.write(QStringLiteral(".gradle/caches"));

    const JunkScanResult result = scan(home);
    QStringList trash = namesIn(result, JunkCategoryType::trashBin);
    trash.sort();
    EXPECT_EQ(trash, (QStringList {QStringLiteral(".hidden-note"), QStringLiteral("old project")}));
    EXPECT_EQ(
        junkCleanerServiceItemAt(result, home.path(QStringLiteral(".local/share/Trash/files/old project")))->detail,
        AppLocalization::string(QStringLiteral("junk.item.folder")));
    QStringList installers = namesIn(result, JunkCategoryType::leftoverInstallers);
    installers.sort();
    EXPECT_EQ(installers, (QStringList {QStringLiteral("Disk.DMG"), QStringLiteral("flat.pkg")}));
    EXPECT_EQ(namesIn(result, JunkCategoryType::systemClutter), QStringList {QStringLiteral("movie.mp4.part")});
    EXPECT_EQ(namesIn(result, JunkCategoryType::developerCaches),
        QStringList {AppLocalization::string(QStringLiteral("Rust Cargo 缓存"))});

    // ~/.cache/pip is a cache folder first; it is listed once, and counted once.
    EXPECT_EQ(namesIn(result, JunkCategoryType::appCaches), QStringList {QStringLiteral("pip")});
    // The totals are added up again from the listed items. An entry that two rules claim, but
    // which is listed once, would show as a difference if the scan had counted it twice.
    qint64 sum = 0;
    int count = 0;
    for (const JunkGroup &group : result.groups) {
        for (const JunkItem &item : group.items) {
            sum += item.size;
            ++count;
        }
    }
    EXPECT_EQ(result.totalBytes, sum);
    EXPECT_EQ(result.totalItemsCount, count);
    // Safe and review bytes together make up the total, so no listed size may be missing from both
    // or be in both.
    EXPECT_EQ(result.safeBytes + result.reviewBytes, result.totalBytes);
    QStringList order;
    for (const JunkGroup &group : result.groups)
        order << group.id();
    // Categories without items have no group, which is why logs are absent here. The order belongs
    // to this kind of scan; the scan of a picked folder puts its groups in another one.
    EXPECT_EQ(order,
        (QStringList {QStringLiteral("appCaches"), QStringLiteral("trashBin"), QStringLiteral("leftoverInstallers"),
            QStringLiteral("developerCaches"), QStringLiteral("systemClutter")}));
}

TEST(JunkFullScan, LeavesTheCacheFoldersOfARunningProgramAlone)
{
    JunkTestHome home;
    // The probe has to live until the scan is over, as the scan looks at what is running at that
    // time. The assertion after it keeps the test from failing for the wrong reason when the probe
    // did not start.
    const RunningProbe probe(QStringLiteral("org.orvanta.junkprobe"));
    ASSERT_TRUE(probe.isRunning());
    home.write(QStringLiteral(".cache/org.orvanta.junkprobe/data"), 5000);
    // Differs from the running identifier in case and has a suffix, and still counts as belonging
    // to that program. The folder org.orvanta.other shares just the first two parts and is listed.
    home.write(QStringLiteral(".cache/ORG.Orvanta.JunkProbe.helper/data"), 5000);
    home.write(QStringLiteral(".cache/org.orvanta.other/data"), 5000);
    home.write(QStringLiteral(".local/state/org.orvanta.junkprobe/run.log"));
    home.write(QStringLiteral(".local/state/other/run.log"));

    const JunkScanResult result = scan(home);
    EXPECT_EQ(namesIn(result, JunkCategoryType::appCaches), QStringList {QStringLiteral("org.orvanta.other")});
    // Both logs are called run.log, so they are told apart by path. The one below the running
    // program's folder is left out even though its own name says nothing about that program.
    EXPECT_EQ(junkCleanerServiceItemAt(result, home.path(QStringLiteral(".local/state/org.orvanta.junkprobe/run.log"))),
        std::nullopt);
    EXPECT_TRUE(junkCleanerServiceItemAt(result, home.path(QStringLiteral(".local/state/other/run.log"))));
}

TEST(JunkRunningApplicationGuard, ProtectsExactNamesAndPrefixesOfLongIdentifiers)
{
    // The snapshot is filled by hand, so the matching rule is tested without any program running.
    // It has one short identifier of 6 characters and one long one of 16.
    JunkService::RunningAppSnapshot running;
    running.bundleIds = {QStringLiteral("com.ab"), QStringLiteral("com.apple.finder")};
    const struct
    {
        const char *name;
        bool isProtected;
    } cases[] = {
        {"com.ab", true},
        {"COM.AB", true},
        {"com.abc", false},
        {"com.apple.finder", true},
        {"com.apple.Finder.plist-cache", true},
        {"com.apple.find", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JunkService::isProtectedByRunningApp(QString::fromLatin1(c.name), running), c.isProtected) << c.name;
    EXPECT_FALSE(JunkService::isProtectedByRunningApp(QStringLiteral("com.ab"), {}))
        << "an empty snapshot protects nothing";
}

TEST(JunkCustomScan, ReportsEveryHundredEntries)
{
    // One entry below the reporting step and one exactly on it.
    for (const int entries : {99, 100}) {
        JunkTestHome home;
        // The .txt files of one byte are no junk, so the count that drives the reports is of
        // entries walked and not of items found.
        for (int i = 0; i < entries; ++i)
            home.truncated(QStringLiteral("Documents/f%1.txt").arg(i), 1);
        QList<Report> reports;
        scan(home, home.path(QStringLiteral("Documents")), &reports);
        // A scan of 99 entries has its first and last report alone, 0.1 and 1.0. The hundredth
        // entry adds one between them at 0.25.
        QList<double> fractions;
        for (const Report &report : std::as_const(reports))
            fractions << report.fraction;
        if (entries == 99) {
            EXPECT_EQ(fractions, (QList<double> {0.1, 1.0}));
        } else {
            // This one is an ASSERT because the next line reads the report at index 1.
            ASSERT_EQ(fractions, (QList<double> {0.1, 0.25, 1.0}));
            EXPECT_EQ(reports.at(1).text, AppLocalization::plural(QStringLiteral("已扫描 %lld 个文件…"), 100));
        }
        // The opening text has the folder's name, "Documents", and not its whole path.
        EXPECT_EQ(reports.first().text,
            AppLocalization::format(QStringLiteral("junk.scanning.custom.folder"), {QStringLiteral("Documents")}));
    }
}

TEST(JunkCustomScan, SortsBuildFoldersLogsInstallersAndClutter)
{
    JunkTestHome home;
    const QString root = home.folder(QStringLiteral("Projects"));
    // A build folder is listed when it holds more than 100 * 1024 = 102400 bytes. Exactly that
    // much is not enough, and the one byte more in big/Build is. The names Build and DIST match
    // regardless of case.
    home.truncated(QStringLiteral("Projects/small/build/a.o"), 102400);
    // Lies in a build folder that is too small to be listed. It would count as clutter anywhere
    // else, so its absence shows that such a folder is passed over whole, listed or not.
    home.truncated(QStringLiteral("Projects/small/build/inside.part"), 0);
    home.truncated(QStringLiteral("Projects/big/Build/a.o"), 102401);
    home.truncated(QStringLiteral("Projects/web/DIST/bundle.js"), 200000);
    // node_modules is walked like an ordinary folder here, so the log deep inside it is found.
    home.write(QStringLiteral("Projects/web/node_modules/pkg/debug.log"));
    home.write(QStringLiteral("Projects/APP.LOG"));
    home.write(QStringLiteral("Projects/Setup.DMG"));
    // The last extension decides: fetch.download.log is a log, and fetch.log.part below is
    // clutter.
    home.write(QStringLiteral("Projects/fetch.download.log"));
    home.truncated(QStringLiteral("Projects/fetch.log.part"), 0);
    // Length 0 rules out a log but not clutter: this file is missing from the result, while the
    // empty .part and .DS_Store files are both in it.
    home.truncated(QStringLiteral("Projects/empty.log"), 0);
    home.truncated(QStringLiteral("Projects/web/.DS_Store"), 0);

    const JunkScanResult result = scan(home, root);
    QStringList builds = namesIn(result, JunkCategoryType::developerCaches);
    builds.sort();
    // Build folders are named with their parent folder, since "Build" or "DIST" alone would not
    // tell the user which project is meant.
    EXPECT_EQ(builds, (QStringList {QStringLiteral("big/Build"), QStringLiteral("web/DIST")}));
    QStringList logs = namesIn(result, JunkCategoryType::logsAndDiagnostics);
    logs.sort();
    EXPECT_EQ(logs,
        (QStringList {QStringLiteral("APP.LOG"), QStringLiteral("debug.log"), QStringLiteral("fetch.download.log")}));
    EXPECT_EQ(namesIn(result, JunkCategoryType::leftoverInstallers), QStringList {QStringLiteral("Setup.DMG")});
    const auto store = junkCleanerServiceItemAt(result, home.path(QStringLiteral("Projects/web/.DS_Store")));
    ASSERT_TRUE(store);
    // The .DS_Store file has length 0 but is entered with 4096 bytes, unlike the empty .part file
    // below, which keeps size 0.
    EXPECT_EQ(store->size, 4096);
    EXPECT_EQ(store->detail, QStringLiteral("web"));
    EXPECT_EQ(
        junkCleanerServiceItemAt(result, home.path(QStringLiteral("Projects/small/build/inside.part"))), std::nullopt)
        << "a build folder's contents are not walked";
    const auto part = junkCleanerServiceItemAt(result, home.path(QStringLiteral("Projects/fetch.log.part")));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->size, 0);
    EXPECT_EQ(part->category, JunkCategoryType::systemClutter);
    QStringList order;
    for (const JunkGroup &group : result.groups)
        order << group.id();
    EXPECT_EQ(order,
        (QStringList {QStringLiteral("systemClutter"), QStringLiteral("logsAndDiagnostics"),
            QStringLiteral("developerCaches"), QStringLiteral("leftoverInstallers")}));
    // A folder that does not exist gives an empty result, in contrast to one that exists but
    // cannot be read, which makes the scan fail.
    EXPECT_TRUE(scan(home, home.path(QStringLiteral("missing"))).groups.isEmpty());
}

// A bind mount of the folder being scanned, inside that folder, shows it once more below
// itself: the scan does not walk round into it, and finds each file once.
TEST(JunkCustomScan, NeverWalksAgainIntoAFolderItIsWalking)
{
    JunkTestHome home;
    const QString root = home.folder(QStringLiteral("Projects"));
    home.write(QStringLiteral("Projects/app/run.log"));
    // The second argument is the folder that appears again at the mount point. Mounting may not be
    // allowed where the tests run, and then the test is skipped with the reason.
    const SecondFileSystem loop(home.folder(QStringLiteral("Projects/app/loop")), root);
    if (!loop.isMounted())
        GTEST_SKIP() << loop.reason().toStdString();
    const JunkScanResult result = scan(home, root);
    // A walk into the mount would also find Projects/app/loop/app/run.log, and the list would have
    // the same name twice.
    EXPECT_EQ(namesIn(result, JunkCategoryType::logsAndDiagnostics), QStringList {QStringLiteral("run.log")});
    EXPECT_TRUE(junkCleanerServiceItemAt(result, home.path(QStringLiteral("Projects/app/run.log"))));
}

// A scan whose own folder is there but cannot be read fails and names that folder: the home of
// the whole-computer scan as well as a picked folder.
TEST(JunkScanFailure, NamesTheFolderThatCouldNotBeRead)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    JunkTestHome home;
    home.write(QStringLiteral(".cache/com.example.viewer/a"), 5000);
    const QString picked = home.folder(QStringLiteral("Locked"));
    home.write(QStringLiteral("Locked/run.log"));
    const struct
    {
        std::optional<QString> folder;
        QString locked;
    } cases[] = {
        {std::nullopt, home.home()},
        {picked, picked},
    };
    for (const auto &c : cases) {
        const QByteArray locked = QFile::encodeName(c.locked);
        ASSERT_EQ(::chmod(locked.constData(), 0), 0);
        // Gives the permission back at the end of each turn, also when an ASSERT leaves the test
        // early. Without it the locked folder would stay unreadable for the next case and for
        // clearing up the home.
        const auto unlock = qScopeGuard([&locked] { ::chmod(locked.constData(), 0755); });
        JunkService service(home.environment());
        QObject receiver;
        bool done = false;
        bool found = false;
        std::optional<ProcessingError> failure;
        // Uses the asynchronous scan because its callback has a place for the error. A failure
        // comes as an error without a result, not as an empty result.
        service.scanJunk(c.folder, &receiver, {},
            [&](const std::optional<JunkScanResult> &result, const std::optional<ProcessingError> &error) {
                done = true;
                found = result.has_value();
                failure = error;
            });
        ASSERT_TRUE(waitForEvent([&] { return done; }));
        EXPECT_FALSE(found);
        ASSERT_TRUE(failure);
        // The message has the full path of the locked folder. In the first case no folder was
        // passed in, so the path of the home must come from the scan itself.
        EXPECT_EQ(failure->errorDescription(),
            AppLocalization::format(QStringLiteral("junk.scan.error.unreadable-folder.format"), {c.locked}));
    }
}

TEST(JunkScanDispatch, ScansHomeFoldersFullyAndOtherFoldersByTheirContent)
{
    JunkTestHome home;
    home.folder(QStringLiteral("Documents"));
    // A second folder in /home, so that the full scan is seen to depend on the kind of folder and
    // not just on its being the home of this test.
    QDir().mkpath(home.root() + QStringLiteral("/home/alicex"));
    const QString fullStatus = AppLocalization::string(QStringLiteral("junk.scanning.caches"));
    const struct
    {
        std::optional<QString> folder;
        bool full;
    } cases[] = {
        {std::nullopt, true},
        {home.home(), true},
        {QStringLiteral("/"), true},
        {home.root() + QStringLiteral("/home/alicex"), true},
        {home.path(QStringLiteral("Documents")), false},
    };
    for (const auto &c : cases) {
        QList<Report> reports;
        scan(home, c.folder, &reports);
        ASSERT_FALSE(reports.isEmpty());
        // The first report shows which scan was chosen: the full one opens with the status about
        // caches, the other one with a text about the picked folder.
        EXPECT_EQ(reports.first().text == fullStatus, c.full)
            << c.folder.value_or(QStringLiteral("none")).toStdString();
    }

    // A sparse file counts the bytes it occupies.
    const QString sparse = home.path(QStringLiteral("Documents/big.log"));
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Seeking past the end leaves a hole. The file is 4194304 + 4096 = 4198400 bytes long, but
        // little more than the last 4096 need space on disk. The file closes with the block, so
        // the data is written out before the scan measures it.
        file.seek(4 * 1024 * 1024);
        file.write(QByteArray(4096, 'x'));
    }
    const auto item = junkCleanerServiceItemAt(scan(home, home.path(QStringLiteral("Documents"))), sparse);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->size, onDisk(sparse));
    // Makes sure there really was a hole: if the file system had filled it, the check above would
    // hold for a plain length too.
    EXPECT_LT(item->size, QFileInfo(sparse).size());
}

TEST(JunkRealHome, IsTheAccountsHomeUnlessTheLoginIsRootOrEmptyOrTheFolderIsMissing)
{
    JunkTestHome home;
    JunkEnvironment environment = home.environment();
    EXPECT_EQ(JunkService::realUserHome(environment), home.home());
    const QString processHome = QDir::cleanPath(environment.processHome);
    // Each account breaks one condition and keeps the rest: the login root, an empty login, and a
    // home folder that is not there. All three must fall back to the home of the process.
    for (const UserAccount &account :
        {UserAccount {QStringLiteral("root"), home.home()}, UserAccount {QString(), home.home()},
            UserAccount {QStringLiteral("alice"), home.path(QStringLiteral("gone"))}}) {
        // The lambda outlives this turn of the loop inside the environment, so it needs its own
        // copy of the account.
        environment.account = [account] { return std::optional<UserAccount>(account); };
        EXPECT_EQ(JunkService::realUserHome(environment), processHome) << account.login.toStdString();
    }
}

TEST(JunkCleaning, SkipsProtectedItemsAndReportsEachItem)
{
    JunkTestHome home;
    const RunningProbe probe(QStringLiteral("org.orvanta.cleanprobe"));
    // The cache entry has exactly the identifier of the running probe as its name, which is what
    // the guard goes by.
    const QString guarded = home.write(QStringLiteral(".cache/org.orvanta.cleanprobe"), 5000);
    const QString normal = home.write(QStringLiteral(".cache/normal.bin"), 5000);
    const QString caches = home.path(QStringLiteral(".cache"));
    // The second item claims 4096 bytes although its file was written with 5000. The expected sum
    // of 4096 thus shows that freed space is taken from the size in the item.
    const QList<JunkItem> items {
        junkCleanerServiceFound(JunkItem(guarded, QStringLiteral("guarded"), 5000, JunkCategoryType::appCaches,
                                    JunkSafetyLevel::safeToClean, std::nullopt, false),
            caches),
        junkCleanerServiceFound(JunkItem(normal, QStringLiteral("normal"), 4096, JunkCategoryType::appCaches,
                                    JunkSafetyLevel::safeToClean, std::nullopt, false),
            caches),
    };
    struct Step
    {
        double fraction;
        QString name;
        qint64 bytes;
        int index;
        int count;
        bool operator==(const Step &) const = default;
    };
    QList<Step> steps;
    const JunkService service(home.environment());
    const auto outcome = service.cleanItemsNow(items, true, [&](double f, const QString &n, qint64 b, int i, int c) {
        steps.append({f, n, b, i, c});
    });
    const QString done = AppLocalization::string(QStringLiteral("junk.clean.completed"));
    // Each item is announced before it is handled, with the share already done: 0/2 = 0.0 and 1/2
    // = 0.5. The guarded item gets no second report, the removed one does with its bytes added,
    // and the closing report has the completed text in place of a name.
    EXPECT_EQ(steps,
        (QList<Step> {{0.0, QStringLiteral("guarded"), 0, 1, 2}, {0.5, QStringLiteral("normal"), 0, 2, 2},
            {1.0, QStringLiteral("normal"), 4096, 2, 2}, {1.0, done, 4096, 2, 2}}));
    // In order: cleaned bytes, successes, failures, then the changed, failed and partly removed
    // items. The guarded item appears in none of them, as skipping is neither success nor failure.
    EXPECT_EQ(outcome, (JunkService::CleanOutcome {4096, 1, 0, {}, {}, {}}));
    EXPECT_TRUE(QFile::exists(guarded));
    EXPECT_FALSE(QFile::exists(normal));

    steps.clear();
    // With nothing to clean there is still the one closing report, at 1.0 with index and count 0,
    // so a caller waiting for completion gets it.
    EXPECT_EQ(service.cleanItemsNow({}, true,
                  [&](double f, const QString &n, qint64 b, int i, int c) {
                      steps.append({f, n, b, i, c});
                  }),
        JunkService::CleanOutcome {});
    EXPECT_EQ(steps, (QList<Step> {{1.0, done, 0, 0, 0}}));
}

TEST(JunkCleaning, TrashesInstallersRemovesTrashEntriesWithTheirInfoAndCountsGoneItemsAsFailed)
{
    JunkTestHome home;
    const QString installer = home.write(QStringLiteral("Downloads/Setup.dmg"), 5000);
    const QString trashed = home.write(QStringLiteral(".local/share/Trash/files/old.txt"), 5000);
    // A trash entry consists of the file in files/ and its record in info/. Both have to go, or
    // the record would describe an entry that no longer exists.
    const QString trashInfo = home.write(QStringLiteral(".local/share/Trash/info/old.txt.trashinfo"));
    const QString gone = home.folder(QStringLiteral(".cache/gone"));
    const QString cache = home.write(QStringLiteral(".cache/app/data"), 5000);
    const QString caches = home.path(QStringLiteral(".cache"));
    const QList<JunkItem> items {
        junkCleanerServiceFound(
            JunkItem(installer, QStringLiteral("Setup.dmg"), 8192, JunkCategoryType::leftoverInstallers,
                JunkSafetyLevel::reviewNeeded, std::nullopt, false),
            home.path(QStringLiteral("Downloads"))),
        junkCleanerServiceFound(JunkItem(trashed, QStringLiteral("old.txt"), 8192, JunkCategoryType::trashBin,
                                    JunkSafetyLevel::reviewNeeded, std::nullopt, false),
            home.path(QStringLiteral(".local/share/Trash"))),
        junkCleanerServiceFound(JunkItem(gone, QStringLiteral("gone"), 100, JunkCategoryType::appCaches,
                                    JunkSafetyLevel::safeToClean, std::nullopt, true),
            caches),
        junkCleanerServiceFound(JunkItem(home.path(QStringLiteral(".cache/app")), QStringLiteral("app"), 8192,
                                    JunkCategoryType::appCaches, JunkSafetyLevel::safeToClean, std::nullopt, true),
            caches),
    };
    // Deleted after its origin was observed, so cleaning meets an item that was there at the scan
    // and has vanished since.
    ASSERT_TRUE(QDir(gone).removeRecursively());
    const auto outcome = JunkService(home.environment()).cleanItemsNow(items, true, {});
    // The gone folder is the failure, with the system's reason.
    EXPECT_EQ(outcome, (JunkService::CleanOutcome {16384, 3, 1, {}, {{items.at(2), ENOENT}}, {}}))
        << "the trashed installer frees nothing";

    EXPECT_FALSE(QFile::exists(installer));
    const QString inTrash = home.path(QStringLiteral(".local/share/Trash/files/Setup.dmg"));
    EXPECT_TRUE(QFile::exists(inTrash));
    QFile info(home.path(QStringLiteral(".local/share/Trash/info/Setup.dmg.trashinfo")));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // The trash record must name the place the installer came from, or it could not be restored.
    // The trash format escapes special characters, so this plain comparison needs a path without
    // them.
    EXPECT_TRUE(info.readAll().contains("Path=" + QFile::encodeName(installer)));
    EXPECT_FALSE(QFile::exists(trashed));
    EXPECT_FALSE(QFile::exists(trashInfo));
    EXPECT_FALSE(QFileInfo::exists(cache));
}

TEST(JunkCleaning, RemovesLinksButNeverWhatTheyPointTo)
{
    JunkTestHome home;
    const QString outside = home.write(home.root() + QStringLiteral("/outside/keep.txt"), 100);
    const QString link = home.path(QStringLiteral(".cache/link"));
    home.folder(QStringLiteral(".cache/folder"));
    // One link is itself the selected item, the other lies inside a selected folder. Both lead to
    // the same outside folder, so following either would reach keep.txt.
    ASSERT_TRUE(QFile::link(home.root() + QStringLiteral("/outside"), link));
    ASSERT_TRUE(
        QFile::link(home.root() + QStringLiteral("/outside"), home.path(QStringLiteral(".cache/folder/inner"))));
    const QString caches = home.path(QStringLiteral(".cache"));
    const QList<JunkItem> items {
        junkCleanerServiceFound(JunkItem(link, QStringLiteral("link"), 10, JunkCategoryType::appCaches,
                                    JunkSafetyLevel::safeToClean, std::nullopt, false),
            caches),
        junkCleanerServiceFound(JunkItem(home.path(QStringLiteral(".cache/folder")), QStringLiteral("folder"), 10,
                                    JunkCategoryType::appCaches, JunkSafetyLevel::safeToClean, std::nullopt, true),
            caches),
    };
    EXPECT_EQ(JunkService(home.environment()).cleanItemsNow(items, true, {}),
        (JunkService::CleanOutcome {20, 2, 0, {}, {}, {}}));
    // Asks about the link itself, whereas exists() would answer for the target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".cache/folder"))));
    EXPECT_TRUE(QFile::exists(outside));

    // A link where the scan found a folder is not what was selected.
    const QString swappedPath = home.folder(QStringLiteral(".cache/swapped"));
    // Observed while the path is still an empty folder; rmdir then works because nothing is in it.
    // The link made afterwards has the same path but is a different entry, so the item is returned
    // as changed, not as failed, and nothing is removed.
    const JunkItem swapped
        = junkCleanerServiceFound(JunkItem(swappedPath, QStringLiteral("swapped"), 10, JunkCategoryType::appCaches,
                                      JunkSafetyLevel::safeToClean, std::nullopt, true),
            caches);
    ASSERT_TRUE(QDir().rmdir(swappedPath));
    ASSERT_TRUE(QFile::link(home.root() + QStringLiteral("/outside"), swappedPath));
    EXPECT_EQ(JunkService(home.environment()).cleanItemsNow({swapped}, true, {}),
        (JunkService::CleanOutcome {0, 0, 0, {swapped}, {}, {}}));
    EXPECT_TRUE(QFile::exists(outside));
}

namespace {

// Flattens the groups into the list that cleaning takes, with the origins the scan itself
// recorded.
QList<JunkItem> allItems(const JunkScanResult &result)
{
    QList<JunkItem> items;
    for (const JunkGroup &group : result.groups)
        items += group.items;
    return items;
}

// Relative path and length of every file under `folder`.
QMap<QString, qint64> filesUnder(const QString &folder)
{
    QMap<QString, qint64> files;
    // Without Hidden, files starting with a dot would be missed and a loss among them would go
    // unnoticed. Links to folders are not followed, as that would need a flag of its own.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files.insert(QDir(folder).relativeFilePath(file), QFileInfo(file).size());
    }
    return files;
}

} // namespace

TEST(JunkCleaning, AFolderSwappedForALinkAfterTheScanLeavesEverythingBehindTheLinkAlone)
{
    // The folder to swap, and how many items fail for a reason other than having changed
    // themselves.
    struct Case
    {
        const char *swappedFolder;
        int failed;
    };
    // The installer cannot go into a trash whose files/ folder is a link.
    for (const Case &test : {Case {".cache", 0}, Case {"Downloads", 0}, Case {".local/state/app", 0},
             Case {".local/share/Trash/files", 1}}) {
        const QString relative = QString::fromLatin1(test.swappedFolder);
        SCOPED_TRACE(test.swappedFolder);
        JunkTestHome home;
        home.write(QStringLiteral(".cache/app-one/data"), 5000);
        home.write(QStringLiteral(".cache/app-two/blob"), 5000);
        home.write(QStringLiteral("Downloads/Setup.iso"), 5000);
        home.write(QStringLiteral("Downloads/report.pdf.part"), 5000);
        home.write(QStringLiteral(".local/state/app/run.log"), 3000);
        home.write(QStringLiteral(".local/share/Trash/files/old.txt"), 3000);
        const QList<JunkItem> items = allItems(scan(home));
        // Two cache folders, an installer, an unfinished download, a log and a trash entry. The
        // counts further down rely on these six.
        ASSERT_EQ(items.size(), 6);

        // The folder moves aside; a link to a copy of it outside the home takes its place.
        const QString swapped = home.path(relative);
        const QString outside = home.root() + QStringLiteral("/outside");
        ASSERT_TRUE(QDir().rename(swapped, swapped + QStringLiteral(".scanned")));
        // The copy has the same relative names and lengths as the scanned folder. Every old path
        // still leads to a file of the right size through the link, so a check of path and size
        // alone would let the deletion through.
        const QMap<QString, qint64> copied = filesUnder(swapped + QStringLiteral(".scanned"));
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            home.write(outside + QLatin1Char('/') + it.key(), it.value());
        ASSERT_TRUE(QFile::link(outside, swapped));
        const QMap<QString, qint64> outsideBefore = filesUnder(outside);
        // Were the outside folder empty, the comparison after cleaning would hold without proving
        // anything.
        ASSERT_FALSE(outsideBefore.isEmpty());

        const auto outcome = JunkService(home.environment()).cleanItemsNow(items, true, {});
        EXPECT_EQ(filesUnder(outside), outsideBefore);
        QStringList changed;
        for (const JunkItem &item : outcome.changedItems)
            changed << item.path;
        QStringList expected;
        for (const JunkItem &item : items) {
            // The slash keeps out siblings whose names merely begin the same way.
            if (item.path.startsWith(swapped + QLatin1Char('/')))
                expected << item.path;
        }
        changed.sort();
        expected.sort();
        EXPECT_EQ(changed, expected);
        // Swapping .cache leaves 6 - 2 - 0 = 4 successes, as both cache folders changed. Swapping
        // the trash's files folder leaves 6 - 1 - 1 = 4: the old entry changed, and the installer
        // fails for want of a usable trash.
        EXPECT_EQ(outcome.successCount, items.size() - expected.size() - test.failed);
        EXPECT_EQ(outcome.failedCount, test.failed);
        EXPECT_EQ(outcome.failedItems.size(), test.failed);
    }
}

TEST(JunkCleaning, AFileChangedAfterTheScanIsLeftAloneAndNamed)
{
    const qint64 scanned = 700 * 1024;
    // Writes a second file beside the first and renames it over it. The path stays the same but
    // leads to another file, which rewriting in place would not give.
    const auto replaceWith = [](const QString &file, qint64 length) {
        QFile other(file + QStringLiteral(".new"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(QByteArray(length, 'n'));
        other.close();
        ASSERT_EQ(::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(file).constData()), 0);
    };
    struct Case
    {
        const char *what;
        std::function<void(const QString &file)> change;
        qint64 lengthAfter;
    };
    // The cases separate what can give a change away. A replacement of equal length is not seen by
    // size, a rewrite in place is still the same file, and in the last case the modification time
    // alone is moved, by 3600 seconds.
    const Case cases[] = {
        {"replaced by a larger file", [&](const QString &file) { replaceWith(file, 900 * 1024); }, 900 * 1024},
        {"replaced by a file of the same length", [&](const QString &file) { replaceWith(file, scanned); }, scanned},
        {"rewritten in place to another length",
            [](const QString &file) {
                QFile same(file);
                ASSERT_TRUE(same.open(QIODevice::WriteOnly | QIODevice::Truncate));
                same.write(QByteArray(900 * 1024, 'r'));
            },
            900 * 1024},
        {"rewritten in place, same length, later time",
            [](const QString &file) {
                QFile same(file);
                ASSERT_TRUE(same.open(QIODevice::ReadWrite));
                ASSERT_TRUE(same.setFileTime(
                    same.fileTime(QFileDevice::FileModificationTime).addSecs(3600), QFileDevice::FileModificationTime));
            },
            scanned},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        JunkTestHome home;
        const QString file = home.write(QStringLiteral("Downloads/report.pdf.part"), scanned);
        const QList<JunkItem> items = allItems(scan(home));
        ASSERT_EQ(items.size(), 1);
        test.change(file);

        const auto outcome = JunkService(home.environment()).cleanItemsNow(items, true, {});
        // The item must be named as changed and as nothing else: no bytes freed, no success and no
        // failure.
        EXPECT_EQ(outcome, (JunkService::CleanOutcome {0, 0, 0, items, {}, {}}));
        // The length shows that the new content is still there, not merely some file at that path.
        EXPECT_EQ(QFileInfo(file).size(), test.lengthAfter);
    }
}

TEST(JunkCleaning, AnInstallerOnAnotherMountGoesToThatMountsTrash)
{
    JunkTestHome home;
    const QString downloads = home.folder(QStringLiteral("Downloads"));
    // Mounted before the files are written, so that both end up on the second file system and not
    // in the folder underneath.
    const SecondFileSystem mount(downloads);
    if (!mount.isMounted())
        GTEST_SKIP() << mount.reason().toStdString();
    const QString installer = home.write(QStringLiteral("Downloads/Setup.iso"), 5000);
    home.write(QStringLiteral("Downloads/movie.mp4.part"), 5000);
    const QList<JunkItem> items = allItems(scan(home));
    ASSERT_EQ(items.size(), 2);

    const auto outcome = JunkService(home.environment()).cleanItemsNow(items, true, {});
    EXPECT_EQ(outcome.successCount, 2);
    EXPECT_EQ(outcome.failedCount, 0);
    EXPECT_FALSE(QFileInfo::exists(installer));
    // A rename cannot cross file systems, so the installer goes to a trash at the top of its own
    // mount, in a folder marked with the user's id.
    EXPECT_TRUE(QFileInfo::exists(
        downloads + QStringLiteral("/.Trash-") + QString::number(::getuid()) + QStringLiteral("/files/Setup.iso")));
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("Downloads/movie.mp4.part"))));
}

// A cache folder with something mounted inside: everything else in it goes, and what went is
// counted as freed for that item, named apart from the items nothing could be removed of.
TEST(JunkCleaning, AFolderOnlyPartlyRemovedCountsWhatWent)
{
    JunkTestHome home;
    const QString caches = home.path(QStringLiteral(".cache"));
    const QString app = home.folder(QStringLiteral(".cache/com.example.app"));
    home.write(QStringLiteral(".cache/com.example.app/a.bin"), 300'000);
    home.write(QStringLiteral(".cache/com.example.app/sub/b.bin"), 200'000);
    const QString blocked = home.folder(QStringLiteral(".cache/com.example.app/mounted"));
    const SecondFileSystem mount(blocked);
    if (!mount.isMounted())
        GTEST_SKIP() << mount.reason().toStdString();
    // Written after mounting, so it lies on the other file system. It has to survive the cleaning.
    home.write(QStringLiteral(".cache/com.example.app/mounted/kept.bin"), 4000);
    const qint64 size = DirectorySize::onDisk(app);
    const JunkItem item
        = junkCleanerServiceFound(JunkItem(app, QStringLiteral("com.example.app"), size, JunkCategoryType::appCaches,
                                      JunkSafetyLevel::safeToClean, std::nullopt, true),
            caches);

    const auto outcome = JunkService(home.environment()).cleanItemsNow({item}, true, {});
    // An item removed in part counts neither as success nor as failure and has a list of its own.
    EXPECT_EQ(outcome.successCount, 0);
    EXPECT_EQ(outcome.failedCount, 0);
    EXPECT_TRUE(outcome.failedItems.isEmpty());
    ASSERT_EQ(outcome.partlyRemovedItems.size(), 1);
    EXPECT_EQ(outcome.partlyRemovedItems.first().item, item);
    // EXDEV is the system's error for an operation that would cross from one file system into
    // another.
    EXPECT_EQ(outcome.partlyRemovedItems.first().errorNumber, EXDEV);
    // The two files have 300000 + 200000 = 500000 bytes. The bound is open upwards because space
    // on disk is handed out in whole blocks: with blocks of 4096 they take 303104 and 200704.
    EXPECT_GE(outcome.partlyRemovedItems.first().freedBytes, 500'000);
    EXPECT_EQ(outcome.cleanedBytes, outcome.partlyRemovedItems.first().freedBytes);
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".cache/com.example.app/a.bin"))));
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral(".cache/com.example.app/sub"))));
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral(".cache/com.example.app/mounted/kept.bin"))));
}

TEST(JunkService, DeletesItselfWhenIdleEvenWhenItsThreadEndsAtOnce)
{
    // The worker thread, real-time on the one processor this thread then uses too, runs as soon
    // as it is woken: an idle one ends before the call that woke it returns.
    cpu_set_t own;
    // The processors this thread may use are kept so that they can be restored after the critical
    // call.
    ASSERT_EQ(::pthread_getaffinity_np(::pthread_self(), sizeof own, &own), 0);
    int processor = 0;
    // Finds the first processor allowed to this thread. The loop ends because a running thread has
    // at least one.
    while (!CPU_ISSET(processor, &own))
        ++processor;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    JunkTestHome home;
    JunkEnvironment environment = home.environment();
    bool asked = false;
    int refusal = 0;
    // The account is asked for during the scan on the worker thread, which makes this a way to run
    // code there: pthread_self() is then the worker. The original function is copied into the
    // lambda, so the scan still gets the real account.
    environment.account = [&, account = environment.account] {
        asked = true;
        const sched_param priority {1};
        // The pthread functions return the error number and do not set errno, so it is kept for
        // the skip message below.
        refusal = ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one);
        if (refusal == 0)
            refusal = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &priority);
        return account();
    };
    // Made with new because it is to delete itself; on the stack it would be destroyed twice. The
    // QPointer turns null when the object is gone, which makes the deletion visible.
    auto *service = new JunkService(environment);
    const QPointer<JunkService> watched(service);
    bool scanned = false;
    QObject receiver;
    service->scanJunk(std::nullopt, &receiver, {}, [&](const auto &, const auto &) { scanned = true; });
    ASSERT_TRUE(waitForEvent([&] { return scanned; }));
    // If the account had not been asked for, a refusal of 0 would wrongly look like a worker
    // running in real time.
    ASSERT_TRUE(asked);
    if (refusal != 0) {
        // On this path deleteWhenIdle() is not called, so the test has to delete the service
        // itself.
        delete service;
        GTEST_SKIP() << "real-time scheduling is not allowed here: " << std::strerror(refusal);
    }
    // This thread moves to the worker's processor just before the call. A SCHED_FIFO thread goes
    // ahead of an ordinary one there, so the woken worker can run to its end while
    // deleteWhenIdle() is still under way.
    ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof one, &one), 0);
    service->deleteWhenIdle();
    // Restored before waiting, so that the wait and the tests after it are not tied to one
    // processor.
    ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof own, &own), 0);
    EXPECT_TRUE(waitForEvent([&] { return watched.isNull(); }));
}
