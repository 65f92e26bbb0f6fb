#pragma once

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QPair>
#include <QString>

#include <optional>

// Addresses of the local network: the one a LAN server publishes, and the peers it serves.
namespace LocalNetworkAddress {

// An address range as QHostAddress::parseSubnet gives it: network address and prefix length.
using Subnet = QPair<QHostAddress, int>;

// The interface holding the default route in a /proc/net/route table, skipping loopback,
// container, bridge, virtual-ethernet and tunnel interfaces; nothing when none qualifies.
std::optional<QString> defaultRouteInterface(const QString &routeTable);

// The IPv4 address entry of the default-route interface (up and running), or nothing.
std::optional<QNetworkAddressEntry> defaultRouteIPv4Entry();
// Its address as text, or nothing.
std::optional<QString> defaultRouteIPv4();

// The range of an interface's address entry, served as local; nothing for an IPv6 entry or
// a netmask wider than /8, which would let in far more than a local network.
std::optional<Subnet> servedSubnet(const QNetworkAddressEntry &entry);
// The served range of the default-route IPv4 entry, when there is one.
QList<Subnet> shownSubnets();

// Whether a peer lies on loopback, in a private (RFC 1918), link-local or unique-local range,
// or in one of `ownSubnets` (the ranges of the address shown to users); IPv4-mapped IPv6
// addresses count as their IPv4 address.
bool isLocalPeer(const QHostAddress &address, const QList<Subnet> &ownSubnets = {});

// The network a client is counted by: its IPv4 address (a mapped one as IPv4), or the /64
// prefix of an IPv6 address, since one IPv6 host may use any address of its /64.
QHostAddress clientNetwork(const QHostAddress &address);

} // namespace LocalNetworkAddress
