/*
 * Finds the IPv4 address and range of the interface that carries the default route, and judges
 * peer addresses against local ranges. The route table gives an interface name, the name an
 * address entry, and the entry a masked subnet; a step that finds nothing ends the chain with
 * nothing. The resulting list has the form that isLocalPeer takes as ownSubnets, in addition to
 * its fixed ranges. The route lookups keep no result between calls, so each one reads the system
 * afresh.
 */
#include "platform/net/LocalNetworkAddress.h"

#include <QFile>
#include <QNetworkInterface>
#include <QStringList>

#include <algorithm>

namespace LocalNetworkAddress {

namespace {

bool isSkippedInterface(const QString &name)
{
    static const QStringList prefixes = {QStringLiteral("docker"), QStringLiteral("br-"), QStringLiteral("virbr"),
        QStringLiteral("veth"), QStringLiteral("tun"), QStringLiteral("wg")};
    // Compared whole, while the entries above are prefixes: `br-` skips `br-1a2b` but keeps `br0`.
    if (name == QLatin1String("lo"))
        return true;
    for (const QString &prefix : prefixes) {
        if (name.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

std::optional<QString> defaultRouteInterface(const QString &routeTable)
{
    const QStringList lines = routeTable.split(QLatin1Char('\n'));
    // Row 0 holds the column titles. Among the others the first that qualifies wins, in table
    // order.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        // Columns 0, 1, 3 and 7 are read below, so shorter rows, such as the empty one after the
        // last newline, must go first.
        if (fields.size() < 8)
            continue;
        bool flagsOk = false;
        // The flags are hexadecimal: `0003` has bit 0x1 (route up) set, `0002` does not.
        const uint flags = fields[3].trimmed().toUInt(&flagsOk, 16);
        // The mask must be zero as well: destination zero with mask `00000080` covers only half of
        // the IPv4 addresses.
        const bool isDefault
            = fields[1].trimmed() == QLatin1String("00000000") && fields[7].trimmed() == QLatin1String("00000000");
        const QString name = fields[0].trimmed();
        if (isDefault && flagsOk && (flags & 0x1u) != 0 && !isSkippedInterface(name))
            return name;
    }
    return std::nullopt;
}

std::optional<QNetworkAddressEntry> defaultRouteIPv4Entry()
{
    QFile table(QStringLiteral("/proc/net/route"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto name = defaultRouteInterface(QString::fromLatin1(table.readAll()));
    if (!name)
        return std::nullopt;
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(*name);
    const auto required = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    if (!interface.isValid() || (interface.flags() & required) != required)
        return std::nullopt;
    const QList<QNetworkAddressEntry> entries = interface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry;
    }
    return std::nullopt;
}

std::optional<QString> defaultRouteIPv4()
{
    const auto entry = defaultRouteIPv4Entry();
    return entry ? std::optional<QString>(entry->ip().toString()) : std::nullopt;
}

std::optional<Subnet> servedSubnet(const QNetworkAddressEntry &entry)
{
    constexpr int widestPrefix = 8;
    const int prefix = entry.prefixLength();
    if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || prefix < widestPrefix || prefix > 32)
        return std::nullopt;
    const quint32 mask = ~quint32(0) << (32 - prefix);
    return Subnet {QHostAddress(entry.ip().toIPv4Address() & mask), prefix};
}

QList<Subnet> shownSubnets()
{
    const auto entry = defaultRouteIPv4Entry();
    const auto subnet = entry ? servedSubnet(*entry) : std::nullopt;
    return subnet ? QList<Subnet> {*subnet} : QList<Subnet> {};
}

bool isLocalPeer(const QHostAddress &address, const QList<Subnet> &ownSubnets)
{
    QHostAddress peer = address;
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped)
        peer = QHostAddress(ipv4);
    if (peer.isNull())
        return false;
    if (peer.isLoopback())
        return true;
    static const QList<Subnet> ranges = {
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("fe80::/10")),
        QHostAddress::parseSubnet(QStringLiteral("fc00::/7")),
    };
    const auto inRange = [&peer](const Subnet &range) { return peer.isInSubnet(range); };
    return std::any_of(ranges.cbegin(), ranges.cend(), inRange)
        || std::any_of(ownSubnets.cbegin(), ownSubnets.cend(), inRange);
}

QHostAddress clientNetwork(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return QHostAddress(ipv4);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    Q_IPV6ADDR bytes = address.toIPv6Address();
    // Bytes 0 to 7 stay, so 2001:db8:1:2:a:b:c:d and 2001:db8:1:2::9 both give 2001:db8:1:2::.
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes);
}

} // namespace LocalNetworkAddress
