// Types, grey raster, outlines and polygon geometry of the book gutter finder.

#include "shared/scanner/IndependentBookGutter.h"

#include <algorithm>
#include <cmath>

#include "shared/scanner/QuadMeasures.h"
#include "platform/vision/VisionImageRequestHandler.h"

namespace IndependentBookGutter {

std::optional<Gray> Gray::make(const QImage &image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    // The cap at 1 keeps small images from being enlarged: 1280 × 960 gives 0.5 and a 640 × 480
    // raster, while 300 × 200 keeps its size.
    const double scale = std::min(640.0 / std::max(image.width(), image.height()), 1.0);
    int w = static_cast<int>(image.width() * scale);
    int h = static_cast<int>(image.height() * scale);
    // Very narrow images are raised to 4 per side, giving up their proportions: 6400 × 20 scales
    // to 640 × 2 and becomes 640 × 4.
    if (w < 5)
        w = 4;
    if (h < 5)
        h = 4;
    const auto bytes = QuadMeasures::greyBytes(image, QSize(w, h));
    if (!bytes)
        return std::nullopt;
    Gray gray;
    gray.width = w;
    gray.height = h;
    gray.pixels.resize(bytes->size());
    std::transform(bytes->begin(), bytes->end(), gray.pixels.begin(),
        [](std::uint8_t b) { return static_cast<float>(b) / 255.0F; });
    return gray;
}

QImage Gray::contourImage() const
{
    // at() does no bounds checking, so the pixel count must match the dimensions before the loops
    // run.
    if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height))
        return {};
    // The box blur is split into a row pass and a column pass, five samples each instead of 25.
    // Clamped indices repeat the border pixel: column 0 averages columns 0, 0, 0, 1 and 2.
    std::vector<float> horizontal(pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int d = -2; d <= 2; ++d)
                sum += at(std::clamp(x + d, 0, width - 1), y);
            horizontal[size_t(y) * size_t(width) + size_t(x)] = sum / 5;
        }
    }
    QImage result(width, height, QImage::Format_Grayscale8);
    if (result.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        // Fetched per row because QImage may pad its rows, so they need not be contiguous.
        uchar *line = result.scanLine(y);
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int d = -2; d <= 2; ++d)
                sum += horizontal[size_t(std::clamp(y + d, 0, height - 1)) * size_t(width) + size_t(x)];
            const float v = sum / 5 * 255;
            line[x] = v >= 255 ? 255 : static_cast<uchar>(std::lround(std::max(v, 0.0F)));
        }
    }
    return result;
}

