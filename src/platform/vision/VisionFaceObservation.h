#pragma once

#include <QRectF>

#include <optional>

#include "platform/vision/VisionFaceLandmarks.h"

// One face found in an image.
struct VisionFaceObservation
{
    // Normalised to the image (0 to 1, origin at the lower left, y upwards); may reach past it.
    QRectF boundingBox;
    // 0 to 1 (see FaceLandmarkDetector for how it is derived).
    double confidence = 1;
    // Radians; see HeadPose for the sign.
    std::optional<double> yaw;
    std::optional<VisionFaceLandmarks> landmarks;

    bool operator==(const VisionFaceObservation &) const = default;
};
