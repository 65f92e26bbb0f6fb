// The health check's records, policy, budgeted file scan and checked cleanup, on trees made by
// the tests (ages by utimensat, real blocks for sizes); clock, volume answers and moves injected.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/threading/CancellationToken.h"
#include "features/home/diskhealth/HealthFileScanner.h"
#include "features/home/diskhealth/HealthPolicy.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/threading/CancellationToken.h"

namespace {

using Kind = HealthScanScope::Kind;
// Seconds in one day, the unit in which write() turns an age into a modification time.
constexpr qint64 healthFileScannerDay = 86'400;

// Each test gets its own temporary tree and its own copy of the environment, so a test may replace
// the clock, the volume answer or the home trash before it scans without touching the others.
// Scopes must be built from path(), since the files are made below that directory.
class HealthScan : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Cut to whole seconds, because write() sets times in whole seconds with zero nanoseconds; an
    // age of 8 days is then exactly 691200 seconds.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    HealthFileScanner::Environment environment;
    // Must not be empty: with no protected names the scanner leaves caches and logs folders
    // unread.
    const QSet<QString> someNames {QStringLiteral("org.example.running")};

    void SetUp() override
    {
        // A clock that stands still never uses up the time budget, so a slow machine cannot end a
        // scan early.
        environment.clock = [] { return 0.0; };
        // A test makes a folder remote just by its name: a path containing "/remote" is answered
        // as not local, whatever volume it is really on.
        environment.isLocalVolume = [](const QString &path, quint64) {
            return std::optional<bool>(!path.contains(QLatin1String("/remote")));
        };
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    // A file of `bytes` real bytes modified `ageDays` days before `now`.
    QString write(const QString &relative, qint64 bytes, double ageDays = 8) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(bytes, 'h'));
        out.close();
        // The product is cut to whole seconds after the multiplication, so fractions of a day work
        // too: 0.5 gives 43200 seconds.
        const qint64 when = now.toSecsSinceEpoch() - qint64(ageDays * healthFileScannerDay);
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        // Runs after close(), since writing would set the modification time to the present again.
        // The status change time cannot be set this way and stays at the moment of the call.
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
        return file;
    }

    // The environment is read at the time of the call, so changes a test makes to it beforehand
    // count. The time budget is fixed at 5 here; passing an empty set as names is how a test asks
    // for a scan without protected names.
    HealthFileReport scan(const QList<HealthScanScope> &scopes, int maxEntries = 4000,
        const QSet<QString> &names = {QStringLiteral("org.example.running")}) const
    {
        return HealthFileScanner::scan(scopes, now, maxEntries, 5, names, {}, environment);
    }
};

// Keeps the order of the candidates, so the result can be used to check the sorting as well as the
// contents.
QStringList urls(const QList<HealthCleanupCandidate> &candidates)
{
    QStringList found;
    for (const HealthCleanupCandidate &candidate : candidates)
        found << candidate.url;
    return found;
}

// The space taken on disk, not the length of the file. st_blocks counts units of 512 bytes
// whatever the block size of the file system: 2,000,000 bytes in blocks of 4096 take 489 of them,
// which is 3912 units or 2,002,944 bytes.
qint64 allocated(const QString &file)
{
    struct stat facts
    {
    };
    ::lstat(QFile::encodeName(file).constData(), &facts);
    return qint64(facts.st_blocks) * 512;
}

} // namespace

