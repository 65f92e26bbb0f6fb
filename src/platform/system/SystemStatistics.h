#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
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
        quint64 idle = 0;  // idle and waiting for input or output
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
        quint64 inactiveBytes = 0;
        // Memory the kernel holds for itself: Unevictable + SUnreclaim + KernelStack + PageTables.
        quint64 wiredBytes = 0;
        quint64 compressedBytes = 0; // held by the compressed swap cache (Zswap)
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
        QString modelName;     // empty when the firmware does not say
        QString processorName; // empty when unknown
        int processorCount = 0;
        quint64 physicalMemoryBytes = 0;
        QString osVersion;
        QString rootFileSystem;             // the type of the file system mounted at "/", empty when unknown
        std::optional<bool> rootSolidState; // its disk does not rotate; absent when unknown
    };

    // The installed memory: the online blocks of <sysRoot>/devices/system/memory; absent
    // where the kernel does not list them.
    static std::optional<quint64> readOnlineMemoryBytes(const QString &sysRoot);

    // 64-bit byte counters of one network interface.
    struct InterfaceCounters
    {
        quint64 receivedBytes = 0;
        quint64 sentBytes = 0;
        bool operator==(const InterfaceCounters &) const = default;
    };

    // The machine's thermal state: the hottest zone against its own trip points.
    enum class ThermalState { nominal, fair, serious, critical };

    // One IPv4 address of an interface, in dotted form.
    struct InterfaceAddress
    {
        QString interfaceName;
        QString address;
    };

    static std::optional<CpuTicks> parseCpuTicks(const QByteArray &procStat);
    static std::optional<Memory> parseMemory(const QByteArray &procMeminfo);
    static std::optional<NetworkTotals> parseNetworkTotals(const QByteArray &procNetDev);
    static QString parseProcessorName(const QByteArray &procCpuinfo);

    static std::optional<CpuTicks> readCpuTicks(const QString &procRoot = QStringLiteral("/proc"));
    static std::optional<Memory> readMemory(const QString &procRoot = QStringLiteral("/proc"));
    // The file system holding `path`.
    static std::optional<Disk> readDisk(const QString &path);
    static std::optional<NetworkTotals> readNetworkTotals();
    static Hardware readHardware(
        const QString &procRoot = QStringLiteral("/proc"), const QString &sysRoot = QStringLiteral("/sys"));

    // Counters per interface from <sysClassNet>/<name>/statistics, loopback left out.
    // With `runningOnly`, only interfaces that are up and have a carrier count.
    static QMap<QString, InterfaceCounters> readInterfaceCounters(
        const QString &sysClassNet = QStringLiteral("/sys/class/net"), bool runningOnly = false);
    // Nothing when no zone has a readable temperature and trip points.
    static std::optional<ThermalState> readThermalState(
        const QString &sysClassThermal = QStringLiteral("/sys/class/thermal"));
    // Resident memory of a process from <procRoot>/<pid>/statm; nothing for pid <= 0.
    static std::optional<quint64> readResidentBytes(qint64 pid, const QString &procRoot = QStringLiteral("/proc"));
    // IPv4 addresses of the interfaces that are up, in the system's order.
    static QList<InterfaceAddress> readIPv4Addresses();
    // The first address on a wired or wireless interface (en*, eth*, wl*) that is neither
    // loopback nor link-local.
    static std::optional<QString> chooseLocalAddress(const QList<InterfaceAddress> &addresses);
    // The same choice, with the interface that carries the address.
    static std::optional<InterfaceAddress> chooseLocalInterface(const QList<InterfaceAddress> &addresses);

    // A small file of /proc or /sys, read whole; empty when it cannot be read.
    static QByteArray readSmallFile(const QString &path);
};
