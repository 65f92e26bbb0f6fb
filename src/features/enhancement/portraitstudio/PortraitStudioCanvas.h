#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <optional>

#include "features/enhancement/portraitstudio/PortraitProtectionStroke.h"
#include "features/enhancement/portraitstudio/PortraitStudioZoomRequest.h"

class PortraitStudioScrollCanvas;
class QWidget;

// The studio screen's inputs to its photo surface, copied into the view on every update.
struct PortraitStudioCanvas
{
    QImage image;
    // The picture's logical size: its aspect ratio is what counts.
    QSizeF referenceSize;
    // A new value resets the fitting, the zoom, the applied request and the overlay.
    QUuid sessionID;
    std::optional<PortraitStudioZoomRequest> zoomRequest;
    bool drawingEnabled = false;
    bool restoringProtection = false;
    // A fraction of the picture's shorter side.
    double brushRadius = 0.025;
    QList<PortraitProtectionStroke> strokes;
    std::function<void(double)> onZoomSettled;
    // false when a brush stroke starts: the comparison with the unedited photo ends.
    std::function<void(bool)> onCompare;
    // A finished stroke (or a click) in normalized picture points.
    std::function<void(const QList<QPointF> &)> onStroke;

    // A new view with these inputs applied.
    PortraitStudioScrollCanvas *makeView(QWidget *parent = nullptr) const;
    void update(PortraitStudioScrollCanvas &view) const;
};
