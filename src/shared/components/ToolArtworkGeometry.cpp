/*
 * Derives both rectangles from one square side, so that the cell and the sheet around it share a
 * scale.
 */
#include "shared/components/ToolArtworkGeometry.h"

#include <algorithm>

namespace ToolArtworkGeometry {

qreal coverSide(const QSizeF &frame)
{
    return std::max(frame.width(), frame.height());
}

QRectF cellRect(const QSizeF &frame)
{
    const qreal side = coverSide(frame);
    return {(frame.width() - side) / 2, (frame.height() - side) / 2, side, side};
}

std::optional<QRectF> sheetRect(const ToolArtwork &artwork, const QSizeF &frame)
{
    if (artwork.columns < 1 || artwork.rows < 1)
        return std::nullopt;
    const qreal side = coverSide(frame);
    const QRectF cell = cellRect(frame);
    // For a frame of 200 by 100 the side is 200 and the cell starts at (0, -50); with column() 1
    // and row() 0 the sheet starts at (-200, -50).
    return QRectF(cell.x() - artwork.column() * side, cell.y() - artwork.row() * side, artwork.columns * side,
        artwork.rows * side);
}

} // namespace ToolArtworkGeometry
