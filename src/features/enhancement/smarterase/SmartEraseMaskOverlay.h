#pragma once

#include <QList>
#include <QSizeF>

#include <optional>

#include "features/enhancement/smarterase/SmartEraseStroke.h"

class QPainter;

// The painted strokes as a translucent pink tint over the photo: brush strokes are drawn opaque
// into a layer that is shown at the tint's opacity, so overlaps make one even tint (and no seams
// between segments); eraser strokes clear the layer.
class SmartEraseMaskOverlay final
{
public:
    QList<SmartEraseStroke> strokes;
    std::optional<SmartEraseStroke> active;

    static QColor tint();
    // Draws into a transparent layer whose painter maps content coordinates (0...size); show the
    // layer at `tint().alphaF()` opacity.
    void draw(QPainter &layer, QSizeF contentSize) const;
};
