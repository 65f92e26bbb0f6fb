// The gutter finder's entry points: detection, spread matching and fold refinement.

#include "shared/scanner/IndependentBookGutter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace IndependentBookGutter {

namespace {

// One candidate outline and the label of where it came from. constructPair copies the label into
// the pair, and matchesMissingLeaf later decides by it.
struct Shape
{
    Polygon points;
    QString source;
};

// The stable sort keeps outlines of equal area in the order they were traced, so the cut to 16
// gives the same result on every run.
std::vector<Polygon> largestOutlines(std::vector<Polygon> outlines)
{
    std::stable_sort(outlines.begin(), outlines.end(),
        [](const Polygon &a, const Polygon &b) { return polygonArea(a) > polygonArea(b); });
    if (outlines.size() > 16)
        outlines.resize(16);
    return outlines;
}

// Holds only references to what detect has computed, so it must not outlive that call's locals.
// The fold list and response must come from the same raster as gray, since constructPair indexes
// them with its width and height.
struct Analysis
{
    const Gray &gray;
    const std::vector<float> &response;
    const std::vector<Fold> &folds;
    const std::function<bool(const Pair &)> &accepts;

    // Tries every remaining shape against every fold and appends the pairs that pass. Appending
    // lets detect see from the same list whether an earlier source already gave something.
    void evaluateShapes(std::vector<Shape> shapes, std::vector<Pair> &accepted) const
    {
        shapes.erase(std::remove_if(shapes.begin(), shapes.end(),
                         [](const Shape &shape) {
                             // Coordinates run from 0 to 1, so areas are shares of the image: an
                             // outline below 12% or above 95% of it is dropped, as is one with
                             // fewer than three points. Filtering comes before the cap so that
                             // oversized outlines don't use up the 16 places.
                             const double area = polygonArea(shape.points);
                             return shape.points.size() <= 2 || area < 0.12 || area > 0.95;
                         }),
            shapes.end());
        std::stable_sort(shapes.begin(), shapes.end(),
            [](const Shape &a, const Shape &b) { return polygonArea(a.points) > polygonArea(b.points); });
        if (shapes.size() > 16)
            shapes.resize(16);
        for (const Fold &fold : folds) {
            for (const Shape &shape : shapes) {
                const std::optional<Pair> pair
                    = constructPair(fold, shape.points, shape.source, gray.width, gray.height, response, gray);
                // An empty std::function tests false, which selects the default rule. A predicate
                // that is given replaces the default entirely, so it has to call
                // isAcceptableByDefault itself if it wants both, as acceptsMissingLeaf does.
                if (pair && (accepts ? accepts(*pair) : isAcceptableByDefault(*pair)))
                    accepted.push_back(*pair);
            }
        }
    }
};

std::vector<Polygon> outlinesOf(const Gray &gray, const QImage &image)
{
    const QImage traced = gray.contourImage();
    return contours(traced.isNull() ? image : traced);
}

} // namespace

// Sparse paper is enough alone. Otherwise the outline must dip at both ends of the fold, and the
// shallower dip must measure at least 0.025 of the image height.
bool isAcceptableByDefault(const Pair &pair)
{
    return pair.isSparsePaper || (pair.notchDepth >= 0.025 && pair.hasNotchedEndpoints);
}

// Works through the sources in two stages: segmentation masks first, then traced contours and
// rectangles only if no mask gave an accepted pair. A weaker source therefore can't outscore an
// accepted mask pair.
Result detect(const QImage &image, const std::vector<VisionRectangleObservation> &documentObservations,
    const std::vector<DocumentQuad> &rectangleQuads, const std::function<bool(const Pair &)> &acceptsCandidate)
{
    Result result;
    const std::optional<Gray> gray = Gray::make(image);
    // The response leaves 24 columns empty at each side, so a raster 48 wide would have no column
    // to measure. The notch test likewise needs at least nine rows.
    if (!gray || gray->width <= 48 || gray->height <= 8) {
        result.diagnostics.emplace(QStringLiteral("error"), QStringLiteral("smallOrInvalidImage"));
        return result;
    }
    const std::vector<float> response = transverseResponse(*gray);
    const std::vector<Fold> folds = foldProposals(response, gray->width, gray->height);
    // Finding no fold is an ordinary outcome: the result has no best pair and no error entry,
    // unlike an image that is too small.
    if (folds.empty())
        return result;

    const Analysis analysis {*gray, response, folds, acceptsCandidate};
    std::vector<Pair> accepted;
    std::vector<Shape> masks;
    for (size_t i = 0; i < std::min<size_t>(documentObservations.size(), 2); ++i) {
        const QImage &mask = documentObservations[i].globalSegmentationMask;
        if (mask.isNull())
            continue;
        for (Polygon &outline : contours(mask))
            masks.push_back({std::move(outline), segmentationMaskSource});
    }
    analysis.evaluateShapes(std::move(masks), accepted);

    if (accepted.empty()) {
        std::vector<Shape> shapes;
        for (Polygon &outline : outlinesOf(*gray, image))
            shapes.push_back({std::move(outline), imageContourSource});
        for (size_t i = 0; i < std::min<size_t>(rectangleQuads.size(), 8); ++i)
            shapes.push_back({cornerRing(rectangleQuads[i]), rectangleSource});
        analysis.evaluateShapes(std::move(shapes), accepted);
    }

    for (const Pair &pair : accepted) {
        // The strict comparison keeps the earlier pair on a tie, which is the one from the earlier
        // fold, or from the larger shape within one fold.
        if (!result.best || pair.score > result.best->score)
            result.best = pair;
    }
    return result;
}

