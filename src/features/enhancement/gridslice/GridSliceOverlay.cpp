#include "features/enhancement/gridslice/GridSliceOverlay.h"

#include <algorithm>

GridSliceOverlay GridSliceOverlay::make(const QSizeF &size, int columns, int rows)
{
    GridSliceOverlay overlay;
    if (size.width() <= 0 || size.height() <= 0 || columns < 1 || rows < 1)
        return overlay;
    const double cellWidth = size.width() / columns;
    const double cellHeight = size.height() / rows;
    for (int i = 1; i < columns; ++i)
        overlay.verticalLines.append(i * cellWidth);
    for (int j = 1; j < rows; ++j)
        overlay.horizontalLines.append(j * cellHeight);
    for (int k = 0; k < columns * rows; ++k) {
        const int column = k % columns;
        const int row = k / columns;
        overlay.badges.append({k + 1, QPointF(column * cellWidth + cellWidth / 2, row * cellHeight + cellHeight / 2)});
    }
    overlay.numberSize = std::min(0.35 * std::min(cellWidth, cellHeight), 16.0);
    return overlay;
}
