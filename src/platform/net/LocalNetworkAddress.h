#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

// Addresses of the local network: the one a LAN server publishes, and the peers it serves.
namespace LocalNetworkAddress {

// The interface holding the default route in a /proc/net/route table, skipping loopback,
// container, bridge, virtual-ethernet and tunnel interfaces; nothing when none qualifies.
std::optional<QString> defaultRouteInterface(const QString &routeTable);

// The IPv4 address of the default-route interface (up and running), or nothing.
std::optional<QString> defaultRouteIPv4();

// Whether a peer lies on loopback or in a private (RFC 1918), link-local or unique-local
// range; IPv4-mapped IPv6 addresses count as their IPv4 address.
bool isLocalPeer(const QHostAddress &address);

} // namespace LocalNetworkAddress
