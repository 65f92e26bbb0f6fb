// The screen and framed-object choice: nested rectangle outlines backed by image edges.

#include "shared/scanner/DocumentRectangleDetector.h"
#include "shared/scanner/QuadMeasures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Bounds the pair search below to 16 * 16 = 256 combinations.
constexpr size_t maximumFrameCandidates = 16;

double centreDistance(const DocumentQuad &q)
{
    const QPointF c = q.center();
    return std::hypot(c.x() - 0.5, c.y() - 0.5);
}

QPointF lerp(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

// The point at (s, t) of the quad's bilinear parameter space: s from left to right, t from
// top to bottom.
QPointF bilinear(const DocumentQuad &q, double s, double t)
{
    return lerp(lerp(q.topLeft, q.topRight, s), lerp(q.bottomLeft, q.bottomRight, s), t);
}

// The point `depth` inward from side `side` (top, right, bottom, left) at `u` along it.
QPointF sidePoint(const DocumentQuad &q, int side, double depth, double u)
{
    // Sides run clockwise, so u goes left to right on the top and right to left on the bottom. A
    // negative depth gives a point outside the quad.
    switch (side) {
    case 0:
        return bilinear(q, u, depth);
    case 1:
        return bilinear(q, 1 - depth, u);
    case 2:
        return bilinear(q, 1 - u, 1 - depth);
    default:
        return bilinear(q, depth, 1 - u);
    }
}

bool insideUnit(const QPointF &p)
{
    return p.x() >= 0 && p.x() <= 1 && p.y() >= 0 && p.y() <= 1;
}

// Area outweighs the rest: support 0.1, area 0.5 and a centred quad give 0.12 + 0.9 = 1.02, and
// moving the centre by 0.2 takes off 0.13.
double singleScore(double support, const DocumentQuad &q)
{
    return 1.2 * support + 1.8 * q.areaRatio() - 0.65 * centreDistance(q);
}

struct FramePair
{
    DocumentQuad outer;
    DocumentQuad inner;
    double quality;
};

} // namespace

std::optional<DocumentRectangleDetector::BoundaryPixels> DocumentRectangleDetector::BoundaryPixels::make(
    const QImage &image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    // Shrinks the longer side to 900 pixels and leaves smaller images as they are: 1800 by 1200
    // becomes 900 by 600.
    const double scale = std::min(900.0 / std::max(image.width(), image.height()), 1.0);
    BoundaryPixels result;
    result.width = static_cast<int>(image.width() * scale);
    result.height = static_cast<int>(image.height() * scale);
    if (result.width < 2)
        result.width = 1;
    if (result.height < 2)
        result.height = 1;
    auto bytes = QuadMeasures::greyBytes(image, QSize(result.width, result.height));
    if (!bytes)
        return std::nullopt;
    result.pixels = std::move(*bytes);
    return result;
}

