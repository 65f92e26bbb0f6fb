// The system monitor's readings: parsers over real file texts, the sampler's
// rates, and a real sample of this machine.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <mutex>
#include <condition_variable>
#include <csignal>

#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "core/services/system/BatteryReader.h"
#include "core/services/system/MacSystemMonitorService.h"
#include "core/services/system/MonitorCommands.h"
#include "core/services/system/ProcessSampler.h"
#include "core/services/system/SystemResourceSampler.h"
#include "platform/settings/Settings.h"
#include "platform/system/SystemStatistics.h"
#include "support/TestEnvironment.h"

using namespace Qt::StringLiterals;

namespace {

// The monitor's texts come from the tables; these cases read the Chinese ones.
struct ChineseInterface
{
    // The constructor and destructor bracket a case: the language is set for as long as the object
    // lives. It must be a named local, since a temporary would be destroyed at the end of its own
    // statement and the setting would be gone before the first reading.
    ChineseInterface()
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("zh-Hans"));
    }
    // The key is removed and no earlier value is put back, so the cases that follow start with no
    // language chosen.
    ~ChineseInterface() { Settings::standard().remove(AppLocalization::languageSettingKey); }
};

using Readings = SystemResourceSampler::Readings;

// Builds one complete set of readings in which only the processor ticks, the two network counters
// and the time vary. Memory and disk are fixed, so their ratios are the same in each sample: (8000
// - 2000) / 8000 = 0.75 and (1000 - 1) / 1000 = 0.999.
Readings readings(std::optional<SystemStatistics::CpuTicks> cpu, quint64 in, quint64 out, int second)
{
    Readings r;
    r.cpu = cpu;
    r.memory = SystemStatistics::Memory {8000, 2000, 1000, 0, 0};
    r.disk = SystemStatistics::Disk {1000, 1};
    r.network = SystemStatistics::NetworkTotals {in, out};
    // `second` is an offset from one fixed instant, not from the previous sample. The cast to
    // qint64 comes before the multiplication, so the product is not computed in int.
    r.now = QDateTime(QDate(2024, 5, 1), QTime(12, 0)).addMSecs(qint64(second) * 1000);
    return r;
}

// Only user, system and idle are set; the other counters keep their defaults. The load figures
// below can therefore be worked out from these three numbers alone.
SystemStatistics::CpuTicks ticks(quint64 user, quint64 system, quint64 idle)
{
    SystemStatistics::CpuTicks t;
    t.user = user;
    t.system = system;
    t.idle = idle;
    return t;
}

} // namespace

TEST(SystemStatistics, ParsesProcFiles)
{
    // Only the line that starts with plain "cpu" is summed up here; the "cpu0" line after it must
    // not be added. The fifth number, 5196, is counted as idle, and 5058 is what the columns after
    // it add up to.
    const auto cpu = SystemStatistics::parseCpuTicks(
        "cpu  1429114 1933 493286 2131730 5196 0 5058 0 0 0\ncpu0 173876 289 59646 273427 380 0 2274 0 0 0\n");
    ASSERT_TRUE(cpu);
    EXPECT_EQ(cpu->user, 1429114u);
    EXPECT_EQ(cpu->nice, 1933u);
    EXPECT_EQ(cpu->system, 493286u);
    EXPECT_EQ(cpu->idle, 2131730u + 5196u);
    EXPECT_EQ(cpu->other, 5058u);
    // A text with only per-core lines gives no result at all rather than the numbers of one core.
    EXPECT_FALSE(SystemStatistics::parseCpuTicks("cpu0 1 2 3 4\n"));
    EXPECT_FALSE(SystemStatistics::parseCpuTicks(""));

    const auto memory
        = SystemStatistics::parseMemory("MemTotal:       24682084 kB\nMemFree:        16717616 kB\n"
                                        "MemAvailable:   21857764 kB\nSwapTotal: 1024 kB\nSwapFree: 512 kB\n");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->totalBytes, 24682084ull * 1024);
    EXPECT_EQ(memory->availableBytes, 21857764ull * 1024);
    EXPECT_EQ(memory->swapFreeBytes, 512ull * 1024);
    // Without MemAvailable, free memory stands in.
    const auto old = SystemStatistics::parseMemory("MemTotal: 100 kB\nMemFree: 40 kB\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->availableBytes, 40u * 1024);
    // Without a total no share can be computed, so the whole result is empty even though the free
    // figure was readable.
    EXPECT_FALSE(SystemStatistics::parseMemory("MemFree: 40 kB\n"));

    // The two header lines carry no counters and "lo" is left out, because loopback traffic never
    // leaves the machine. What remains is the sum over eth0 and wlan0, taking the first number
    // after the colon as received and the ninth as sent.
    const auto network = SystemStatistics::parseNetworkTotals(
        "Inter-|   Receive |  Transmit\n face |bytes    packets|bytes\n"
        "    lo:    3267      29    0    0    0     0          0         0     3267      29    0    0    0     0       0          0\n"
        "  eth0: 225050380    6113    0    0    0     0          0         0   267049    3583    0    0    0     0       0          0\n"
        "  wlan0: 100    1    0    0    0     0          0         0   50    1    0    0    0     0       0          0\n");
    ASSERT_TRUE(network);
    EXPECT_EQ(network->receivedBytes, 225050380u + 100u);
    EXPECT_EQ(network->sentBytes, 267049u + 50u);
    // Text that holds no interface gives an empty result, which callers can tell apart from totals
    // of zero.
    EXPECT_FALSE(SystemStatistics::parseNetworkTotals("garbage"));

    EXPECT_EQ(SystemStatistics::parseProcessorName("processor : 0\nmodel name\t: AMD EPYC 7B13\n"),
        QStringLiteral("AMD EPYC 7B13"));
    // Processor files of some machines have no "model name" line; the "Hardware" line then
    // supplies the name.
    EXPECT_EQ(SystemStatistics::parseProcessorName("Hardware : BCM2835\n"), QStringLiteral("BCM2835"));
}

