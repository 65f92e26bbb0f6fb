// Fold proposals and the facing pages a fold cuts from an outline. Single-precision
// arithmetic where the raster is read.

#include "shared/scanner/IndependentBookGutter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace IndependentBookGutter {

namespace {

constexpr std::array<int, 3> scales {2, 4, 8};
// The widest scale looks 3 * 8 = 24 columns to either side, so this margin keeps each averaging
// window inside the row. A larger scale needs a larger margin.
constexpr int responseMargin = 24;

// The score is the mean capped response along a line, and the coverage is the share of its sampled
// rows that respond at all. One strong spot can raise the first but not the second.
struct LineSample
{
    float score = 0;
    float coverage = 0;
};

// A line is given by its column at mid-height, c0, and its slope in columns per row. Every fourth
// row is sampled.
LineSample sampleLine(const std::vector<float> &response, int width, int height, float c0, float slope)
{
    const float yMid = static_cast<float>(height - 1) * 0.5F;
    int samples = 0;
    int hits = 0;
    float sum = 0;
    for (int y = 0; y < height; y += 4) {
        const float x = std::round((static_cast<float>(y) - yMid) * slope + c0);
        // Rows where the line runs into the margin are left out of the sample count too, so a
        // steep line is judged on the part that can be measured.
        if (!(x >= responseMargin && x < static_cast<float>(width - responseMargin)))
            continue;
        const float v = response[size_t(y) * size_t(width) + size_t(x)];
        ++samples;
        // The cap stops a few hard edges, such as dark print, from outweighing a faint fold that
        // runs the whole height.
        sum += std::min(v, 0.14F);
        if (v >= 0.02F)
            ++hits;
    }
    // A line with no usable row divides by 1 and yields zeros, which the callers' thresholds
    // reject.
    const float d = samples > 0 ? static_cast<float>(samples) : 1.0F;
    return {sum / d, static_cast<float>(hits) / d};
}

// Mean of the raster row over columns a ... b, each clamped to the raster.
float rowMean(const Gray &gray, int row, int a, int b)
{
    float sum = 0;
    for (int column = a; column <= b; ++column)
        sum += gray.at(std::clamp(column, 0, gray.width - 1), row);
    return sum / static_cast<float>(b - a + 1);
}

// The fold's x (normalized) at a normalized y.
double foldX(const Fold &fold, double y, int width, int height)
{
    // A fold is stored in raster columns around the middle row. With height 101, slope 0.2 and
    // centre 300, y = 0.75 is row 75, 25 below the middle, so the column is 305; with width 501
    // that gives x = 0.61.
    const float yMid = static_cast<float>(height - 1) * 0.5F;
    const float column = (static_cast<float>(y) * static_cast<float>(height - 1) - yMid) * fold.slope + fold.center;
    return static_cast<double>(column) / static_cast<double>(width - 1);
}

// Even-odd test: each edge crossed by a horizontal ray from the point flips the answer, so concave
// outlines work as well.
bool isInside(const Polygon &polygon, double px, double py)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const QPointF &pi = polygon[i];
        const QPointF &pj = polygon[j];
        // The first comparison holds only if the edge's ends differ in y, so the division is never
        // by zero and horizontal edges are skipped.
        if ((py < pi.y()) != (py < pj.y()) && px < (py - pi.y()) * (pj.x() - pi.x()) / (pj.y() - pi.y()) + pi.x())
            inside = !inside;
    }
    return inside;
}

// The largest convex page of at least 0.035 with two of the points as outer corners.
std::optional<DocumentQuad> largestPage(
    const std::vector<QPointF> &points, const QPointF &top, const QPointF &bottom, bool isLeft)
{
    std::optional<DocumentQuad> best;
    double bestArea = 0;
    for (const QPointF &a : points) {
        for (const QPointF &b : points) {
            // Requiring b to lie at least 0.12 below a fixes which point is the upper corner, so
            // each pair of points is used in one order at most.
            if (b.y() - a.y() < 0.12)
                continue;
            // Corners go top left, top right, bottom right, bottom left. The fold is the right
            // side of a left page and the left side of a right page.
            const DocumentQuad quad = isLeft ? DocumentQuad {a, top, bottom, b} : DocumentQuad {top, a, b, bottom};
            if (!quad.isConvex())
                continue;
            const double area = quad.areaRatio();
            if (area >= 0.035 && (!best || area > bestArea)) {
                best = quad;
                bestArea = area;
            }
        }
    }
    return best;
}

