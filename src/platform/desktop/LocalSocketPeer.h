#pragma once

#include <QtGlobal>

#include <sys/socket.h>
#include <unistd.h>

// Who is at the other end of a connected local socket. Header-only, so the plug-in can
// share it without linking the application.
namespace LocalSocketPeer {

// True when the peer of the connected socket `descriptor` runs as this process's user.
inline bool isCurrentUser(qintptr descriptor)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    const int fd = int(descriptor);
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::getuid();
}

} // namespace LocalSocketPeer
