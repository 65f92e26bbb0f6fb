// The helper's readings over /proc and /sys trees written by the test, and the trash scan
// and emptying on a test folder.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "features/menubarhelper/SystemStats.h"
#include "platform/system/SystemStatistics.h"
#include "support/MountedLeftover.h"
#include "support/SecondFileSystem.h"

using namespace Qt::StringLiterals;

namespace {

// Creates missing parent folders, so a test can name a nested path at once. WriteOnly truncates,
// so writing the same path again replaces the earlier reading, and the file is closed on return,
// before the code under test opens it. ASSERT_TRUE leaves only this helper: a failed open marks
// the test as failed, but the caller runs on.
void writeReadingFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Received bytes come first, sent bytes second, matching rx_bytes and tx_bytes in the interface
// test.
SystemStatistics::InterfaceCounters counters(quint64 in, quint64 out)
{
    return {in, out};
}

} // namespace

TEST(MenuBarReadings, ProcessorLoadCountsIowaitAsIdleAndNoTickAsZero)
{
    QTemporaryDir proc;
    // The short cpu0 line must not be mixed in: only the aggregate "cpu" line counts. Adding cpu0
    // to this first sample would move the result below away from exactly 50%.
    writeReadingFile(proc.filePath(u"stat"_s), "cpu  100 0 100 700 100 0 0 0 0 0\ncpu0 1 2 3 4\n");
    const auto before = SystemStats::cpuTicks(proc.path());
    ASSERT_TRUE(before);
    // 100 busy and 100 iowait more: iowait is idle, so half the time was busy.
    writeReadingFile(proc.filePath(u"stat"_s), "cpu  150 0 150 700 200 0 0 0 0 0\n");
    const auto after = SystemStats::cpuTicks(proc.path());
    ASSERT_TRUE(after);
    EXPECT_DOUBLE_EQ(SystemStats::cpuUsagePercent(*before, *after), 50.0);
    // The same sample twice gives a total difference of 0, which must yield 0% and not a division
    // by zero.
    EXPECT_DOUBLE_EQ(SystemStats::cpuUsagePercent(*after, *after), 0.0);
    // Interrupts and stolen time are busy.
    SystemStatistics::CpuTicks busy = *after;
    // Only this field moves, so all 100 ticks of the difference are busy: 100 / 100.
    busy.other += 100;
    EXPECT_DOUBLE_EQ(SystemStats::cpuUsagePercent(*after, busy), 100.0);
}

TEST(MenuBarReadings, MemoryRatioFromTotalAndAvailableAtMostOne)
{
    QTemporaryDir proc;
    writeReadingFile(proc.filePath(u"meminfo"_s), "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 250 kB\n");
    // (1000 - 250) / 1000 = 0.75. Available memory is what counts; working from MemFree would give
    // 0.9.
    EXPECT_DOUBLE_EQ(*SystemStats::memoryUsedRatio(proc.path()), 0.75);
    writeReadingFile(proc.filePath(u"meminfo"_s), "MemTotal: 1000 kB\nMemFree: 0 kB\nMemAvailable: 0 kB\n");
    EXPECT_DOUBLE_EQ(*SystemStats::memoryUsedRatio(proc.path()), 1.0);
    // Without the expected keys there is no value at all, which a caller can tell apart from a
    // ratio of 0.
    writeReadingFile(proc.filePath(u"meminfo"_s), "nothing here\n");
    EXPECT_FALSE(SystemStats::memoryUsedRatio(proc.path()));
}

