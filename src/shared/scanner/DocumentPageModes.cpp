// The page modes: a single page, or the left or right page of an open book, chosen among
// rectangle candidates, cut at the book's gutter, or found by the gutter finder.

#include "shared/scanner/DocumentRectangleDetector.h"
#include "shared/scanner/IndependentBookGutter.h"
#include "shared/scanner/QuadMeasures.h"

#include <algorithm>
#include <cmath>

using QuadMeasures::extent;

namespace {

bool isSpreadShaped(const DocumentQuad &q, const QSizeF &imageSize)
{
    const double aspect = q.aspectRatio(imageSize);
    return aspect >= 1.12 && aspect <= 2.8 && !DocumentRectangleDetector::isFrameAttached(q)
        && QuadMeasures::hasParallelSides(q);
}

double mean(const std::vector<double> &values, int first, int last)
{
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += values[size_t(i)];
    return sum / (last - first + 1);
}

// The grey level at a fractional pixel, interpolated between its four neighbours.
double sampleBilinear(const std::vector<std::uint8_t> &bytes, int width, int height, double x, double y)
{
    // Expects x and y within the image, which the caller ensures by clamping. On the last column
    // or row the missing neighbour is replaced by the pixel itself.
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, width - 1);
    const int y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    const auto at = [&](int column, int row) { return double(bytes[size_t(row) * size_t(width) + size_t(column)]); };
    const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    return (top + (bottom - top) * fy) / 255;
}

QPointF pageLerp(const QPointF &a, const QPointF &b, double t)
{
    return a + (b - a) * t;
}

} // namespace

std::optional<DocumentQuad> DocumentRectangleDetector::selectSpreadCandidates(
    const std::vector<DocumentQuad> &candidates, const QSizeF &imageSize)
{
    std::vector<DocumentQuad> kept;
    for (const DocumentQuad &q : uniqueCandidates(candidates)) {
        const double area = q.areaRatio();
        if (area >= 0.18 && area <= 0.9 && isSpreadShaped(q, imageSize) && QuadMeasures::centreDistance(q) < 0.38)
            kept.push_back(q);
    }
    // Area counts double against the distance from the centre: area 0.6 at distance 0.1 scores 1.1
    // and beats a centred area of 0.5, which scores 1.0.
    const auto key = [](const DocumentQuad &q) { return 2 * q.areaRatio() - QuadMeasures::centreDistance(q); };
    std::stable_sort(kept.begin(), kept.end(), [&key](const DocumentQuad &a, const DocumentQuad &b) {
        const double ka = key(a);
        const double kb = key(b);
        return ka > kb || (ka == kb && a.center().x() < b.center().x());
    });
    if (kept.empty())
        return std::nullopt;
    return kept.front().clamped();
}

// Favours large quads near the spot where the wanted page is expected. A quad of area 0.35 centred
// at (0.28, 0.5) scores 0.42 for the left page but 0.20 for a single page.
double DocumentRectangleDetector::pageScore(const DocumentQuad &quad, ScanMode mode)
{
    const double targetX = mode == ScanMode::leftPage ? 0.28 : mode == ScanMode::rightPage ? 0.72 : 0.5;
    return 1.2 * quad.areaRatio() - QuadMeasures::distance(quad.center(), QPointF(targetX, 0.5));
}

