#include "features/organization/systemmonitor/SystemResourceSampler.h"

#include <algorithm>

namespace {

double clampedRatio(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

SystemResourceSampler::Readings SystemResourceSampler::read(const QString &diskPath)
{
    Readings readings;
    readings.memory = SystemStatistics::readMemory();
    readings.disk = SystemStatistics::readDisk(diskPath);
    readings.cpu = SystemStatistics::readCpuTicks();
    readings.network = SystemStatistics::readNetworkTotals();
    readings.now = QDateTime::currentDateTimeUtc();
    return readings;
}

SystemResourceSnapshot SystemResourceSampler::sample(const Readings &readings)
{
    SystemResourceSnapshot snapshot;

    // Memory: in use is everything programs could not get back without swapping.
    if (readings.memory) {
        const SystemStatistics::Memory &memory = *readings.memory;
        m_unavailable.remove(SystemResourceSnapshot::memoryMetric);
        snapshot.memoryTotalBytes = memory.totalBytes;
        snapshot.memoryUsedBytes = memory.totalBytes - std::min(memory.availableBytes, memory.totalBytes);
        snapshot.memoryFreeBytes = memory.totalBytes - snapshot.memoryUsedBytes;
        snapshot.memoryUsageRatio = clampedRatio(double(snapshot.memoryUsedBytes) / double(memory.totalBytes));
    } else {
        m_unavailable.insert(SystemResourceSnapshot::memoryMetric);
    }

    if (readings.disk && readings.disk->totalBytes > 0 && readings.disk->availableBytes >= 0) {
        m_unavailable.remove(SystemResourceSnapshot::diskMetric);
        snapshot.diskTotalBytes = readings.disk->totalBytes;
        snapshot.diskFreeBytes = readings.disk->availableBytes;
        snapshot.diskUsedBytes = std::max<qint64>(snapshot.diskTotalBytes - snapshot.diskFreeBytes, 0);
        snapshot.diskUsageRatio = clampedRatio(double(snapshot.diskUsedBytes) / double(snapshot.diskTotalBytes));
    } else {
        m_unavailable.insert(SystemResourceSnapshot::diskMetric);
    }

    // Processor: the share of non-idle ticks since the previous sample.
    snapshot.cpuLoadRatio = 0;
    if (!readings.cpu) {
        m_unavailable.insert(SystemResourceSnapshot::cpuMetric);
    } else {
        const SystemStatistics::CpuTicks now = *readings.cpu;
        const std::optional<SystemStatistics::CpuTicks> before = m_previousCpu;
        m_previousCpu = now;
        // No earlier sample, or a counter went backwards: this one becomes the baseline.
        const bool comparable = before && now.user >= before->user && now.nice >= before->nice
                                && now.system >= before->system && now.idle >= before->idle
                                && now.other >= before->other;
        const quint64 total = comparable ? now.total() - before->total() : 0;
        if (total == 0) {
            m_unavailable.insert(SystemResourceSnapshot::cpuMetric);
        } else {
            m_unavailable.remove(SystemResourceSnapshot::cpuMetric);
            const double user = double(now.user - before->user);
            const double nice = double(now.nice - before->nice);
            const double system = double(now.system - before->system);
            const double other = double(now.other - before->other);
            m_cpuUserRatio = clampedRatio((user + nice) / double(total));
            m_cpuSysRatio = clampedRatio((system + other) / double(total));
            snapshot.cpuLoadRatio = clampedRatio((user + nice + system + other) / double(total));
        }
    }
    snapshot.cpuUserRatio = m_cpuUserRatio;
    snapshot.cpuSysRatio = m_cpuSysRatio;

    // Network: byte rates since the baseline, which each sample renews.
    const SystemStatistics::NetworkTotals totals = readings.network.value_or(SystemStatistics::NetworkTotals{});
    snapshot.totalInBytes = totals.receivedBytes;
    snapshot.totalOutBytes = totals.sentBytes;
    if (!m_networkTimestamp) {
        m_networkTimestamp = readings.now;
        m_lastInBytes = totals.receivedBytes;
        m_lastOutBytes = totals.sentBytes;
    } else {
        const double interval = double(m_networkTimestamp->msecsTo(readings.now)) / 1000.0;
        if (interval > 0) {
            if (interval <= maxValidSampleInterval) {
                const quint64 down = totals.receivedBytes >= m_lastInBytes ? totals.receivedBytes - m_lastInBytes : 0;
                const quint64 up = totals.sentBytes >= m_lastOutBytes ? totals.sentBytes - m_lastOutBytes : 0;
                snapshot.downloadBytesPerSec = std::min(double(down) / interval, maxRate);
                snapshot.uploadBytesPerSec = std::min(double(up) / interval, maxRate);
            }
            m_networkTimestamp = readings.now;
            m_lastInBytes = totals.receivedBytes;
            m_lastOutBytes = totals.sentBytes;
        }
    }

    snapshot.unavailableMetrics = m_unavailable;
    return snapshot;
}
