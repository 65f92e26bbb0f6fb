// The system monitor's readings: parsers over real file texts, the sampler's
// rates, and a real sample of this machine.
#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "features/organization/systemmonitor/MacSystemMonitorService.h"
#include "features/organization/systemmonitor/SystemResourceSampler.h"
#include "platform/system/SystemStatistics.h"

namespace {

using Readings = SystemResourceSampler::Readings;

// `second` is an offset from one fixed noon, not a step from the sample before, so callers pass
// rising values. Memory and disk are the same each time: the ratios expected of them are 1 -
// 2000/8000 = 0.75 and 1 - 1/1000 = 0.999.
Readings readings(std::optional<SystemStatistics::CpuTicks> cpu, quint64 in, quint64 out, int second)
{
    Readings r;
    r.cpu = cpu;
    r.memory = SystemStatistics::Memory{8000, 2000, 1000, 0, 0};
    r.disk = SystemStatistics::Disk{1000, 1};
    r.network = SystemStatistics::NetworkTotals{in, out};
    r.now = QDateTime(QDate(2024, 5, 1), QTime(12, 0)).addMSecs(qint64(second) * 1000);
    return r;
}

// Leaves `nice` and `other` at their defaults. The loads expected below take them as zero, so that
// busy time is just `user` plus `system`.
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
    // The total line is read, not the line of core 0 after it. In /proc/stat the columns run user,
    // nice, system, idle, iowait, irq, softirq: `idle` takes in iowait (2131730 + 5196), and
    // `other` gathers the interrupt columns (0 + 5058).
    const auto cpu = SystemStatistics::parseCpuTicks(
        "cpu  1429114 1933 493286 2131730 5196 0 5058 0 0 0\ncpu0 173876 289 59646 273427 380 0 2274 0 0 0\n");
    ASSERT_TRUE(cpu);
    EXPECT_EQ(cpu->user, 1429114u);
    EXPECT_EQ(cpu->nice, 1933u);
    EXPECT_EQ(cpu->system, 493286u);
    EXPECT_EQ(cpu->idle, 2131730u + 5196u);
    EXPECT_EQ(cpu->other, 5058u);
    EXPECT_FALSE(SystemStatistics::parseCpuTicks("cpu0 1 2 3 4\n"));
    EXPECT_FALSE(SystemStatistics::parseCpuTicks(""));

    const auto memory = SystemStatistics::parseMemory("MemTotal:       24682084 kB\nMemFree:        16717616 kB\n"
                                                      "MemAvailable:   21857764 kB\nSwapTotal: 1024 kB\nSwapFree: 512 kB\n");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->totalBytes, 24682084ull * 1024);
    EXPECT_EQ(memory->availableBytes, 21857764ull * 1024);
    EXPECT_EQ(memory->swapFreeBytes, 512ull * 1024);
    // Without MemAvailable, free memory stands in.
    const auto old = SystemStatistics::parseMemory("MemTotal: 100 kB\nMemFree: 40 kB\n");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->availableBytes, 40u * 1024);
    EXPECT_FALSE(SystemStatistics::parseMemory("MemFree: 40 kB\n"));

    // The loopback interface `lo` is left out of the sums. The first number after a name is bytes
    // received and the ninth is bytes sent, so eth0 and wlan0 give 225050380 + 100 in and 267049 +
    // 50 out.
    const auto network = SystemStatistics::parseNetworkTotals(
        "Inter-|   Receive |  Transmit\n face |bytes    packets|bytes\n"
        "    lo:    3267      29    0    0    0     0          0         0     3267      29    0    0    0     0       0          0\n"
        "  eth0: 225050380    6113    0    0    0     0          0         0   267049    3583    0    0    0     0       0          0\n"
        "  wlan0: 100    1    0    0    0     0          0         0   50    1    0    0    0     0       0          0\n");
    ASSERT_TRUE(network);
    EXPECT_EQ(network->receivedBytes, 225050380u + 100u);
    EXPECT_EQ(network->sentBytes, 267049u + 50u);
    EXPECT_FALSE(SystemStatistics::parseNetworkTotals("garbage"));

    EXPECT_EQ(SystemStatistics::parseProcessorName("processor : 0\nmodel name\t: AMD EPYC 7B13\n"), QStringLiteral("AMD EPYC 7B13"));
    EXPECT_EQ(SystemStatistics::parseProcessorName("Hardware : BCM2835\n"), QStringLiteral("BCM2835"));
}

TEST(SystemResourceSampler, ProcessorAndNetworkRates)
{
    SystemResourceSampler sampler;
    // First sample: no processor baseline, no speeds.
    SystemResourceSnapshot first = sampler.sample(readings(ticks(100, 100, 800), 1000, 1000, 0));
    EXPECT_TRUE(first.unavailableMetrics.contains(SystemResourceSnapshot::cpuMetric));
    EXPECT_EQ(first.cpuLoadRatio, 0);
    // Not a measurement: these ticks would give 100 / 1000 = 0.1. While `cpuMetric` is unavailable
    // the processor ratios are no readings, so a caller has to check that first.
    EXPECT_EQ(first.cpuUserRatio, 0.08);
    EXPECT_EQ(first.downloadBytesPerSec, 0);
    EXPECT_NEAR(first.memoryUsageRatio, 0.75, 1e-9);
    EXPECT_NEAR(first.diskUsageRatio, 0.999, 1e-9);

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
    // The rows share one sampler and are measured against what came before, so they can't be
    // reordered or dropped alone. In the fourth, busy ticks go from 600 to 700 and idle ones from
    // 2400 to 2500: 100 / 200 = 0.5, while 1000 bytes sent in two seconds make 500. In the sixth,
    // 20 of 30 new ticks are busy, which is 2/3.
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
    // The ticks rise from 30 to 40, so the processor is available too; with equal ticks
    // `cpuMetric` would stay in the list and the check for an empty one would fail.
    const SystemResourceSnapshot back = sampler.sample(readings(ticks(40, 40, 40), 0, 0, 23));
    EXPECT_TRUE(back.unavailableMetrics.isEmpty());
}

TEST(MacSystemMonitorService, SamplesThisMachine)
{
    MacSystemMonitorService service;
    std::optional<SystemHardwareInfo> hardware;
    std::vector<SystemResourceSnapshot> samples;
    // Declared after `hardware` and `samples`, so it is destroyed before them. The callbacks write
    // to those by reference, and a result still on its way when an assertion leaves the test must
    // find the receiver gone, not the variables.
    QObject receiver;
    service.fetchHardwareInfo(&receiver, [&](const SystemHardwareInfo &info) { hardware = info; });
    service.fetchSnapshot(&receiver, [&](const SystemResourceSnapshot &s) { samples.push_back(s); });
    // Has to be fatal, since the lines below read `*hardware` and `samples[0]`.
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

    // A result for a receiver that is gone is dropped.
    bool late = false;
    {
        // Leaves scope right after the request, while `late` lives on outside the block, so a
        // callback that did run could still be seen.
        QObject gone;
        service.fetchSnapshot(&gone, [&](const SystemResourceSnapshot &) { late = true; });
    }
    // The order matters: first the work has to finish, then the events posted to this thread have
    // to be delivered. Checked any earlier, `late` could be false only because the result had not
    // arrived yet.
    service.waitForIdle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(late);
}
