#pragma once

#include <QPointF>

// A layer moved, scaled and turned as a whole: `translation` in unit coordinates of the image,
// `scale` uniform, `rotation` in radians (clockwise on screen, y growing downwards).
struct AnnotationTransform
{
    QPointF translation;
    double scale = 1;
    double rotation = 0;

    bool operator==(const AnnotationTransform &) const = default;
};