// The y of the line through a and b at x.
double lineY(const QPointF &a, const QPointF &b, double x)
{
    // A nearly vertical line has no usable y at x, so the midpoint serves instead and the division
    // stays well away from zero.
    if (std::abs(b.x() - a.x()) <= 0.001)
        return (a.y() + b.y()) / 2;
    return a.y() + (x - a.x()) * (b.y() - a.y()) / (b.x() - a.x());
}

int roundedIndex(double value, int last)
{
    return std::clamp(static_cast<int>(std::lround(value)), 0, last);
}

} // namespace

// Compares brightness bands around the centre column in each row and lets the row vote for a dark
// valley, a bright ridge, or a rising or falling step. The count returned is that of the most
// frequent kind, so rows that disagree about the kind don't add up.
LineFeatureCount lineFeatureRows(
    const Gray &gray, const std::vector<double> &rows, const std::function<long(long)> &centreColumn)
{
    float strength = 0;
    int valley = 0;
    int ridge = 0;
    int rising = 0;
    int falling = 0;
    for (const double y : rows) {
        const long r = std::lround(y * (gray.height - 1));
        const long fcLong = centreColumn(r);
        const int row = static_cast<int>(std::clamp(r, 0L, long(gray.height - 1)));
        // This bound keeps the column sums within int even for an extreme line. rowMean then
        // clamps each column to the raster.
        const int fc = static_cast<int>(std::clamp(fcLong, -100000L, 100000L));
        const float c = rowMean(gray, row, fc - 1, fc + 1);
        const float nL = rowMean(gray, row, fc - 6, fc - 2);
        const float nR = rowMean(gray, row, fc + 2, fc + 6);
        const float fL = rowMean(gray, row, fc - 20, fc - 8);
        const float fR = rowMean(gray, row, fc + 8, fc + 20);
        const float wL = rowMean(gray, row, fc - 40, fc - 24);
        const float wR = rowMean(gray, row, fc + 24, fc + 40);
        const float dv = std::min(fL - c, fR - c);
        // The centre must be darker than both far bands, and the near bands must share part of the
        // dip. A dip of 0.1 needs near bands 0.02 darker; one of 0.02 needs the floor of 0.008. A
        // thin dark line with bright paper right beside it fails.
        if (dv >= 0.02F && std::min(fL - nL, fR - nR) >= std::max(0.2F * dv, 0.008F))
            ++valley;
        const float dr = std::min(c - fL, c - fR);
        if (dr >= 0.02F && std::min(nL - fL, nR - fR) >= std::max(0.2F * dr, 0.008F))
            ++ridge;
        const float s = fR - fL;
        // A step counts only if at least 60% of it persists in the outermost bands, so a narrow
        // stripe on one side is not taken for a change of brightness between the pages.
        if (s >= 0.035F && wR - wL >= 0.6F * s)
            ++rising;
        if (s <= -0.035F && wR - wL <= 0.6F * s)
            ++falling;
        strength += std::max(dv, dr);
    }
    return {std::max({valley, ridge, rising, falling}), strength};
}

// Gives each pixel the strength of the best vertical valley, ridge or step around it, over three
// widths. Pixels in the side margins stay 0.
std::vector<float> transverseResponse(const Gray &gray)
{
    const int w = gray.width;
    std::vector<float> response(gray.pixels.size(), 0.0F);
    std::vector<float> prefix(size_t(w) + 1);
    for (int row = 0; row < gray.height; ++row) {
        prefix[0] = 0;
        for (int x = 0; x < w; ++x)
            prefix[size_t(x) + 1] = prefix[size_t(x)] + gray.at(x, row);
        // Inclusive mean of columns a to b from the running sums: prefix[x + 1] holds the sum of
        // columns 0 to x. The cost doesn't depend on the window's width.
        const auto mean = [&prefix](int a, int b) {
            return (prefix[size_t(b) + 1] - prefix[size_t(a)]) / static_cast<float>(b - a + 1);
        };
        for (int x = responseMargin; x <= w - responseMargin - 1; ++x) {
            float value = 0;
            for (const int c : scales) {
                const int h = c / 2;
                const float l = mean(x - 3 * c, x - c);
                const float r = mean(x + c, x + 3 * c);
                const float centre = mean(x - h, x + h);
                // Taking the weaker side means the centre must differ from both neighbours. A
                // plain edge therefore scores only through the step term, which is weighted down:
                // 0.5 against 0.8 gives 0.135.
                const float valley = std::min(l - centre, r - centre);
                const float ridge = std::min(centre - l, centre - r);
                const float step = 0.45F * std::abs(r - l);
                value = std::max({value, valley, ridge, step});
            }
            response[size_t(row) * size_t(w) + size_t(x)] = value;
        }
    }
    return response;
}