TEST(SystemResourceSampler, ProcessorAndNetworkRates)
{
    // One sampler serves the whole case, because each rate is the difference to the sample before
    // it. Reordering or dropping a sample changes the expected figures of those after it.
    SystemResourceSampler sampler;
    // First sample: no processor baseline, no speeds.
    SystemResourceSnapshot first = sampler.sample(readings(ticks(100, 100, 800), 1000, 1000, 0));
    EXPECT_TRUE(first.unavailableMetrics.contains(SystemResourceSnapshot::cpuMetric));
    EXPECT_EQ(first.cpuLoadRatio, 0);
    // This is not the user share of the ticks, which would be 100 / 1000 = 0.1. Until there is a
    // baseline the snapshot carries this figure instead, while the load itself stays 0 and the
    // metric is listed as unavailable.
    EXPECT_EQ(first.cpuUserRatio, 0.08);
    EXPECT_EQ(first.downloadBytesPerSec, 0);
    EXPECT_NEAR(first.memoryUsageRatio, 0.75, 1e-9);
    EXPECT_NEAR(first.diskUsageRatio, 0.999, 1e-9);

    // One further sample and what it must yield. The counters are running totals and `second`
    // counts from the first sample, so a row can only be checked against the row above it.
    struct Step
    {
        std::optional<SystemStatistics::CpuTicks> cpu;
        quint64 in;
        quint64 out;
        int second;
        bool cpuAvailable;
        double load;
        double down;
        double up;
    };
    // The first row traced: the ticks go from 1000 to 2000 in total and the busy ones from 200 to
    // 400, so the load is 200 / 1000 = 0.2. Received bytes rise by 5000 - 1000 = 4000 in two
    // seconds, which is 2000 per second. In the sixth row 30 ticks pass, 20 of them busy, giving
    // 2/3, and 10,000,000,000 bytes in one second are cut to 1.25e9.
    const Step steps[] = {
        // 200 busy ticks of 1000 over two seconds; 4000 bytes in, 2000 out.
        {ticks(200, 200, 1600), 5000, 3000, 2, true, 0.2, 2000, 1000},
        // No ticks elapsed: "cpu" is missing again.
        {ticks(200, 200, 1600), 5000, 3000, 4, false, 0, 0, 0},
        // A gap over ten seconds gives no speed, only a new baseline.
        {ticks(300, 300, 2400), 90000, 3000, 16, true, 0.2, 0, 0},
        // A counter that went backwards gives 0 for that direction.
        {ticks(400, 300, 2500), 100, 4000, 18, true, 0.5, 0, 500},
        // A counter lower than before becomes the new baseline.
        {ticks(10, 10, 10), 100, 4000, 19, false, 0, 0, 0},
        // Speeds are capped.
        {ticks(20, 20, 20), 100 + 10'000'000'000ull, 4000, 20, true, 2.0 / 3.0, 1.25e9, 0},
        // Unreadable processor counters.
        {std::nullopt, 100 + 10'000'000'000ull, 4000, 21, false, 0, 0, 0},
    };
    for (const Step &step : steps) {
        const SystemResourceSnapshot s = sampler.sample(readings(step.cpu, step.in, step.out, step.second));
        // The step's second is printed with a failure, since the loop would otherwise not show
        // which row failed.
        EXPECT_EQ(s.isAvailable(SystemResourceSnapshot::cpuMetric), step.cpuAvailable) << step.second;
        EXPECT_NEAR(s.cpuLoadRatio, step.load, 1e-9) << step.second;
        EXPECT_NEAR(s.downloadBytesPerSec, step.down, 1e-6) << step.second;
        EXPECT_NEAR(s.uploadBytesPerSec, step.up, 1e-6) << step.second;
    }

    // Unreadable memory and disk are reported, and cleared once read again.
    Readings broken = readings(ticks(30, 30, 30), 0, 0, 22);
    broken.memory.reset();
    broken.disk.reset();
    const SystemResourceSnapshot missing = sampler.sample(broken);
    EXPECT_FALSE(missing.isAvailable(SystemResourceSnapshot::memoryMetric));
    EXPECT_FALSE(missing.isAvailable(SystemResourceSnapshot::diskMetric));
    const SystemResourceSnapshot back = sampler.sample(readings(ticks(40, 40, 40), 0, 0, 23));
    EXPECT_TRUE(back.unavailableMetrics.isEmpty());
}

// Runs the service against the real machine, so it checks only what holds on any host: positive
// counts, texts that are not empty, and which metrics are available. No exact figure can be
// expected here.
TEST(MacSystemMonitorService, SamplesThisMachine)
{
    MacSystemMonitorService service;
    std::optional<SystemHardwareInfo> hardware;
    std::vector<SystemResourceSnapshot> samples;
    // The receiver is declared after the variables the callbacks write to and is therefore
    // destroyed before them. If the wait below gives up, a late result finds its receiver gone and
    // is dropped instead of writing to dead locals.
    QObject receiver;
    service.fetchHardwareInfo(&receiver, [&](const SystemHardwareInfo &info) { hardware = info; });
    service.fetchSnapshot(&receiver, [&](const SystemResourceSnapshot &s) { samples.push_back(s); });
    // The results arrive through the event loop, which this wait keeps running. A blocking wait on
    // this thread would never see them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hardware && samples.size() == 1; }, 10000));
    EXPECT_GT(hardware->coreCount, 0);
    EXPECT_GT(hardware->physicalMemoryBytes, 0u);
    EXPECT_FALSE(hardware->chipName.isEmpty());
    EXPECT_FALSE(hardware->modelName.isEmpty());
    EXPECT_TRUE(samples[0].unavailableMetrics.contains(SystemResourceSnapshot::cpuMetric)) << "no baseline yet";
    EXPECT_TRUE(samples[0].isAvailable(SystemResourceSnapshot::memoryMetric));
    EXPECT_TRUE(samples[0].isAvailable(SystemResourceSnapshot::diskMetric));
    EXPECT_GT(samples[0].memoryUsageRatio, 0);
    EXPECT_GT(samples[0].diskTotalBytes, 0);
    EXPECT_FALSE(samples[0].topProcesses.isEmpty());
    // Processor shares of single processes are differences too, so the first listing has rows but
    // no shares yet.
    EXPECT_FALSE(samples[0].isProcessCpuReady);

    // The figures alone, without reading a process.
    service.fetchSnapshot(
        &receiver, [&](const SystemResourceSnapshot &s) { samples.push_back(s); },
        MacSystemMonitorService::SnapshotContent::figuresOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return samples.size() == 2; }, 10000));
    EXPECT_TRUE(samples[1].isAvailable(SystemResourceSnapshot::memoryMetric));
    EXPECT_TRUE(samples[1].topProcesses.isEmpty());
    EXPECT_FALSE(samples[1].isProcessCpuReady);

    // A result for a receiver that is gone is dropped.
    bool late = false;
    {
        // The receiver dies at the closing brace, straight after the request, so the result can
        // only come when there is nobody left to take it.
        QObject gone;
        service.fetchSnapshot(&gone, [&](const SystemResourceSnapshot &) { late = true; });
    }
    // First the work must have finished, then whatever it queued for this thread must have had its
    // turn. Without both steps `late` could be false merely because the result had not arrived
    // yet.
    service.waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(late);
}

TEST(MacSystemMonitorService, SharedInstanceEndsWithTheApplication)
{
    // Its destructor waits for the fetch under way. As a static it ran after main returned, while
    // the statics that fetch reads were being destroyed; the application object ends it before that.
    EXPECT_EQ(MacSystemMonitorService::shared().parent(), QCoreApplication::instance());
}

namespace {

// Writes one file of a fake /proc or /sys tree and creates the folders above it. An existing file
// is replaced, so a case can change a reading by writing the same path again. The file is closed
// when the function returns, so a reader that runs next sees the full text.
void systemMonitorServiceWriteFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion leaves only this helper, not the case that called it; the case then goes
    // on and fails at its own checks. The macro also requires the function to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Lays out one network interface the way Linux shows it under /sys/class/net. `rx` and `tx` are
// running totals in bytes, and `wireless` adds the folder by which a Wi-Fi interface is
// recognised.
void addInterface(const QString &sys, const QString &name, const QByteArray &flags, const QByteArray &carrier,
    quint64 rx, quint64 tx, bool wireless = false)
{
    const QString base = sys + QStringLiteral("/class/net/") + name;
    systemMonitorServiceWriteFile(base + QStringLiteral("/flags"), flags + '\n');
    // An empty carrier means the file is left out altogether, which is a different case from a
    // carrier of "0".
    if (!carrier.isEmpty())
        systemMonitorServiceWriteFile(base + QStringLiteral("/carrier"), carrier + '\n');
    systemMonitorServiceWriteFile(base + QStringLiteral("/statistics/rx_bytes"), QByteArray::number(rx) + '\n');
    systemMonitorServiceWriteFile(base + QStringLiteral("/statistics/tx_bytes"), QByteArray::number(tx) + '\n');
    if (wireless)
        QDir().mkpath(base + QStringLiteral("/wireless"));
}

} // namespace

// Follows made-up trees through both halves of the sampler: the static `read` collects raw figures
// without keeping state, and `sample` turns them into a snapshot. The files are then changed and
// read again to reach the edge cases of memory and temperature.
TEST(SystemResourceSampler, ReadsFakeTrees)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString proc = root.filePath(QStringLiteral("proc"));
    const QString sys = root.filePath(QStringLiteral("sys"));
    systemMonitorServiceWriteFile(proc + QStringLiteral("/meminfo"),
        "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 400 kB\nInactive: 150 kB\nUnevictable: 10 kB\n"
        "SUnreclaim: 20 kB\nKernelStack: 5 kB\nPageTables: 15 kB\nZswap: 50 kB\nSwapTotal: 200 kB\nSwapFree: 120 kB\n");
    systemMonitorServiceWriteFile(proc + QStringLiteral("/stat"), "cpu  100 0 100 800 0 0 0 0 0 0\n");
    // Five interfaces, of which only eth0 and wlan0 may count: received 5000 + 300 = 5300, sent
    // 700 + 40 = 740. The others carry far larger counters, so including one by mistake could not
    // go unnoticed. The lowest bit of the flags says whether an interface is up, which is where
    // 0x1003 and 0x1002 differ.
    addInterface(sys, QStringLiteral("lo"), "0x9", "1", 1'000'000, 1'000'000);
    addInterface(sys, QStringLiteral("eth0"), "0x1003", "1", 5000, 700);
    addInterface(sys, QStringLiteral("wlan0"), "0x1003", "1", 300, 40, true);
    addInterface(sys, QStringLiteral("eth1"), "0x1002", "", 90000, 90000);  // down
    addInterface(sys, QStringLiteral("eth2"), "0x1003", "0", 90000, 90000); // no carrier
    // Temperatures are in thousandths of a degree. The zone is at 85 degrees, past its passive
    // trip point of 80 but short of the critical one at 100, and that gives the level `fair`.
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/thermal/thermal_zone0/temp"), "85000\n");
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/thermal/thermal_zone0/trip_point_0_type"), "passive\n");
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/thermal/thermal_zone0/trip_point_0_temp"), "80000\n");
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/thermal/thermal_zone0/trip_point_1_type"), "critical\n");
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/thermal/thermal_zone0/trip_point_1_temp"), "100000\n");

    // The disk figures come from the file system that holds `home`, so the temporary folder makes
    // them real while everything under proc and sys is invented.
    SystemResourceSampler::Roots roots;
    roots.proc = proc;
    roots.sys = sys;
    roots.home = root.path();
    const Readings read = SystemResourceSampler::read(roots);
    EXPECT_TRUE(read.wirelessInterfaces.contains(QStringLiteral("wlan0")));
    SystemResourceSampler sampler;
    const SystemResourceSnapshot s = sampler.sample(read);

    // wired = 10 + 20 + 5 + 15; compressed = 50; app = 1000 - 400 - 50 - 50.
    const MemoryBreakdown expected {500 * 1024, 50 * 1024, 50 * 1024, 400 * 1024, 250 * 1024, 80 * 1024, 200 * 1024};
    EXPECT_EQ(s.memoryBreakdown, expected);
    EXPECT_EQ(s.memoryUsedBytes, 600u * 1024);
    EXPECT_EQ(s.memoryReclaimableBytes, 250u * 1024);
    EXPECT_NEAR(s.memoryUsageRatio, 0.6, 1e-9);
    EXPECT_EQ(s.totalInBytes, 5300u);
    EXPECT_EQ(s.totalOutBytes, 740u);
    EXPECT_TRUE(s.isAvailable(SystemResourceSnapshot::diskMetric));
    // The ticks were read, but this sampler has nothing to compare them with yet.
    EXPECT_FALSE(s.isAvailable(SystemResourceSnapshot::cpuMetric));
    EXPECT_EQ(s.thermalLevel, ThermalPressureLevel::fair);
    EXPECT_EQ(s.thermalStateText, AppLocalization::string(QStringLiteral("system-monitor.thermal.fair")));
    EXPECT_NE(s.uptimeString, QStringLiteral("health.observation.current"));
    // After one sample there are 21 entries: the history starts out with 20 zeros and each sample
    // appends one, so a chart has points from the beginning.
    EXPECT_EQ(s.downloadSpeedHistory.size(), 21);
    EXPECT_EQ(s.uploadSpeedHistory, QList<double>(21, 0.0));

    // Kernel memory above the total: all of it in use, free is free + inactive.
    systemMonitorServiceWriteFile(proc + QStringLiteral("/meminfo"),
        "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 400 kB\nInactive: 150 kB\nUnevictable: 1200 kB\n");
    const SystemResourceSnapshot full = sampler.sample(SystemResourceSampler::read(roots));
    // Unevictable memory of 1200 kB exceeds the total of 1000 kB, so the used figure is held at
    // the total and the ratio cannot pass 1. Free is 100 + 150 = 250 kB; in this case used and
    // free are not two parts of one total.
    EXPECT_EQ(full.memoryUsedBytes, full.memoryTotalBytes);
    EXPECT_EQ(full.memoryUsageRatio, 1.0);
    EXPECT_EQ(full.memoryFreeBytes, 250u * 1024);

    // Without a thermal zone the state is nominal; without meminfo, memory is missing.
    QDir(sys + QStringLiteral("/class/thermal")).removeRecursively();
    QFile::remove(proc + QStringLiteral("/meminfo"));
    const SystemResourceSnapshot bare = sampler.sample(SystemResourceSampler::read(roots));
    EXPECT_EQ(bare.thermalLevel, ThermalPressureLevel::nominal);
    EXPECT_FALSE(bare.isAvailable(SystemResourceSnapshot::memoryMetric));
    EXPECT_EQ(bare.memoryBreakdown, MemoryBreakdown {});
    // The total stays positive even when the breakdown is empty and the metric is reported as
    // missing.
    EXPECT_GT(bare.memoryTotalBytes, 0u);
}

