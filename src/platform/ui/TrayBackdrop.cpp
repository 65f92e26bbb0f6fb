#include "platform/ui/TrayBackdrop.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace TrayBackdrop {

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t selectionOwner(xcb_connection_t *connection, const QByteArray &name)
{
    const xcb_atom_t atom = internAtom(connection, name);
    if (atom == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

// The depth of the visual the tray asks its icons to use; 0 when it names none.
int trayVisualDepth(xcb_connection_t *connection, xcb_window_t tray, const xcb_screen_t *screen)
{
    const xcb_atom_t property = internAtom(connection, QByteArrayLiteral("_NET_SYSTEM_TRAY_VISUAL"));
    if (property == XCB_ATOM_NONE)
        return 0;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, tray, property, XCB_ATOM_VISUALID, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    const xcb_visualid_t visual = *static_cast<const xcb_visualid_t *>(xcb_get_property_value(reply.get()));
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == visual)
                return depths.data->depth;
        }
    }
    return 0;
}

} // namespace

bool trayShowsTransparency()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    // Other platforms show the icon through their own service.
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const auto screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return false;
    // The application's first screen is the one its tray icon goes to.
    const QByteArray number = QByteArray::number(0);
    const xcb_window_t tray = selectionOwner(connection, QByteArrayLiteral("_NET_SYSTEM_TRAY_S") + number);
    if (tray == XCB_WINDOW_NONE || trayVisualDepth(connection, tray, screens.data) != 32)
        return true;
    return selectionOwner(connection, QByteArrayLiteral("_NET_WM_CM_S") + number) != XCB_WINDOW_NONE;
}

std::optional<QColor> colourBehind(const QRect &iconGeometry)
{
    if (trayShowsTransparency())
        return std::nullopt;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !iconGeometry.isValid() || iconGeometry.isEmpty())
        return QPalette().color(QPalette::Window);
    // The tray's pixels on the ring just outside the icon; the commonest one is its colour.
    const QRect ring = iconGeometry.adjusted(-1, -1, 1, 1) & screen->geometry();
    const QImage shot = screen->grabWindow(0, ring.x(), ring.y(), ring.width(), ring.height()).toImage();
    QHash<QRgb, int> counts;
    const QRect inner = iconGeometry.translated(-ring.topLeft());
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (!inner.contains(x, y))
                ++counts[shot.pixel(x, y) | 0xff000000u];
        }
    }
    if (counts.isEmpty())
        return QPalette().color(QPalette::Window);
    QRgb commonest = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(commonest))
            commonest = it.key();
    }
    return QColor::fromRgb(commonest);
}

} // namespace TrayBackdrop