// Scans a coarse grid of lines, then takes the strongest ones greedily, refining each and skipping
// near copies. Slopes reach 32 * 0.035 = 1.12 columns per row to either side.
std::vector<Fold> foldProposals(const std::vector<float> &response, int width, int height)
{
    const float yMid = static_cast<float>(height - 1) * 0.5F;
    const int firstColumn = static_cast<int>(0.1F * static_cast<float>(width));
    const int endColumn = static_cast<int>(0.9F * static_cast<float>(width));
    std::vector<Fold> candidates;
    for (int i = -32; i <= 32; ++i) {
        const float slope = static_cast<float>(i) * 0.035F;
        for (int c0 = firstColumn; c0 < endColumn; c0 += 3) {
            const LineSample line = sampleLine(response, width, height, static_cast<float>(c0), slope);
            if (line.coverage >= 0.25F && line.score >= 0.01F)
                candidates.push_back({static_cast<float>(c0), slope, line.score, line.coverage});
        }
    }
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const Fold &a, const Fold &b) { return a.score > b.score; });

    std::array<int, 11> binCounts {};
    const float qa = 0.25F * static_cast<float>(height) - yMid;
    const float qb = 0.75F * static_cast<float>(height) - yMid;
    std::vector<Fold> accepted;
    for (const Fold &candidate : candidates) {
        const int bin = std::clamp(
            static_cast<int>(candidate.center / static_cast<float>(width) * 10), 0, int(binCounts.size()) - 1);
        // At most two folds start in any tenth of the width, so one busy region can't use up all
        // the places. For a width of 500, a centre at 230 falls in bin 4.
        if (binCounts[size_t(bin)] >= 2)
            continue;
        // Lines are compared by their columns at a quarter and three quarters of the height. Being
        // less than 10 columns apart at both means the same fold, even if centre and slope differ
        // a little.
        const bool duplicate = std::any_of(accepted.begin(), accepted.end(), [&](const Fold &a) {
            return std::abs((a.center + a.slope * qa) - (candidate.center + candidate.slope * qa)) < 10
                && std::abs((a.center + a.slope * qb) - (candidate.center + candidate.slope * qb)) < 10;
        });
        if (duplicate)
            continue;
        // The grid steps by 3 columns and 0.035 in slope, so the true line may lie between two
        // candidates. This searches 2 columns and 0.014 to either side and keeps the start unless
        // a neighbour is strictly better.
        Fold best = candidate;
        for (int i = -2; i <= 2; ++i) {
            for (int j = -2; j <= 2; ++j) {
                const float center = candidate.center + static_cast<float>(j);
                const float slope = static_cast<float>(i) * 0.007F + candidate.slope;
                const LineSample line = sampleLine(response, width, height, center, slope);
                if (line.coverage >= 0.25F && line.score > best.score)
                    best = {center, slope, line.score, line.coverage};
            }
        }
        accepted.push_back(best);
        // Counts under the bin of the unrefined centre, the same one tested above, even if the
        // refinement moved the fold across a bin border.
        ++binCounts[size_t(bin)];
        if (accepted.size() == 16)
            break;
    }
    return accepted;
}

// Checks whether the outline reaches further out beside the fold than at it, as it does where two
// pages curve into a gutter. The outline is crossed by lines parallel to the fold at two distances
// on each side.
NotchEvidence localNotchEvidence(const Polygon &polygon, const QPointF &top, const QPointF &bottom, int height)
{
    if (height < 9 || polygon.size() < 4 || bottom.y() - top.y() < 0.22)
        return {};
    // A notch must exceed one and a half rows, or 0.002 in tall rasters: 0.005 at height 300, but
    // 0.002 rather than 0.0015 at height 1000.
    const double margin = std::max(1.5 / static_cast<double>(height), 0.002);
    NotchEvidence result {true, true};
    for (const double o : {0.025, 0.05}) {
        const std::vector<QPointF> lc = foldCrossings(polygon, top, bottom, -o);
        const std::vector<QPointF> rc = foldCrossings(polygon, top, bottom, o);
        if (lc.empty() || rc.empty() || lc.back().y() - lc.front().y() < 0.22 || rc.back().y() - rc.front().y() < 0.22)
            return {};
        // Averaging the left and right crossings cancels the tilt of a straight edge. With 0.10 on
        // the left, 0.14 on the right and the fold's end at 0.12 the difference is 0, so there is
        // no notch. Both distances must agree for an end to count.
        result.top = result.top && top.y() - (lc.front().y() + rc.front().y()) / 2 >= margin;
        result.bottom = result.bottom && (lc.back().y() + rc.back().y()) / 2 - bottom.y() >= margin;
    }
    return result;
}