TEST(HealthRecords, PolicyIdentitiesAndRawValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and values outside 0 to 1 do not count as samples. The second case is left with two
    // usable ones, too few for a verdict, while the last keeps three at 1.0 and is judged in spite
    // of its 1.01. Four of five at 0.85 call for attention, three of five do not.
    const struct
    {
        QList<double> samples;
        HealthAssessment expected;
    } cases[] = {
        {{}, HealthAssessment::unavailable},
        {{0.9, 0.2, nan, 1.01, -0.1}, HealthAssessment::unavailable},
        {{0.85, 0.85, 0.85, 0.85, 0.1}, HealthAssessment::attention},
        {{0.85, 0.85, 0.85, 0.1, 0.1}, HealthAssessment::normal},
        {{1.0, 1.0, 1.0, 1.01}, HealthAssessment::attention},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HealthPolicy::cpuAssessment(c.samples), c.expected) << c.samples.size();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(HealthFileIdentity::read(file).has_value());
    ASSERT_EQ(::symlink("file", QFile::encodeName(dir.filePath(QStringLiteral("link"))).constData()), 0);
    const QString linked = dir.filePath(QStringLiteral("linked"));
    QFile(linked).open(QIODevice::WriteOnly);
    // Gives the file a second name, so its link count becomes 2 and neither name may have an
    // identity.
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                  QFile::encodeName(dir.filePath(QStringLiteral("second"))).constData()),
        0);
    // A symbolic link, a directory, a missing path and a file with two names all get no identity,
    // which keeps them from ever matching a scanned candidate.
    for (const QString &none :
        {dir.filePath(QStringLiteral("link")), dir.path(), dir.filePath(QStringLiteral("missing")), linked})
        EXPECT_FALSE(HealthFileIdentity::read(none).has_value()) << none.toStdString();
    HealthFileIdentity other = *HealthFileIdentity::read(file);
    // One nanosecond in a single field is enough to make two identities differ; the comparison has
    // no tolerance.
    other.changedNanoseconds += 1;
    EXPECT_NE(other, *HealthFileIdentity::read(file));

    // Without a second path the folder is accessed by its own path; a given one takes its place.
    EXPECT_EQ(HealthScanScope(QStringLiteral("/x"), Kind::logs).accessURL, QStringLiteral("/x"));
    EXPECT_EQ(HealthScanScope(QStringLiteral("/x"), Kind::logs, QStringLiteral("/y")).accessURL, QStringLiteral("/y"));
    // Raw values match exactly: a capital, a missing plural or a trailing space gives no kind
    // rather than the nearest one.
    for (const char *raw : {"Downloads", "download", "chosen "})
        EXPECT_FALSE(HealthScanScope::kindFromRawValue(QLatin1String(raw)).has_value()) << raw;
    EXPECT_EQ(HealthScanScope::kindFromRawValue(QStringLiteral("downloads")), Kind::downloads);
    EXPECT_FALSE(HealthAssessments::fromRawValue(QStringLiteral("Normal")).has_value());
    EXPECT_EQ(HealthAssessments::fromRawValue(QStringLiteral("needsAccess")), HealthAssessment::needsAccess);
}

TEST_F(HealthScan, ScopesEndScannedMissingOrInaccessible)
{
    write(QStringLiteral("cache/a.bin"), 2000);
    write(QStringLiteral("dl/Setup.dmg"), 2000);
    write(QStringLiteral("remote/x.dmg"), 2000);
    QDir().mkpath(path(QStringLiteral("real")));
    const QString chosenFile = write(QStringLiteral("real/old.iso"), 4096);
    // The scope itself is a link here. It is followed, and the candidate is expected under the
    // real folder's path, not under via-link.
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("real"))).constData(),
                  QFile::encodeName(path(QStringLiteral("via-link"))).constData()),
        0);

    // The logs folder is never created, yet it is expected among the inaccessible and not the
    // missing: the lack of protected names decides before its existence does.
    const QList<HealthScanScope> scopes {{path(QStringLiteral("gone")), Kind::downloads},
        {path(QStringLiteral("cache")), Kind::caches}, {path(QStringLiteral("logs")), Kind::logs},
        {path(QStringLiteral("dl")), Kind::downloads}, {path(QStringLiteral("remote")), Kind::chosen},
        {path(QStringLiteral("via-link")), Kind::chosen}};
    // Without protected names the caches and logs folders are left alone.
    const HealthFileReport report = scan(scopes, 4000, {});
    EXPECT_EQ(report.missing, QStringList {path(QStringLiteral("gone"))});
    EXPECT_EQ(report.inaccessible,
        (QStringList {path(QStringLiteral("cache")), path(QStringLiteral("logs")), path(QStringLiteral("remote"))}));
    EXPECT_EQ(report.scanned, (QStringList {path(QStringLiteral("dl")), path(QStringLiteral("via-link"))}));
    EXPECT_FALSE(report.complete);
    // Both lists are sorted because 2000 and 4096 bytes can take the same number of blocks, which
    // leaves their order in the report open.
    QStringList found = urls(report.candidates);
    found.sort();
    QStringList expected {chosenFile, path(QStringLiteral("dl/Setup.dmg"))};
    expected.sort();
    EXPECT_EQ(found, expected);

    // A missing folder alone does not make a report incomplete; the inaccessible ones did that
    // above.
    const HealthFileReport missingOnly = scan({{path(QStringLiteral("gone")), Kind::chosen}});
    EXPECT_TRUE(missingOnly.complete);
}