// For the left or right page, two candidates that look like facing pages are stronger evidence
// than one alone, so pairs are tried first and single quads are scored only if no pair fits.
std::optional<DocumentQuad> DocumentRectangleDetector::selectPageCandidates(
    const std::vector<DocumentQuad> &candidates, const QSizeF &imageSize, ScanMode mode)
{
    std::vector<DocumentQuad> pages;
    for (const DocumentQuad &q : uniqueCandidates(candidates)) {
        const double area = q.areaRatio();
        const double meanHeight = (std::hypot((q.bottomLeft.x() - q.topLeft.x()) * imageSize.width(),
                                       (q.bottomLeft.y() - q.topLeft.y()) * imageSize.height())
                                      + std::hypot((q.bottomRight.x() - q.topRight.x()) * imageSize.width(),
                                          (q.bottomRight.y() - q.topRight.y()) * imageSize.height()))
            / 2;
        const double aspect = q.aspectRatio(imageSize);
        if (area >= 0.09 && area <= 0.88 && meanHeight > 0 && aspect >= 0.35 && aspect <= 1.25
            && QuadMeasures::hasParallelSides(q) && !isFrameAttached(q))
            pages.push_back(q);
    }

    if (mode == ScanMode::leftPage || mode == ScanMode::rightPage) {
        struct Scored
        {
            DocumentQuad left;
            DocumentQuad right;
            double score;
        };
        std::vector<Scored> pairs;
        for (const DocumentQuad &a : pages) {
            const QuadMeasures::Extent ea = extent(a);
            for (const DocumentQuad &b : pages) {
                const QuadMeasures::Extent eb = extent(b);
                // Negative when the two quads lie apart, which passes the horizontal limit but
                // fails the vertical one.
                const double overlapX = std::min(ea.maxX, eb.maxX) - std::max(ea.minX, eb.minX);
                const double overlapY = std::min(ea.maxY, eb.maxY) - std::max(ea.minY, eb.minY);
                // The centre distance makes a the left page and rules out a quad paired with
                // itself. Little overlap across, enough overlap down and neither containing the
                // other describe two pages side by side.
                if (b.center().x() - a.center().x() > 0.12
                    && overlapX <= 0.22 * std::min(ea.maxX - ea.minX, eb.maxX - eb.minX)
                    && overlapY >= 0.35 * std::min(ea.maxY - ea.minY, eb.maxY - eb.minY) && !a.contains(b, 0.012)
                    && !b.contains(a, 0.012)) {
                    const QPointF middle = (a.center() + b.center()) / 2;
                    pairs.push_back({a, b,
                        a.areaRatio() + b.areaRatio() - 0.5 * QuadMeasures::distance(middle, QPointF(0.5, 0.5))});
                }
            }
        }
        std::stable_sort(pairs.begin(), pairs.end(), [](const Scored &x, const Scored &y) {
            return x.score > y.score || (x.score == y.score && x.left.center().x() < y.left.center().x());
        });
        if (!pairs.empty())
            return (mode == ScanMode::leftPage ? pairs.front().left : pairs.front().right).clamped();
    }

    std::vector<DocumentQuad> sided;
    std::copy_if(pages.begin(), pages.end(), std::back_inserter(sided), [mode](const DocumentQuad &q) {
        return mode == ScanMode::leftPage ? q.center().x() <= 0.55
            : mode == ScanMode::rightPage ? q.center().x() >= 0.45
                                          : true;
    });
    std::stable_sort(sided.begin(), sided.end(), [mode](const DocumentQuad &a, const DocumentQuad &b) {
        const double sa = pageScore(a, mode);
        const double sb = pageScore(b, mode);
        return sa > sb || (sa == sb && a.center().x() < b.center().x());
    });
    if (sided.empty())
        return std::nullopt;
    return sided.front().clamped();
}

// Replaces a reference that covers only part of the book's height. The replacement must nearly
// share its left and right edges, reach at least 0.14 further up or down and cover 85 percent of
// it; the largest wins, and without one the reference is returned.
std::optional<DocumentQuad> DocumentRectangleDetector::expandedPageSpread(
    const std::optional<DocumentQuad> &reference, const std::vector<DocumentQuad> &rects, const QSizeF &imageSize)
{
    if (!reference)
        return std::nullopt;
    const QuadMeasures::Extent r = extent(*reference);
    const double referenceArea = reference->areaRatio();
    std::optional<DocumentQuad> best;
    for (const DocumentQuad &c : uniqueCandidates(rects)) {
        const QuadMeasures::Extent e = extent(c);
        const double area = c.areaRatio();
        if (c.isConvex() && area <= 0.93 && area >= 1.32 * referenceArea && isSpreadShaped(c, imageSize)
            && std::abs(e.minX - r.minX) <= 0.12 && std::abs(e.maxX - r.maxX) <= 0.12 && e.minY <= r.minY + 0.04
            && e.maxY >= r.maxY - 0.04 && (r.minY - e.minY >= 0.14 || e.maxY - r.maxY >= 0.14)
            && IndependentBookGutter::intersectionArea(IndependentBookGutter::cornerRing(c), *reference)
                >= 0.85 * referenceArea
            && (!best || area > best->areaRatio()))
            best = c;
    }
    return best ? best : reference;
}

