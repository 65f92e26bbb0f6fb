#pragma once

#include <QImage>
#include <QPointF>

// A four-cornered outline found in an image, in normalized coordinates with the origin at
// the bottom left (y grows upward). A document segmentation also carries its mask: 8-bit,
// light on dark, at the size the segmentation ran at.
struct VisionRectangleObservation
{
    QPointF topLeft;
    QPointF topRight;
    QPointF bottomRight;
    QPointF bottomLeft;
    float confidence = 0;
    QImage globalSegmentationMask;
};
