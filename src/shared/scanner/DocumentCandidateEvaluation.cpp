// The document-mode choice among candidate outlines, and the border test shared by the modes.

#include "shared/scanner/DocumentRectangleDetector.h"
#include "shared/scanner/QuadMeasures.h"

#include <algorithm>
#include <cmath>

namespace {

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

struct Box
{
    double left;
    double right;
    double top;
    double bottom;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    double distanceFromCentre() const { return std::hypot((left + right) / 2 - 0.5, (top + bottom) / 2 - 0.5); }
};

// Relies on the corner names: the left side comes from the two left corners only, the top from the
// two top corners, and so on.
Box boxOf(const DocumentQuad &q)
{
    return {std::min(q.topLeft.x(), q.bottomLeft.x()), std::max(q.topRight.x(), q.bottomRight.x()),
        std::min(q.topLeft.y(), q.topRight.y()), std::max(q.bottomLeft.y(), q.bottomRight.y())};
}

// Top edge over left edge, in image fractions rather than pixels. A left edge without length gives
// 0, which fails the minimum ratios below.
double edgeRatio(const DocumentQuad &q)
{
    const double left = length(q.bottomLeft - q.topLeft);
    return left > 0 ? length(q.topRight - q.topLeft) / left : 0.0;
}

// Rewards size and punishes distance from the centre: area 0.4 with the box centre 0.05 off gives
// 0.8 - 0.2 = 0.6. The result can be negative.
double score(const DocumentQuad &q)
{
    return 2 * q.areaRatio() - 4 * boxOf(q).distanceFromCentre();
}

// A band group: its members in joining order; its box encloses theirs.
struct BandGroup
{
    std::vector<DocumentQuad> members;

    Box box() const
    {
        // Needs at least one member; bandOutline() creates each group with its first band.
        Box result = boxOf(members.front());
        for (const DocumentQuad &member : members) {
            const Box b = boxOf(member);
            result = {std::min(result.left, b.left), std::max(result.right, b.right), std::min(result.top, b.top),
                std::max(result.bottom, b.bottom)};
        }
        return result;
    }

    // The band must share at least 60% of the narrower width with the group's box and lie at most
    // 0.25 above or below it. Bands at heights 0.2 to 0.4 and 0.6 to 0.8 have a gap of 0.2 and can
    // join; overlapping ones have a negative gap and pass that test.
    bool accepts(const DocumentQuad &band) const
    {
        const Box g = box();
        const Box q = boxOf(band);
        const double narrower = std::min(g.width(), q.width());
        return narrower > 0 && std::min(g.right, q.right) - std::max(g.left, q.left) >= 0.6 * narrower
            && std::max(g.top, q.top) - std::min(g.bottom, q.bottom) <= 0.25;
    }

    DocumentQuad outline() const
    {
        // The sides become vertical at the box's edges, while each corner's height is the
        // outermost among the members, so a slanted top or bottom can remain. Bands from 0.2 to
        // 0.35 and from 0.5 to 0.7 become one outline from 0.2 to 0.7.
        const Box g = box();
        double top = members.front().topLeft.y(), topRight = members.front().topRight.y();
        double bottomRight = members.front().bottomRight.y(), bottom = members.front().bottomLeft.y();
        for (const DocumentQuad &m : members) {
            top = std::min(top, m.topLeft.y());
            topRight = std::min(topRight, m.topRight.y());
            bottomRight = std::max(bottomRight, m.bottomRight.y());
            bottom = std::max(bottom, m.bottomLeft.y());
        }
        return {{g.left, top}, {g.right, topRight}, {g.right, bottomRight}, {g.left, bottom}};
    }

