#pragma once

#include <QPointF>

#include <optional>
#include <vector>

// A closed outline traced around a region of an image, in normalized coordinates with the
// origin at the bottom left (y grows upward), with the outlines nested directly inside it.
struct VisionContour
{
    std::vector<QPointF> normalizedPoints;
    std::vector<VisionContour> childContours;

    // The outline simplified so no dropped point lies farther than `epsilon` (normalized units)
    // from it; nothing for an outline of fewer than three points.
    std::optional<std::vector<QPointF>> polygonApproximation(double epsilon) const;
};

// The settings of a contour tracing.
struct VisionContoursRequest
{
    // The image is reduced so its longer side is at most this many pixels.
    int maximumImageDimension = 512;
    // Contrast stretch around mid grey before thresholding; 1 leaves the image as it is.
    float contrastAdjustment = 2.0F;
    // Dark regions on a light ground when true, light regions on a dark ground otherwise.
    bool detectsDarkOnLight = true;
};