// Looks for two rectangles that meet along a fold and explain the reference, either as one leaf of
// the pair or as a spread cut too short. The returned pages share one fold line.
std::optional<DocumentRectangleDetector::PagePair> DocumentRectangleDetector::twoObservedFacingPages(
    const std::vector<DocumentQuad> &rects, const std::optional<DocumentQuad> &reference, const QSizeF &imageSize,
    bool allowSingleLeaf)
{
    if (!reference)
        return std::nullopt;
    const QuadMeasures::Extent r = extent(*reference);
    const double referenceArea = reference->areaRatio();
    const IndependentBookGutter::Polygon referenceRing = IndependentBookGutter::cornerRing(*reference);

    std::vector<DocumentQuad> pages;
    for (const DocumentQuad &q : uniqueCandidates(rects)) {
        const double area = q.areaRatio();
        const double aspect = q.aspectRatio(imageSize);
        const QuadMeasures::Extent e = extent(q);
        if (q.isConvex() && area >= 0.12 && area <= 0.46 && aspect >= 0.36 && aspect <= 1.3 && e.maxY - e.minY >= 0.38
            && !isFrameAttached(q))
            pages.push_back(q);
    }

    std::optional<PagePair> best;
    double bestScore = 0;
    for (const DocumentQuad &a : pages) {
        // The centre limits leave room for a fold that is off the middle. The required 0.14
        // between centres also excludes a quad paired with itself.
        if (!(a.center().x() < 0.55))
            continue;
        for (const DocumentQuad &b : pages) {
            if (!(b.center().x() > 0.45) || b.center().x() - a.center().x() < 0.14)
                continue;
            const double topGap = QuadMeasures::distance(a.topRight, b.topLeft);
            const double bottomGap = QuadMeasures::distance(a.bottomRight, b.bottomLeft);
            if (topGap > 0.07 || bottomGap > 0.07)
                continue;
            const IndependentBookGutter::Polygon ringA = IndependentBookGutter::cornerRing(a);
            if (IndependentBookGutter::intersectionArea(ringA, b) > 0.08 * std::min(a.areaRatio(), b.areaRatio()))
                continue;
            const double sum = a.areaRatio() + b.areaRatio();
            const QuadMeasures::Extent ea = extent(a);
            const QuadMeasures::Extent eb = extent(b);
            // Here the reference is one page of the two, so the pair should have about twice its
            // area: a reference of 0.3 accepts sums from 0.465 to 0.705. One page must also cover
            // most of the reference, and both must align at top and bottom.
            const bool singleLeaf = allowSingleLeaf && referenceArea >= 0.2 && referenceArea <= 0.48
                && reference->aspectRatio(imageSize) <= 1.15 && sum >= 1.55 * referenceArea
                && sum <= 2.35 * referenceArea
                && std::max(IndependentBookGutter::intersectionArea(referenceRing, a),
                       IndependentBookGutter::intersectionArea(referenceRing, b))
                    >= 0.78 * referenceArea
                && std::abs(ea.minY - eb.minY) <= 0.09 && std::abs(ea.maxY - eb.maxY) <= 0.09 && ea.minX < 0.4
                && eb.maxX > 0.6;
            const double top = std::min(ea.minY, eb.minY);
            const double bottom = std::max(ea.maxY, eb.maxY);
            // Here the reference has the book's width but not its height, so the pair must match
            // it at the sides and reach at least 0.13 beyond it at the top or bottom.
            const bool spread = sum >= 1.16 * referenceArea && top <= r.minY + 0.05 && bottom >= r.maxY - 0.05
                && (r.minY - top >= 0.13 || bottom - r.maxY >= 0.13) && std::abs(ea.minX - r.minX) <= 0.13
                && std::abs(eb.maxX - r.maxX) <= 0.13;
            if (!singleLeaf && !spread)
                continue;
            // Averaging the facing corners closes the small gap or overlap: inner corners at x
            // 0.49 and 0.51 give both pages a fold at 0.50.
            const QPointF foldTop = (a.topRight + b.topLeft) / 2;
            const QPointF foldBottom = (a.bottomRight + b.bottomLeft) / 2;
            const DocumentQuad left {a.topLeft, foldTop, foldBottom, a.bottomLeft};
            const DocumentQuad right {foldTop, b.topRight, b.bottomRight, foldBottom};
            if (!left.isConvex() || !right.isConvex() || left.areaRatio() < 0.1 || right.areaRatio() < 0.1)
                continue;
            const double score = sum - 1.2 * (topGap + bottomGap);
            if (!best || score > bestScore) {
                best = PagePair {left, right};
                bestScore = score;
            }
        }
    }
    if (!best)
        return std::nullopt;
    return PagePair {best->left.clamped(), best->right.clamped()};
}