TEST_F(HealthScan, CandidatesAreOldSizeableDisposableSingleLinkFiles)
{
    // The upper-case ending shows that extensions are compared without regard to case. This is
    // also the largest file, so it has to lead the sorted report.
    const QString setup = write(QStringLiteral("dl/Setup.DMG"), 2'000'000, 8);
    // The installers and bundles of this system count as much as disk images do.
    QStringList linuxInstallers;
    for (const char *name : {"dl/tool.deb", "dl/tool.rpm", "dl/Tool.AppImage", "dl/tool.flatpak"})
        linuxInstallers << write(QLatin1String(name), 1'000'000, 8);
    // Two days younger than its neighbours and otherwise fit, so age alone keeps it out.
    write(QStringLiteral("dl/recent.dmg"), 2'000'000, 6);
    write(QStringLiteral("dl/movie.crdownload"), 10, 0);
    // The smallest length accepted for this name is 1024; the 1023 bytes in the next folder fall
    // just short. Length decides here, since both files may take equal space on disk.
    const QString store = write(QStringLiteral("dl/.DS_Store"), 1024);
    write(QStringLiteral("dl/sub/.DS_Store"), 1023);
    write(QStringLiteral("dl/notes.txt"), 5000);
    const QString twice = write(QStringLiteral("dl/twice.iso"), 5000);
    // The second name lies outside every scanned folder, so the scan can notice it only by the
    // link count.
    ASSERT_EQ(::link(QFile::encodeName(twice).constData(),
                  QFile::encodeName(path(QStringLiteral("elsewhere.iso"))).constData()),
        0);
    write(QStringLiteral("logs/app.log"), 3000);
    // Large and old enough, but this name is proposed under downloads and not under logs.
    write(QStringLiteral("logs/.DS_Store"), 4096);
    const QString eqA = write(QStringLiteral("cache/a.bin"), 8192);
    const QString eqB = write(QStringLiteral("cache/b.bin"), 8192);

    const HealthFileReport report = scan({{path(QStringLiteral("dl")), Kind::downloads},
        {path(QStringLiteral("logs")), Kind::logs}, {path(QStringLiteral("cache")), Kind::caches}});
    EXPECT_TRUE(report.complete);
    EXPECT_EQ(report.excluded, 1);
    const QStringList found = urls(report.candidates);
    // One disk image, four Linux installers, one .DS_Store, one log and two cache files make nine.
    EXPECT_EQ(found.size(), 9);
    for (const QString &expected :
        QStringList {setup, store, path(QStringLiteral("logs/app.log")), eqA, eqB} + linuxInstallers)
        EXPECT_TRUE(found.contains(expected)) << expected.toStdString();
    EXPECT_EQ(report.candidates.first().url, setup);
    EXPECT_EQ(report.candidates.first().bytes, allocated(setup));
    EXPECT_EQ(report.candidates.first().kind, Kind::downloads);
    // Equal sizes stay side by side in the order found.
    EXPECT_EQ(std::abs(found.indexOf(eqA) - found.indexOf(eqB)), 1);
}

TEST_F(HealthScan, TheBudgetEndsTheScanWhereItRunsOut)
{
    QDir().mkpath(path(QStringLiteral("many")));
    // One file more than the budget of 4000 allows, so it must run out inside this folder.
    for (int i = 0; i < 4001; ++i)
        QFile(path(QStringLiteral("many/f%1").arg(i))).open(QIODevice::WriteOnly);
    write(QStringLiteral("later/old.iso"), 4096);
    const QList<HealthScanScope> scopes {
        {path(QStringLiteral("many")), Kind::chosen}, {path(QStringLiteral("later")), Kind::chosen}};
    const HealthFileReport spent = scan(scopes, 4000);
    EXPECT_TRUE(spent.budgetExceeded);
    EXPECT_FALSE(spent.complete);
    EXPECT_EQ(spent.entries, 4000);
    // The folder in which the budget ran out still counts as scanned, although it was not read to
    // its end; the later one was never begun and is not listed.
    EXPECT_EQ(spent.scanned, QStringList {path(QStringLiteral("many"))});

    // With a budget of zero the scan stops before it counts a single entry, even though the second
    // folder holds a file that would qualify.
    const HealthFileReport none = scan(
        {{path(QStringLiteral("empty-missing")), Kind::chosen}, {path(QStringLiteral("later")), Kind::chosen}}, 0);
    EXPECT_TRUE(none.budgetExceeded);
    EXPECT_EQ(none.entries, 0);
    EXPECT_TRUE(none.candidates.isEmpty());

    // Out of time: the injected clock has moved past the budget.
    double elapsed = 0;
    // Each reading moves the clock on by 3: the first gives 3, the second 6, the third 9. The
    // third is 6 past the first and so beyond the 5 allowed.
    environment.clock = [&elapsed] { return elapsed += 3; };
    EXPECT_TRUE(HealthFileScanner::scan(scopes, now, 4000, 5, someNames, {}, environment).budgetExceeded);
}

