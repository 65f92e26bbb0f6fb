#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "core/services/system/BatteryPowerInfo.h"
#include "core/services/system/ProcessMemoryInfo.h"

// Where the machine's memory is, in bytes.
struct MemoryBreakdown
{
    quint64 appBytes = 0;
    quint64 wiredBytes = 0;
    quint64 compressedBytes = 0;
    quint64 freeBytes = 0;
    quint64 reclaimableBytes = 0; // free + inactive, at most the physical memory
    quint64 swapUsedBytes = 0;
    quint64 swapTotalBytes = 0;
    bool operator==(const MemoryBreakdown &) const = default;
};

enum class ThermalPressureLevel { nominal, fair, serious, critical };

namespace ThermalPressure {
QString rawValue(ThermalPressureLevel level);
std::optional<ThermalPressureLevel> fromRawValue(const QString &raw);
QString localizationKey(ThermalPressureLevel level);
inline bool isNominal(ThermalPressureLevel level)
{
    return level == ThermalPressureLevel::nominal;
}
} // namespace ThermalPressure

// One sample of the machine's processor, memory, disk and network figures.
struct SystemResourceSnapshot
{
    static inline const QString cpuMetric = QStringLiteral("cpu");
    static inline const QString memoryMetric = QStringLiteral("memory");
    static inline const QString diskMetric = QStringLiteral("disk");

    // Names of the figures that could not be read in this sample.
    QSet<QString> unavailableMetrics;

    quint64 memoryTotalBytes = 0;
    quint64 memoryUsedBytes = 0;
    quint64 memoryFreeBytes = 0;
    double memoryUsageRatio = 0; // 0...1
    MemoryBreakdown memoryBreakdown;

    qint64 diskTotalBytes = 0;
    qint64 diskUsedBytes = 0;
    qint64 diskFreeBytes = 0;
    double diskUsageRatio = 0; // 0...1

    double cpuLoadRatio = 0; // 0...1; 0 while "cpu" is unavailable
    double cpuUserRatio = 0.08;
    double cpuSysRatio = 0.04;

    double downloadBytesPerSec = 0;
    double uploadBytesPerSec = 0;
    QList<double> downloadSpeedHistory; // oldest first, at most 30
    QList<double> uploadSpeedHistory;
    quint64 totalInBytes = 0;
    quint64 totalOutBytes = 0;
    std::optional<QString> localIP;
    QString primaryInterface;
    std::optional<BatteryPowerInfo> battery; // absent without a battery

    QString uptimeString;
    QString thermalStateText;
    ThermalPressureLevel thermalLevel = ThermalPressureLevel::nominal;
    quint64 memoryReclaimableBytes = 0;
    QList<ProcessMemoryInfo> topProcesses; // largest memory first, at most 35
    bool isProcessCpuReady = false;        // the rows' processor shares are measured

    bool isAvailable(const QString &metric) const { return !unavailableMetrics.contains(metric); }
};