// Without a requested side, the page nearer the centre is taken. Distances less than 0.03 apart
// are too close to tell, so the larger page wins there, and the left one at equal area.
DocumentQuad DocumentRectangleDetector::leafChoice(const DocumentQuad &left, const DocumentQuad &right, ScanMode mode)
{
    if (mode == ScanMode::rightPage)
        return right;
    if (mode == ScanMode::leftPage)
        return left;
    const double leftDistance = QuadMeasures::centreDistance(left);
    const double rightDistance = QuadMeasures::centreDistance(right);
    if (std::abs(leftDistance - rightDistance) < 0.03)
        return right.areaRatio() > left.areaRatio() ? right : left;
    return leftDistance <= rightDistance ? left : right;
}

// Gives two kinds of evidence from one resized grey copy: how much each image column varies, and
// the best quiet fold line inside the spread. The fold stays empty if no line qualifies, while the
// column values are still returned for splitSpreadAtGutter.
std::optional<DocumentRectangleDetector::GutterEvidence> DocumentRectangleDetector::gutterLuminanceEvidence(
    const QImage &image, const DocumentQuad &spread, int samples, int rows)
{
    if (samples < 2 || rows < 2 || !spread.isConvex())
        return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> bytes = QuadMeasures::greyBytes(image, QSize(samples, rows));
    if (!bytes)
        return std::nullopt;

    // Uses the middle half of the spread's height. With top 0.1, height 0.8 and 768 rows, that is
    // row 230 up to but not including 537.
    const double top = std::min(spread.topLeft.y(), spread.topRight.y());
    const double height = std::max(spread.bottomLeft.y(), spread.bottomRight.y()) - top;
    int firstRow = static_cast<int>(std::max(0.0, top + 0.25 * height) * rows);
    if (firstRow < 1)
        firstRow = 0;
    const int endRow
        = std::min(rows, std::max(firstRow + 1, static_cast<int>(std::min(top + 0.75 * height, 1.0) * rows)));
    if (endRow - firstRow < 2)
        return std::nullopt;

    GutterEvidence evidence;
    evidence.variance.resize(size_t(samples));
    for (int column = 0; column < samples; ++column) {
        double sum = 0;
        double squares = 0;
        for (int row = firstRow; row < endRow; ++row) {
            const double v = (*bytes)[size_t(row) * size_t(samples) + size_t(column)];
            sum += v;
            squares += v * v;
        }
        const double n = endRow - firstRow;
        const double m = sum / n;
        // Holds the standard deviation, not its square, as a fraction of the grey range. The lower
        // limit of 0 catches a tiny negative result from rounding, which would make the root NaN.
        evidence.variance[size_t(column)] = std::sqrt(std::max(0.0, squares / n - m * m)) / 255;
    }

    constexpr int lines = 192;
    constexpr int steps = 160;
    double bestScore = 0;
    // Tries 17 slants from -0.16 to 0.16 of the spread's width, so that a leaning fold can be
    // found too.
    for (int j = -8; j <= 8; ++j) {
        const double shear = 0.02 * j;
        std::vector<double> activity(lines);
        // For one line down the spread, takes the mean change between neighbouring samples. Lines
        // through print change often, while a line along an empty gutter stays even.
        for (int k = 0; k < lines; ++k) {
            double previous = 0;
            double total = 0;
            for (int l = 0; l < steps; ++l) {
                const double v = 0.18 + 0.64 * l / (steps - 1);
                // The slant turns about mid-height, so k fixes where the line crosses the middle.
                // Near the edges u can leave 0 to 1, which is one reason the sample position is
                // clamped below.
                const double u = (v - 0.5) * shear + double(k) / (lines - 1);
                const QPointF point = pageLerp(pageLerp(spread.topLeft, spread.topRight, u),
                    pageLerp(spread.bottomLeft, spread.bottomRight, u), v);
                const double x = std::clamp(point.x() * (samples - 1), 0.0, double(samples - 1));
                const double y = std::clamp(point.y() * (rows - 1), 0.0, double(rows - 1));
                const double value = sampleBilinear(*bytes, samples, rows, x, y);
                if (l > 0)
                    total += std::abs(value - previous);
                previous = value;
            }
            activity[size_t(k)] = total / (steps - 1);
        }
        std::vector<double> smooth(lines);
        smooth[0] = (2 * activity[0] + activity[1]) / 3;
        for (int i = 1; i < lines; ++i)
            smooth[size_t(i)]
                = (activity[size_t(i - 1)] + activity[size_t(i)] + activity[size_t(std::min(i + 1, lines - 1))]) / 3;

        // These limits keep the windows inside the array: 20 - 18 = 2 on the left and 171 + 17 =
        // 188 on the right, of indices 0 to 191.
        for (int c = 20; c <= 171; ++c) {
            // The quieter of the two flanks counts, so a valley needs print on both sides; a blank
            // outer margin has it on one side only.
            const double shoulder = std::min(mean(activity, c - 18, c - 9), mean(activity, c + 8, c + 17));
            if (shoulder < 0.012 || smooth[size_t(c)] > 0.25 * shoulder)
                continue;
            const double limit = 0.45 * shoulder;
            int lo = c;
            for (int step = 1; step <= 12 && smooth[size_t(c - step)] < limit; ++step)
                lo = c - step;
            int hi = c;
            for (int step = 1; step <= 12 && smooth[size_t(c + step)] < limit; ++step)
                hi = c + step;
            // At 192 lines the limit of 0.015 requires at least 3 quiet lines, which drops thin
            // gaps.
            const double width = double(hi - lo + 1) / lines;
            if (width < 0.015)
                continue;
            // Turns the mid-height crossing into the crossings at the top and bottom edges: centre
            // 0.5 with slant 0.04 gives 0.48 and 0.52.
            const double centre = (lo + hi) / 2.0 / (lines - 1);
            const double foldTop = centre - shear / 2;
            const double foldBottom = centre + shear / 2;
            if (foldTop < 0.04 || foldTop > 0.96 || foldBottom < 0.04 || foldBottom > 0.96)
                continue;
            // Rewards strong print beside the valley, quiet within it and width up to 0.07.
            // Shoulder 0.04, valley 0.004 and width 0.05 give 0.2 * 0.9 * 0.05 = 0.009.
            const double score = std::sqrt(shoulder) * (1 - smooth[size_t(c)] / shoulder) * std::min(width, 0.07);
            if (!evidence.fold || score > bestScore) {
                evidence.fold = FoldFractions {foldTop, foldBottom};
                bestScore = score;
            }
        }
    }
    return evidence;
}

