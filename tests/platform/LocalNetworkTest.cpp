/*
 * Checks which peers count as local, which interface is read from a routing table, and that a
 * power hold can be taken and released repeatedly. The address and route cases use text built
 * here, so the machine's own network does not matter. The power test accepts whichever method
 * acquire reports, none included.
 */
#include <gtest/gtest.h>

#include <QHostAddress>

#include "platform/net/LocalNetworkAddress.h"
#include "platform/power/PowerHold.h"

TEST(LocalNetworkAddress, ServesOnlyLocalPeers)
{
    const struct
    {
        const char *address;
        bool local;
    } cases[] = {{"127.0.0.1", true},     {"127.9.9.9", true},  {"::1", true},          {"10.1.2.3", true},
                 {"172.16.0.1", true},    {"172.31.255.255", true}, {"172.32.0.1", false}, {"192.168.0.10", true},
                 {"169.254.3.4", true},   {"fe80::1", true},    {"fd12:3456::1", true}, {"::ffff:192.168.1.2", true},
                 {"::ffff:8.8.8.8", false}, {"8.8.8.8", false}, {"100.64.0.1", false},  {"2001:db8::1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(LocalNetworkAddress::isLocalPeer(QHostAddress(QString::fromLatin1(c.address))), c.local) << c.address;
}

TEST(LocalNetworkAddress, PicksTheDefaultRouteSkippingVirtualInterfaces)
{
    const QString header = QStringLiteral("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n");
    // Builds one line in the layout of the Linux routing table. Addresses are hexadecimal with the
    // bytes reversed: 0001A8C0 is 192.168.1.0. Flag 1 means the route is up, flag 2 that it uses a
    // gateway.
    auto row = [](const char *name, const char *destination, const char *flags, const char *mask) {
        return QStringLiteral("%1\t%2\t0101A8C0\t%3\t0\t0\t100\t%4\t0\t0\t0\n")
            .arg(QString::fromLatin1(name), QString::fromLatin1(destination), QString::fromLatin1(flags),
                 QString::fromLatin1(mask));
    };
    // The first two default routes belong to virtual interfaces and enp3s0 has only a subnet
    // route, which leaves wlp2s0.
    EXPECT_EQ(LocalNetworkAddress::defaultRouteInterface(header + row("wg0", "00000000", "0003", "00000000")
                                                         + row("docker0", "00000000", "0003", "00000000")
                                                         + row("enp3s0", "0001A8C0", "0001", "00FFFFFF")
                                                         + row("wlp2s0", "00000000", "0003", "00000000")),
              QStringLiteral("wlp2s0"));
    // A virtual interface is not used as a last resort either.
    EXPECT_FALSE(LocalNetworkAddress::defaultRouteInterface(header + row("tun0", "00000000", "0003", "00000000")));
    // Flags 0002 lack the up bit, so this default route does not count.
    EXPECT_FALSE(LocalNetworkAddress::defaultRouteInterface(header + row("eth0", "00000000", "0002", "00000000")));
}

TEST(PowerHold, ReleasesWhateverItTookAndNeverFails)
{
    PowerHold hold(QStringLiteral("orvanta-test"), QStringLiteral("test"));
    const PowerHold::Method method = hold.acquire();
    EXPECT_EQ(hold.isHeld(), method != PowerHold::Method::none);
    EXPECT_EQ(hold.acquire(), method); // held once, not twice
    hold.release();
    EXPECT_FALSE(hold.isHeld());
    // A second release must do nothing, since the hold is already gone.
    hold.release();
    EXPECT_FALSE(hold.isHeld());
}
