/*
 * Takes readings of processor, memory, disk, network, temperature and machine identity from /proc,
 * /sys and a few C library calls. The `parse` functions work on text handed to them, while the
 * `read` ones fetch the text, mostly through `readSmallFile()`, and pass it on or interpret it
 * themselves. An unreadable file becomes empty text, which fails to parse, so absence and
 * malformed content end the same way: no value, a skipped item or a fallback. No state is kept
 * between calls, so rates have to come from two readings compared by the caller.
 */
#include "platform/system/SystemStatistics.h"

#include "platform/system/RunningProcesses.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The whole text must be a number: "12x" and empty text give no value, so a missing file is told
// apart from a real zero.
std::optional<quint64> number(const QByteArray &text)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

// Columns are padded with runs of spaces, as in "cpu  10 2"; collapsing them first keeps the
// indexes steady. Empty text still gives one empty field.
QList<QByteArray> fields(const QByteArray &line)
{
    return line.simplified().split(' ');
}

// The processors of the machine in a kernel CPU list ("0-3,6,8-11"); nothing when it does not parse.
std::optional<int> cpuListCount(const QByteArray &list)
{
    const QByteArray text = list.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int count = 0;
    for (const QByteArray &range : text.split(',')) {
        const QList<QByteArray> ends = range.split('-');
        const std::optional<quint64> first = number(ends.first());
        const std::optional<quint64> last = ends.size() == 2 ? number(ends.last()) : first;
        // Rejecting a reversed range keeps the unsigned difference from wrapping, and the width
        // limit keeps it within an int. "0-3,6,8-11" adds 4, 1 and 4 to give 9.
        if (ends.size() > 2 || !first || !last || *last < *first || *last - *first > 65535)
            return std::nullopt;
        count += int(*last - *first + 1);
    }
    return count;
}

} // namespace

QByteArray SystemStatistics::readSmallFile(const QString &path)
{
    // Files of /proc report no size: read until the end.
    return RunningProcesses::readStart(path, 1 << 20);
}

std::optional<SystemStatistics::CpuTicks> SystemStatistics::parseCpuTicks(const QByteArray &procStat)
{
    for (const QByteArray &line : procStat.split('\n')) {
        const QList<QByteArray> parts = fields(line);
        // The whole word is compared, which leaves out the per-processor lines "cpu0", "cpu1" and
        // so on.
        if (parts.isEmpty() || parts.first() != "cpu")
            continue;
        // cpu user nice system idle iowait irq softirq steal guest guest_nice
        if (parts.size() < 5)
            return std::nullopt;
        // Stops at steal: the kernel already counts guest time in user and guest_nice in nice.
        // Columns an older kernel lacks stay zero. "cpu 10 2 5 100 4 1 2 0 0 0" gives user 10,
        // nice 2, system 5, idle 104 (with iowait) and other 3.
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
    quint64 inactive = 0, wired = 0, zswap = 0;
    for (const QByteArray &line : procMeminfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon);
        const QList<QByteArray> parts = fields(line.mid(colon + 1));
        if (parts.isEmpty())
            continue;
        // Figures carry the unit kB, meaning 1024 bytes: "16384000 kB" becomes 16777216000. Lines
        // without a unit are plain counts and stay as read.
        std::optional<quint64> value = number(parts.first());
        if (value && parts.size() > 1 && parts[1] == "kB")
            *value *= 1024;
        // Names are matched whole, so "Inactive(anon)" does not overwrite "Inactive".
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
        else if (name == "Inactive")
            inactive = value.value_or(0);
        else if (name == "Unevictable" || name == "SUnreclaim" || name == "KernelStack" || name == "PageTables")
            wired += value.value_or(0);
        else if (name == "Zswap")
            zswap = value.value_or(0);
    }
    // Only these two are indispensable; the others fall back below. A zero total is refused, so a
    // returned total can be divided by.
    if (!total || *total == 0 || !freeMemory)
        return std::nullopt;
    Memory memory;
    memory.totalBytes = *total;
    memory.freeBytes = *freeMemory;
    // Kernels before 3.14 lack MemAvailable: free memory is the closest figure.
    memory.availableBytes = std::min(available.value_or(*freeMemory), *total);
    memory.swapTotalBytes = swapTotal.value_or(0);
    // Capped, so that used swap computed as total minus free cannot wrap below zero.
    memory.swapFreeBytes = std::min(swapFree.value_or(0), memory.swapTotalBytes);
    memory.inactiveBytes = inactive;
    memory.wiredBytes = wired;
    memory.compressedBytes = zswap;
    return memory;
}

