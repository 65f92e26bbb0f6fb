#include "platform/system/SystemStatistics.h"

#include <QFile>
#include <QList>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

#include <sys/statvfs.h>

namespace {

std::optional<quint64> number(const QByteArray &text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

QList<QByteArray> fields(const QByteArray &line)
{
    return line.simplified().split(' ');
}

} // namespace

QByteArray SystemStatistics::readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files of /proc report no size: read until the end.
    return file.read(1 << 20);
}

std::optional<SystemStatistics::CpuTicks> SystemStatistics::parseCpuTicks(const QByteArray &procStat)
{
    for (const QByteArray &line : procStat.split('\n')) {
        const QList<QByteArray> parts = fields(line);
        if (parts.isEmpty() || parts.first() != "cpu")
            continue;
        // cpu user nice system idle iowait irq softirq steal guest guest_nice
        if (parts.size() < 5)
            return std::nullopt;
        quint64 values[8] = {};
        for (int i = 0; i < 8 && i + 1 < parts.size(); ++i) {
            const auto value = number(parts[i + 1]);
            if (!value)
                return std::nullopt;
            values[i] = *value;
        }
        CpuTicks ticks;
        ticks.user = values[0];
        ticks.nice = values[1];
        ticks.system = values[2];
        ticks.idle = values[3] + values[4];
        ticks.other = values[5] + values[6] + values[7];
        return ticks;
    }
    return std::nullopt;
}

std::optional<SystemStatistics::Memory> SystemStatistics::parseMemory(const QByteArray &procMeminfo)
{
    std::optional<quint64> total, available, freeMemory, swapTotal, swapFree;
    for (const QByteArray &line : procMeminfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon);
        const QList<QByteArray> parts = fields(line.mid(colon + 1));
        if (parts.isEmpty())
            continue;
        std::optional<quint64> value = number(parts.first());
        if (value && parts.size() > 1 && parts[1] == "kB")
            *value *= 1024;
        if (name == "MemTotal")
            total = value;
        else if (name == "MemAvailable")
            available = value;
        else if (name == "MemFree")
            freeMemory = value;
        else if (name == "SwapTotal")
            swapTotal = value;
        else if (name == "SwapFree")
            swapFree = value;
    }
    if (!total || *total == 0 || !freeMemory)
        return std::nullopt;
    Memory memory;
    memory.totalBytes = *total;
    memory.freeBytes = *freeMemory;
    // Kernels before 3.14 lack MemAvailable: free memory is the closest figure.
    memory.availableBytes = std::min(available.value_or(*freeMemory), *total);
    memory.swapTotalBytes = swapTotal.value_or(0);
    memory.swapFreeBytes = std::min(swapFree.value_or(0), memory.swapTotalBytes);
    return memory;
}

std::optional<SystemStatistics::NetworkTotals> SystemStatistics::parseNetworkTotals(const QByteArray &procNetDev)
{
    NetworkTotals totals;
    bool sawInterface = false;
    for (const QByteArray &line : procNetDev.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        // Columns: 8 receive counters, then 8 transmit counters; bytes come first in each.
        const QList<QByteArray> parts = fields(line.mid(colon + 1));
        if (name.isEmpty() || parts.size() < 9)
            continue;
        const auto received = number(parts[0]);
        const auto sent = number(parts[8]);
        if (!received || !sent)
            continue;
        sawInterface = true;
        if (name.startsWith("lo"))
            continue;
        totals.receivedBytes += *received;
        totals.sentBytes += *sent;
    }
    return sawInterface ? std::optional<NetworkTotals>(totals) : std::nullopt;
}

QString SystemStatistics::parseProcessorName(const QByteArray &procCpuinfo)
{
    // x86 says "model name"; ARM boards often only "Hardware" or "Model".
    for (const char *key : {"model name", "Hardware", "Model", "cpu model"}) {
        for (const QByteArray &line : procCpuinfo.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon < 0 || line.left(colon).trimmed() != key)
                continue;
            const QString value = QString::fromUtf8(line.mid(colon + 1)).simplified();
            if (!value.isEmpty())
                return value;
        }
    }
    return {};
}

std::optional<SystemStatistics::CpuTicks> SystemStatistics::readCpuTicks()
{
    return parseCpuTicks(readSmallFile(QStringLiteral("/proc/stat")));
}

std::optional<SystemStatistics::Memory> SystemStatistics::readMemory()
{
    return parseMemory(readSmallFile(QStringLiteral("/proc/meminfo")));
}

std::optional<SystemStatistics::Disk> SystemStatistics::readDisk(const QString &path)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    const qint64 unit = qint64(info.f_frsize ? info.f_frsize : info.f_bsize);
    Disk disk;
    disk.totalBytes = qint64(info.f_blocks) * unit;
    disk.availableBytes = qint64(info.f_bavail) * unit;
    if (disk.totalBytes <= 0 || disk.availableBytes < 0)
        return std::nullopt;
    return disk;
}

std::optional<SystemStatistics::NetworkTotals> SystemStatistics::readNetworkTotals()
{
    return parseNetworkTotals(readSmallFile(QStringLiteral("/proc/net/dev")));
}

SystemStatistics::Hardware SystemStatistics::readHardware()
{
    Hardware hardware;
    const QString product = QString::fromUtf8(readSmallFile(QStringLiteral("/sys/class/dmi/id/product_name"))).simplified();
    // Boards without firmware tables name themselves in the device tree (NUL-terminated).
    QByteArray deviceTree = readSmallFile(QStringLiteral("/sys/firmware/devicetree/base/model"));
    deviceTree.replace('\0', ' ');
    const QString board = QString::fromUtf8(deviceTree).simplified();
    const bool placeholder = product.isEmpty() || product.compare(QLatin1String("System Product Name"), Qt::CaseInsensitive) == 0
                             || product.compare(QLatin1String("To be filled by O.E.M."), Qt::CaseInsensitive) == 0;
    hardware.modelName = !placeholder ? product : board;
    hardware.processorName = parseProcessorName(readSmallFile(QStringLiteral("/proc/cpuinfo")));
    hardware.processorCount = std::max(1, QThread::idealThreadCount());
    if (const auto memory = readMemory())
        hardware.physicalMemoryBytes = memory->totalBytes;
    hardware.osVersion = QSysInfo::prettyProductName();
    return hardware;
}