    double widestMember() const
    {
        double widest = 0;
        for (const DocumentQuad &m : members)
            widest = std::max(widest, boxOf(m).width());
        return widest;
    }
};

std::optional<DocumentQuad> singleOutline(const std::vector<DocumentQuad> &eligible)
{
    std::vector<DocumentQuad> singles;
    std::copy_if(eligible.begin(), eligible.end(), std::back_inserter(singles), [](const DocumentQuad &q) {
        const double area = q.areaRatio();
        const double ratio = edgeRatio(q);
        // Keeps page-like outlines: neither small nor almost the full image, not strongly
        // elongated, and near the centre.
        return area >= 0.22 && area <= 0.85 && ratio >= 0.45 && ratio <= 1.8 && boxOf(q).distanceFromCentre() < 0.28;
    });
    // Equal scores keep the order of the candidates, so the choice is repeatable.
    std::stable_sort(singles.begin(), singles.end(),
        [](const DocumentQuad &a, const DocumentQuad &b) { return score(a) > score(b); });
    if (singles.empty())
        return std::nullopt;
    // Clamping comes after the choice, so the limits and scores above apply to the outline as
    // detected.
    return singles.front().clamped();
}

std::optional<DocumentQuad> bandOutline(const std::vector<DocumentQuad> &bandCandidates)
{
    std::vector<DocumentQuad> bands;
    for (const DocumentQuad &q : bandCandidates) {
        if (!QuadMeasures::hasParallelSides(q))
            continue;
        const Box b = boxOf(q);
        // A band is a wide, flat strip: 0.8 by 0.2 has an edge ratio of 4 and qualifies, 0.5 by
        // 0.4 has 1.25 and does not.
        if (b.width() >= 0.45 && b.width() <= 0.97 && b.height() >= 0.05 && b.distanceFromCentre() < 0.3
            && length(q.bottomLeft - q.topLeft) > 0 && edgeRatio(q) >= 1.6)
            bands.push_back(q);
    }
    // The largest bands come first and so found the groups. Each later band joins the first group
    // that accepts it, and as a group's box grows with its members, this order affects the
    // grouping.
    std::stable_sort(bands.begin(), bands.end(),
        [](const DocumentQuad &a, const DocumentQuad &b) { return a.areaRatio() > b.areaRatio(); });

    std::vector<BandGroup> groups;
    for (const DocumentQuad &band : bands) {
        const auto group
            = std::find_if(groups.begin(), groups.end(), [&band](const BandGroup &g) { return g.accepts(band); });
        if (group != groups.end())
            group->members.push_back(band);
        else
            groups.push_back({{band}});
    }

    std::optional<DocumentQuad> best;
    double bestScore = 0;
    for (const BandGroup &group : groups) {
        const DocumentQuad u = group.outline();
        const double area = u.areaRatio();
        const double ratio = edgeRatio(u);
        // The joined outline must itself look like a page, and sideways drift is limited. Bands
        // spanning 0.1 to 0.7 and 0.3 to 0.9 may join, but their box is 0.8 wide, over 1.3 * 0.6 =
        // 0.78, so the group is refused.
        const bool qualifies = u.isConvex() && area >= 0.15 && area <= 0.85 && length(u.bottomLeft - u.topLeft) > 0
            && ratio >= 0.45 && ratio <= 1.8 && group.box().width() <= 1.3 * group.widestMember();
        // The first qualifying group is taken whatever its score, since scores may be below zero;
        // a tie keeps the earlier group.
        if (qualifies && (!best || score(u) > bestScore)) {
            best = u;
            bestScore = score(u);
        }
    }
    if (!best)
        return std::nullopt;
    return best->clamped();
}

} // namespace

bool DocumentRectangleDetector::isFrameAttached(const DocumentQuad &quad)
{
    const std::array<QPointF, 4> corners {quad.topLeft, quad.topRight, quad.bottomRight, quad.bottomLeft};
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF &p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Three sides must reach the image's border. A strip across the full width touches two and
    // passes as free; one that also reaches the top counts as attached.
    const int touching = int(minX < 0.02) + int(maxX > 0.98) + int(minY < 0.02) + int(maxY > 0.98);
    return touching >= 3;
}

std::optional<DocumentQuad> DocumentRectangleDetector::evaluateCandidates(const std::vector<DocumentQuad> &candidates,
    const std::optional<std::vector<DocumentQuad>> &bandCandidates, ScanMode mode)
{
    Q_UNUSED(mode)
    std::vector<DocumentQuad> eligible;
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(eligible),
        [](const DocumentQuad &q) { return q.isConvex() && QuadMeasures::hasParallelSides(q) && !isFrameAttached(q); });
    const std::optional<DocumentQuad> single = singleOutline(eligible);
    // Bands come from their own list or from the unfiltered candidates, not from `eligible`;
    // bandOutline() applies its own tests.
    const std::optional<DocumentQuad> band = bandOutline(bandCandidates.value_or(candidates));
    // The single outline is preferred unless the joined one is clearly better: against 0.5, a band
    // score of 0.58 loses and 0.62 wins.
    if (single && band)
        return score(*band) > score(*single) + 0.1 ? band : single;
    return single ? single : band;
}

std::optional<DocumentQuad> DocumentRectangleDetector::evaluateForegroundObject(
    const std::vector<DocumentQuad> &outlines)
{
    std::optional<DocumentQuad> best;
    for (const DocumentQuad &q : outlines) {
        const double area = q.areaRatio();
        // Wider limits than for a page, with no test of edge ratio or parallel sides, as an object
        // may have any proportions. On equal scores the earlier outline stays.
        if (area >= 0.06 && area <= 0.92 && boxOf(q).distanceFromCentre() < 0.38 && (!best || score(q) > score(*best)))
            best = q;
    }
    if (!best)
        return std::nullopt;
    return best->clamped();
}