std::optional<SystemStatistics::NetworkTotals> SystemStatistics::parseNetworkTotals(const QByteArray &procNetDev)
{
    NetworkTotals totals;
    bool sawInterface = false;
    for (const QByteArray &line : procNetDev.split('\n')) {
        const int colon = line.indexOf(':');
        // The two heading lines have no colon and drop out here.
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
        // Set before loopback is skipped: a machine with loopback alone gets zero totals, not a
        // failed reading.
        sawInterface = true;
        if (name.startsWith("lo"))
            continue;
        totals.receivedBytes += *received;
        totals.sentBytes += *sent;
    }
    return sawInterface ? std::optional<NetworkTotals>(totals) : std::nullopt;
}

// Keys are tried in order over the whole text, so a "Hardware" line above a later "model name"
// does not win. The match is exact and case-sensitive: x86's numeric "model" line is not taken for
// "Model".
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

std::optional<SystemStatistics::CpuTicks> SystemStatistics::readCpuTicks(const QString &procRoot)
{
    return parseCpuTicks(readSmallFile(procRoot + QStringLiteral("/stat")));
}

std::optional<SystemStatistics::Memory> SystemStatistics::readMemory(const QString &procRoot)
{
    return parseMemory(readSmallFile(procRoot + QStringLiteral("/meminfo")));
}

std::optional<SystemStatistics::Disk> SystemStatistics::readDisk(const QString &path)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Block counts are in units of `f_frsize`; `f_bsize`, the preferred transfer size, serves only
    // when that is zero. With 1000 blocks of 4096 bytes the total is 4096000.
    const qint64 unit = qint64(info.f_frsize ? info.f_frsize : info.f_bsize);
    Disk disk;
    disk.totalBytes = qint64(info.f_blocks) * unit;
    // `f_bavail` leaves out blocks reserved for root, so total minus available can exceed what
    // files occupy.
    disk.availableBytes = qint64(info.f_bavail) * unit;
    if (disk.totalBytes <= 0 || disk.availableBytes < 0)
        return std::nullopt;
    return disk;
}

std::optional<SystemStatistics::NetworkTotals> SystemStatistics::readNetworkTotals()
{
    return parseNetworkTotals(readSmallFile(QStringLiteral("/proc/net/dev")));
}

