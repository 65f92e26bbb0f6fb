#pragma once

#include <QList>
#include <QSizeF>

#include <optional>

#include "features/enhancement/smarterase/SmartEraseStroke.h"

class QPainter;

// The painted strokes as a translucent pink tint over the photo: brush strokes replace the
// tint under them (one even tint), eraser strokes clear it.
class SmartEraseMaskOverlay final
{
public:
    QList<SmartEraseStroke> strokes;
    std::optional<SmartEraseStroke> active;

    static QColor tint();
    // Draws into a transparent layer whose painter maps content coordinates (0...size).
    void draw(QPainter &layer, QSizeF contentSize) const;
};