// Treats flat rectangles as lines of text and projects them onto the x axis. Where the projections
// leave a gap, a fold may run; the gap centres are returned from left to right, as image
// coordinates.
std::vector<double> DocumentRectangleDetector::foldFromTextGaps(
    const std::vector<DocumentQuad> &rects, const DocumentQuad &spread)
{
    const double minX = std::min(spread.topLeft.x(), spread.bottomLeft.x());
    const double maxX = std::max(spread.topRight.x(), spread.bottomRight.x());
    const double width = maxX - minX;
    if (width <= 0.2)
        return {};
    const double spreadTop = std::min(spread.topLeft.y(), spread.topRight.y());
    const double spreadHeight = std::max(spread.bottomLeft.y(), spread.bottomRight.y()) - spreadTop;
    const double bandTop = spreadTop + 0.15 * spreadHeight;
    const double bandBottom = spreadTop + 0.85 * spreadHeight;

    struct Span
    {
        double min;
        double max;
    };
    std::vector<Span> spans;
    for (const DocumentQuad &q : rects) {
        double left = std::min(q.topLeft.x(), q.bottomLeft.x());
        double right = std::max(q.topRight.x(), q.bottomRight.x());
        const double top = std::min(q.topLeft.y(), q.topRight.y());
        const double bottom = std::max(q.bottomLeft.y(), q.bottomRight.y());
        const double w = right - left;
        const double h = bottom - top;
        const double middle = (top + bottom) / 2;
        // Keeps shapes like text lines in the middle 70 percent of the height. The floor of 0.001
        // avoids a division by zero for a flat rectangle.
        if (w < 0.04 || w > 0.45 || h > 0.07 || w / (h <= 0.001 ? 0.001 : h) < 2 || middle < bandTop
            || middle > bandBottom)
            continue;
        right = std::min(right, maxX);
        left = std::max(left, minX);
        if (right > left)
            spans.push_back({left, right});
    }
    if (spans.size() < 2)
        return {};
    // The single merging pass below needs the spans ordered by their left ends.
    std::stable_sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.min < b.min; });
    std::vector<Span> merged {spans.front()};
    for (size_t i = 1; i < spans.size(); ++i) {
        // Spans 0.10 to 0.45, 0.20 to 0.44 and 0.55 to 0.90 merge into two and leave one gap
        // centred at 0.50. Breaks of up to 0.015, such as between words, are bridged.
        if (spans[i].min <= merged.back().max + 0.015)
            merged.back().max = std::max(merged.back().max, spans[i].max);
        else
            merged.push_back(spans[i]);
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < merged.size(); ++i) {
        const double gap = (merged[i - 1].max + merged[i].min) / 2;
        if (gap >= minX + 0.04 * width && gap <= maxX - 0.04 * width)
            gaps.push_back(gap);
    }
    return gaps;
}