SystemStatistics::Hardware SystemStatistics::readHardware(const QString &procRoot, const QString &sysRoot)
{
    Hardware hardware;
    auto placeholderText = [](const QString &text) {
        return text.isEmpty() || text.compare(QLatin1String("System Product Name"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("System manufacturer"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("To be filled by O.E.M."), Qt::CaseInsensitive) == 0;
    };
    const QString dmi = sysRoot + QStringLiteral("/class/dmi/id/");
    const QString vendor = QString::fromUtf8(readSmallFile(dmi + QStringLiteral("sys_vendor"))).simplified();
    QString product = QString::fromUtf8(readSmallFile(dmi + QStringLiteral("product_name"))).simplified();
    // The vendor goes in front unless the product already begins with it: "Vendor" and "X100" make
    // "Vendor X100", while "Vendor X100" stays as it is.
    if (!placeholderText(product) && !placeholderText(vendor) && !product.startsWith(vendor, Qt::CaseInsensitive))
        product = vendor + QLatin1Char(' ') + product;
    // Boards without firmware tables name themselves in the device tree (NUL-terminated).
    QByteArray deviceTree = readSmallFile(sysRoot + QStringLiteral("/firmware/devicetree/base/model"));
    deviceTree.replace('\0', ' ');
    const QString board = QString::fromUtf8(deviceTree).simplified();
    hardware.modelName = !placeholderText(product) ? product : board;
    hardware.processorName = parseProcessorName(readSmallFile(procRoot + QStringLiteral("/cpuinfo")));
    // The machine's processors, not the ones a CPU mask leaves this process.
    const std::optional<int> online
        = cpuListCount(readSmallFile(sysRoot + QStringLiteral("/devices/system/cpu/online")));
    const long configured = ::sysconf(_SC_NPROCESSORS_ONLN);
    hardware.processorCount = online ? *online
        : configured > 0             ? int(configured)
                                     : std::max(1, QThread::idealThreadCount());
    // MemTotal leaves out what the firmware and the kernel reserve: 16 GiB would read 15.
    if (const auto installed = readOnlineMemoryBytes(sysRoot))
        hardware.physicalMemoryBytes = *installed;
    else if (const auto memory = readMemory(procRoot))
        hardware.physicalMemoryBytes = memory->totalBytes;
    hardware.osVersion = QSysInfo::prettyProductName();
    // id parent major:minor root mount-point options [optional...] - type source super-options
    for (const QByteArray &line : readSmallFile(procRoot + QStringLiteral("/self/mountinfo")).split('\n')) {
        // A single-space split is enough here, since the kernel writes spaces inside paths as
        // "\040". The local `fields` hides the helper of that name.
        const QList<QByteArray> fields = line.split(' ');
        // Optional fields vary in number, so the type is found from the lone "-". In "36 25 8:2 /
        // / rw shared:1 - ext4 /dev/sda2 rw" it stands at index 7, the type is at 8 and
        // `fields[2]` is the device 8:2. An index below 6 would mean that the fixed fields are
        // incomplete.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || fields[4] != "/" || separator < 6 || separator + 1 >= fields.size())
            continue;
        hardware.rootFileSystem = QString::fromUtf8(fields[separator + 1]);
        // A partition's queue is its whole disk's, one level up.
        const QString block = sysRoot + QStringLiteral("/dev/block/") + QString::fromLatin1(fields[2]);
        // The block path is a symbolic link, and the kernel follows it before applying "..";
        // tidying the path as text would lead to /dev/block/queue instead. A root without a block
        // device, such as a network mount, finds neither file and sets nothing.
        for (const QString &file :
            {block + QStringLiteral("/queue/rotational"), block + QStringLiteral("/../queue/rotational")}) {
            const QByteArray flag = readSmallFile(file).trimmed();
            if (!flag.isEmpty()) {
                hardware.rootSolidState = flag == "0";
                break;
            }
        }
    }
    return hardware;
}

std::optional<quint64> SystemStatistics::readOnlineMemoryBytes(const QString &sysRoot)
{
    const QString folder = sysRoot + QStringLiteral("/devices/system/memory");
    bool ok = false;
    // The size is hexadecimal without a prefix: "8000000" is 134217728 bytes, 128 MiB, so 128
    // online blocks add up to 16 GiB.
    const quint64 blockSize
        = readSmallFile(folder + QStringLiteral("/block_size_bytes")).trimmed().toULongLong(&ok, 16);
    if (!ok || blockSize == 0)
        return std::nullopt;
    quint64 online = 0;
    for (const QString &block : QDir(folder).entryList({QStringLiteral("memory*")}, QDir::Dirs | QDir::System)) {
        if (readSmallFile(folder + QLatin1Char('/') + block + QStringLiteral("/online")).trimmed() == "1")
            online += blockSize;
    }
    // None online is treated as unknown, which lets `readHardware()` fall back to MemTotal.
    if (online == 0)
        return std::nullopt;
    return online;
}

QMap<QString, SystemStatistics::InterfaceCounters> SystemStatistics::readInterfaceCounters(
    const QString &sysClassNet, bool runningOnly)
{
    QMap<QString, InterfaceCounters> counters;
    const QStringList names = QDir(sysClassNet).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("lo")))
            continue;
        const QString base = sysClassNet + QLatin1Char('/') + name;
        if (runningOnly) {
            bool ok = false;
            // The flags are hexadecimal and bit 0x1 is IFF_UP, so 0x1003 passes and 0x1002 does
            // not. `carrier` can be read only while the interface is up, and "1" means a link is
            // present.
            const uint flags = readSmallFile(base + QStringLiteral("/flags")).trimmed().toUInt(&ok, 16);
            if (!ok || !(flags & 0x1) || readSmallFile(base + QStringLiteral("/carrier")).trimmed() != "1")
                continue;
        }
        const QString folder = base + QStringLiteral("/statistics/");
        const auto received = number(readSmallFile(folder + QStringLiteral("rx_bytes")).trimmed());
        const auto sent = number(readSmallFile(folder + QStringLiteral("tx_bytes")).trimmed());
        if (received && sent)
            counters.insert(name, InterfaceCounters {*received, *sent});
    }
    return counters;
}

