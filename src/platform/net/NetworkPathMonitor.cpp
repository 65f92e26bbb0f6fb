/*
 * Works out from the kernel's link and route tables whether a default route leaves through a
 * usable interface, and reports changes of that answer. Two kinds of netlink socket are used: a
 * long-lived one that only tells that something changed, and a short-lived one that currentStatus
 * opens for its dumps. A notification leads to a complete new reading of the tables, and evaluate
 * drops results equal to the last one reported.
 */
#include "platform/net/NetworkPathMonitor.h"

#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// Sends one dump request of `type` and hands every answer message to `handle`; false on failure.
bool dump(int fd, quint16 type, unsigned char family, const std::function<void(const nlmsghdr &)> &handle)
{
    struct
    {
        nlmsghdr header;
        rtgenmsg body;
    } request {};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.rtgen_family = family;
    if (::send(fd, &request, request.header.nlmsg_len, 0) < 0)
        return false;
    // One receive can carry several messages and one dump can take several receives, so both loops
    // run until the kernel's closing message. Reading up to it also leaves no rest of this answer
    // on the socket for the next dump.
    std::array<char, 16384> buffer {};
    for (;;) {
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        int left = int(got);
        for (auto *message = reinterpret_cast<nlmsghdr *>(buffer.data()); NLMSG_OK(message, left);
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_type == NLMSG_DONE)
                return true;
            if (message->nlmsg_type == NLMSG_ERROR)
                return false;
            handle(*message);
        }
    }
}

} // namespace

// The kernel's netlink walking macros cast in the C way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
NetworkPathStatus NetworkPathMonitor::currentStatus()
{
    // A socket of its own, without multicast groups and blocking, so change notices cannot mix
    // with the answers and each receive waits for data.
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return NetworkPathStatus::unsatisfied;
    QSet<int> usable;
    const bool links = dump(fd, RTM_GETLINK, AF_UNSPEC, [&usable](const nlmsghdr &message) {
        if (message.nlmsg_type != RTM_NEWLINK)
            return;
        const auto *info = static_cast<const ifinfomsg *>(NLMSG_DATA(&message));
        const unsigned flags = info->ifi_flags;
        // Kept by index, since routes name their interface by index and not by name.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            usable.insert(info->ifi_index);
    });
    bool satisfied = false;
    // Runs only after the links were read in full, as the routes are checked against `usable`.
    const bool routes = links && dump(fd, RTM_GETROUTE, AF_UNSPEC, [&](const nlmsghdr &message) {
        if (message.nlmsg_type != RTM_NEWROUTE)
            return;
        const auto *route = static_cast<const rtmsg *>(NLMSG_DATA(&message));
        // A destination length of 0 marks a default route; the type check drops defaults that
        // reject or discard traffic, such as unreachable or blackhole ones.
        if (route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST)
            return;
        int length = int(RTM_PAYLOAD(&message));
        for (auto *attribute = RTM_RTA(route); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
            if (attribute->rta_type == RTA_OIF) {
                int index = 0;
                std::memcpy(&index, RTA_DATA(attribute), sizeof index);
                satisfied = satisfied || usable.contains(index);
            } else if (attribute->rta_type == RTA_MULTIPATH) {
                // A route with several next hops lists its interfaces here; one usable hop is
                // enough. The remaining length is reduced before `hop` moves on, because it is the
                // current hop's length that counts.
                int hops = int(RTA_PAYLOAD(attribute));
                for (auto *hop = static_cast<rtnexthop *>(RTA_DATA(attribute)); RTNH_OK(hop, hops);
                     hops -= hop->rtnh_len, hop = RTNH_NEXT(hop))
                    satisfied = satisfied || usable.contains(hop->rtnh_ifindex);
            }
        }
    });
    ::close(fd);
    // A dump that breaks off counts as unsatisfied even if a usable route had already been seen.
    return links && routes && satisfied ? NetworkPathStatus::satisfied : NetworkPathStatus::unsatisfied;
}
#pragma GCC diagnostic pop

NetworkPathMonitor::NetworkPathMonitor(QObject *parent)
    : QObject(parent)
{
    // Non-blocking, because the handler below receives until nothing is left and would otherwise
    // hang there.
    m_socket = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (m_socket >= 0) {
        sockaddr_nl address {};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            m_notifier = new QSocketNotifier(qintptr(m_socket), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, [this] {
                std::array<char, 16384> buffer {};
                // The contents are thrown away; the tables are read again instead. Draining comes
                // before evaluate, so a change during the reading wakes the notifier once more.
                while (::recv(m_socket, buffer.data(), buffer.size(), 0) > 0) { }
                evaluate();
            });
        }
    }
    // The first report comes from the event loop, after the caller has connected.
    QTimer::singleShot(0, this, &NetworkPathMonitor::evaluate);
}

NetworkPathMonitor::~NetworkPathMonitor()
{
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // number.
    delete m_notifier;
    if (m_socket >= 0)
        ::close(m_socket);
}

void NetworkPathMonitor::evaluate()
{
    const NetworkPathStatus status = currentStatus();
    // m_reported lets the first result through even when it equals the initial value of m_last,
    // unsatisfied.
    if (m_reported && status == m_last)
        return;
    m_reported = true;
    m_last = status;
    emit pathChanged(status);
}

#include "moc_NetworkPathMonitor.cpp"