namespace {

// Collects suitable outlines from a contour and two levels of nested ones. Children are visited
// even when their parent was rejected, so a page inside an unusable outline is still found.
void visit(const VisionContour &contour, int depth, std::vector<Polygon> &result)
{
    if (const std::optional<std::vector<QPointF>> approximated = contour.polygonApproximation(0.003)) {
        Polygon polygon;
        polygon.reserve(approximated->size());
        // Vision measures y upwards from the bottom; the flip gives the y-down coordinates used
        // elsewhere here.
        for (const QPointF &p : *approximated)
            polygon.emplace_back(p.x(), 1 - p.y());
        // Coordinates are normalized, so the area is a share of the image: a 0.5 × 0.3 rectangle
        // covers 0.15 and passes, 0.3 × 0.3 covers 0.09 and is dropped.
        if (polygon.size() >= 4 && polygon.size() <= 64 && polygonArea(polygon) >= 0.12)
            result.push_back(std::move(polygon));
    }
    if (depth < 2) {
        for (const VisionContour &child : contour.childContours)
            visit(child, depth + 1, result);
    }
}

double cross(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

} // namespace

std::vector<Polygon> contours(const QImage &image)
{
    VisionContoursRequest request;
    request.maximumImageDimension = 640;
    request.contrastAdjustment = 1.0F;
    request.detectsDarkOnLight = false;
    const auto traced = VisionImageRequestHandler(image, QImageIOHandler::TransformationNone).performContours(request);
    std::vector<Polygon> result;
    // A failed request gives the same empty list as an image without outlines.
    if (!traced)
        return result;
    for (const VisionContour &contour : *traced)
        visit(contour, 0, result);
    return result;
}

double polygonArea(const Polygon &polygon)
{
    if (polygon.size() < 3)
        return 0;
    double sum = 0;
    // Shoelace sum over the edges, including the closing one. The unit square adds up to 2, halved
    // to 1; the absolute value makes the winding direction irrelevant.
    for (size_t i = 0; i < polygon.size(); ++i)
        sum += cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return std::abs(sum) / 2;
}

Polygon cornerRing(const DocumentQuad &quad)
{
    return {quad.topLeft, quad.topRight, quad.bottomRight, quad.bottomLeft};
}

// Clips the polygon against the quad's sides in turn, each pass feeding its result to the next,
// then measures what is left.
double intersectionArea(const Polygon &polygon, const DocumentQuad &quad)
{
    const Polygon ring = cornerRing(quad);
    double signedSum = 0;
    for (size_t i = 0; i < ring.size(); ++i)
        signedSum += cross(ring[i], ring[(i + 1) % ring.size()]);
    // Orients the side test so that inside is non-negative for either winding of the quad,
    // including a mirrored one.
    const double s = signedSum >= 0 ? 1 : -1;

    Polygon current = polygon;
    for (size_t e = 0; e < ring.size(); ++e) {
        // Nothing is left inside, and current.back() below needs at least one point.
        if (current.empty())
            return 0;
        const QPointF a = ring[e];
        const QPointF b = ring[(e + 1) % ring.size()];
        const auto side = [&](const QPointF &p) {
            return s * ((p.y() - a.y()) * (b.x() - a.x()) - (b.y() - a.y()) * (p.x() - a.x()));
        };
        Polygon next;
        QPointF previous = current.back();
        for (const QPointF &p : current) {
            const double sp = side(previous);
            const double sq = side(p);
            // The edge crosses the side, so the crossing is kept, ahead of p to preserve vertex
            // order. Opposite signs keep the divisor from being zero: distances 3 and -1 put the
            // crossing 3/4 of the way along.
            if ((sp >= 0) != (sq >= 0))
                next.push_back(previous + (p - previous) * (sp / (sp - sq)));
            if (sq >= 0)
                next.push_back(p);
            previous = p;
        }
        current = std::move(next);
    }
    return polygonArea(current);
}

double segmentDistance(const QPointF &point, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double lengthSquared = d.x() * d.x() + d.y() * d.y();
    if (lengthSquared > 0) {
        const QPointF ap = point - a;
        // Clamping keeps the nearest point on the segment. From (0,0) to (4,0), the point (7,4)
        // gives 1.75, cut to 1, and so distance 5 from the end.
        const double t = std::clamp((ap.x() * d.x() + ap.y() * d.y()) / lengthSquared, 0.0, 1.0);
        const QPointF nearest = a + d * t;
        return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
    }
    return std::hypot(point.x() - a.x(), point.y() - a.y());
}

std::vector<QPointF> foldCrossings(const Polygon &polygon, const QPointF &top, const QPointF &bottom, double offset)
{
    std::vector<QPointF> crossings;
    // The line must run downwards by more than 0.001, or the slope below would divide by nearly
    // zero. Written as a negation, the test also rejects NaN.
    if (polygon.size() < 3 || !(bottom.y() - top.y() > 0.001))
        return crossings;
    const double k = (bottom.x() - top.x()) / (bottom.y() - top.y());
    // Signed horizontal distance to the shifted line. With top (0.5, 0), bottom (0.6, 1) and
    // offset 0.05, the line passes x = 0.6 at y = 0.5. It has no ends, so crossings above top or
    // below bottom count too.
    const auto d = [&](const QPointF &p) { return (p.x() - top.x()) - (p.y() - top.y()) * k - offset; };
    for (size_t i = 0; i < polygon.size(); ++i) {
        const QPointF p = polygon[i];
        const QPointF q = polygon[(i + 1) % polygon.size()];
        const double dp = d(p);
        const double dq = d(q);
        // Zero counts as the right-hand side, so an outline passing through the line exactly at a
        // vertex yields one crossing, not two.
        if ((dp >= 0) != (dq >= 0))
            crossings.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    std::stable_sort(
        crossings.begin(), crossings.end(), [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    return crossings;
}

} // namespace IndependentBookGutter