// Three separate matters share one sampler here: which disk figure is used, how the speed
// histories are trimmed, and which address and interface name are shown. The history part depends
// on the two samples taken before it.
TEST(SystemResourceSampler, DiskHistoriesAndAddresses)
{
    const ChineseInterface chinese;
    SystemResourceSampler sampler;
    Readings r = readings(ticks(1, 1, 1), 0, 0, 0);
    // With no primary disk reading the fallback is used and the metric still counts as available:
    // 400 - 100 = 300 used, a ratio of 300 / 400 = 0.75.
    r.disk.reset();
    r.diskFallback = SystemStatistics::Disk {400, 100};
    const SystemResourceSnapshot fallback = sampler.sample(r);
    EXPECT_TRUE(fallback.isAvailable(SystemResourceSnapshot::diskMetric));
    EXPECT_EQ(fallback.diskUsedBytes, 300);
    EXPECT_NEAR(fallback.diskUsageRatio, 0.75, 1e-9);
    // A disk of size zero is treated as no reading. The ratio is then 0 rather than the result of
    // a division by zero.
    r.disk = SystemStatistics::Disk {0, 0};
    r.diskFallback.reset();
    const SystemResourceSnapshot none = sampler.sample(r);
    EXPECT_FALSE(none.isAvailable(SystemResourceSnapshot::diskMetric));
    EXPECT_EQ(none.diskTotalBytes, 0);
    EXPECT_EQ(none.diskUsageRatio, 0);

    // Histories grow by one per sample until they keep the newest 30.
    SystemResourceSnapshot last;
    // The two samples above left 22 entries, and twelve more would make 34, so the four oldest
    // must have gone. Received bytes grow by 1000 each second, so the newest speed is 1000.
    for (int second = 1; second <= 12; ++second)
        last = sampler.sample(readings(ticks(1, 1, 1), quint64(second) * 1000, 0, second));
    EXPECT_EQ(last.downloadSpeedHistory.size(), 30);
    EXPECT_EQ(last.downloadSpeedHistory.last(), 1000);
    EXPECT_EQ(last.uploadSpeedHistory.size(), 30);

    using Address = SystemStatistics::InterfaceAddress;
    // A list of addresses, the one that must be picked, and the label of its interface. An empty
    // `addresses` means the list could not be read, which gives a different label from a list
    // without a usable address.
    struct Case
    {
        std::optional<QList<Address>> addresses;
        std::optional<QString> ip;
        QString label;
    };
    const Case cases[] = {
        {QList<Address> {{u"lo"_s, u"127.0.0.1"_s}, {u"en5"_s, u"192.168.1.20"_s}}, u"192.168.1.20"_s,
            u"以太网接口 (en5)"_s},
        {QList<Address> {{u"eth0"_s, u"169.254.3.4"_s}, {u"wlp2s0"_s, u"10.0.0.7"_s}}, u"10.0.0.7"_s,
            u"Wi-Fi 无线网络 (wlp2s0)"_s},
        {QList<Address> {{u"eth0"_s, u"127.0.0.5"_s}, {u"docker0"_s, u"172.17.0.1"_s}}, std::nullopt, u"Wi-Fi (en0)"_s},
        {std::nullopt, std::nullopt, u"以太网 / Wi-Fi"_s},
    };
    for (const Case &c : cases) {
        // The same time is used for each row, since neither the address nor the label depends on
        // what came before.
        Readings with = readings(ticks(1, 1, 1), 0, 0, 40);
        with.addresses = c.addresses;
        with.wirelessInterfaces = {u"wlp2s0"_s};
        const SystemResourceSnapshot s = sampler.sample(with);
        EXPECT_EQ(s.localIP, c.ip) << c.label.toStdString();
        EXPECT_EQ(s.primaryInterface, c.label);
    }
}

// Compares the sampler with the `free` tool on the real machine, so that a wrong unit or a wrong
// field shows up even where the made-up texts would still parse.
TEST(SystemResourceSampler, MemoryAgreesWithFree)
{
    QProcess free;
    free.start(QStringLiteral("free"), {QStringLiteral("-b")});
    ASSERT_TRUE(free.waitForFinished(10000));
    // The second output line is the memory row. Runs of spaces are collapsed first, so that a
    // single space separates the columns: index 1 is the total and index 6 the available memory,
    // which is why at least seven parts are required.
    const QList<QByteArray> line
        = QByteArray(free.readAllStandardOutput().split('\n').value(1)).simplified().split(' ');
    ASSERT_GE(line.size(), 7);
    const double total = line[1].toDouble();
    const double available = line[6].toDouble();
    SystemResourceSampler::Roots roots;
    // Only `home` is set; proc and sys keep their defaults and thus point at the real system.
    roots.home = QDir::tempPath();
    const SystemResourceSnapshot s = SystemResourceSampler().sample(SystemResourceSampler::read(roots));
    EXPECT_EQ(double(s.memoryTotalBytes), total);
    // The total is fixed and must match exactly. The used part changes between the run of `free`
    // and this reading, so it may differ by five percent of the total.
    EXPECT_NEAR(double(s.memoryTotalBytes - s.memoryFreeBytes), total - available, total * 0.05);
}

