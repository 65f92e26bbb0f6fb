#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The checkerboard that makes transparent parts of a picture visible: 16-point squares,
// white where column + row is even (so the top-left square is white), the standard grey at
// 24% where it is odd. Squares of the last row and column may reach past the area.
namespace TransparencyCheckerboard {

inline constexpr double squareSize = 16;

struct Square
{
    QRectF rect;
    bool isWhite = true;
};

// The squares covering an area of `size`, row by row; none for an empty area.
QList<Square> squares(const QSizeF &size);

// Fills `area` with the checkerboard, clipped to it.
void paint(QPainter &painter, const QRectF &area);

} // namespace TransparencyCheckerboard
