#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkAddressEntry>

#include "platform/net/LocalNetworkAddress.h"
#include "platform/power/PowerHold.h"

TEST(LocalNetworkAddress, ServesOnlyLocalPeers)
{
    const struct
    {
        const char *address;
        bool local;
    } cases[] = {{"127.0.0.1", true}, {"127.9.9.9", true}, {"::1", true}, {"10.1.2.3", true}, {"172.16.0.1", true},
        {"172.31.255.255", true}, {"172.32.0.1", false}, {"192.168.0.10", true}, {"169.254.3.4", true},
        {"fe80::1", true}, {"fd12:3456::1", true}, {"::ffff:192.168.1.2", true}, {"::ffff:8.8.8.8", false},
        {"8.8.8.8", false}, {"100.64.0.1", false}, {"2001:db8::1", false}};
    for (const auto &c : cases)
        EXPECT_EQ(LocalNetworkAddress::isLocalPeer(QHostAddress(QString::fromLatin1(c.address))), c.local) << c.address;
}

TEST(LocalNetworkAddress, ServesTheShownSubnetAndNothingElseBeyondTheLocalRanges)
{
    // The shown address 192.0.2.2/24 lies outside the private ranges.
    QNetworkAddressEntry shown;
    shown.setIp(QHostAddress(QStringLiteral("192.0.2.2")));
    shown.setNetmask(QHostAddress(QStringLiteral("255.255.255.0")));
    const auto subnet = LocalNetworkAddress::servedSubnet(shown);
    ASSERT_TRUE(subnet);
    EXPECT_EQ(subnet->first, QHostAddress(QStringLiteral("192.0.2.0")));
    EXPECT_EQ(subnet->second, 24);
    const QList<LocalNetworkAddress::Subnet> own {*subnet};
    const struct
    {
        const char *address;
        bool withShown;
        bool withoutShown;
    } cases[] = {{"192.0.2.2", true, false}, {"192.0.2.77", true, false}, {"::ffff:192.0.2.9", true, false},
        {"192.0.3.1", false, false}, {"198.51.100.1", false, false}, {"8.8.8.8", false, false},
        {"2001:db8::1", false, false}, {"192.168.0.10", true, true}, {"127.0.0.1", true, true}};
    for (const auto &c : cases) {
        const QHostAddress peer(QString::fromLatin1(c.address));
        EXPECT_EQ(LocalNetworkAddress::isLocalPeer(peer, own), c.withShown) << c.address;
        EXPECT_EQ(LocalNetworkAddress::isLocalPeer(peer), c.withoutShown) << c.address;
    }

    // A netmask wider than /8, or an IPv6 entry, opens nothing.
    QNetworkAddressEntry wide;
    wide.setIp(QHostAddress(QStringLiteral("192.0.2.2")));
    wide.setNetmask(QHostAddress(QStringLiteral("254.0.0.0")));
    EXPECT_FALSE(LocalNetworkAddress::servedSubnet(wide));
    QNetworkAddressEntry ipv6;
    ipv6.setIp(QHostAddress(QStringLiteral("2001:db8::2")));
    ipv6.setPrefixLength(64);
    EXPECT_FALSE(LocalNetworkAddress::servedSubnet(ipv6));
}

TEST(LocalNetworkAddress, CountsClientsByAddressOrIPv6Prefix)
{
    const struct
    {
        const char *address;
        const char *network;
    } cases[] = {{"192.168.1.5", "192.168.1.5"}, {"::ffff:192.168.1.5", "192.168.1.5"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::"}, {"fe80::1234", "fe80::"}, {"::1", "::"}};
    for (const auto &c : cases) {
        EXPECT_EQ(LocalNetworkAddress::clientNetwork(QHostAddress(QString::fromLatin1(c.address))),
            QHostAddress(QString::fromLatin1(c.network)))
            << c.address;
    }
}

TEST(LocalNetworkAddress, PicksTheDefaultRouteSkippingVirtualInterfaces)
{
    const QString header
        = QStringLiteral("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n");
    auto row = [](const char *name, const char *destination, const char *flags, const char *mask) {
        return QStringLiteral("%1\t%2\t0101A8C0\t%3\t0\t0\t100\t%4\t0\t0\t0\n")
            .arg(QString::fromLatin1(name), QString::fromLatin1(destination), QString::fromLatin1(flags),
                QString::fromLatin1(mask));
    };
    EXPECT_EQ(LocalNetworkAddress::defaultRouteInterface(header + row("wg0", "00000000", "0003", "00000000")
                  + row("docker0", "00000000", "0003", "00000000") + row("enp3s0", "0001A8C0", "0001", "00FFFFFF")
                  + row("wlp2s0", "00000000", "0003", "00000000")),
        QStringLiteral("wlp2s0"));
    EXPECT_FALSE(LocalNetworkAddress::defaultRouteInterface(header + row("tun0", "00000000", "0003", "00000000")));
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
    hold.release();
    EXPECT_FALSE(hold.isHeld());
}