TEST(MenuBarReadings, InterfaceCountersAre64BitAndLeaveLoopbackOut)
{
    QTemporaryDir sys;
    // 8589934592 is 2^33, which would wrap to 0 in a 32-bit counter.
    writeReadingFile(sys.filePath(u"eth0/statistics/rx_bytes"_s), "8589934592\n"); // beyond 32 bits
    writeReadingFile(sys.filePath(u"eth0/statistics/tx_bytes"_s), "5\n");
    writeReadingFile(sys.filePath(u"lo/statistics/rx_bytes"_s), "99\n");
    writeReadingFile(sys.filePath(u"lo/statistics/tx_bytes"_s), "99\n");
    // An unreadable number, with no tx_bytes beside it, drops the whole interface instead of
    // listing it with zeros.
    writeReadingFile(sys.filePath(u"broken/statistics/rx_bytes"_s), "x\n");
    const auto read = SystemStatistics::readInterfaceCounters(sys.path());
    ASSERT_EQ(read.keys(), QStringList {QStringLiteral("eth0")});
    EXPECT_EQ(read.value(QStringLiteral("eth0")), counters(8589934592ull, 5));
}

TEST(MenuBarReadings, NetworkRatesPerInterface)
{
    using Map = QMap<QString, SystemStatistics::InterfaceCounters>;
    // The earlier sample shared by all cases. Each rate is the growth per interface, summed over
    // the interfaces found in both samples, divided by the seconds between them.
    const Map before {{u"eth0"_s, counters(1000, 2000)}, {u"wlan0"_s, counters(5000, 5000)}};
    struct Case
    {
        const char *name;
        Map after;
        double seconds;
        double down;
        double up;
    };
    // In the first case eth0 received 3048 - 1000 = 2048 bytes and wlan0 sent 7048 - 5000 = 2048,
    // each over 2 s, so 1024 both ways. An interface present in only one sample adds nothing,
    // otherwise usb0's 2^30 would show as a burst. A counter that fell adds 0, where an unsigned
    // difference would wrap to a huge number. Intervals of 0.1 s and 16 s give 0 for both rates,
    // although eth0 grew.
    const Case cases[] = {
        {"two seconds", {{u"eth0"_s, counters(3048, 2000)}, {u"wlan0"_s, counters(5000, 7048)}}, 2.0, 1024, 1024},
        {"an interface appears",
            {{u"eth0"_s, counters(3048, 2000)}, {u"wlan0"_s, counters(5000, 5000)},
                {u"usb0"_s, counters(1u << 30, 1u << 30)}},
            2.0, 1024, 0},
        {"an interface vanishes", {{u"eth0"_s, counters(3048, 2000)}}, 2.0, 1024, 0},
        {"a counter went down", {{u"eth0"_s, counters(10, 10)}, {u"wlan0"_s, counters(5000, 5000)}}, 2.0, 0, 0},
        {"too soon", {{u"eth0"_s, counters(3048, 2000)}}, 0.1, 0, 0},
        {"after a sleep", {{u"eth0"_s, counters(3048, 2000)}}, 16.0, 0, 0},
    };
    for (const Case &c : cases) {
        const auto [down, up] = SystemStats::networkRates(before, c.after, c.seconds);
        EXPECT_DOUBLE_EQ(down, c.down) << c.name;
        EXPECT_DOUBLE_EQ(up, c.up) << c.name;
    }
}

TEST(MenuBarReadings, CompactSpeed)
{
    // Below 1024 the text is "0K", even for 1023.9, which rounding would turn into "1K". From 1024
    // on, kilobytes are rounded to a whole number, and the unit is chosen before rounding: 1048575
    // / 1024 = 1023.999 shows as "1024K", not "1.0M". Megabytes keep one decimal, and a negative
    // rate counts as 0.
    const std::pair<double, const char *> cases[] = {{0, "0K"}, {500, "0K"}, {1023.9, "0K"}, {1024, "1K"},
        {524288, "512K"}, {1048575, "1024K"}, {1048576, "1.0M"}, {1572864, "1.5M"}, {-5, "0K"}};
    for (const auto &[rate, text] : cases)
        EXPECT_EQ(SystemStats::formatCompactSpeed(rate), QString::fromLatin1(text)) << rate;
}

