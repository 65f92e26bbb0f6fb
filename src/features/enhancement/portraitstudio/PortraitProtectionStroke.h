#pragma once

#include <QList>
#include <QPointF>

// A brush stroke over the photo in 0..1 coordinates, origin at the top left.
struct PortraitProtectionStroke
{
    QList<QPointF> points;
    // A fraction of the picture's shorter side.
    double radius = 0;
    // True for a stroke that gives the area back to the edits, false for one that keeps it unedited.
    bool restores = false;

    bool operator==(const PortraitProtectionStroke &) const = default;
};
