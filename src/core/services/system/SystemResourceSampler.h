#pragma once

#include <QDateTime>
#include <QSet>

#include <optional>

#include "core/services/system/SystemResourceSnapshot.h"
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
        std::optional<SystemStatistics::Disk> diskFallback; // used when `disk` is missing or unusable
        std::optional<SystemStatistics::NetworkTotals> network;
        // IPv4 addresses in the system's order; absent when they could not be listed.
        std::optional<QList<SystemStatistics::InterfaceAddress>> addresses;
        QSet<QString> wirelessInterfaces;
        std::optional<SystemStatistics::ThermalState> thermal;
        quint64 physicalMemoryBytes = 0; // reported even when `memory` is missing
        QDateTime now;
    };

    // Where the readers look; tests point them at trees of their own.
    struct Roots
    {
        QString proc = QStringLiteral("/proc");
        QString sys = QStringLiteral("/sys");
        QString home; // the volume holding it is the one measured
    };

    // The longest gap over which a rate is computed, in seconds.
    static constexpr double maxValidSampleInterval = 10;
    // Cap of each network rate, bytes per second.
    static constexpr double maxRate = 1.25e9;

    // Entries each speed history starts with, and the most it keeps.
    static constexpr int initialHistoryLength = 20;
    static constexpr int maxHistoryLength = 30;

    static Readings read(const Roots &roots);

    SystemResourceSnapshot sample(const Readings &readings);

private:
    QSet<QString> m_unavailable;
    std::optional<SystemStatistics::CpuTicks> m_previousCpu;
    double m_cpuUserRatio = 0.08;
    double m_cpuSysRatio = 0.04;
    std::optional<QDateTime> m_networkTimestamp;
    quint64 m_lastInBytes = 0;
    quint64 m_lastOutBytes = 0;
    MemoryBreakdown m_breakdown;
    QList<double> m_downloadHistory = QList<double>(initialHistoryLength, 0.0);
    QList<double> m_uploadHistory = QList<double>(initialHistoryLength, 0.0);
};
