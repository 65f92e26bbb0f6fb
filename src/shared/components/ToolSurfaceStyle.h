#pragma once

#include <QColor>
#include <QMargins>
#include <QRectF>

class QPainter;

// The raised card look of tool screens: the card colour in a rounded rectangle with a
// hairline outline and a soft shadow. The tint a screen passes does not change the look.
namespace ToolSurfaceStyle {

inline constexpr qreal cornerRadius = 14;
inline constexpr int contentPadding = 16;

QColor fill();
QColor outline();

// Room a surface keeps below its rectangle for the shadow; the sides stay flush so surfaces
// line up with the rest of the column.
QMargins shadowMargins();

// Shadow, fill and outline of a surface occupying `surface`.
void paint(QPainter &painter, const QRectF &surface);

// Fill and outline only: the header card, which casts no shadow.
void paintFlat(QPainter &painter, const QRectF &surface);

} // namespace ToolSurfaceStyle
