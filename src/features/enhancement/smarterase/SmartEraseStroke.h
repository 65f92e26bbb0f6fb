#pragma once

#include <QList>

// One brush movement in normalized image coordinates (origin top left); `width` is the
// diameter as a fraction of the image's longer side.
struct SmartEraseStroke
{
    struct Point
    {
        double x = 0.5;
        double y = 0.5;
        bool operator==(const Point &) const = default;
    };

    QList<Point> points;
    double width = 0.06;
    bool isEraser = false;

    bool operator==(const SmartEraseStroke &) const = default;
};