std::optional<SystemStatistics::ThermalState> SystemStatistics::readThermalState(const QString &sysClassThermal)
{
    const QStringList zones
        = QDir(sysClassThermal).entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::System, QDir::Name);
    std::optional<ThermalState> hottest;
    std::optional<qint64> hottestTemperature;
    for (const QString &zone : zones) {
        const QString folder = sysClassThermal + QLatin1Char('/') + zone + QLatin1Char('/');
        bool ok = false;
        const qint64 temperature = readSmallFile(folder + QStringLiteral("temp")).trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        // Trip points by type: passive (throttling starts), hot, critical.
        std::optional<qint64> passive, hot, critical;
        // Trip points are numbered from 0 without gaps, so the first missing type ends the search;
        // 32 bounds it.
        for (int trip = 0; trip < 32; ++trip) {
            const QString prefix = folder + QStringLiteral("trip_point_%1_").arg(trip);
            const QByteArray type = readSmallFile(prefix + QStringLiteral("type")).trimmed();
            if (type.isEmpty())
                break;
            bool tripOk = false;
            const qint64 value = readSmallFile(prefix + QStringLiteral("temp")).trimmed().toLongLong(&tripOk);
            // A threshold at or below zero would count as reached at ordinary temperatures, so it
            // is ignored.
            if (!tripOk || value <= 0)
                continue;
            // Several trips of one type reduce to the earliest one reached.
            auto lowest = [value](std::optional<qint64> &slot) { slot = slot ? std::min(*slot, value) : value; };
            if (type == "passive" || type == "active")
                lowest(passive);
            else if (type == "hot")
                lowest(hot);
            else if (type == "critical")
                lowest(critical);
        }
        if (!passive && !hot && !critical)
            continue;
        // Tested from the most severe down. In millidegrees, with passive 80000, hot 95000 and
        // critical 105000, a reading of 96000 is serious; a type the zone lacks is passed over.
        ThermalState state = ThermalState::nominal;
        if (critical && temperature >= *critical)
            state = ThermalState::critical;
        else if (hot && temperature >= *hot)
            state = ThermalState::serious;
        else if (passive && temperature >= *passive)
            state = ThermalState::fair;
        if (!hottestTemperature || temperature > *hottestTemperature) {
            hottestTemperature = temperature;
            hottest = state;
        }
    }
    return hottest;
}

std::optional<quint64> SystemStatistics::readResidentBytes(qint64 pid, const QString &procRoot)
{
    if (pid <= 0)
        return std::nullopt;
    // statm counts pages, with the resident ones second: 2500 pages of 4096 bytes are 10240000
    // bytes.
    const QList<QByteArray> parts = fields(readSmallFile(procRoot + QStringLiteral("/%1/statm").arg(pid)));
    if (parts.size() < 2)
        return std::nullopt;
    const auto pages = number(parts[1]);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!pages || pageSize <= 0)
        return std::nullopt;
    return *pages * quint64(pageSize);
}

QList<SystemStatistics::InterfaceAddress> SystemStatistics::readIPv4Addresses()
{
    QList<InterfaceAddress> addresses;
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // `ifa_addr` is null for an interface without an address, so it is tested before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_name)
            continue;
        if (!(entry->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        if (!::inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)))
            continue;
        // Copied into strings of their own here, because the list is freed below. An interface
        // with several addresses appears once for each.
        addresses.append({QString::fromLocal8Bit(entry->ifa_name), QString::fromLatin1(text)});
    }
    ::freeifaddrs(list);
    return addresses;
}

std::optional<QString> SystemStatistics::chooseLocalAddress(const QList<InterfaceAddress> &addresses)
{
    const auto chosen = chooseLocalInterface(addresses);
    return chosen ? std::optional<QString>(chosen->address) : std::nullopt;
}

// The first fitting entry wins, so the order of the list decides between wired and wireless. Only
// names starting with en, eth or wl qualify: of lo, virbr0 and wlp3s0 the last is taken. Loopback
// and self-assigned link-local addresses are passed over even on those interfaces.
std::optional<SystemStatistics::InterfaceAddress> SystemStatistics::chooseLocalInterface(
    const QList<InterfaceAddress> &addresses)
{
    for (const InterfaceAddress &entry : addresses) {
        const bool knownKind = entry.interfaceName.startsWith(QLatin1String("en"))
            || entry.interfaceName.startsWith(QLatin1String("eth"))
            || entry.interfaceName.startsWith(QLatin1String("wl"));
        if (!knownKind || entry.address.isEmpty() || entry.address.startsWith(QLatin1String("127."))
            || entry.address.startsWith(QLatin1String("169.254")))
            continue;
        return entry;
    }
    return std::nullopt;
}