bool hasLocalNotches(const Polygon &polygon, const QPointF &top, const QPointF &bottom, int height)
{
    const NotchEvidence evidence = localNotchEvidence(polygon, top, bottom, height);
    return evidence.top && evidence.bottom;
}

// Accepts a pair without notches when both pages are bright and almost free of texture and a
// consistent line runs between them. The pages are tested first, and one failing page ends the
// check.
bool sparsePaperEvidence(const DocumentQuad &left, const DocumentQuad &right, const Fold &fold, const Gray &gray)
{
    const int w = gray.width;
    const int h = gray.height;
    const auto g = [&gray, w, h](long column, long row) {
        return gray.at(
            static_cast<int>(std::clamp(column, 0L, long(w - 1))), static_cast<int>(std::clamp(row, 0L, long(h - 1))));
    };
    for (const DocumentQuad *quad : {&left, &right}) {
        float brightness = 0;
        std::array<float, 16> texture {};
        for (int i = 0; i < 40; ++i) {
            const double v = static_cast<double>(i) / 39 * 0.8 + 0.1;
            for (int j = 0; j < 24; ++j) {
                const double u = static_cast<double>(j) / 23 * 0.7 + 0.15;
                // Interpolating between the page's edges makes the samples follow a tilted page.
                // They cover 15% to 85% across and 10% to 90% down, which leaves out the borders
                // and the fold itself.
                const QPointF t = quad->topLeft + u * (quad->topRight - quad->topLeft);
                const QPointF b = quad->bottomLeft + u * (quad->bottomRight - quad->bottomLeft);
                const QPointF p = t + v * (b - t);
                const long column = std::lround(p.x() * (w - 1));
                const long row = std::lround(p.y() * (h - 1));
                brightness += g(column, row);
                // The page is split into 4 by 4 cells of 10 * 6 = 60 samples each; i = 25, j = 13
                // falls in cell 4 * 2 + 2 = 10. Judging cells separately means a small block of
                // print isn't averaged away by blank paper.
                texture[size_t(4 * (i / 10) + j / 6)] += std::abs(g(column + 2, row) - g(column - 2, row));
            }
        }
        if (brightness / 960 < 0.65F)
            return false;
        if (std::any_of(texture.begin(), texture.end(), [](float cell) { return cell / 60 > 0.018F; }))
            return false;
    }
    std::vector<double> rows;
    for (int i = 0; i < 40; ++i) {
        rows.push_back(
            (static_cast<double>(i) / 39 * 0.8 + 0.1) * (left.bottomRight.y() - left.topRight.y()) + left.topRight.y());
    }
    const float yMid = static_cast<float>(h - 1) * 0.5F;
    const LineFeatureCount line = lineFeatureRows(gray, rows,
        [&fold, yMid](long r) { return std::lround((static_cast<float>(r) - yMid) * fold.slope + fold.center); });
    // At least 24 of the 40 rows must show the same kind of feature along the fold.
    return line.count >= 24;
}