// Cuts the spread and returns the page the mode asks for. The position comes from the measured
// fold if there is one, else from a text gap, else from the middle.
std::optional<DocumentQuad> DocumentRectangleDetector::splitSpreadAtGutter(const DocumentQuad &spread,
    const std::vector<DocumentQuad> &rectCandidates, const QImage &image, ScanMode mode,
    const std::optional<GutterEvidence> &gutterEvidence)
{
    const double minX = std::min(spread.topLeft.x(), spread.bottomLeft.x());
    const double maxX = std::max(spread.topRight.x(), spread.bottomRight.x());
    const double width = maxX - minX;
    if (width <= 0.2)
        return std::nullopt;
    const std::vector<double> gaps = foldFromTextGaps(rectCandidates, spread);

    double x = (minX + maxX) / 2;
    if (!gaps.empty()) {
        x = gaps.front();
        if (gutterEvidence) {
            const std::vector<double> &variance = gutterEvidence->variance;
            const int n = int(variance.size());
            // The lowest column value within 0.02 of a gap. Without column data it returns 0 for
            // each gap, so the first gap stays chosen. With 512 columns and g at 0.5 it searches
            // columns 245 to 265.
            const auto quietest = [&variance, n](double g) {
                if (n == 0)
                    return 0.0;
                const int first = std::clamp(static_cast<int>((g - 0.02) * (n - 1)), 0, n - 1);
                const int last = std::clamp(static_cast<int>((g + 0.02) * (n - 1)), 0, n - 1);
                if (last < first)
                    return 0.0;
                return *std::min_element(variance.begin() + first, variance.begin() + last + 1);
            };
            for (size_t i = 1; i < gaps.size(); ++i) {
                if (quietest(gaps[i]) < quietest(x))
                    x = gaps[i];
            }
        }
    }
    const bool hasEvidenceFold = gutterEvidence && gutterEvidence->fold;
    // A text gap gives a single x, so both ends get the same fraction; a measured fold can lean.
    const FoldFractions fractions
        = hasEvidenceFold ? *gutterEvidence->fold : FoldFractions {(x - minX) / width, (x - minX) / width};
    QPointF top = spread.topLeft + fractions.top * (spread.topRight - spread.topLeft);
    QPointF bottom = spread.bottomLeft + fractions.bottom * (spread.bottomRight - spread.bottomLeft);
    // A plain middle cut is not refined, since nothing in the image has backed it yet.
    if (!gaps.empty() || hasEvidenceFold) {
        if (const auto refined = IndependentBookGutter::refineExistingFold(image, spread, top, bottom)) {
            top = refined->top;
            bottom = refined->bottom;
        }
    }
    const DocumentQuad left {spread.topLeft, top, bottom, spread.bottomLeft};
    const DocumentQuad right {top, spread.topRight, spread.bottomRight, bottom};
    switch (mode) {
    case ScanMode::rightPage:
        return right.isConvex() ? std::optional(right.clamped()) : std::nullopt;
    case ScanMode::leftPage:
        return left.isConvex() ? std::optional(left.clamped()) : std::nullopt;
    default:
        return leafChoice(left, right, ScanMode::page).clamped();
    }
}