double DocumentRectangleDetector::BoundaryPixels::support(const DocumentQuad &quad) const
{
    // Needs a point inside the unit square, which insideUnit has checked by then; a coordinate of
    // 1 lands on the last column or row.
    const auto value = [this](const QPointF &p) {
        const int column = std::min(static_cast<int>(p.x() * (width - 1)), width - 1);
        const int row = std::min(static_cast<int>(p.y() * (height - 1)), height - 1);
        return pixels[size_t(row) * size_t(width) + size_t(column)];
    };
    std::array<double, 4> sides {};
    for (int side = 0; side < 4; ++side) {
        double best = 0;
        // Each side is tried at 21 depths from -0.05 to 0.05 of the quad, so an outline slightly
        // off the real edge still finds it. The strongest depth counts.
        for (int m = -10; m <= 10; ++m) {
            const double o = 0.005 * m;
            std::vector<double> contrasts;
            for (int i = 0; i < 24; ++i) {
                const double u = 0.15 + 0.7 * i / 23;
                const QPointF outer = sidePoint(quad, side, o - 0.007, u);
                const QPointF inner = sidePoint(quad, side, o + 0.007, u);
                if (!insideUnit(outer) || !insideUnit(inner))
                    continue;
                contrasts.push_back(std::abs(value(inner) / 255.0 - value(outer) / 255.0));
            }
            // A depth needs 20 of its 24 sample pairs inside the image. A side that finds no such
            // depth keeps support 0.
            if (contrasts.size() < 20)
                continue;
            std::sort(contrasts.begin(), contrasts.end());
            // The median keeps a few strong contrasts from carrying a side that has no continuous
            // edge.
            best = std::max(best, contrasts[contrasts.size() / 2]);
        }
        sides[size_t(side)] = best;
    }
    const double sum = sides[0] + sides[1] + sides[2] + sides[3];
    // The weakest side is weighted in separately: contrasts of 0.4, 0.4, 0.4 and 0 give 0.195,
    // while 0.3 on all four gives 0.3.
    return 0.65 * (sum / 4) + 0.35 * *std::min_element(sides.begin(), sides.end());
}

// Rates the inner quad as the content of a border inside the outer one. Sides are compared by
// index, so both quads must list their corners in the same order. Returns nothing when the margin
// is missing, too thin or too wide.
std::optional<double> DocumentRectangleDetector::borderQuality(
    const DocumentQuad &outer, const DocumentQuad &inner, const QSizeF &imageSize)
{
    const auto pixels = [&imageSize](const DocumentQuad &q) {
        std::array<QPointF, 4> corners {q.topLeft, q.topRight, q.bottomRight, q.bottomLeft};
        for (QPointF &c : corners)
            c = QPointF(c.x() * imageSize.width(), c.y() * imageSize.height());
        return corners;
    };
    const std::array<QPointF, 4> o = pixels(outer);
    const std::array<QPointF, 4> in = pixels(inner);
    double minSide = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < 4; ++k) {
        const QPointF d = o[(k + 1) % 4] - o[k];
        minSide = std::min(minSide, std::hypot(d.x(), d.y()));
    }
    // A collapsed side would leave the divisions by side length below without a meaningful result.
    if (!(minSide > 0))
        return std::nullopt;
    std::array<double, 4> margins {};
    for (size_t k = 0; k < 4; ++k) {
        const QPointF d = o[(k + 1) % 4] - o[k];
        const double len = std::hypot(d.x(), d.y());
        // Positive on the inner side of the edge, given clockwise corners and y growing downwards.
        const auto signedDistance
            = [&](const QPointF &q) { return ((q.y() - o[k].y()) * d.x() - (q.x() - o[k].x()) * d.y()) / len; };
        const double first = signedDistance(in[k]);
        const double second = signedDistance(in[(k + 1) % 4]);
        // Both ends of the inner side must clear the outer side: with a shortest side of 1000
        // pixels, by more than 3 pixels.
        if (!(std::min(first, second) > 0.003 * minSide))
            return std::nullopt;
        margins[k] = (first + second) / 2 / minSide;
    }
    const double mean = (margins[0] + margins[1] + margins[2] + margins[3]) / 4;
    if (mean < 0.005 || mean > 0.2)
        return std::nullopt;
    double spread = 0;
    for (const double margin : margins)
        spread += std::abs(margin - mean);
    // Uneven borders cost quality. Margins of 0.04, 0.04, 0.04 and 0.08 have mean 0.05 and
    // relative spread 0.3, a loss of 0.105.
    spread = std::min(spread / 4 / mean, 2.0);
    return 3 * (inner.areaRatio() / outer.areaRatio()) - 0.35 * spread;
}