// Checks the parser that turns lines of the form "name" = number into optional figures. The
// expected values stand in the order cycle count, capacity percent, temperature, power; a figure
// the text does not give stays empty instead of becoming zero.
TEST(BatteryReader, ParsesRegistryText)
{
    struct Case
    {
        const char *text;
        BatteryHardwareTelemetry expected;
    };
    // Capacity is 4500 / 5000 = 90 percent, and 5200 / 5000 = 104 is held at 100. The temperature
    // is in hundredths: 3046 becomes 30.46 and is rounded to 30.5. Power is millivolts times
    // milliamperes: 12500 times -1520 gives -19 W, where the minus sign stands for discharging.
    // InstantAmperage and Amperage can each supply the current.
    const Case cases[] = {
        {"\"AppleRawMaxCapacity\" = 4500\n\"DesignCapacity\" = 5000\n\"CycleCount\" = 12", {12, 90, {}, {}}},
        {"\"AppleRawMaxCapacity\" = 5200\n\"DesignCapacity\" = 5000", {{}, 100, {}, {}}},
        {"\"MaxCapacity\" = 87", {{}, 87, {}, {}}},
        {"\"Temperature\" = 3046", {{}, {}, 30.5, {}}},
        {"\"Voltage\" = 12500\n\"InstantAmperage\" = -1520", {{}, {}, {}, -19.0}},
        {"\"Voltage\" = 12500\n\"Amperage\" = 2000", {{}, {}, {}, 25.0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BatteryReader::parseSmartBatteryIoreg(QString::fromUtf8(c.text)), c.expected) << c.text;
    // Implausible or missing figures give nothing.
    for (const char *text : {"\"MaxCapacity\" = 4800", "\"Temperature\" = 8100", "\"Temperature\" = 0",
             "\"Voltage\" = 20000\n\"InstantAmperage\" = 15000", ""})
        EXPECT_FALSE(BatteryReader::parseSmartBatteryIoreg(QString::fromUtf8(text))) << text;
}

// Drives one reader through the life of a battery: absent, discharging, answered from the cache,
// and read afresh. Time is passed in as an argument, so the cache can age without any waiting.
TEST(BatteryReader, ReadsPowerSupplyTree)
{
    const ChineseInterface chinese;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString sys = root.path();
    const QString bat = sys + QStringLiteral("/class/power_supply/BAT0/");
    BatteryReader reader(sys);
    // Counts how often the power mode is asked for. This makes the cache visible from outside: the
    // count may rise only when the hardware figures are read again.
    int lowPowerAsks = 0;
    reader.lowPowerMode = [&] {
        ++lowPowerAsks;
        return true;
    };
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 0));
    // The tree is still empty. This lookup must neither count as a read nor be remembered, because
    // the next one uses the same time and has to find the battery.
    EXPECT_FALSE(reader.fetchBatteryInfoWithTelemetry(start)) << "no battery";

    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/power_supply/AC/type"), "Mains\n");
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/power_supply/AC/online"), "0\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("type"), "Battery\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("capacity"), "57\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("status"), "Discharging\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("cycle_count"), "321\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("charge_full_design"), "5000000\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("charge_full"), "4000000\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("temp"), "305\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("voltage_now"), "12500000\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("current_now"), "1520000\n");
    // The battery files are rewritten as registry text so that one parser serves both forms. The
    // units change on the way: millionths become thousandths, 5000000 to 5000, and tenths of a
    // degree become hundredths, 305 to 3050. The current is written without a sign, and the status
    // "Discharging" makes it negative. `chopped(1)` drops the trailing slash of the folder.
    EXPECT_EQ(BatteryReader::registryText(bat.chopped(1)),
        u"\"CycleCount\" = 321\n\"DesignCapacity\" = 5000\n\"AppleRawMaxCapacity\" = 4000\n\"Temperature\" = 3050\n"
        "\"Voltage\" = 12500\n\"InstantAmperage\" = -1520"_s);

    const auto info = reader.fetchBatteryInfoWithTelemetry(start);
    ASSERT_TRUE(info);
    // There is no charge_now file yet, so the charge comes from the percentage file.
    EXPECT_EQ(info->capacity, 57);
    EXPECT_FALSE(info->isACPowered);
    EXPECT_FALSE(info->isCharging);
    EXPECT_TRUE(info->isLowPowerMode);
    EXPECT_EQ(info->cycleCount, 321);
    // 4000000 / 5000000 is 80 percent, the lowest value here that still gets the plain health
    // text; at 79 percent, further down, the text advises maintenance.
    EXPECT_EQ(info->maxCapacityPercent, 80);
    EXPECT_EQ(info->condition, u"健康度 80%"_s);
    EXPECT_EQ(info->temperatureCelsius, 30.5);
    EXPECT_EQ(info->powerWatts, -19.0);

    // Within 30 seconds the hardware figures come from the cache; the charge is read afresh.
    systemMonitorServiceWriteFile(bat + QStringLiteral("charge_now"), "1\n");
    // With these numbers the charge is 1 / 3 = 33 percent, and it is preferred to the 57 in the
    // percentage file. Measured against the design capacity, 3 would be a health of about zero, so
    // the 80 percent expected below can only have come from the cache.
    systemMonitorServiceWriteFile(bat + QStringLiteral("charge_full"), "3\n");
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/power_supply/AC/online"), "1\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("status"), "Charging\n");
    const auto cached = reader.fetchBatteryInfoWithTelemetry(start.addSecs(29));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->capacity, 33);
    EXPECT_TRUE(cached->isACPowered);
    EXPECT_TRUE(cached->isCharging);
    EXPECT_EQ(cached->maxCapacityPercent, 80);
    // Still one: neither the lookup without a battery nor the cached answer asked for the power
    // mode.
    EXPECT_EQ(lowPowerAsks, 1);

    // From 30 seconds on the tree is read again.
    systemMonitorServiceWriteFile(bat + QStringLiteral("charge_full"), "3950000\n");
    systemMonitorServiceWriteFile(bat + QStringLiteral("charge_now"), "1975000\n");
    // Exactly 30 seconds already counts as expired, while 29 did not. The new figures are 3950000
    // / 5000000 = 79 percent health and 1975000 / 3950000 = 50 percent charge.
    const auto fresh = reader.fetchBatteryInfoWithTelemetry(start.addSecs(30));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->maxCapacityPercent, 79);
    EXPECT_EQ(fresh->condition, u"建议维护 (79%)"_s);
    EXPECT_EQ(fresh->capacity, 50);
    EXPECT_EQ(lowPowerAsks, 2);

    // A charge above its maximum is not believed; the percentage file stands in.
    systemMonitorServiceWriteFile(bat + QStringLiteral("charge_now"), "9999999\n");
    EXPECT_EQ(reader.fetchBatteryInfo()->capacity, 57);
}

// Reads the static hardware facts from made-up trees. Only the system version comes from the
// running machine, so it is compared with what Qt reports.
TEST(MacSystemMonitorService, ReadsHardwareFromTrees)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString proc = root.filePath(QStringLiteral("proc"));
    const QString sys = root.filePath(QStringLiteral("sys"));
    systemMonitorServiceWriteFile(
        proc + QStringLiteral("/cpuinfo"), "processor : 0\nmodel name\t: AMD Ryzen 7 5800U\n");
    systemMonitorServiceWriteFile(proc + QStringLiteral("/meminfo"), "MemTotal: 2048 kB\nMemFree: 1024 kB\n");
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/dmi/id/sys_vendor"), "LENOVO\n");
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/dmi/id/product_name"), "ThinkPad T14\n");
    const SystemHardwareInfo info = MacSystemMonitorService::readHardwareInfo(proc, sys);
    EXPECT_EQ(info.modelName, u"LENOVO ThinkPad T14"_s);
    EXPECT_EQ(info.chipName, u"AMD Ryzen 7 5800U"_s);
    EXPECT_EQ(info.physicalMemoryBytes, 2048u * 1024);
    EXPECT_EQ(info.osVersion, QSysInfo::prettyProductName());

    // A vendor the product already names is not repeated; no processor text gives the fixed one.
    systemMonitorServiceWriteFile(sys + QStringLiteral("/class/dmi/id/product_name"), "Lenovo ThinkPad X1\n");
    QFile::remove(proc + QStringLiteral("/cpuinfo"));
    const SystemHardwareInfo bare = MacSystemMonitorService::readHardwareInfo(proc, sys);
    EXPECT_EQ(bare.modelName, u"Lenovo ThinkPad X1"_s);
    EXPECT_EQ(bare.chipName, AppLocalization::string(u"Intel Core 处理器"_s));
    // The table key is itself Chinese, and this case does not select that language. If the lookup
    // returned its key, the first comparison would still hold, as both sides would do the same;
    // this line catches it.
    EXPECT_FALSE(bare.chipName.contains(u"处理器"_s));
}

namespace {

// A process that does not belong to this application. Its start time and ownership are left at
// their defaults, which is the difference to `ownRecord`; `resident` is in bytes and `cpu` in
// percent of one core.
ProcessSampler::RawRecord raw(
    qint32 pid, const char *name, const char *bundle, bool regular, quint64 resident, double cpu = 0)
{
    return {pid, QString::fromUtf8(name), QString::fromUtf8(bundle), regular, resident, cpu};
}

// A process of this application: this process or one it started at `start`.
ProcessSampler::RawRecord ownRecord(qint32 pid, const char *name, quint64 resident, quint64 start)
{
    return {pid, QString::fromUtf8(name), {}, false, resident, 0, start, true};
}

constexpr quint64 MiB = 1024 * 1024;

} // namespace

