#pragma once

#include <QSet>
#include <QString>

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

    qint64 diskTotalBytes = 0;
    qint64 diskUsedBytes = 0;
    qint64 diskFreeBytes = 0;
    double diskUsageRatio = 0; // 0...1

    double cpuLoadRatio = 0; // 0...1; 0 while "cpu" is unavailable
    double cpuUserRatio = 0.08;
    double cpuSysRatio = 0.04;

    double downloadBytesPerSec = 0;
    double uploadBytesPerSec = 0;
    quint64 totalInBytes = 0;
    quint64 totalOutBytes = 0;

    bool isAvailable(const QString &metric) const { return !unavailableMetrics.contains(metric); }
};