// The overlap must reach 70% both of the reference and of the two pages together. With a reference
// of 0.6, pages of 0.3 and 0.35 and 0.5 covered, the limits are 0.42 and 0.455, so they match.
bool matchesSpread(const DocumentQuad &reference, const DocumentQuad &left, const DocumentQuad &right)
{
    if (!reference.isConvex() || !left.isConvex() || !right.isConvex())
        return false;
    const Polygon ring = cornerRing(reference);
    const double covered = intersectionArea(ring, left) + intersectionArea(ring, right);
    return 0.7 * reference.areaRatio() <= covered && 0.7 * (left.areaRatio() + right.areaRatio()) <= covered;
}

// Tells whether the reference holds just one page of a wider spread. Only pairs cut from a
// segmentation mask qualify.
bool matchesMissingLeaf(
    const DocumentQuad &reference, const DocumentQuad &left, const DocumentQuad &right, const QString &source)
{
    if (source != segmentationMaskSource)
        return false;
    if (!reference.isConvex() || !left.isConvex() || !right.isConvex())
        return false;
    const double referenceArea = reference.areaRatio();
    // The spread must be at least 1.45 times the reference. For a reference of 0.3 the pages need
    // 0.435 together, so 0.25 and 0.2 pass while 0.2 and 0.2 fail.
    if (1.45 * referenceArea > left.areaRatio() + right.areaRatio())
        return false;
    const Polygon ring = cornerRing(reference);
    const auto same = [&](const DocumentQuad &page) {
        const double overlap = intersectionArea(ring, page);
        return overlap >= 0.7 * referenceArea && overlap >= 0.7 * page.areaRatio();
    };
    // The left page's right edge stands for the fold, because constructPair gives both pages the
    // same two fold ends.
    const QPointF foldTop = left.topRight;
    const QPointF foldBottom = left.bottomRight;
    const auto onEdge = [&](const QPointF &a, const QPointF &b) {
        return std::max(segmentDistance(foldTop, a, b), segmentDistance(foldBottom, a, b)) <= 0.04;
    };
    // If the reference is the left page, the fold must run along its right edge, and the other way
    // round for the right page. Both fold ends have to lie within 0.04 of that edge, so one end
    // alone doesn't count.
    if (same(left) && onEdge(reference.topRight, reference.bottomRight))
        return true;
    return same(right) && onEdge(reference.topLeft, reference.bottomLeft);
}

bool acceptsMissingLeaf(const DocumentQuad &reference, const Pair &pair)
{
    return isAcceptableByDefault(pair) && matchesMissingLeaf(reference, pair.left, pair.right, pair.source);
}