// Feeds raw records through `buildRows`, which groups, names, classifies, filters, sorts and
// limits them. No process is read, so sizes and shares can sit exactly on the limits.
TEST(ProcessSampler, GroupsClassifiesAndLimitsRows)
{
    const ChineseInterface chinese;
    const QString home = u"/home/ada"_s;
    // Records 40 to 42 probe the filter. Exactly 3 MiB with exactly 1.0 percent is dropped; one
    // byte more memory, or 1.01 percent with hardly any memory, is enough to stay. Passing one of
    // the two limits suffices, and equal does not pass.
    const QList<ProcessMemoryInfo> rows = ProcessSampler::buildRows(
        {
            raw(10, "Google Chrome", "google-chrome", true, 400 * MiB, 5),
            raw(11, "Google Chrome Helper (Renderer)", "", false, 100 * MiB, 2.5),
            raw(12, "Google Chrome Helper (GPU)", "", false, 12 * MiB, 1),
            raw(20, "busy", "", false, 4 * MiB, 800),
            raw(21, "half", "", false, 5 * MiB, 12.25),
            raw(30, "", "com.acme.agent", false, 6 * MiB),
            raw(31, "", "", false, 7 * MiB),
            raw(40, "edge", "", false, 3 * MiB, 1.0),
            raw(41, "above", "", false, 3 * MiB + 1),
            raw(42, "busier", "", false, 1, 1.01),
            raw(50, "orvanta", "", false, 8 * MiB),
            raw(51, "pexilon-menubar-helper", "", false, 9 * MiB),
            ownRecord(62, "ffmpeg", 2 * MiB, 90),
            ownRecord(60, "orvanta", 20 * MiB, 70),
            ownRecord(61, "orvanta", 1 * MiB, 80),
            raw(52, "gnome-shell", "", false, 300 * MiB),
            raw(53, "gnome-keyring-daemon", "", false, 10 * MiB),
            raw(54, "tracker-miner-fs-3", "", false, 11 * MiB),
        },
        4, home);
    // The order of the rows is checked on the list itself; for everything else a lookup by id
    // keeps the checks independent of how the sizes sort.
    QHash<qint32, ProcessMemoryInfo> byId;
    for (const ProcessMemoryInfo &row : rows)
        byId.insert(row.id, row);
    EXPECT_EQ(rows.first().id, 10) << "largest first";
    // The helpers are merged into their main program: 400 + 100 + 12 = 512 MiB and 5 + 2.5 + 1 =
    // 8.5 percent. The row keeps the id of the main process, so 11 has no row of its own.
    const ProcessMemoryInfo chrome = byId.value(10);
    EXPECT_EQ(chrome.displayName, u"Google Chrome"_s);
    EXPECT_EQ(chrome.residentBytes, qint64(512 * MiB));
    EXPECT_EQ(chrome.cpuPercent, 8.5);
    EXPECT_TRUE(chrome.aiInsight.contains(u"(共 3 个进程)"_s)) << chrome.aiInsight.toStdString();
    EXPECT_TRUE(chrome.aiInsight.contains(u"512 MB"_s));
    EXPECT_EQ(chrome.associatedCachePath, ProcessClassifier::cacheFolder(home) + u"/google-chrome"_s);
    EXPECT_TRUE(chrome.isRegularApp);
    EXPECT_FALSE(byId.contains(11));
    // Four cores allow at most 400 percent, so 800 is cut to that. Shares are rounded to one
    // decimal, which turns 12.25 into 12.3.
    EXPECT_EQ(byId.value(20).cpuPercent, 400.0);
    EXPECT_EQ(byId.value(21).cpuPercent, 12.3);
    // A process without a name is called after the last part of its bundle id; with neither it
    // gets a general text.
    EXPECT_EQ(byId.value(30).displayName, u"agent"_s);
    EXPECT_EQ(byId.value(30).category, ProcessCategory::backgroundService);
    EXPECT_EQ(byId.value(31).displayName, u"系统服务"_s);
    EXPECT_FALSE(byId.contains(40));
    EXPECT_TRUE(byId.contains(41));
    EXPECT_TRUE(byId.contains(42));
    // This application is its own processes, whatever else runs under its name.
    const ProcessMemoryInfo self = byId.value(60);
    EXPECT_EQ(self.displayName, u"Tandrel (当前应用)"_s);
    EXPECT_EQ(self.category, ProcessCategory::desktopApp);
    EXPECT_EQ(self.residentBytes, qint64(23 * MiB));
    EXPECT_EQ(self.startTime, 70u);
    EXPECT_TRUE(self.isRegularApp);
    EXPECT_FALSE(byId.contains(61));
    EXPECT_FALSE(byId.contains(62));
    // These two carry names tied to this application but are not marked as its own. They must
    // neither borrow its title nor add to its size.
    for (const qint32 other : {50, 51}) {
        EXPECT_NE(byId.value(other).displayName, u"Tandrel (当前应用)"_s) << other;
        EXPECT_EQ(byId.value(other).category, ProcessCategory::backgroundService) << other;
    }
    EXPECT_EQ(byId.value(52).category, ProcessCategory::systemCore);
    EXPECT_EQ(byId.value(53).category, ProcessCategory::systemSecurity);
    EXPECT_EQ(byId.value(54).category, ProcessCategory::systemSearch);
    // A protected category is what `terminateProcess` refuses, so this links the classification to
    // the rule about ending processes.
    EXPECT_TRUE(isProtectedCategory(byId.value(52).category));

    // Forty processes of 10 to 49 MiB, the larger the higher the id. With 35 rows kept, the first
    // is 139 and the last 105; ids 100 to 104, the smallest five, fall away.
    QList<ProcessSampler::RawRecord> many;
    for (int i = 0; i < 40; ++i)
        many.append({100 + i, u"p%1"_s.arg(i), {}, false, quint64(10 + i) * MiB, 0});
    const QList<ProcessMemoryInfo> limited = ProcessSampler::buildRows(many, 4, home);
    ASSERT_EQ(limited.size(), 35);
    EXPECT_EQ(limited.first().id, 139);
    EXPECT_EQ(limited.last().id, 105);

    // Below 1024 MiB the text is in whole MB; from exactly 1024 on it is in GB with one decimal,
    // so 1536 MiB reads 1.5 GB.
    EXPECT_EQ(ProcessClassifier::memoryText(qint64(512 * MiB)), u"512 MB"_s);
    EXPECT_EQ(ProcessClassifier::memoryText(qint64(1536 * MiB)), u"1.5 GB"_s);
    EXPECT_EQ(ProcessClassifier::memoryText(qint64(1024 * MiB)), u"1.0 GB"_s);
}

// Measures processor shares over a made-up /proc, where the used ticks, the start times and the
// clock are all set by hand. A share needs two listings of the same process that are close enough
// in time.
TEST(ProcessSampler, MeasuresSharesOnFakeProc)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString proc = root.path();
    // Processor time in /proc is counted in ticks, and their number per second depends on the
    // system. Adding `tick` means one second of processor time wherever this runs.
    const long tick = ::sysconf(_SC_CLK_TCK);
    // Writes the two files a process is measured by. `ticks` goes into user time alone and the
    // other fields are zero, so the processor time is exactly the number given. Calling it again
    // for the same pid moves the process on.
    auto writeProcess = [&](int pid, const char *name, quint64 ticks, quint64 start) {
        // Fields 3 to 22: state ... utime (14), stime (15) ... starttime (22).
        QByteArray stat = QByteArray::number(pid) + " (" + name + ") S";
        for (int field = 4; field <= 22; ++field) {
            quint64 value = field == 14 ? ticks : field == 22 ? start : 0;
            stat += ' ' + QByteArray::number(value);
        }
        systemMonitorServiceWriteFile(proc + u"/%1/stat"_s.arg(pid), stat + " 0 2000\n");
        // The second number is the resident size in pages. With pages of 4 KiB, 2000 of them are
        // about 7.8 MiB, which keeps a process in the list even at zero percent.
        systemMonitorServiceWriteFile(proc + u"/%1/statm"_s.arg(pid), "5000 2000 100 1 0 100 0\n");
    };
    ProcessSampler sampler(proc);
    sampler.coreCount = 4;
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 0));
    // The name contains a closing bracket and a space. A parser that stopped at the first bracket
    // would shift all later fields and read the wrong ticks and start time.
    writeProcess(200, "worker) x", 100, 7);
    writeProcess(201, "other", 100, 9);

    QList<ProcessMemoryInfo> first = sampler.getTopProcesses(start);
    EXPECT_FALSE(sampler.isProcessCpuMeasurementReady());
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].cpuPercent, 0);
    EXPECT_EQ(first[0].residentBytes, 2000 * ::sysconf(_SC_PAGESIZE));

    // Two seconds later: half a core for 200; 201 is a new process under the old id.
    writeProcess(200, "worker) x", 100 + quint64(tick), 7);
    // The ticks grow as much as those of 200, but the start time changes from 9 to 99. Without the
    // comparison of start times this would come out as 50 percent of work the new process never
    // did.
    writeProcess(201, "other", 100 + quint64(tick), 99);
    QHash<qint32, double> shares;
    for (const ProcessMemoryInfo &row : sampler.getTopProcesses(start.addSecs(2)))
        shares.insert(row.id, row.cpuPercent);
    EXPECT_TRUE(sampler.isProcessCpuMeasurementReady());
    EXPECT_EQ(shares.value(200), 50.0);
    EXPECT_EQ(shares.value(201), 0.0);

    // A gap over ten seconds gives nothing, the next call measures again.
    writeProcess(200, "worker) x", 100 + 2 * quint64(tick), 7);
    // The last listing was at second 2, so twelve seconds have passed. The value is discarded but
    // the ticks are still taken as a baseline, and two seconds later one more second of processor
    // time is 50 percent again.
    EXPECT_EQ(sampler.getTopProcesses(start.addSecs(14)).value(0).cpuPercent, 0);
    writeProcess(200, "worker) x", 100 + 3 * quint64(tick), 7);
    for (const ProcessMemoryInfo &row : sampler.getTopProcesses(start.addSecs(16)))
        shares.insert(row.id, row.cpuPercent);
    EXPECT_EQ(shares.value(200), 50.0);
}

// Looks at one fake pid several times while the program behind it and its start time change. It
// shows that a remembered name is tied to the pid together with the start time, not to the pid
// alone.
TEST(ProcessSampler, AKnownNameIsKeptUntilItsPidIsTakenByAnotherProcess)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString proc = root.filePath(u"proc"_s);
    // An empty folder takes the place of the real application folders, so no desktop entry
    // installed on this machine can supply a name.
    const QString applications = root.filePath(u"applications"_s);
    ASSERT_TRUE(QDir().mkpath(applications));
    // The kernel's name is cut at 15 characters, so the program's file name is read.
    const auto listAt = [&](quint64 start, const QString &program) {
        QByteArray stat = "300 (averyveryverylo) S";
        for (int field = 4; field <= 22; ++field)
            stat += ' ' + QByteArray::number(field == 22 ? start : 0);
        systemMonitorServiceWriteFile(proc + u"/300/stat"_s, stat + " 0 2000\n");
        systemMonitorServiceWriteFile(root.filePath(program), "program");
        // `QFile::link` does not replace an existing link, so the one from the previous step has
        // to go first.
        QFile::remove(proc + u"/300/exe"_s);
        ASSERT_TRUE(QFile::link(root.filePath(program), proc + u"/300/exe"_s));
    };
    ProcessSampler sampler(proc);
    sampler.setApplicationFolders({applications});
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 0));
    // Anything but exactly one process gives an empty name, which matches no row of the table.
    const auto nameAt = [&](int seconds) {
        const QList<ProcessSampler::Entry> entries = sampler.collectRunningProcesses(start.addSecs(seconds));
        return entries.size() == 1 ? entries.first().name : QString();
    };
    struct Step
    {
        quint64 start;
        const char16_t *program;
        const char16_t *name;
    };
    // The third row is the telling one: the link already points at the second program, yet the
    // name stays, because pid and start time are unchanged. In the fourth row only the start time
    // moves, from 7 to 8, and the name follows.
    const Step steps[] = {
        {7, u"averyveryverylongname-one", u"averyveryverylongname-one"},
        {7, u"averyveryverylongname-one", u"averyveryverylongname-one"},
        // Looked at twice, the process is known: what it runs is not read again.
        {7, u"averyveryverylongname-two", u"averyveryverylongname-one"},
        // Another process under the same pid is looked at afresh.
        {8, u"averyveryverylongname-two", u"averyveryverylongname-two"},
    };
    int seconds = 0;
    for (const Step &step : steps) {
        listAt(step.start, QString::fromUtf16(step.program));
        EXPECT_EQ(nameAt(seconds), QString::fromUtf16(step.name)) << seconds;
        seconds += 6;
    }
}

