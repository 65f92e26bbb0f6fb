/*
 * Computes the squares from the origin, then paints them shifted to the area's corner, with the
 * clip cutting off what overhangs the right and bottom edges.
 */
#include "shared/components/TransparencyCheckerboard.h"

#include <QPainter>

#include <cmath>

namespace TransparencyCheckerboard {

QList<Square> squares(const QSizeF &size)
{
    QList<Square> result;
    if (size.width() <= 0 || size.height() <= 0)
        return result;
    // Rounding up covers a partial last row or column: 40 x 20 gives 3 columns and 2 rows, the
    // last column spanning 32 to 48.
    const int rows = int(std::ceil(size.height() / squareSize));
    const int columns = int(std::ceil(size.width() / squareSize));
    result.reserve(qsizetype(rows) * columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            result.append(
                {QRectF(column * squareSize, row * squareSize, squareSize, squareSize), (column + row) % 2 == 0});
    }
    return result;
}

void paint(QPainter &painter, const QRectF &area)
{
    painter.save();
    // Clip before translating, because `area` is in the caller's coordinates; intersecting keeps a
    // clip the caller has already set.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.translate(area.topLeft());
    // The platform's standard grey (#8E8E93) at 24%.
    QColor grey(0x8e, 0x8e, 0x93);
    grey.setAlphaF(0.24f);
    for (const Square &square : squares(area.size()))
        painter.fillRect(square.rect, square.isWhite ? QColor(Qt::white) : grey);
    painter.restore();
}

} // namespace TransparencyCheckerboard