TEST(MenuBarReadings, LocalAddressFromWiredOrWirelessInterfacesOnly)
{
    using Address = SystemStatistics::InterfaceAddress;
    // The first four are each unfit: the loopback interface, a bridge that is neither wired nor
    // wireless, a link-local address, and a loopback address on a wired interface. Both wlp2s0 and
    // eth1 would do; the one listed earlier is expected.
    const QList<Address> addresses {{u"lo"_s, u"127.0.0.1"_s}, {u"docker0"_s, u"172.17.0.1"_s},
        {u"eth0"_s, u"169.254.3.4"_s}, {u"enp3s0"_s, u"127.0.1.1"_s}, {u"wlp2s0"_s, u"192.168.1.20"_s},
        {u"eth1"_s, u"10.0.0.2"_s}};
    EXPECT_EQ(SystemStatistics::chooseLocalAddress(addresses), QStringLiteral("192.168.1.20"));
    // Only the four unfit entries are left, so there is no address rather than a poor one.
    EXPECT_FALSE(SystemStatistics::chooseLocalAddress(addresses.mid(0, 4)));
    EXPECT_EQ(SystemStatistics::chooseLocalAddress({{u"eth1"_s, u"10.0.0.2"_s}}), QStringLiteral("10.0.0.2"));
}

TEST(MenuBarReadings, ThermalStateOfTheHottestZoneAgainstItsTrips)
{
    // With no thermal zones at all there is no state, which is not the same as nominal.
    QTemporaryDir sys;
    EXPECT_FALSE(SystemStatistics::readThermalState(sys.path()));
    // A zone without trip points says nothing.
    writeReadingFile(sys.filePath(u"thermal_zone0/temp"_s), "90000\n");
    EXPECT_FALSE(SystemStatistics::readThermalState(sys.path()));
    // 50 °C, in the millidegrees sysfs uses, lies under this zone's passive trip of 60000, hence
    // nominal. The hotter zone0 at 90000 is still passed over, as it has no trips to be measured
    // against.
    writeReadingFile(sys.filePath(u"thermal_zone1/temp"_s), "50000\n");
    writeReadingFile(sys.filePath(u"thermal_zone1/trip_point_0_type"_s), "passive\n");
    writeReadingFile(sys.filePath(u"thermal_zone1/trip_point_0_temp"_s), "60000\n");
    writeReadingFile(sys.filePath(u"thermal_zone1/trip_point_1_type"_s), "critical\n");
    writeReadingFile(sys.filePath(u"thermal_zone1/trip_point_1_temp"_s), "100000\n");
    EXPECT_EQ(SystemStatistics::readThermalState(sys.path()), SystemStatistics::ThermalState::nominal);
    // Now the hottest zone that has trips: 70000 is past its passive trip at 65000 but short of
    // its hot trip at 90000, hence fair.
    writeReadingFile(sys.filePath(u"thermal_zone2/temp"_s), "70000\n");
    writeReadingFile(sys.filePath(u"thermal_zone2/trip_point_0_type"_s), "passive\n");
    writeReadingFile(sys.filePath(u"thermal_zone2/trip_point_0_temp"_s), "65000\n");
    writeReadingFile(sys.filePath(u"thermal_zone2/trip_point_1_type"_s), "hot\n");
    writeReadingFile(sys.filePath(u"thermal_zone2/trip_point_1_temp"_s), "90000\n");
    EXPECT_EQ(SystemStatistics::readThermalState(sys.path()), SystemStatistics::ThermalState::fair);
    // 95000 passes zone2's own hot trip at 90000. Against zone1's trips it would stay below
    // critical at 100000, so each zone has to be judged by its own.
    writeReadingFile(sys.filePath(u"thermal_zone2/temp"_s), "95000\n");
    EXPECT_EQ(SystemStatistics::readThermalState(sys.path()), SystemStatistics::ThermalState::serious);
}

TEST(MenuBarReadings, ResidentMemoryFromStatm)
{
    QTemporaryDir proc;
    // The second field of statm is the resident size in pages, not bytes: with 4096-byte pages,
    // 300 pages are 1228800 bytes.
    writeReadingFile(proc.filePath(u"42/statm"_s), "1000 300 20 1 0 50 0\n");
    EXPECT_EQ(SystemStats::residentMemoryBytes(42, proc.path()), quint64(300) * quint64(::sysconf(_SC_PAGESIZE)));
    // Zero and negative ids name no single process, and 43 has no folder here; all three give no
    // value instead of 0 bytes.
    EXPECT_FALSE(SystemStats::residentMemoryBytes(0, proc.path()));
    EXPECT_FALSE(SystemStats::residentMemoryBytes(-1, proc.path()));
    EXPECT_FALSE(SystemStats::residentMemoryBytes(43, proc.path()));
}