// Covers the rules for ending a process, first as a plain decision on pid and category, then with
// a real child that must survive each refused request and end at the one allowed.
TEST(ProcessSampler, EndsOnlyTheProcessItListed)
{
    const qint32 self = qint32(::getpid());
    struct Case
    {
        qint32 pid;
        ProcessCategory category;
        bool allowed;
    };
    // For kill, 0 and negative numbers do not name a single process but a whole group, so a bad
    // pid could end far more than was asked. Process 1 and this process itself are refused as
    // well, and a protected category is refused whatever the pid.
    const Case cases[] = {
        {1, ProcessCategory::desktopApp, false},
        {0, ProcessCategory::desktopApp, false},
        {-5, ProcessCategory::desktopApp, false},
        {self, ProcessCategory::desktopApp, false},
        {4242, ProcessCategory::systemSecurity, false},
        {4242, ProcessCategory::systemCore, false},
        {4242, ProcessCategory::desktopApp, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProcessSampler::canTerminateProcess(c.pid, c.category), c.allowed) << c.pid;

    QProcess child;
    child.start(u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(child.waitForStarted(10000));
    const qint32 pid = qint32(child.processId());
    // The child's start time can be read only once /proc shows the process, so its stat file is
    // waited for before anything is derived from it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ProcessSampler::readStat(pid, u"/proc"_s).has_value(); }, TestEnvironment::eventWaitMs));
    const quint64 start = ProcessSampler::readStat(pid, u"/proc"_s)->startTime;
    EXPECT_TRUE(ProcessSampler::executableOrAppURL(pid).endsWith(u"/sleep"_s));
    EXPECT_TRUE(ProcessSampler::executableOrAppURL(0).isEmpty());

    // A different start time means a different process: nothing is sent.
    EXPECT_FALSE(ProcessSampler::signalIfStartedAt(pid, start + 1, SIGTERM, u"/proc"_s));
    // False means the child is still running after 300 ms, which shows that the refusal was real
    // and no signal was sent behind the returned value.
    EXPECT_FALSE(child.waitForFinished(300));

    ProcessSampler sampler;
    sampler.getTopProcesses(QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(sampler.terminateProcess(pid, start, ProcessCategory::systemCore, false));
    // A start time of 0 stands for unknown. The process could then not be told apart from a later
    // one under the same pid, so the request is refused.
    EXPECT_FALSE(sampler.terminateProcess(pid, 0, ProcessCategory::desktopApp, false)) << "unknown start";
    EXPECT_FALSE(child.waitForFinished(300));
    EXPECT_TRUE(sampler.terminateProcess(pid, start, ProcessCategory::desktopApp, false));
    ASSERT_TRUE(child.waitForFinished(10000));
    // `sleep` does not handle the terminate signal and dies from it, which QProcess reports as a
    // crash exit. Here that is the expected outcome.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // The wait above has collected the child, so its pid no longer names it. Even a forced request
    // then reports failure.
    EXPECT_FALSE(sampler.terminateProcess(pid, start, ProcessCategory::desktopApp, true)) << "gone";
}

// The sampler reads a made-up tree but its signals go to a real pid. That makes it possible to
// stage a reused pid without waiting for the system to hand one out again.
TEST(ProcessSampler, EndingARowNeverSignalsTheProcessThatTookItsPidSince)
{
    // A terminate request ends the child with code 3, a kill by the signal: the outcome tells
    // which (if any) signal reached it.
    QProcess child;
    child.start(u"python3"_s,
        {u"-c"_s,
            u"import signal, sys, time\n"
            "signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))\n"
            "time.sleep(60)\n"_s});
    ASSERT_TRUE(child.waitForStarted(10000));
    const qint32 pid = qint32(child.processId());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ProcessSampler::readStat(pid, u"/proc"_s).has_value(); }, TestEnvironment::eventWaitMs));
    const quint64 childStart = ProcessSampler::readStat(pid, u"/proc"_s)->startTime;

    // A /proc tree of the test over the child's real pid: first an earlier process held the
    // pid, then the child took it over while the row of the earlier one was still shown.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Presents the child's real pid with a start time of choice. Calling it again replaces the
    // earlier entry, as when another process takes over the pid.
    auto listAt = [&](quint64 start) {
        QByteArray stat = QByteArray::number(pid) + " (sleep) S";
        for (int field = 4; field <= 22; ++field)
            stat += ' ' + QByteArray::number(field == 22 ? start : 0);
        systemMonitorServiceWriteFile(root.path() + u"/%1/stat"_s.arg(pid), stat + " 0 2000\n");
        systemMonitorServiceWriteFile(root.path() + u"/%1/statm"_s.arg(pid), "5000 2000 100 1 0 100 0\n");
    };
    ProcessSampler sampler(root.path());
    // One tick before the child's true start stands for the process that held the pid earlier; its
    // row is the one the user is assumed to have clicked.
    listAt(childStart - 1);
    const QList<ProcessMemoryInfo> clicked = sampler.getTopProcesses(QDateTime::currentDateTimeUtc());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().startTime, childStart - 1);
    listAt(childStart);
    const QList<ProcessMemoryInfo> latest = sampler.getTopProcesses(QDateTime::currentDateTimeUtc().addSecs(6));
    ASSERT_EQ(latest.size(), 1);

    // By now the tree shows the child's own start time, so the clicked row no longer matches and
    // both the polite and the forced request must be refused. The polite one would otherwise have
    // ended the child with code 3.
    for (const bool force : {false, true})
        EXPECT_FALSE(sampler.terminateProcess(pid, clicked.first().startTime, clicked.first().category, force));

    // The row of the child itself ends it, by the kill: nothing reached it before.
    EXPECT_TRUE(sampler.terminateProcess(pid, latest.first().startTime, latest.first().category, true));
    ASSERT_TRUE(child.waitForFinished(10000));
    // Death by a signal is reported as a crash exit, while the child's own handler would have led
    // to a normal exit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// The second argument is the pid regarded as this application's own. The rows come out sorted by
// port and then by pid, whatever the order of the input.
TEST(MonitorCommands, ParsesListeningPorts)
{
    const QString header = u"COMMAND PID USER FD TYPE DEVICE SIZE/OFF NODE NAME\n"_s;
    EXPECT_TRUE(MonitorCommands::parseListeningPorts(header, 77).isEmpty());
    // The two cups lines differ only in their descriptor and become one entry. The line without an
    // address and the one that is cut short are skipped without spoiling the others, and \x20 in a
    // command name is turned back into a space.
    const QString text = header
        + u"web 300 ada 5u IPv4 0x1 0t0 TCP *:8080 (LISTEN)\n"
          "sshd 120 root 3u IPv4 0x2 0t0 TCP *:22 (LISTEN)\n"
          "web 200 ada 6u IPv4 0x3 0t0 TCP 127.0.0.1:8080 (LISTEN)\n"
          "cups 90 ada 7u IPv6 0x4 0t0 TCP [::1]:631 (LISTEN)\n"
          "cups 90 ada 8u IPv6 0x5 0t0 TCP [::1]:631 (LISTEN)\n"
          "odd 91 ada 7u IPv4 0x6 0t0 TCP (LISTEN)\n"
          "My\\x20App 77 ada 9u IPv4 0x7 0t0 TCP *:9000 (LISTEN)\n"
          "short 92 ada 9u\n"
          "init 1 ada 9u IPv4 0x8 0t0 TCP *:111 (LISTEN)\n"_s;
    const QList<ListeningPortInfo> ports = MonitorCommands::parseListeningPorts(text, 77);
    QStringList order;
    for (const ListeningPortInfo &p : ports)
        order << u"%1/%2"_s.arg(p.port).arg(p.pid);
    EXPECT_EQ(order, (QStringList {u"22/120"_s, u"111/1"_s, u"631/90"_s, u"8080/200"_s, u"8080/300"_s, u"9000/77"_s}));
    EXPECT_EQ(ports[2].address, u"[::1]:631"_s);
    EXPECT_EQ(ports[2].id, u"90-631-[::1]:631"_s);
    EXPECT_EQ(ports[5].processName, u"My App"_s);
    // In the order of the sorted rows: sshd belongs to root, init is pid 1 though its user is ada,
    // and 77 is this application. The other three are ordinary processes of a user and may be
    // ended.
    const QList<bool> protectedFlags = {true, true, false, false, false, true};
    for (qsizetype i = 0; i < ports.size(); ++i)
        EXPECT_EQ(ports[i].isProtected, protectedFlags[i]) << i;
    EXPECT_TRUE(MonitorCommands::isSystemAccount(u"daemon"_s));
    // An account may also appear as a bare number. Below 1000 it counts as a system account; 1000
    // is the first that does not.
    EXPECT_TRUE(MonitorCommands::isSystemAccount(u"999"_s));
    EXPECT_FALSE(MonitorCommands::isSystemAccount(u"1000"_s));
}

