#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

#include "platform/vision/VisionFaceObservation.h"

// Hand-made face observations and the portrait fixture for the retouch engine's tests.
namespace PortraitTestFaces {

// A plausible frontal face in `box` (normalised, origin at the lower left): eyes 0.4 apart at
// 62 % of the height, a 17-point jaw from the box's left to its right edge, lips at 22 %.
VisionFaceObservation frontal(const QRectF &box = QRectF(0.3, 0.3, 0.4, 0.4));

// The astronaut portrait of tests/data/portrait (512 x 512).
QImage astronaut();

// Sums of a mask rendered over its whole extent, 0 to 255 a pixel.
long maskSum(const QImage &mask);

} // namespace PortraitTestFaces