// Handles a book that nearly fills the image. It needs an outline of at least 0.86 of the area,
// then a fold near its middle, taken from the quiet gutter first and from a straight line feature
// second.
std::optional<DocumentQuad> DocumentRectangleDetector::recoverCloseFramedBook(const QImage &image,
    const std::vector<VisionRectangleObservation> &observations, const std::vector<DocumentQuad> &rects, ScanMode mode,
    const std::optional<DocumentQuad> &reference)
{
    // A single page running almost from top to bottom, off the centre, supports the idea of a
    // close-up book and lets a less certain frame pass for the side modes.
    const bool hasLeaf = std::any_of(rects.begin(), rects.end(), [](const DocumentQuad &q) {
        const QuadMeasures::Extent e = extent(q);
        const double area = q.areaRatio();
        return q.isConvex() && area >= 0.2 && area <= 0.55 && e.minY < 0.08 && e.maxY > 0.92
            && (q.center().x() < 0.4 || q.center().x() > 0.6);
    });

    std::optional<DocumentQuad> frame;
    float confidence = 0;
    for (const VisionRectangleObservation &observation : observations) {
        const DocumentQuad quad = DocumentQuad::fromVision(observation);
        const QuadMeasures::Extent e = extent(quad);
        const double area = quad.areaRatio();
        const bool kept = quad.isConvex() && area >= 0.86 && area <= 1.001 && e.maxX - e.minX >= 0.9
            && e.maxY - e.minY >= 0.84 && (observation.confidence >= 0.8F || (mode != ScanMode::page && hasLeaf));
        if (kept && (!frame || area > frame->areaRatio())) {
            frame = quad;
            confidence = observation.confidence;
        }
    }
    if (!frame)
        return std::nullopt;
    // A reference of similar size that lies mostly within the frame replaces it, but the
    // observation's confidence is kept for the test further down.
    if (reference && reference->areaRatio() >= 0.85 * frame->areaRatio()
        && IndependentBookGutter::intersectionArea(IndependentBookGutter::cornerRing(*reference), *frame)
            >= 0.85 * reference->areaRatio())
        frame = reference;

    const std::optional<GutterEvidence> evidence = gutterLuminanceEvidence(image, *frame, 512, 768);
    if (evidence && evidence->fold) {
        const FoldFractions &fold = *evidence->fold;
        if (fold.top >= 0.25 && fold.top <= 0.75 && fold.bottom >= 0.25 && fold.bottom <= 0.75
            && std::abs(fold.top - fold.bottom) <= 0.18)
            return splitSpreadAtGutter(*frame, rects, image, mode, evidence);
    }
    // A frame let through only by hasLeaf ends here: the line search is left to confident frames.
    if (confidence < 0.8F)
        return std::nullopt;
    const std::optional<IndependentBookGutter::Gray> gray = IndependentBookGutter::Gray::make(image);
    if (!gray)
        return std::nullopt;

    // A straight line through the frame's middle along which most rows show a valley, a
    // ridge or a step.
    const DocumentQuad &f = *frame;
    const double a = gray->width - 1;
    const double b = gray->height - 1;
    std::optional<FoldFractions> best;
    double bestScore = 0;
    for (int j = -3; j <= 3; ++j) {
        const double s = 0.035 * j;
        // Slant s is in pixel columns per row; n is the same slant in unit coordinates.
        const double n = s * b / a;
        // The width of the top and bottom edges as seen along the slanted line. These divide the
        // fractions below, so they must be clearly positive.
        const double dTop = (f.topRight.x() - f.topLeft.x()) - (f.topRight.y() - f.topLeft.y()) * n;
        const double dBottom = (f.bottomRight.x() - f.bottomLeft.x()) - (f.bottomRight.y() - f.bottomLeft.y()) * n;
        if (!(dTop > 0.001 && dBottom > 0.001))
            continue;
        const int last = static_cast<int>(0.74 * gray->width);
        for (int x = static_cast<int>(0.26 * gray->width); x <= last; x += 3) {
            // Solves for where the line meets the top edge, allowing for an edge that is itself
            // tilted.
            const double topFraction = (x / a + (f.topLeft.y() - 0.5) * n - f.topLeft.x()) / dTop;
            const double bottomFraction = (x / a + (f.bottomLeft.y() - 0.5) * n - f.bottomLeft.x()) / dBottom;
            if (topFraction < 0.25 || topFraction > 0.75 || bottomFraction < 0.25 || bottomFraction > 0.75
                || std::abs(topFraction - bottomFraction) > 0.18)
                continue;
            const double yTop = f.topLeft.y() + topFraction * (f.topRight.y() - f.topLeft.y());
            const double yBottom = f.bottomLeft.y() + bottomFraction * (f.bottomRight.y() - f.bottomLeft.y());
            std::vector<double> rows;
            // Forty rows between 10 and 90 percent of the fold, which leaves out the book's top
            // and bottom edges.
            for (int k = 0; k < 40; ++k)
                rows.push_back(yTop + (0.1 + 0.8 * k / 39) * (yBottom - yTop));
            const IndependentBookGutter::LineFeatureCount line = IndependentBookGutter::lineFeatureRows(
                *gray, rows, [s, b, x](long r) { return std::lround((double(r) - b / 2) * s + x); });
            if (line.count < 24)
                continue;
            const double score = std::max(0.0, double(line.strength) / 40) * 0.15 + line.count / 40.0;
            if (!best || score > bestScore) {
                best = FoldFractions {topFraction, bottomFraction};
                bestScore = score;
            }
        }
    }
    if (!best)
        return std::nullopt;
    GutterEvidence found;
    if (evidence)
        found.variance = evidence->variance;
    found.fold = best;
    // The fold decides the cut by itself, so no rectangles are passed for a text-gap search.
    return splitSpreadAtGutter(*frame, {}, image, mode, found);
}