TEST(MonitorCommands, ListsOurLoopbackListener)
{
    // No port is given, so the system picks a free one and parallel runs do not collide. The
    // listing must then show this very port together with our pid.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QList<ListeningPortInfo> ports = MonitorCommands::fetchListeningPorts();
    const bool listed = std::any_of(ports.cbegin(), ports.cend(),
        [&](const ListeningPortInfo &p) { return p.port == server.serverPort() && p.pid == qint32(::getpid()); });
    EXPECT_TRUE(listed);
}

// Runs the volume list on a made-up mount table, then the texts an eject can end with. Only the
// system volume goes to `ejectVolume`, where it is refused; the other outcomes are built from
// prepared results, so nothing is unmounted.
TEST(MonitorCommands, ListsAndEjectsVolumes)
{
    const ChineseInterface chinese;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString proc = root.filePath(u"proc"_s);
    const QString sys = root.filePath(u"sys"_s);
    // /proc must drop out because it holds no storage, and /empty because its size is zero. \040
    // is how the mount table writes a space inside a path.
    systemMonitorServiceWriteFile(proc + u"/self/mountinfo"_s,
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "23 22 0:5 / /proc rw - proc proc rw\n"
        "24 22 8:17 / /media/ada/My\\040Stick rw - vfat /dev/sdb1 rw\n"
        "25 22 8:3 / /home rw - ext4 /dev/sda3 rw\n"
        "26 22 8:33 / /srv/backup rw - ext4 /dev/sdc1 rw\n"
        "27 22 8:4 / /empty rw - ext4 /dev/sda4 rw\n");
    // The sticks are matched to their disks by the device numbers in the mount table. The backup
    // disk counts as external by this flag alone, the stick under /media by its place although the
    // flag says 0.
    systemMonitorServiceWriteFile(sys + u"/dev/block/8:33/removable"_s, "1\n");
    systemMonitorServiceWriteFile(sys + u"/dev/block/8:17/removable"_s, "0\n");
    // Stands in for asking the file system and returns total and free bytes. /home has nothing
    // free, so its usage is exactly 1. The return type is spelled out because a braced pair alone
    // does not tell the compiler what to build.
    const auto capacity = [](const MonitorCommands::MountEntry &entry) -> std::pair<qint64, qint64> {
        if (entry.mountPoint == u"/empty"_s)
            return {0, 0};
        return {1000, entry.mountPoint == u"/home"_s ? 0 : 250};
    };
    const QList<MountedVolumeInfo> volumes = MonitorCommands::fetchMountedVolumes(proc, sys, capacity);
    QStringList names;
    for (const MountedVolumeInfo &v : volumes)
        names << v.name;
    // The system volume comes first. The rest are sorted by name without regard to case; otherwise
    // "My Stick" would stand before "backup".
    EXPECT_EQ(names, (QStringList {u"/"_s, u"backup"_s, u"home"_s, u"My Stick"_s}));
    EXPECT_FALSE(volumes[0].isEjectable);
    EXPECT_FALSE(volumes[0].isExternal);
    EXPECT_TRUE(volumes[1].isEjectable) << "removable disk";
    EXPECT_FALSE(volumes[2].isExternal);
    EXPECT_EQ(volumes[2].usageRatio(), 1.0);
    EXPECT_TRUE(volumes[3].isExternal) << "under /media though the disk says fixed";
    EXPECT_EQ(volumes[3].path, u"/media/ada/My Stick"_s);

    // Reduces an outcome to whether it succeeded and the text the user would see, so that both
    // kinds can be compared in one line.
    const auto ejectText = [](const ProcessingOutcome<QString> &outcome) {
        return std::make_pair(
            outcome.hasValue(), outcome.hasValue() ? outcome.value() : processingFailure(outcome)->errorDescription());
    };
    EXPECT_EQ(ejectText(MonitorCommands::ejectVolume(u"/"_s)),
        std::make_pair(false, AppLocalization::string("monitor.volume.eject-system-volume")));
    MacShellRunner::Result failed;
    // An error output of blanks only says nothing, so the general text about a busy volume is
    // shown. A real message, as below, is trimmed and passed on.
    failed.errorOutput = u"  \n\t"_s;
    EXPECT_EQ(ejectText(MonitorCommands::ejectOutcome(u"/media/x"_s, failed)),
        std::make_pair(false, AppLocalization::string("monitor.volume.eject-busy")));
    failed.errorOutput = u" busy \n"_s;
    EXPECT_EQ(ejectText(MonitorCommands::ejectOutcome(u"/media/x"_s, failed)).second, u"busy"_s);
    MacShellRunner::Result done;
    done.succeeded = true;
    EXPECT_EQ(ejectText(MonitorCommands::ejectOutcome(u"/media/ada/Stick"_s, done)).second, u"已安全推出「Stick」"_s);
    // The text is looked up at the moment of the call, so the same result now reads in English.
    // The object declared at the top still removes the setting when the case ends.
    Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
    EXPECT_EQ(
        ejectText(MonitorCommands::ejectOutcome(u"/media/ada/Stick"_s, done)).second, u"“Stick” was ejected safely"_s);
    EXPECT_FALSE(MonitorCommands::flushDNSCache(root.filePath(u"no-socket"_s)));
}

// Checks that the requests which go through the service come back to their receiver, refusals
// included. Nothing is changed on the machine, since both the eject and the termination have to be
// declined.
TEST(MacSystemMonitorService, ListsVolumesAndRefusesOnItsThread)
{
    MacSystemMonitorService service;
    QObject receiver;
    std::optional<QList<MountedVolumeInfo>> volumes;
    std::optional<ProcessingOutcome<QString>> eject;
    std::optional<bool> ended;
    service.fetchMountedVolumes(&receiver, [&](const QList<MountedVolumeInfo> &v) { volumes = v; });
    service.ejectVolume(u"/"_s, &receiver, [&](const ProcessingOutcome<QString> &r) { eject = r; });
    // Our own pid is among those that are never ended, even when forced. Start time 1 would not
    // match this process either.
    service.terminateProcess(
        qint32(::getpid()), 1, ProcessCategory::desktopApp, true, &receiver, [&](const bool &r) { ended = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return volumes && eject && ended; }, 10000));
    ASSERT_FALSE(volumes->isEmpty());
    EXPECT_EQ(volumes->first().path, u"/"_s);
    EXPECT_FALSE(eject->hasValue());
    EXPECT_FALSE(*ended);
}

// A network mount whose server hangs would block whoever asks for its size. The list must still
// come back each time, show the mount as not answering, and not pile up one blocked thread per
// refresh.
TEST(MacSystemMonitorService, ADeadNetworkMountHoldsOneProbeAndShowsAsNotAnswering)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    SystemResourceSampler::Roots roots;
    roots.proc = root.filePath(u"proc"_s);
    roots.sys = root.filePath(u"sys"_s);
    systemMonitorServiceWriteFile(roots.proc + u"/self/mountinfo"_s,
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "30 22 0:50 / /mnt/share rw - nfs4 server:/export rw\n");
    // A server that does not answer until the test lets it.
    std::mutex mutex;
    std::condition_variable released;
    bool answering = false;
    int probes = 0;
    int waiting = 0;
    int mostWaiting = 0;
    // Plays the hanging server. Waiting on the condition gives up the mutex, so a second probe
    // could enter and be counted; `mostWaiting` would then reach 2. The counters are touched only
    // under the mutex because the probe runs on another thread.
    const auto capacity = [&](const QString &) -> std::pair<qint64, qint64> {
        std::unique_lock lock(mutex);
        ++probes;
        mostWaiting = std::max(mostWaiting, ++waiting);
        released.wait(lock, [&] { return answering; });
        --waiting;
        return {4000, 1000};
    };
    // The service is declared after the mutex, the condition and the counters its probe uses, so
    // it is destroyed before them.
    MacSystemMonitorService service(roots, {}, capacity, 0);
    QObject receiver;
    // Asks for one refresh of the list and returns the entry of the network mount, or nothing if
    // the list lacks it. Each call waits for its own result, so the refreshes follow one another.
    const auto share = [&] {
        std::optional<QList<MountedVolumeInfo>> volumes;
        service.fetchMountedVolumes(&receiver, [&](const QList<MountedVolumeInfo> &v) { volumes = v; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return volumes.has_value(); }, TestEnvironment::eventWaitMs));
        const auto found = std::find_if(volumes->cbegin(), volumes->cend(),
            [](const MountedVolumeInfo &volume) { return volume.path == u"/mnt/share"_s; });
        return found == volumes->cend() ? std::optional<MountedVolumeInfo>() : std::optional(*found);
    };
    for (int refresh = 0; refresh < 50; ++refresh) {
        const std::optional<MountedVolumeInfo> volume = share();
        ASSERT_TRUE(volume) << refresh;
        EXPECT_FALSE(volume->isAnswering) << refresh;
        EXPECT_EQ(volume->totalBytes, 0) << refresh;
    }
    {
        const std::lock_guard lock(mutex);
        // After fifty refreshes there is one probe and it is still the first. It also shows that
        // the system volume, listed each time, was not measured through this function.
        EXPECT_EQ(probes, 1);
        EXPECT_EQ(mostWaiting, 1);
        // The flag is changed under the mutex and announced afterwards. Set without the lock, the
        // change could fall between the probe's check and its going to sleep, and the wake-up
        // would be lost.
        answering = true;
    }
    released.notify_all();
    // Once its probe has returned the mount is asked again and shows its sizes.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<MountedVolumeInfo> volume = share();
            return volume && volume->isAnswering && volume->totalBytes == 4000;
        },
        TestEnvironment::eventWaitMs));
}

