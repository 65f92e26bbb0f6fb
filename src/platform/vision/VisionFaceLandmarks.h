#pragma once

#include <QPointF>

#include <optional>
#include <vector>

// The landmark regions of one face. Points are normalised to the face's box (0 to 1, origin at
// the lower left, y upwards) and keep their order along the outline. `leftEye` is the eye at
// the image's left. A region the detector does not give is absent.
struct VisionFaceLandmarks
{
    using Region = std::optional<std::vector<QPointF>>;

    Region leftEye;
    Region rightEye;
    Region leftEyebrow;
    Region rightEyebrow;
    Region nose;
    Region noseCrest;
    Region outerLips;
    Region innerLips;
    Region faceContour;

    bool operator==(const VisionFaceLandmarks &) const = default;
};
