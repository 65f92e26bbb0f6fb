#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Raw readings of the machine from /proc, /sys and statvfs. Each reader returns
// nothing when its source cannot be read; the parsers take the file's text so
// they can be checked without the real files. Safe to call from any thread.
class SystemStatistics final
{
public:
    // Cumulative processor time of all processors, in clock ticks.
    struct CpuTicks
    {
        quint64 user = 0;
        quint64 nice = 0;
        quint64 system = 0;
        quint64 idle = 0; // idle and waiting for input or output
        quint64 other = 0; // interrupts and stolen time

        quint64 total() const { return user + nice + system + idle + other; }
        bool operator==(const CpuTicks &) const = default;
    };

    struct Memory
    {
        quint64 totalBytes = 0;
        quint64 availableBytes = 0; // what programs could still get without swapping
        quint64 freeBytes = 0;
        quint64 swapTotalBytes = 0;
        quint64 swapFreeBytes = 0;
        bool operator==(const Memory &) const = default;
    };

    struct Disk
    {
        qint64 totalBytes = 0;
        qint64 availableBytes = 0;
        bool operator==(const Disk &) const = default;
    };

    // Byte counters summed over every interface but loopback.
    struct NetworkTotals
    {
        quint64 receivedBytes = 0;
        quint64 sentBytes = 0;
        bool operator==(const NetworkTotals &) const = default;
    };

    struct Hardware
    {
        QString modelName; // empty when the firmware does not say
        QString processorName; // empty when unknown
        int processorCount = 0;
        quint64 physicalMemoryBytes = 0;
        QString osVersion;
    };

    static std::optional<CpuTicks> parseCpuTicks(const QByteArray &procStat);
    static std::optional<Memory> parseMemory(const QByteArray &procMeminfo);
    static std::optional<NetworkTotals> parseNetworkTotals(const QByteArray &procNetDev);
    static QString parseProcessorName(const QByteArray &procCpuinfo);

    static std::optional<CpuTicks> readCpuTicks();
    static std::optional<Memory> readMemory();
    // The file system holding `path`.
    static std::optional<Disk> readDisk(const QString &path);
    static std::optional<NetworkTotals> readNetworkTotals();
    static Hardware readHardware();

    // A small file of /proc or /sys, read whole; empty when it cannot be read.
    static QByteArray readSmallFile(const QString &path);
};
