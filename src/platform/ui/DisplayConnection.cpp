#include "platform/ui/DisplayConnection.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace DisplayConnection {

void flush()
{
    // Other platforms can answer for X11 too (offscreen does) without a connection of their own.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
}

} // namespace DisplayConnection
