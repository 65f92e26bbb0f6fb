#include "core/services/system/SystemResourceSampler.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

#include <unistd.h>

#include "core/localization/AppLocalization.h"

namespace {

double clampedRatio(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

void append(QList<double> &history, double value)
{
    history.append(value);
    while (history.size() > SystemResourceSampler::maxHistoryLength)
        history.removeFirst();
}

ThermalPressureLevel thermalLevel(std::optional<SystemStatistics::ThermalState> state)
{
    switch (state.value_or(SystemStatistics::ThermalState::nominal)) {
    case SystemStatistics::ThermalState::fair:
        return ThermalPressureLevel::fair;
    case SystemStatistics::ThermalState::serious:
        return ThermalPressureLevel::serious;
    case SystemStatistics::ThermalState::critical:
        return ThermalPressureLevel::critical;
    case SystemStatistics::ThermalState::nominal:
        break;
    }
    return ThermalPressureLevel::nominal;
}

const char *const thermalRawValues[] = {"nominal", "fair", "serious", "critical"};

} // namespace

QString ThermalPressure::rawValue(ThermalPressureLevel level)
{
    return QString::fromLatin1(thermalRawValues[int(level)]);
}

std::optional<ThermalPressureLevel> ThermalPressure::fromRawValue(const QString &raw)
{
    for (int i = 0; i < 4; ++i) {
        if (raw == QLatin1String(thermalRawValues[i]))
            return ThermalPressureLevel(i);
    }
    return std::nullopt;
}

QString ThermalPressure::localizationKey(ThermalPressureLevel level)
{
    return QStringLiteral("system-monitor.thermal.") + rawValue(level);
}

SystemResourceSampler::Readings SystemResourceSampler::read(const Roots &roots)
{
    Readings readings;
    readings.memory = SystemStatistics::readMemory(roots.proc);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        readings.physicalMemoryBytes = quint64(pages) * quint64(pageSize);
    readings.disk = SystemStatistics::readDisk(roots.home);
    if (!readings.disk) {
        const QStorageInfo storage(roots.home);
        if (storage.isValid())
            readings.diskFallback = SystemStatistics::Disk {storage.bytesTotal(), storage.bytesAvailable()};
    }
    readings.cpu = SystemStatistics::readCpuTicks(roots.proc);
    const QString net = roots.sys + QStringLiteral("/class/net");
    const auto counters = SystemStatistics::readInterfaceCounters(net, true);
    SystemStatistics::NetworkTotals totals;
    for (const SystemStatistics::InterfaceCounters &c : counters) {
        totals.receivedBytes += c.receivedBytes;
        totals.sentBytes += c.sentBytes;
    }
    readings.network = totals;
    readings.addresses = SystemStatistics::readIPv4Addresses();
    for (const QString &name : QDir(net).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (QFileInfo::exists(net + QLatin1Char('/') + name + QStringLiteral("/wireless")))
            readings.wirelessInterfaces.insert(name);
    }
    readings.thermal = SystemStatistics::readThermalState(roots.sys + QStringLiteral("/class/thermal"));
    readings.now = QDateTime::currentDateTimeUtc();
    return readings;
}

SystemResourceSnapshot SystemResourceSampler::sample(const Readings &readings)
{
    SystemResourceSnapshot snapshot;

    // Memory: programs' share is what they could not get back without swapping,
    // less what the kernel and the compressed cache hold.
    if (readings.memory) {
        const SystemStatistics::Memory &memory = *readings.memory;
        const quint64 total = memory.totalBytes;
        m_unavailable.remove(SystemResourceSnapshot::memoryMetric);
        const quint64 taken = total - std::min(memory.availableBytes, total);
        const quint64 held = memory.wiredBytes + memory.compressedBytes;
        MemoryBreakdown breakdown;
        breakdown.appBytes = taken > held ? taken - held : 0;
        breakdown.wiredBytes = memory.wiredBytes;
        breakdown.compressedBytes = memory.compressedBytes;
        const quint64 rawUsed = breakdown.appBytes + held;
        const quint64 freeAndInactive = memory.freeBytes + memory.inactiveBytes;
        breakdown.freeBytes = rawUsed < total ? total - rawUsed : freeAndInactive;
        breakdown.reclaimableBytes = std::min(freeAndInactive, total);
        breakdown.swapTotalBytes = memory.swapTotalBytes;
        breakdown.swapUsedBytes = memory.swapTotalBytes - std::min(memory.swapFreeBytes, memory.swapTotalBytes);
        m_breakdown = breakdown;
        snapshot.memoryTotalBytes = total;
        snapshot.memoryUsedBytes = std::min(rawUsed, total);
        snapshot.memoryFreeBytes = breakdown.freeBytes;
        snapshot.memoryUsageRatio = total ? clampedRatio(double(snapshot.memoryUsedBytes) / double(total)) : 0;
    } else {
        m_unavailable.insert(SystemResourceSnapshot::memoryMetric);
        m_breakdown = MemoryBreakdown {};
        snapshot.memoryTotalBytes = readings.physicalMemoryBytes;
    }
    snapshot.memoryBreakdown = m_breakdown;
    snapshot.memoryReclaimableBytes = m_breakdown.reclaimableBytes;

    auto usable = [](const std::optional<SystemStatistics::Disk> &disk) {
        return disk && disk->totalBytes > 0 && disk->availableBytes >= 0;
    };
    const std::optional<SystemStatistics::Disk> disk = usable(readings.disk) ? readings.disk : readings.diskFallback;
    if (usable(disk)) {
        m_unavailable.remove(SystemResourceSnapshot::diskMetric);
        snapshot.diskTotalBytes = disk->totalBytes;
        snapshot.diskFreeBytes = disk->availableBytes;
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
            && now.system >= before->system && now.idle >= before->idle && now.other >= before->other;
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
    const SystemStatistics::NetworkTotals totals = readings.network.value_or(SystemStatistics::NetworkTotals {});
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

    append(m_downloadHistory, snapshot.downloadBytesPerSec);
    append(m_uploadHistory, snapshot.uploadBytesPerSec);
    snapshot.downloadSpeedHistory = m_downloadHistory;
    snapshot.uploadSpeedHistory = m_uploadHistory;

    // The LAN address and a label for the interface carrying it.
    if (!readings.addresses) {
        snapshot.primaryInterface = AppLocalization::string(QStringLiteral("以太网 / Wi-Fi"));
    } else if (const auto chosen = SystemStatistics::chooseLocalInterface(*readings.addresses)) {
        snapshot.localIP = chosen->address;
        const QString name = chosen->interfaceName;
        snapshot.primaryInterface = readings.wirelessInterfaces.contains(name)
            ? AppLocalization::format(QStringLiteral("Wi-Fi 无线网络 (%@)"), {name})
            : AppLocalization::format(QStringLiteral("以太网接口 (%@)"), {name});
    } else {
        snapshot.primaryInterface = QStringLiteral("Wi-Fi (en0)");
    }

    snapshot.uptimeString = AppLocalization::string(QStringLiteral("health.observation.current"));
    snapshot.thermalLevel = thermalLevel(readings.thermal);
    snapshot.thermalStateText = AppLocalization::string(ThermalPressure::localizationKey(snapshot.thermalLevel));

    snapshot.unavailableMetrics = m_unavailable;
    return snapshot;
}
