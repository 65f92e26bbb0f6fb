#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

#include "core/models/ToolArtwork.h"

// Where one cell of an artwork sheet lands in a view. The cell is drawn as a square whose side
// is the view's larger side, centred, so it covers the view and the overflow is cut off equally
// on both sides of the shorter direction.
namespace ToolArtworkGeometry {

// The side of the square the cell is drawn at: the larger of the frame's width and height.
qreal coverSide(const QSizeF &frame);

// The square, in view coordinates, that the chosen cell is drawn into.
QRectF cellRect(const QSizeF &frame);

// The rectangle, in view coordinates, that the whole sheet is drawn into so that the chosen
// cell fills `cellRect`. Nothing for a sheet without columns or rows, which has no cells.
std::optional<QRectF> sheetRect(const ToolArtwork &artwork, const QSizeF &frame);

} // namespace ToolArtworkGeometry