TEST_F(HealthScan, OneFileIsProposedOnceUnderTheFirstScopesKind)
{
    const QString iso = write(QStringLiteral("both/disk.iso"), 4096);
    // The same folder is given twice under two kinds, and an .iso qualifies under both. The order
    // of the scopes decides which kind is kept.
    const HealthFileReport report
        = scan({{path(QStringLiteral("both")), Kind::chosen}, {path(QStringLiteral("both")), Kind::downloads}});
    ASSERT_EQ(report.candidates.size(), 1);
    EXPECT_EQ(report.candidates.first().url, iso);
    EXPECT_EQ(report.candidates.first().kind, Kind::chosen);
}

TEST_F(HealthScan, ProtectedNamesTrashesLinksAndRemoteFoldersAreExcludedOnce)
{
    // Differs from the protected name com.example.app only in case, and must still be left alone.
    write(QStringLiteral("cache/com.example.App/a.bin"), 2000);
    write(QStringLiteral("cache/com.example.app.savedState/b.bin"), 2000);
    // Begins with the protected name but goes on without a dot, so it belongs to another program
    // and is entered; com.example.app.savedState has the dot and is not.
    const QString entered = write(QStringLiteral("cache/com.example.application/c.bin"), 2000);
    write(QStringLiteral("cache/.Trash-1000/files/x.log"), 2000);
    write(QStringLiteral("cache/remote-share/d.bin"), 2000);
    ASSERT_EQ(::symlink("/etc", QFile::encodeName(path(QStringLiteral("cache/etc-link"))).constData()), 0);
    // The trash folder lies above the scope, not in it, so the scanner has to look at the whole
    // path and not just at the names it meets while descending.
    write(QStringLiteral("box/.TRASH/inner/old.iso"), 4096);
    // This trash has no leading dot in its name and is recognised by its path, which is why it is
    // injected.
    environment.homeTrash = path(QStringLiteral("data/Trash"));
    write(QStringLiteral("data/Trash/files/kept.iso"), 4096);
    environment.isLocalVolume = [](const QString &item, quint64) {
        return std::optional<bool>(!item.endsWith(QLatin1String("remote-share")));
    };

    const HealthFileReport report
        = scan({{path(QStringLiteral("cache")), Kind::caches}, {path(QStringLiteral("box/.TRASH/inner")), Kind::chosen},
                   {path(QStringLiteral("data")), Kind::chosen}},
            4000, {QStringLiteral("com.example.app")});
    EXPECT_EQ(urls(report.candidates), QStringList {entered});
    // App, savedState, the .Trash-1000 folder, the remote folder, the link, the file below .TRASH and
    // the home trash: each once.
    EXPECT_EQ(report.excluded, 7);
    // The remote folder appears in two places: once in the count of excluded entries and once
    // here, by path.
    EXPECT_EQ(report.inaccessible, QStringList {path(QStringLiteral("cache/remote-share"))});
}

