#pragma once

#include <QColor>
#include <QRect>

#include <optional>

// What a tray icon is drawn over. An X11 tray that asks its icons for an alpha visual shows
// their transparent pixels black unless a compositing manager runs; there the icon carries the
// tray's own colour, read from the screen beside the icon's place. Trays of the default
// visual (trayer, stalonetray) show the tray through the icon's transparent pixels.
namespace TrayBackdrop {

// The colour to draw under an icon at `iconGeometry` (screen coordinates), or nothing where
// the tray shows transparency itself (or the icon's place is not known yet: then the palette's
// window colour).
std::optional<QColor> colourBehind(const QRect &iconGeometry);

// Whether the display's tray shows an icon's transparent pixels as transparent.
bool trayShowsTransparency();

} // namespace TrayBackdrop
