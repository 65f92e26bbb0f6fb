#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

#include "platform/vision/VisionContour.h"
#include "platform/vision/VisionPixelBuffer.h"
#include "platform/vision/VisionRectangleObservation.h"
#include "platform/vision/VisionRectangleRequest.h"

namespace VisionRectangleAnalysis {
struct Slot;
}

// Runs image analyses on one bitmap seen in one orientation; results are normalized to the
// image as seen in that orientation. Requests share nothing, so any thread may run them.
class VisionImageRequestHandler final
{
public:
    VisionImageRequestHandler(const QImage &image, QImageIOHandler::Transformations orientation);

    // Convex four-cornered outlines meeting the request, strongest edges first, followed by
    // the boxes of text blocks; nothing when the analysis fails.
    std::optional<std::vector<VisionRectangleObservation>> performRectangles(
        const VisionRectangleRequest &request) const;

    // At most one observation of the document that stands out from its background, with its
    // mask; nothing when the analysis fails.
    std::optional<std::vector<VisionRectangleObservation>> performDocumentSegmentation() const;

    // Masks of at most five foreground objects, each 8-bit with one object light on dark at
    // the image's size: a sheet with strong edges all round first, then the others largest
    // first; nothing when the analysis fails.
    std::optional<std::vector<VisionPixelBuffer>> performForegroundInstanceMasks() const;

    // One 8-bit mask (light on dark) of the people whose faces are at `faceBoxes` (normalised,
    // origin at the top left), on a copy at most 512 pixels long; nothing without a face or
    // when the analysis fails.
    std::optional<VisionPixelBuffer> performPersonSegmentation(const std::vector<QRectF> &faceBoxes) const;

    // One soft 8-bit mask (light on dark) of every subject together, at the image's size, for a
    // cut-out: faces at `faceBoxes` (normalised, origin at the top left) are kept, other subjects
    // are found by saliency. Nothing for a flat picture, for a subject under 0.5 % or over 99.5 %
    // of it, or when the analysis fails. The same picture gives the same mask.
    std::optional<VisionPixelBuffer> performForegroundCutoutMask(const std::vector<QRectF> &faceBoxes) const;

    // The top-level outlines of the regions the request looks for, each with its nested
    // outlines; nothing when the analysis fails.
    std::optional<std::vector<VisionContour>> performContours(const VisionContoursRequest &request) const;

private:
    QImage m_image;
    // What the rectangle requests share for this image, made by the first of them.
    std::shared_ptr<VisionRectangleAnalysis::Slot> m_rectangleAnalysis;
};