// Raw values must survive the way there and back for all 14 categories, and reading them is
// sensitive to case. The localization key is a separate mapping: for `socialMessaging` it ends in
// "social" only.
TEST(ProcessCategories, RawValuesKeysAndTints)
{
    const QList<ProcessCategory> all = ProcessCategories::allCases();
    ASSERT_EQ(all.size(), 14);
    for (const ProcessCategory category : all)
        EXPECT_EQ(ProcessCategories::fromRawValue(ProcessCategories::rawValue(category)), category);
    EXPECT_EQ(ProcessCategories::rawValue(ProcessCategory::systemSearch), u"systemSearch"_s);
    EXPECT_FALSE(ProcessCategories::fromRawValue(u"SystemSearch"_s));
    EXPECT_EQ(ProcessCategories::localizationKey(ProcessCategory::socialMessaging), u"monitor.category.social"_s);
    EXPECT_EQ(ProcessCategories::tintGroup(ProcessCategory::designTool), ProcessTintGroup::media);
    EXPECT_EQ(ProcessCategories::tintGroup(ProcessCategory::systemCore), ProcessTintGroup::system);
    EXPECT_EQ(ThermalPressure::fromRawValue(u"serious"_s), ThermalPressureLevel::serious);
    EXPECT_FALSE(ThermalPressure::fromRawValue(u"hot"_s));
}

// First reads a folder of desktop entries by itself, then checks with a real child that a running
// program is recognised through such an entry and takes over its name and id.
TEST(ProcessSampler, ARunningProgramOfAVisibleDesktopEntryIsThatApplication)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The program has to be dug out of the Exec line: `env`, the assignment and the quotes are
    // passed over, and %U is a placeholder for addresses. The name in a foreign language is not
    // chosen, and the Exec line of the action group must not replace the main one.
    write(u"org.example.Sleeper.desktop"_s,
        "[Desktop Entry]\nType=Application\nName=Sleeper\nName[zz]=Dormeur\nExec=env LANG=C \"sleep\" %U\n"
        "[Desktop Action extra]\nExec=true\n");
    // An entry marked NoDisplay and one that is not of type Application give no program, which is
    // why exactly one is expected below.
    write(u"hidden.desktop"_s, "[Desktop Entry]\nType=Application\nName=Hidden\nNoDisplay=true\nExec=true\n");
    write(u"link.desktop"_s, "[Desktop Entry]\nType=Link\nName=Link\nExec=cat\n");

    const QHash<QString, ProcessSampler::DesktopProgram> programs = ProcessSampler::desktopPrograms({folder.path()});
    // Programs are keyed by the path with all links resolved, because that is what the exe link in
    // /proc shows for a running process.
    const QString sleepProgram = QFileInfo(QStandardPaths::findExecutable(u"sleep"_s)).canonicalFilePath();
    ASSERT_EQ(programs.size(), 1);
    ASSERT_TRUE(programs.contains(sleepProgram));
    EXPECT_EQ(programs.value(sleepProgram).id, u"org.example.Sleeper"_s);
    EXPECT_EQ(programs.value(sleepProgram).name, u"Sleeper"_s);

    QProcess child;
    child.start(u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(child.waitForStarted(10000));
    const qint32 pid = qint32(child.processId());
    ProcessSampler sampler;
    sampler.setApplicationFolders({folder.path()});
    const QList<ProcessSampler::Entry> entries = sampler.collectRunningProcesses(QDateTime::currentDateTimeUtc());
    const auto found
        = std::find_if(entries.begin(), entries.end(), [pid](const ProcessSampler::Entry &e) { return e.pid == pid; });
    // Compared before it is used: if the child were missing from the listing, the lines below
    // would read past the end.
    ASSERT_NE(found, entries.end());
    EXPECT_TRUE(found->isRegular);
    EXPECT_EQ(found->bundleId, u"org.example.Sleeper"_s);
    EXPECT_EQ(found->name, u"Sleeper"_s);
    // Our own process runs no entry's program and stays as it is.
    const auto self = std::find_if(
        entries.begin(), entries.end(), [](const ProcessSampler::Entry &e) { return e.pid == qint32(::getpid()); });
    ASSERT_NE(self, entries.end());
    EXPECT_FALSE(self->isRegular);
    // Ends the child now, which would otherwise sleep on for a minute.
    child.kill();
    child.waitForFinished(5000);
}

// Ownership follows descent and not the name. Two identical programs run side by side, and only
// the one started by this process may be counted into this application's row.
TEST(ProcessSampler, ThisApplicationIsThisProcessAndWhatItStartedOnly)
{
    // Two programs named like this application: a child of this process, and one whose shell
    // ended at once, so that it belongs to whoever adopts orphans.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The interpreter itself, not a wrapper script that would run it under its own name.
    const QString python = QFileInfo(QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s})).canonicalFilePath();
    ASSERT_FALSE(python.isEmpty());
    const QString named = folder.filePath(u"orvanta"_s);
    // Started through this link, the process gets the link's name as its short name in /proc,
    // while its program file is still the interpreter.
    ASSERT_TRUE(QFile::link(python, named));
    const QString script = u"import time; time.sleep(60)"_s;
    QProcess child;
    child.start(named, {u"-c"_s, script});
    ASSERT_TRUE(child.waitForStarted(10000));
    const qint32 childPid = qint32(child.processId());
    QProcess shell;
    // The shell starts the program in the background, prints its pid and exits, which leaves the
    // program without its parent. The redirections detach it from the shell's pipes. $0 and $1 are
    // the two arguments after the command text, so no path has to be quoted inside it.
    shell.start(u"sh"_s, {u"-c"_s, u"\"$0\" -c \"$1\" </dev/null >/dev/null 2>&1 & echo $!"_s, named, script});
    ASSERT_TRUE(shell.waitForFinished(10000));
    const qint32 stranger = shell.readAllStandardOutput().trimmed().toInt();
    // Text that is not a number gives 0, and the guard below sends a kill to this pid. A kill to 0
    // would hit our own process group, so the value must be checked before the guard exists.
    ASSERT_GT(stranger, 1);
    // A guard and not a last line, because a failed assertion returns early and QProcess knows
    // nothing of this process.
    const auto ending = qScopeGuard([stranger] { ::kill(stranger, SIGKILL); });
    // Just after the start a process can still carry the name of whoever launched it, and its
    // memory is still small. Both conditions make sure that the listing below sees the final name
    // and that the memory alone is enough for a row.
    const auto running = [](qint32 pid) {
        const std::optional<ProcessSampler::Stat> stat = ProcessSampler::readStat(pid, u"/proc"_s);
        const std::optional<quint64> resident = SystemStatistics::readResidentBytes(pid, u"/proc"_s);
        return stat && stat->comm == u"orvanta"_s && resident && *resident > quint64(ProcessSampler::memoryThreshold);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return running(childPid) && running(stranger); }, TestEnvironment::eventWaitMs));

    ProcessSampler sampler;
    QHash<qint32, bool> own;
    QHash<qint32, QString> names;
    for (const ProcessSampler::Entry &entry : sampler.collectRunningProcesses(QDateTime::currentDateTimeUtc())) {
        own.insert(entry.pid, entry.isOwn);
        names.insert(entry.pid, entry.name);
    }
    EXPECT_TRUE(own.value(qint32(::getpid())));
    EXPECT_TRUE(own.value(childPid));
    // Presence is checked first, because looking up an unknown pid also gives false and the next
    // line would then prove nothing.
    ASSERT_TRUE(own.contains(stranger));
    EXPECT_FALSE(own.value(stranger));
    EXPECT_FALSE(own.value(1));

    QHash<qint32, ProcessMemoryInfo> rows;
    for (const ProcessMemoryInfo &row : sampler.getTopProcesses(QDateTime::currentDateTimeUtc()))
        rows.insert(row.id, row);
    ASSERT_TRUE(rows.contains(qint32(::getpid())));
    const ProcessMemoryInfo self = rows.value(qint32(::getpid()));
    EXPECT_EQ(self.displayName, AppLocalization::string(u"Tandrel (当前应用)"_s));
    EXPECT_EQ(self.category, ProcessCategory::desktopApp);
    EXPECT_GT(self.residentBytes, ProcessSampler::memoryThreshold);
    // Our own row has this process's id and includes the child, so the child must not appear a
    // second time.
    EXPECT_FALSE(rows.contains(childPid)) << "the child counts in this application's row";
    // Other programs of this name on the machine (another test run, the application itself) share
    // the stranger's row, which then takes the id of whichever of them comes first.
    const auto strangers = std::find_if(rows.cbegin(), rows.cend(), [&](const ProcessMemoryInfo &row) {
        return !own.value(row.id) && names.value(row.id) == names.value(stranger);
    });
    ASSERT_NE(strangers, rows.cend());
    // The stranger has the name but must get neither the title of this application nor, although
    // it runs under that name, the category of an assistant.
    EXPECT_NE(strangers->displayName, self.displayName);
    EXPECT_NE(strangers->category, ProcessCategory::aiAssistant);
    child.kill();
    child.waitForFinished(5000);
}
