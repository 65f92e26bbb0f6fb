#pragma once

#include <QDateTime>

#include <optional>

#include "features/organization/systemmonitor/SystemResourceSnapshot.h"
#include "platform/system/SystemStatistics.h"

// Turns raw readings into snapshots. Processor load and network speeds are
// differences from the previous sample, so the sampler keeps that sample's
// counters. Not thread-safe: one owner samples at a time.
class SystemResourceSampler final
{
public:
    struct Readings
    {
        std::optional<SystemStatistics::CpuTicks> cpu;
        std::optional<SystemStatistics::Memory> memory;
        std::optional<SystemStatistics::Disk> disk;
        std::optional<SystemStatistics::NetworkTotals> network;
        QDateTime now;
    };

    // The longest gap over which a rate is computed, in seconds.
    static constexpr double maxValidSampleInterval = 10;
    // Cap of each network rate, bytes per second.
    static constexpr double maxRate = 1.25e9;

    // Reads the machine now; the disk figures are those of the volume holding `diskPath`.
    static Readings read(const QString &diskPath);

    SystemResourceSnapshot sample(const Readings &readings);

private:
    QSet<QString> m_unavailable;
    std::optional<SystemStatistics::CpuTicks> m_previousCpu;
    double m_cpuUserRatio = 0.08;
    double m_cpuSysRatio = 0.04;
    std::optional<QDateTime> m_networkTimestamp;
    quint64 m_lastInBytes = 0;
    quint64 m_lastOutBytes = 0;
};