// Cuts the outline along the fold into two pages, or returns nothing as soon as a check fails. The
// response must have the size given by width and height, as it is indexed without a check of its
// own.
std::optional<Pair> constructPair(const Fold &fold, const Polygon &polygon, const QString &source, int width,
    int height, const std::vector<float> &response, const Gray &gray)
{
    if (polygon.size() < 3)
        return std::nullopt;
    double minX = polygon[0].x(), maxX = minX, minY = polygon[0].y(), maxY = minY;
    for (const QPointF &p : polygon) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // An outline may come close to two image borders, but one that reaches three or four is
    // dropped.
    if (int(minX < 0.012) + int(maxX > 0.988) + int(minY < 0.012) + int(maxY > 0.988) > 2)
        return std::nullopt;

    const auto fx = [&](double y) { return foldX(fold, y, width, height); };
    std::vector<QPointF> crossings;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const QPointF p = polygon[i];
        const QPointF q = polygon[(i + 1) % polygon.size()];
        const double dp = p.x() - fx(p.y());
        const double dq = q.x() - fx(q.y());
        // Counting zero as the right side means that an outline passing through a vertex on the
        // fold is crossed once, not twice. Opposite sides also make dp and dq differ, so the
        // division is valid: -0.1 and 0.3 put the crossing a quarter of the way along.
        if ((dp >= 0) != (dq >= 0))
            crossings.push_back(p + (q - p) * (dp / (dp - dq)));
    }
    if (crossings.empty())
        return std::nullopt;
    std::stable_sort(
        crossings.begin(), crossings.end(), [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
    // Only the outermost crossings become fold ends; crossings between them, as in a ragged
    // outline, are ignored here and left to the checks below.
    const QPointF top = crossings.front();
    const QPointF bottom = crossings.back();
    const double span = bottom.y() - top.y();
    if (span < 0.22)
        return std::nullopt;

    int inside = 0;
    int hits = 0;
    float sum = 0;
    for (int l = 0; l < 40; ++l) {
        const double y = (static_cast<double>(l) / 39 * 0.86 + 0.07) * span + top.y();
        const double x = fx(y);
        if (isInside(polygon, x - 0.025, y) && isInside(polygon, x + 0.025, y))
            ++inside;
        const int column = roundedIndex(x * (width - 1), width - 1);
        const int row = roundedIndex(y * (height - 1), height - 1);
        const float v = response[size_t(row) * size_t(width) + size_t(column)];
        sum += std::min(v, 0.14F);
        if (v >= 0.02F)
            ++hits;
    }
    // Of 40 samples between 7% and 93% of the span, 34 need outline on both sides of the fold and
    // 24 need a visible response. The first rejects folds along an outer edge, the second those
    // with nothing to see in the image.
    if (inside < 34 || hits < 24)
        return std::nullopt;

    // Points within 0.02 of the fold belong to neither side, so vertices at the gutter can't
    // become outer page corners.
    std::vector<QPointF> leftPoints;
    std::vector<QPointF> rightPoints;
    for (const QPointF &p : polygon) {
        const double x = fx(p.y());
        if (p.x() < x - 0.02)
            leftPoints.push_back(p);
        else if (p.x() > x + 0.02)
            rightPoints.push_back(p);
    }
    if (leftPoints.empty())
        return std::nullopt;
    const std::optional<DocumentQuad> left = largestPage(leftPoints, top, bottom, true);
    if (!left)
        return std::nullopt;
    const std::optional<DocumentQuad> right = largestPage(rightPoints, top, bottom, false);
    if (!right)
        return std::nullopt;

    const double total = left->areaRatio() + right->areaRatio();
    // The two pages should account for the outline: for an area of 0.5 their sum must lie between
    // 0.375 and 0.6. The floor of 0.001 avoids a division by zero.
    const double ratio = total / std::max(polygonArea(polygon), 0.001);
    if (ratio < 0.75 || ratio > 1.2)
        return std::nullopt;
    if (std::min(left->areaRatio(), right->areaRatio()) / std::max(left->areaRatio(), right->areaRatio()) < 0.15)
        return std::nullopt;

    // The depth is how far the fold ends lie inside the straight lines between the outer corners,
    // and the shallower end decides. With 0.04 at the top and 0.02 at the bottom it is 0.02; an
    // end that bulges outward gives 0.
    const double yT = lineY(left->topLeft, right->topRight, top.x());
    const double yB = lineY(left->bottomLeft, right->bottomRight, bottom.x());
    const double notchDepth = std::max(0.0, std::min(top.y() - yT, yB - bottom.y()));

    Pair pair;
    pair.isSparsePaper = sparsePaperEvidence(*left, *right, fold, gray);
    // The fold's own visibility usually weighs most. A depth of 0.05, a total of 0.6, a span of
    // 0.8 and a mean response of 0.05 give 0.02 + 0.006 + 0.04 = 0.066.
    pair.score = static_cast<float>(std::min(notchDepth, 0.15)) * 0.4F + static_cast<float>(total) * 0.01F
        + static_cast<float>(span) * (sum / 40);
    pair.hasNotchedEndpoints = hasLocalNotches(polygon, top, bottom, height);
    // Clamping comes last, so areas, depth and paper evidence are measured on the corners as
    // found.
    pair.left = left->clamped();
    pair.right = right->clamped();
    pair.source = source;
    pair.fold = fold;
    pair.notchDepth = notchDepth;
    return pair;
}

} // namespace IndependentBookGutter