// Pulls the ends of a known fold inward to where a traced outline really crosses it. Returns
// nothing when neither end seems to lie off the paper or no outline supports a move, so the
// caller's fold then stands.
std::optional<FoldEnds> refineExistingFold(
    const QImage &image, const DocumentQuad &reference, const QPointF &top, const QPointF &bottom)
{
    const std::optional<Gray> gray = Gray::make(image);
    const double span = bottom.y() - top.y();
    // The minimum span also rejects a fold given upside down, and it keeps foldAt from dividing by
    // zero.
    if (!gray || gray->width <= 48 || gray->height <= 8 || span < 0.22)
        return std::nullopt;
    const int w = gray->width;
    const int h = gray->height;
    const auto foldAt = [&](double y) { return QPointF(top.x() + (y - top.y()) * (bottom.x() - top.x()) / span, y); };
    // Mean brightness beside a point of the fold: three rows by three distances, on the left for
    // side -1 and on the right for 1. Clamping lets points at the image border be read too.
    const auto flank = [&](const QPointF &p, int side) {
        const int r = static_cast<int>(p.y() * (h - 1));
        float sum = 0;
        for (int row = r - 1; row <= r + 1; ++row) {
            for (const double d : {0.0125, 0.025, 0.0375}) {
                const int column = static_cast<int>((p.x() + side * d) * (w - 1));
                sum += gray->at(std::clamp(column, 0, w - 1), std::clamp(row, 0, h - 1));
            }
        }
        return sum / 9;
    };
    std::array<float, 5> lefts {};
    std::array<float, 5> rights {};
    const std::array<double, 5> fractions {0.2, 0.35, 0.5, 0.65, 0.8};
    for (size_t i = 0; i < fractions.size(); ++i) {
        const QPointF p = foldAt(top.y() + fractions[i] * span);
        lefts[i] = flank(p, -1);
        rights[i] = flank(p, 1);
    }
    std::sort(lefts.begin(), lefts.end());
    std::sort(rights.begin(), rights.end());
    // The middle of five sorted samples is the median, so up to two samples that land on print or
    // shadow don't decide the paper's brightness.
    const float lm = lefts[2];
    const float rm = rights[2];
    if (lm < 0.45F || rm < 0.45F)
        return std::nullopt;
    // An end counts as off the paper only if both flanks are at least 0.2 darker than their side's
    // median, for example 0.55 beside paper of 0.8.
    const bool topOutside = lm - flank(top, -1) >= 0.2F && rm - flank(top, 1) >= 0.2F;
    const bool bottomOutside = lm - flank(bottom, -1) >= 0.2F && rm - flank(bottom, 1) >= 0.2F;
    if (!topOutside && !bottomOutside)
        return std::nullopt;

    std::optional<FoldEnds> best;
    double bestOverlap = 0;
    const double ra = reference.areaRatio();
    for (const Polygon &outline : largestOutlines(outlinesOf(*gray, image))) {
        if (!reference.isConvex() || outline.size() < 4 || outline.size() > 64)
            continue;
        const double pa = polygonArea(outline);
        const double overlap = intersectionArea(outline, reference);
        // The outline must describe the same sheet as the reference. For a reference of 0.5 its
        // area must lie between 0.35 and 0.6, with an overlap of at least 0.35 and of 85% of the
        // outline itself.
        if (pa < 0.7 * ra || pa > 1.2 * ra || overlap < 0.7 * ra || overlap < 0.85 * pa)
            continue;
        const std::vector<QPointF> crossings = foldCrossings(outline, top, bottom, 0);
        if (crossings.size() != 2)
            continue;
        const QPointF c0 = crossings[0];
        const QPointF c1 = crossings[1];
        if (c1.y() - c0.y() < 0.22)
            continue;
        const NotchEvidence dents = localNotchEvidence(outline, c0, c1, h);
        const double topShift = c0.y() - top.y();
        const double bottomShift = bottom.y() - c1.y();
        // An end moves only inward, by at least 0.015 and at most a quarter of the span, and only
        // where the outline is dented there. With a span of 0.8 the limit is 0.2. Each end is
        // decided separately, so one may move while the other stays.
        const QPointF newTop = topOutside && dents.top && topShift >= 0.015 && topShift <= 0.25 * span ? c0 : top;
        const QPointF newBottom
            = bottomOutside && dents.bottom && bottomShift >= 0.015 && bottomShift <= 0.25 * span ? c1 : bottom;
        const auto same = [](const QPointF &a, const QPointF &b) { return a.x() == b.x() && a.y() == b.y(); };
        // Exact comparison of doubles works here, because an end that was not moved is a plain
        // copy of the input.
        if (same(newTop, top) && same(newBottom, bottom))
            continue;
        const DocumentQuad left {reference.topLeft, newTop, newBottom, reference.bottomLeft};
        const DocumentQuad right {newTop, reference.topRight, reference.bottomRight, newBottom};
        if (!left.isConvex() || !right.isConvex() || left.areaRatio() < 0.035 || right.areaRatio() < 0.035)
            continue;
        if (overlap > bestOverlap) {
            best = FoldEnds {newTop, newBottom};
            bestOverlap = overlap;
        }
    }
    return best;
}

} // namespace IndependentBookGutter
