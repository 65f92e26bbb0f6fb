// The fallback outline of the main foreground object, traced from its mask.

#include "shared/scanner/DocumentRectangleDetector.h"

#include <algorithm>
#include <cstring>

#include "platform/vision/PolygonRoutines.h"
#include "platform/vision/VisionImageRequestHandler.h"

namespace {

// Masks past the fifth are ignored, in the order the handler returns them.
constexpr int maximumInstances = 5;

// Does no bounds check of its own; quadFromMask checks the buffer's size before the first call.
// The comparison is strict, so an 8-bit value of 102, exactly 0.4, is background and 103 is
// foreground.
bool isForeground(const VisionPixelBuffer &mask, int column, int row)
{
    const std::uint8_t *pixel = mask.bytes.data() + size_t(row) * size_t(mask.bytesPerRow);
    switch (mask.format) {
    case VisionPixelBuffer::Format::oneComponent32Float: {
        float value = 0;
        // Copied as bytes because a row's start need not be aligned for a float.
        std::memcpy(&value, pixel + size_t(column) * sizeof(float), sizeof(float));
        return std::clamp(value, 0.0F, 1.0F) > 0.4F;
    }
    case VisionPixelBuffer::Format::oneComponent8:
        return pixel[column] / 255.0 > 0.4;
    case VisionPixelBuffer::Format::bgra32:
        return pixel[size_t(column) * 4 + 3] / 255.0 > 0.4;
    case VisionPixelBuffer::Format::other:
        return false;
    }
    return false;
}

int bytesPerPixel(VisionPixelBuffer::Format format)
{
    switch (format) {
    case VisionPixelBuffer::Format::oneComponent8:
        return 1;
    case VisionPixelBuffer::Format::oneComponent32Float:
    case VisionPixelBuffer::Format::bgra32:
        return 4;
    case VisionPixelBuffer::Format::other:
        return 0;
    }
    return 0;
}

} // namespace

std::vector<DocumentQuad> DocumentRectangleDetector::runForegroundMaskPass(
    const VisionImageRequestHandler &handler, PassCounts *passCounts)
{
    // Counted before the request, so a pass that yields no mask still counts.
    if (passCounts)
        ++passCounts->foreground;
    // A failed request is treated like one that found no masks.
    const std::vector<VisionPixelBuffer> masks
        = handler.performForegroundInstanceMasks().value_or(std::vector<VisionPixelBuffer> {});
    std::vector<DocumentQuad> outlines;
    for (size_t i = 0; i < masks.size() && i < size_t(maximumInstances); ++i) {
        const std::optional<DocumentQuad> quad = quadFromMask(masks[i]);
        // Convexity is tested again here because the clamping at the end of quadFromMask can
        // change the shape.
        if (quad && quad->isConvex())
            outlines.push_back(*quad);
    }
    return outlines;
}

std::optional<DocumentQuad> DocumentRectangleDetector::quadFromMask(const VisionPixelBuffer &mask)
{
    if (mask.width <= 4 || mask.height <= 4)
        return std::nullopt;
    // A buffer too short for its rows has no readable pixels.
    const int pixelBytes = bytesPerPixel(mask.format);
    // The last row may lack its padding: 100 by 50 one-byte pixels with a stride of 128 need 128 *
    // 49 + 100 = 6372 bytes.
    if (mask.bytesPerRow < mask.width * pixelBytes
        || mask.bytes.size() < size_t(mask.bytesPerRow) * size_t(mask.height - 1) + size_t(mask.width * pixelBytes))
        return std::nullopt;

    std::vector<QPointF> points;
    for (int row = 0; row < mask.height; row += 2) {
        for (int column = 0; column < mask.width; column += 2) {
            if (isForeground(mask, column, row))
                points.emplace_back(column, row);
        }
    }
    const long samples = long((mask.height + 1) / 2) * long((mask.width + 1) / 2);
    // A 100 by 100 mask gives 2500 samples and a limit of 125, so at least 32 foreground points
    // are needed.
    if (4 * long(points.size()) < samples / 20 || points.size() < 4)
        return std::nullopt;

    const std::vector<QPointF> hull = PolygonRoutines::convexHull(std::move(points));
    if (hull.size() < 3)
        return std::nullopt;
    std::vector<QPointF> corners = PolygonRoutines::douglasPeucker(hull, 0.02 * PolygonRoutines::perimeter(hull));
    // When simplifying leaves more or fewer than four corners, as a rounded outline can, the
    // smallest enclosing rectangle of the hull stands in.
    if (corners.size() != 4) {
        const auto rectangle = PolygonRoutines::minimumAreaRect(hull);
        if (!rectangle)
            return std::nullopt;
        corners.assign(rectangle->begin(), rectangle->end());
    }
    const auto ordered = PolygonRoutines::orderedQuad(corners);
    if (!ordered)
        return std::nullopt;
    const DocumentQuad pixels {(*ordered)[0], (*ordered)[1], (*ordered)[2], (*ordered)[3]};
    if (!pixels.isConvex())
        return std::nullopt;
    // Dividing by the size less one puts the last column and row at exactly 1; the minimum size
    // checked above keeps the divisor from being zero.
    const auto normalized
        = [&mask](const QPointF &p) { return QPointF(p.x() / (mask.width - 1), p.y() / (mask.height - 1)); };
    return DocumentQuad {normalized(pixels.topLeft), normalized(pixels.topRight), normalized(pixels.bottomRight),
        normalized(pixels.bottomLeft)}
        .clamped();
}