TEST(MenuBarTrash, EmptyOrOnlyDSStoreIsEmptyAndComplete)
{
    QTemporaryDir trash;
    // No files/ folder at all: an empty trash.
    EXPECT_EQ(SystemStats::scanTrash(trash.path(), 20000, 2.5), SystemStats::TrashSnapshot {});
    // Its 5000 bytes must add neither to the size nor to the item count, since the whole snapshot
    // is compared with a default one.
    writeReadingFile(trash.filePath(u"files/.DS_Store"_s), QByteArray(5000, 'x'));
    EXPECT_EQ(SystemStats::scanTrash(trash.path(), 20000, 2.5), SystemStats::TrashSnapshot {});
}

TEST(MenuBarTrash, SizesFollowNoLinkAndCountTopLevelItems)
{
    QTemporaryDir trash;
    QTemporaryDir outside;
    // Large enough that following either link below would show plainly in the byte total.
    writeReadingFile(outside.filePath(u"big"_s), QByteArray(1 << 20, 'b'));
    writeReadingFile(trash.filePath(u"files/a.txt"_s), QByteArray(10000, 'a'));
    writeReadingFile(trash.filePath(u"files/folder/inner/b.txt"_s), QByteArray(20000, 'b'));
    ASSERT_EQ(::symlink(QFile::encodeName(outside.filePath(u"big"_s)).constData(),
                  QFile::encodeName(trash.filePath(u"files/link"_s)).constData()),
        0);
    // This link sits inside a folder, so it checks the descent, while files/link checks the top
    // level.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                  QFile::encodeName(trash.filePath(u"files/folder/dirlink"_s)).constData()),
        0);
    // The expected size is taken from the blocks the files really occupy, so the test doesn't
    // depend on the file system's block size.
    struct stat a = {}, b = {};
    ::stat(QFile::encodeName(trash.filePath(u"files/a.txt"_s)).constData(), &a);
    ::stat(QFile::encodeName(trash.filePath(u"files/folder/inner/b.txt"_s)).constData(), &b);
    const auto snapshot = SystemStats::scanTrash(trash.path(), 20000, 2.5);
    ASSERT_TRUE(snapshot);
    // a.txt, folder and link. What lies inside folder adds to the bytes but not to the count.
    EXPECT_EQ(snapshot->itemCount, 3);
    EXPECT_EQ(snapshot->status, SystemStats::TrashScanStatus::ready);
    // st_blocks is in units of 512 bytes whatever the file system's own block size. Only the two
    // regular files are in the sum.
    EXPECT_EQ(snapshot->bytes, quint64(a.st_blocks + b.st_blocks) * 512u);
}