// Tries the sources in turn: a close-up book, two observed facing pages, a spread with a visible
// fold, the gutter finder, and last a middle cut or a single page candidate. Once a spread shows a
// fold or text gap, its cut is final, even if it gives no page.
std::optional<DocumentQuad> DocumentRectangleDetector::evaluatePageMode(
    const QImage &image, const CandidateSet &candidates, ScanMode mode)
{
    const QSizeF imageSize(image.size());
    const std::vector<DocumentQuad> &rects = candidates.rects;
    std::vector<DocumentQuad> all = rects;
    all.insert(all.end(), candidates.segmentation.begin(), candidates.segmentation.end());

    // Segmentation comes first, then rectangles; only if neither holds a spread-shaped outline
    // does the document choice serve as reference, which need not be a spread.
    std::optional<DocumentQuad> reference = selectSpreadCandidates(candidates.segmentation, imageSize);
    if (!reference)
        reference = selectSpreadCandidates(rects, imageSize);
    if (!reference)
        reference = evaluateCandidates(all, rects, ScanMode::document);

    if (const auto closeFramed = recoverCloseFramedBook(image, candidates.observations, rects, mode, reference))
        return closeFramed->clamped();

    std::optional<DocumentQuad> spread = expandedPageSpread(reference, rects, imageSize);
    // Only the side modes may treat the reference as a single leaf; in page mode that leaf may
    // itself be the wanted page.
    if (const auto pair = twoObservedFacingPages(rects, spread, imageSize, mode != ScanMode::page))
        return leafChoice(pair->left, pair->right, mode).clamped();

    std::optional<GutterEvidence> evidence;
    if (spread && spread->areaRatio() >= 0.18
        && (spread->aspectRatio() >= 1.35 || spread->aspectRatio(imageSize) >= 1.12)) {
        evidence = gutterLuminanceEvidence(image, *spread, 512, 768);
        const std::vector<double> gaps = foldFromTextGaps(rects, *spread);
        // Without a fold or gap the spread is kept but not cut yet; the gutter finder may still
        // locate the fold.
        if ((evidence && evidence->fold) || !gaps.empty())
            return splitSpreadAtGutter(*spread, rects, image, mode, evidence);
    } else {
        // An outline that is too small or narrow is dropped, so the steps below take its absence
        // as having no known spread.
        spread.reset();
    }

    // Judges a pair the finder proposes. A known spread sets the scale: the two pages must total
    // 0.75 to 1.35 of its area, match its outline and pass the default test. A pair that supplies
    // a missing leaf passes without these.
    const auto accepts = [&spread](const IndependentBookGutter::Pair &pair) {
        const bool notched = IndependentBookGutter::isAcceptableByDefault(pair);
        if (!spread)
            return notched;
        if (IndependentBookGutter::acceptsMissingLeaf(*spread, pair))
            return true;
        const double ratio = (pair.left.areaRatio() + pair.right.areaRatio()) / std::max(spread->areaRatio(), 0.001);
        return ratio >= 0.75 && ratio <= 1.35 && IndependentBookGutter::matchesSpread(*spread, pair.left, pair.right)
            && notched;
    };
    const IndependentBookGutter::Result found
        = IndependentBookGutter::detect(image, candidates.observations, rects, accepts);
    if (!found.best) {
        // The spread has neither a measured fold nor a text gap at this point, so this cut runs
        // through the middle.
        const std::optional<DocumentQuad> page = spread ? splitSpreadAtGutter(*spread, rects, image, mode, evidence)
                                                        : selectPageCandidates(all, imageSize, mode);
        return page ? std::optional(page->clamped()) : std::nullopt;
    }

    const IndependentBookGutter::Pair &p = *found.best;
    // The spread gives the outer corners and the found pair the fold. If that makes a page too
    // small or non-convex, the spread is cut through the middle instead.
    if (!p.isSparsePaper && spread && IndependentBookGutter::matchesSpread(*spread, p.left, p.right)) {
        const DocumentQuad left {spread->topLeft, p.left.topRight, p.left.bottomRight, spread->bottomLeft};
        const DocumentQuad right {p.right.topLeft, spread->topRight, spread->bottomRight, p.right.bottomLeft};
        if (left.isConvex() && right.isConvex() && left.areaRatio() >= 0.035 && right.areaRatio() >= 0.035)
            return leafChoice(left, right, mode).clamped();
        const auto page = splitSpreadAtGutter(*spread, rects, image, mode, evidence);
        return page ? std::optional(page->clamped()) : std::nullopt;
    }
    return leafChoice(p.left, p.right, mode).clamped();
}
