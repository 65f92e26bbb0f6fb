#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

// What the grid preview draws over a picture shown at `size`: the cut lines between cells and
// one numbered badge per cell, row by row from 1 (the tiles' order).
struct GridSliceOverlay
{
    struct Badge
    {
        int number = 0;
        QPointF centre;
    };

    // Side of a badge's circle.
    static constexpr double badgeSide = 22;

    QList<double> verticalLines;
    QList<double> horizontalLines;
    QList<Badge> badges;
    // Pixel size of the badges' numbers: 0.35 of the smaller cell side, at most 16.
    double numberSize = 0;

    // Empty when a side of `size` is not above 0.
    static GridSliceOverlay make(const QSizeF &size, int columns, int rows);
};