// Prefers a nested pair of outlines and falls back to the best single quad. Returns nothing only
// when the filter leaves no candidate.
std::optional<DocumentQuad> DocumentRectangleDetector::evaluateFrameCandidates(
    const std::vector<DocumentQuad> &candidates, const QSizeF &imageSize, ScanMode mode, const QImage &image)
{
    std::vector<DocumentQuad> ordered;
    ordered.reserve(candidates.size());
    for (const DocumentQuad &q : candidates)
        ordered.push_back(q.orderedForImage(imageSize));
    std::vector<DocumentQuad> filtered;
    for (const DocumentQuad &q : uniqueCandidates(ordered)) {
        const double area = q.areaRatio();
        const double aspect = q.aspectRatio(imageSize);
        const std::array<QPointF, 4> corners {q.topLeft, q.topRight, q.bottomRight, q.bottomLeft};
        const bool within = std::all_of(corners.begin(), corners.end(),
            [](const QPointF &c) { return c.x() >= -0.005 && c.x() <= 1.005 && c.y() >= -0.005 && c.y() <= 1.005; });
        if (area >= 0.055 && area <= 0.94 && aspect >= 0.28 && aspect <= 3.6 && !isFrameAttached(q)
            && centreDistance(q) < 0.43 && within)
            filtered.push_back(q);
        if (filtered.size() == maximumFrameCandidates)
            break;
    }

    // Stays zero without a usable image, so the choice then rests on geometry alone.
    std::vector<double> supports(filtered.size(), 0.0);
    if (!image.isNull()) {
        if (const std::optional<BoundaryPixels> boundary = BoundaryPixels::make(image)) {
            for (size_t i = 0; i < filtered.size(); ++i)
                supports[i] = boundary->support(filtered[i]);
        }
    }
    const auto supportOf = [&](const DocumentQuad &q) {
        const auto at = std::find(filtered.begin(), filtered.end(), q);
        return at == filtered.end() ? 0.0 : supports[size_t(at - filtered.begin())];
    };

    std::vector<FramePair> pairs;
    for (const DocumentQuad &outer : filtered) {
        for (const DocumentQuad &inner : filtered) {
            const double areaRatio = inner.areaRatio() / outer.areaRatio();
            const double outerAspect = outer.aspectRatio(imageSize);
            const double aspectRatio = outerAspect != 0 ? inner.aspectRatio(imageSize) / outerAspect : 0;
            const QPointF shift = inner.center() - outer.center();
            // The upper area limit also keeps a quad from pairing with itself, where the ratio is
            // 1.
            if (!(areaRatio >= 0.52 && areaRatio <= 0.985) || !(aspectRatio >= 0.7 && aspectRatio <= 1.42)
                || !(std::hypot(shift.x(), shift.y()) < 0.07) || !outer.contains(inner, 0.012))
                continue;
            const std::optional<double> border = borderQuality(outer, inner, imageSize);
            if (!border)
                continue;
            // The outer quad's own score enters at a weight of 0.3, while the border's quality
            // counts in full.
            const double quality
                = 0.3 * (1.2 * supportOf(outer) + 1.8 * outer.areaRatio() - 0.65 * centreDistance(outer)) + *border;
            pairs.push_back({outer, inner, quality});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const FramePair &a, const FramePair &b) {
        if (std::abs(a.quality - b.quality) > 0.000001)
            return a.quality > b.quality;
        return a.inner.areaRatio() > b.inner.areaRatio();
    });
    // The same best pair serves both uses: screen mode takes the content inside the border, other
    // modes the framed object with its border.
    if (!pairs.empty())
        return (mode == ScanMode::screen ? pairs.front().inner : pairs.front().outer).clamped();

    std::vector<size_t> order(filtered.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices instead of quads keeps each support matched to its quad. Equal scores go to
    // the leftmost.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double sa = singleScore(supports[a], filtered[a]);
        const double sb = singleScore(supports[b], filtered[b]);
        if (sa != sb)
            return sa > sb;
        return filtered[a].center().x() < filtered[b].center().x();
    });
    if (order.empty())
        return std::nullopt;
    return filtered[order.front()].clamped();
}
