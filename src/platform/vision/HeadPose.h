#pragma once

#include <QPointF>
#include <QSize>

#include <array>
#include <optional>

// The head's turn from six landmarks fitted to a generic head model.
namespace HeadPose {

// Points in image pixels (origin at the top left), in this order: nose tip, chin, outer corner
// of the eye at the image's left, outer corner of the other eye, mouth corner at the image's
// left, the other mouth corner. The yaw is in radians, 0 for a frontal face, positive when the
// face turns towards the image's right (the nose tip moves to larger x). Nothing when the fit fails.
std::optional<double> yaw(const std::array<QPointF, 6> &points, QSize imageSize);

} // namespace HeadPose
