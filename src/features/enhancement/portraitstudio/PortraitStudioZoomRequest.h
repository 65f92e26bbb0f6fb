#pragma once

#include <QPointF>
#include <QUuid>

// A zoom wish of the studio screen; each id is applied once.
struct PortraitStudioZoomRequest
{
    QUuid id;
    double scale = 1;
    // The normalized picture point to centre on.
    QPointF focus {0.5, 0.5};

    bool operator==(const PortraitStudioZoomRequest &) const = default;
};