TEST_F(HealthScan, TheCleanupChecksEachCandidateAgain)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &file)> change;
        const char *reason;
    };
    // Each change happens between the scan and the cleanup, and most leave something that would
    // fool a weaker check. In "touched" the mode goes to 0600 and back to 0644 while contents and
    // modification time stay, so only the status change time gives it away. In "hard-linked"
    // nothing but the link count and that same time differ.
    const Case cases[] = {
        {"unchanged", [](const QString &) {}, "moved"},
        {"edited",
            [](const QString &file) {
                QFile out(file);
                out.open(QIODevice::Append);
                out.write("more");
            },
            "changed"},
        {"replaced",
            [this](const QString &file) {
                // The new file has the same path, length and bytes as the old one, so comparing
                // these would not reveal the exchange; the identity of the file must.
                QFile::rename(file, path(QStringLiteral("aside.iso")));
                QFile out(file);
                out.open(QIODevice::WriteOnly);
                out.write(QByteArray(4096, 'h'));
            },
            "changed"},
        {"touched",
            [](const QString &file) {
                ::chmod(QFile::encodeName(file).constData(), 0600);
                ::chmod(QFile::encodeName(file).constData(), 0644);
            },
            "changed"},
        {"hard-linked",
            [this](const QString &file) {
                ::link(QFile::encodeName(file).constData(),
                    QFile::encodeName(path(QStringLiteral("extra-link"))).constData());
            },
            "changed"},
        {"deleted", [](const QString &file) { QFile::remove(file); }, "changed"},
        {"now a link",
            [this](const QString &file) {
                // The link leads to the very file that was scanned. Following it would find the
                // right contents, so the path itself has to be refused.
                QFile::rename(file, path(QStringLiteral("moved-away.iso")));
                ::symlink(QFile::encodeName(path(QStringLiteral("moved-away.iso"))).constData(),
                    QFile::encodeName(file).constData());
            },
            "unsafe-path"},
        {"parent now a link",
            [this](const QString &) {
                // The file is untouched and still reachable under its old path; only a folder on
                // the way has become a link. Checking the last component alone would let this
                // through.
                QFile::rename(path(QStringLiteral("dl/sub")), path(QStringLiteral("sub-real")));
                ::symlink(QFile::encodeName(path(QStringLiteral("sub-real"))).constData(),
                    QFile::encodeName(path(QStringLiteral("dl/sub"))).constData());
            },
            "unsafe-path"},
    };
    for (const Case &c : cases) {
        // Clears what the previous case left behind, such as aside.iso or a linked dl/sub, which
        // would get in the way of the next one. The directory itself is made again because the
        // removal takes it too.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        const QString file = write(QStringLiteral("dl/sub/old.iso"), 4096);
        const QList<HealthScanScope> scopes {{path(QStringLiteral("dl")), Kind::downloads}};
        const HealthFileReport report = scan(scopes);
        ASSERT_EQ(report.candidates.size(), 1) << c.name;
        c.change(file);
        QStringList moved;
        const HealthCleanupResult result
            = HealthFileScanner::clean(report.candidates, scopes, {}, {}, [&moved](const QString &p) { moved << p; });
        ASSERT_EQ(result.outcomes.size(), 1) << c.name;
        EXPECT_EQ(result.outcomes.first().reason, QLatin1String(c.reason)) << c.name;
        EXPECT_EQ(moved.size(), QLatin1String(c.reason) == QLatin1String("moved") ? 1 : 0) << c.name;
    }
}