TEST(MenuBarTrash, ThirtyThousandFilesInOneFolderAreTruncated)
{
    QTemporaryDir trash;
    const QString folder = trash.filePath(u"files/many"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < 30000; ++i) {
        QFile file(folder + QStringLiteral("/f%1").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The limit of 20000 is reached in the middle of the single folder, so the scan has to stop
    // within a folder and not just between top-level items.
    const auto snapshot = SystemStats::scanTrash(trash.path(), 20000, 60.0);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->status, SystemStats::TrashScanStatus::truncated);
    // The 30000 files are all inside one top-level folder, which counts as one item even when its
    // contents were not fully measured.
    EXPECT_EQ(snapshot->itemCount, 1);
    EXPECT_GT(snapshot->bytes, 0u);
    // With a 4096-byte block for each one-byte file, all 30000 would take 122880000 bytes; a
    // partial sum stays below 20000 blocks, 81920000 bytes.
    EXPECT_LT(snapshot->bytes, quint64(20000) * 4096u);
}

TEST(MenuBarTrash, DirectEmptyingNeverEmptiesAMountInTheTrash)
{
    for (const MountedLeftover::Case &c : MountedLeftover::cases()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir trash;
        // Declared after the trash folder, so it is destroyed first, while that folder still
        // exists.
        const MountedLeftover mounted(trash.filePath(u"files"_s), trash.filePath(u"outside"_s), c);
        // Skipping returns from the whole test, so the remaining cases are not tried either.
        if (!mounted.isMounted())
            GTEST_SKIP() << mounted.reason().toStdString();
        // A mount that is left in place has to be reported as a failure, not passed over in
        // silence.
        EXPECT_FALSE(SystemStats::emptyTrash(trash.path(), false).success);
        EXPECT_TRUE(QFile::exists(mounted.kept()));
    }
}

TEST(MenuBarTrash, DirectEmptyingRemovesEntriesAndTheirInfoButFollowsNoLink)
{
    QTemporaryDir trash;
    QTemporaryDir outside;
    writeReadingFile(outside.filePath(u"keep/precious"_s), "keep me");
    writeReadingFile(trash.filePath(u"files/a.txt"_s), "a");
    writeReadingFile(trash.filePath(u"info/a.txt.trashinfo"_s), "[Trash Info]\n");
    writeReadingFile(trash.filePath(u"files/folder/b.txt"_s), "b");
    writeReadingFile(trash.filePath(u"info/folder.trashinfo"_s), "[Trash Info]\n");
    // The link is nested, so removing the folder recursively must delete the link itself and not
    // enter its target.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.filePath(u"keep"_s)).constData(),
                  QFile::encodeName(trash.filePath(u"files/folder/link"_s)).constData()),
        0);
    const SystemStats::EmptyResult result = SystemStats::emptyTrash(trash.path(), false);
    EXPECT_TRUE(result.success);
    // QDir::Hidden is needed here: without it a leftover dotfile would go unnoticed and the folder
    // would pass as empty.
    EXPECT_TRUE(QDir(trash.filePath(u"files"_s)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QDir(trash.filePath(u"info"_s)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QFile::exists(outside.filePath(u"keep/precious"_s)));
}

TEST(MenuBarTrash, AMeasuredEmptyingTellsWhatItFreed)
{
    QTemporaryDir trash;
    writeReadingFile(trash.filePath(u"files/a.bin"_s), QByteArray(300'000, 'a'));
    writeReadingFile(trash.filePath(u"info/a.bin.trashinfo"_s), "[Trash Info]\n");
    writeReadingFile(trash.filePath(u"files/folder/b.bin"_s), QByteArray(200'000, 'b'));
    writeReadingFile(trash.filePath(u"info/folder.trashinfo"_s), "[Trash Info]\n");
    const std::optional<SystemStats::TrashSnapshot> before = SystemStats::scanTrash(trash.path(), 1000, 60);
    ASSERT_TRUE(before);
    // Sizes are allocated blocks, so the total may exceed the 500000 bytes written: with 4096-byte
    // blocks, 74 + 49 blocks make 503808.
    ASSERT_GE(before->bytes, 500'000u);
    // Given the same limits as the scan above, so that both measure the same things and the freed
    // amount can be compared exactly.
    const SystemStats::EmptyResult result = SystemStats::emptyTrashMeasured(trash.path(), false, 1000, 60);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.freedBytes, before->bytes);
}

// Emptying a scan's entries removes those and nothing else: not an item trashed since, nor a
// new file that took the name of a counted one.
TEST(MenuBarTrash, EmptyingStatedEntriesLeavesWhatCameSince)
{
    QTemporaryDir trash;
    for (const char *name : {"a.txt", "b.txt"}) {
        writeReadingFile(trash.filePath(u"files/"_s + QLatin1String(name)), "old");
        writeReadingFile(trash.filePath(u"info/"_s + QLatin1String(name) + u".trashinfo"_s), "[Trash Info]\n");
    }
    // This scan fixes which files may go; everything changed below happens after it.
    const std::optional<SystemStats::TrashSnapshot> stated = SystemStats::scanTrash(trash.path(), 1000, 60);
    ASSERT_TRUE(stated);
    ASSERT_EQ(stated->entries.size(), 2);
    writeReadingFile(trash.filePath(u"files/c.txt"_s), "new");
    // Written beside the counted b.txt before it goes, so it is another file under that name.
    writeReadingFile(trash.filePath(u"files/b.new"_s), "new");
    // Removing b.txt first would let the file system hand its freed inode to the new file, which
    // could then look like the counted one.
    ASSERT_TRUE(QFile::remove(trash.filePath(u"files/b.txt"_s)));
    ASSERT_TRUE(QFile::rename(trash.filePath(u"files/b.new"_s), trash.filePath(u"files/b.txt"_s)));

    const SystemStats::EmptyResult result = SystemStats::emptyTrashEntries(trash.path(), stated->entries);
    // Entries that were replaced since the scan are passed over without making the emptying fail.
    EXPECT_TRUE(result.success);
    EXPECT_EQ(QDir(trash.filePath(u"files"_s)).entryList(QDir::Files), (QStringList {u"b.txt"_s, u"c.txt"_s}));
    // The info file goes only together with its item: a.txt's is gone, b.txt's stays because a
    // b.txt is still there, and c.txt never had one.
    EXPECT_EQ(QDir(trash.filePath(u"info"_s)).entryList(QDir::Files), QStringList {u"b.txt.trashinfo"_s});
}

// A counted folder that a bind mount of itself has covered since keeps its device and inode, but
// is not the folder counted: it is left, as a new file under a counted name is.
TEST(MenuBarTrash, EmptyingStatedEntriesLeavesAFolderABindMountCovers)
{
    QTemporaryDir trash;
    writeReadingFile(trash.filePath(u"files/folder/keep"_s), "keep");
    writeReadingFile(trash.filePath(u"info/folder.trashinfo"_s), "[Trash Info]\n");
    const std::optional<SystemStats::TrashSnapshot> stated = SystemStats::scanTrash(trash.path(), 1000, 60);
    ASSERT_TRUE(stated);
    ASSERT_EQ(stated->entries.size(), 1);
    // The folder is mounted onto itself, so the same contents stay visible under the same path.
    const SecondFileSystem covered(trash.filePath(u"files/folder"_s), trash.filePath(u"files/folder"_s));
    if (!covered.isMounted())
        GTEST_SKIP() << covered.reason().toStdString();

    const SystemStats::EmptyResult result = SystemStats::emptyTrashEntries(trash.path(), stated->entries);
    EXPECT_TRUE(result.success);
    // Leaving the covered folder is not an error, unlike emptying the whole trash, which reports
    // no success when a mount stays behind.
    EXPECT_EQ(result.failures, 0);
    // Seen through the mount, this is the very file written above, so its presence shows that
    // nothing was deleted inside the covered folder.
    EXPECT_TRUE(QFile::exists(trash.filePath(u"files/folder/keep"_s)));
    EXPECT_TRUE(QFile::exists(trash.filePath(u"info/folder.trashinfo"_s)));
}

// `gio trash --empty` ends well without emptying anything where no gvfs runs (as here): the
// trash is checked afterwards and emptied directly.
TEST(MenuBarTrash, EmptyingThroughGioChecksTheTrashAndFinishesTheJob)
{
    // An assertion and not a skip: without gio the test fails rather than passing over the route
    // it is meant to cover.
    ASSERT_FALSE(QStandardPaths::findExecutable(u"gio"_s).isEmpty()) << "gio is among the installed packages";
    QTemporaryDir trash;
    writeReadingFile(trash.filePath(u"files/a.txt"_s), "a");
    writeReadingFile(trash.filePath(u"info/a.txt.trashinfo"_s), "[Trash Info]\n");
    // Passing true takes the route through gio; the other tests pass false to empty directly.
    const SystemStats::EmptyResult result = SystemStats::emptyTrash(trash.path(), true);
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(QDir(trash.filePath(u"files"_s)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QDir(trash.filePath(u"info"_s)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}