TEST_F(HealthScan, CleanupReasonsCountsAndCancellation)
{
    // The lengths grow by 4096 from 2000 to 18384, so each file takes more space than the one
    // before and f4 comes first in the report.
    for (int i = 0; i < 5; ++i)
        write(QStringLiteral("Downloads/app.example.tool/f%1.iso").arg(i), 2000 + i * 4096);
    // The name starts with that of the other folder, so a plain comparison of beginnings would
    // take this file to be inside Downloads.
    write(QStringLiteral("Downloads2/x.iso"), 4096);
    const QList<HealthScanScope> scopes {{path(QStringLiteral("Downloads")), Kind::downloads}};
    const QList<HealthScanScope> wider {
        {path(QStringLiteral("Downloads")), Kind::downloads}, {path(QStringLiteral("Downloads2")), Kind::chosen}};
    const HealthFileReport report = scan(wider);
    ASSERT_EQ(report.candidates.size(), 6);
    QList<HealthCleanupCandidate> candidates = report.candidates;
    // Repeats the largest file at the end, giving seven candidates: one is outside the scopes, one
    // is a duplicate, and five reach the move.
    candidates.append(candidates.first());

    // A failing move gives its message; the next candidates are still handled.
    int calls = 0;
    const HealthCleanupResult result = HealthFileScanner::clean(candidates, scopes, {}, {}, [&calls](const QString &p) {
        // Only candidates that passed the checks are counted here. The second of five fails and
        // four succeed. Nothing is really moved, so the files are still there for the cleanups
        // below.
        if (++calls == 2)
            throw FileOperationError(p, EACCES, QStringLiteral("Permission denied"));
    });
    QStringList reasons;
    for (const HealthCleanupOutcome &outcome : result.outcomes)
        reasons << outcome.reason;
    EXPECT_EQ(reasons.count(QStringLiteral("outside")), 1);
    EXPECT_EQ(reasons.last(), QStringLiteral("duplicate"));
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.moved, 4);
    EXPECT_EQ(result.moved + result.skipped + result.failed, result.outcomes.size());
    const auto failed = std::find_if(result.outcomes.cbegin(), result.outcomes.cend(),
        [](const HealthCleanupOutcome &o) { return o.reason == QLatin1String("failed"); });
    ASSERT_NE(failed, result.outcomes.cend());
    EXPECT_EQ(failed->message, QStringLiteral("Permission denied"));
    // The expected sum is built from the scan's own sizes. It runs over the report and not over
    // the list with the repeated entry, which would count that file twice; the failed, duplicate
    // and outside outcomes add nothing.
    qint64 movedBytes = 0;
    for (const HealthCleanupOutcome &outcome : result.outcomes) {
        for (const HealthCleanupCandidate &candidate : report.candidates)
            movedBytes
                += outcome.reason == QLatin1String("moved") && candidate.url == outcome.url ? candidate.bytes : 0;
    }
    EXPECT_EQ(result.bytes, movedBytes);

    // A name protected after the scan; scopes gone; cancellation before the third of five.
    const HealthCleanupResult guarded = HealthFileScanner::clean(
        report.candidates.mid(0, 1), scopes, {QStringLiteral("app.example.tool")}, {}, [](const QString &) {});
    // The file's own name is not protected, but it lies in a folder called app.example.tool, and
    // that is enough.
    EXPECT_EQ(guarded.outcomes.first().reason, QStringLiteral("protected"));
    // Cancellation is asked once before each candidate. The answers are no, no, yes, so two are
    // handled, and their outcomes are kept in the result instead of being lost to an exception.
    int polls = 0;
    const HealthCleanupResult stopped = HealthFileScanner::clean(
        report.candidates.mid(0, 5), scopes, {}, [&polls] { return ++polls == 3; }, [](const QString &) {});
    EXPECT_EQ(stopped.outcomes.size(), 2);
    EXPECT_TRUE(stopped.cancelled);
    // With the scope's folder gone, its files are reported as outside and not as changed, since
    // there is no folder left that could contain them.
    QDir(path(QStringLiteral("Downloads"))).removeRecursively();
    const HealthCleanupResult gone = HealthFileScanner::clean(report.candidates, wider, {}, {}, [](const QString &) {});
    for (const HealthCleanupOutcome &outcome : gone.outcomes)
        EXPECT_TRUE(outcome.reason == QLatin1String("outside") || outcome.url.contains(QLatin1String("Downloads2")));
}

TEST_F(HealthScan, TheRealMoveLeavesEachFileInTheTrashWithItsInfo)
{
    const QString file = write(QStringLiteral("dl/report.log"), 4096);
    const QList<HealthScanScope> scopes {{path(QStringLiteral("dl")), Kind::downloads}};
    // No move is passed in, so the default one runs and the file really goes to the home trash.
    const HealthCleanupResult result = HealthFileScanner::clean(scan(scopes).candidates, scopes, {});
    ASSERT_EQ(result.moved, 1);
    const QString trash = FreedesktopTrash::homeTrash();
    // The plain name is expected, which holds as long as that trash has no report.log beforehand.
    QFile info(trash + QStringLiteral("/info/report.log.trashinfo"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // The info file stores the original path percent-encoded, with the slashes left as they are.
    EXPECT_TRUE(info.readAll().contains("Path=" + QUrl::toPercentEncoding(file, "/")));
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/report.log")));
}

TEST_F(HealthScan, CancellationStopsTheScan)
{
    write(QStringLiteral("dl/a.iso"), 4096);
    // A cancelled scan throws and gives no partial report, unlike a cancelled cleanup, which
    // returns what it has done so far.
    EXPECT_THROW(
        HealthFileScanner::scan(
            {{path(QStringLiteral("dl")), Kind::downloads}}, now, 4000, 5, someNames, [] { return true; }, environment),
        CancellationError);
}
