// Document segmentation without a model: GrabCut seeded with the image border as background
// on a copy of at most 256 pixels, the largest central region traced to four corners.

#include "platform/vision/VisionImageRequestHandler.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/vision/OpenCvImages.h"
#include "platform/vision/PolygonRoutines.h"

namespace {

// The pixel limits in the functions below are measured on this reduced copy, so changing it shifts
// what they mean.
constexpr int documentWorkingSide = 256;
// Confidence is the product of two factors of at most 1, so each must reach 0.95 by itself: a mean
// grey difference under 60.8 (0.95 × 64) fails whatever the shape.
constexpr double minimumConfidence = 0.95;
constexpr double minimumSideCoverage = 0.6;

// The label of the largest region whose centre lies in the middle of the image, or 0.
int centralRegion(const cv::Mat &labels, const cv::Mat &stats, const cv::Mat &centroids, int count)
{
    // Label 0 is the background of the component labelling, so it can also mean "none" and the
    // loop starts at 1.
    int best = 0;
    int bestArea = 0;
    for (int i = 1; i < count; ++i) {
        const double cx = centroids.at<double>(i, 0) / labels.cols - 0.5;
        const double cy = centroids.at<double>(i, 1) / labels.rows - 0.5;
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        // Offsets are fractions of width and height. A centre at (0.7, 0.7) is 0.28 away and
        // passes; one at (0.75, 0.7) is 0.32 away and does not.
        if (std::hypot(cx, cy) < 0.3 && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

// The corners moved to where lines fitted along each side's outline points meet; a side
// with too few points, or lines that meet far away, keeps the corners as they were.
std::array<QPointF, 4> refinedToSides(const std::array<QPointF, 4> &corners, const std::vector<QPointF> &outline)
{
    std::array<cv::Vec4f, 4> lines {};
    for (size_t i = 0; i < 4; ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % 4];
        const QPointF ab = b - a;
        const double length = std::hypot(ab.x(), ab.y());
        // Here and at the later checks the original corners are returned as a whole, so refined
        // and unrefined corners do not mix.
        if (length < 8)
            return corners;
        // A side of 200 pixels accepts points within 6 pixels, a side of 60 within the minimum of
        // 3.
        const double tolerance = std::max(3.0, 0.03 * length);
        std::vector<cv::Point2f> near;
        for (const QPointF &p : outline) {
            const QPointF ap = p - a;
            // `t` is the point's position along the side from 0 to 1 and `d` its distance from the
            // side's line. Leaving out a tenth at each end keeps rounded corners and the adjoining
            // sides from tilting the fit.
            const double t = (ap.x() * ab.x() + ap.y() * ab.y()) / (length * length);
            const double d = std::abs(ab.x() * ap.y() - ab.y() * ap.x()) / length;
            if (t > 0.1 && t < 0.9 && d < tolerance)
                near.emplace_back(static_cast<float>(p.x()), static_cast<float>(p.y()));
        }
        if (near.size() < 10)
            return corners;
        // Each result holds a unit direction in [0], [1] and a point on the line in [2], [3]. The
        // Huber distance limits the pull of stray points.
        cv::fitLine(near, lines[i], cv::DIST_HUBER, 0, 0.01, 0.01);
    }
    std::array<QPointF, 4> refined = corners;
    for (size_t i = 0; i < 4; ++i) {
        // Corner i joins the side before it and the side starting at it; adding 3 instead of
        // subtracting 1 keeps the index from wrapping below zero, so corner 0 uses sides 3 and 0.
        const cv::Vec4f &l1 = lines[(i + 3) % 4], &l2 = lines[i];
        // The cross product of two unit directions is the sine of their angle, so a value near
        // zero means parallel lines without a usable meeting point.
        const double det = double(l1[0]) * l2[1] - double(l1[1]) * l2[0];
        if (std::abs(det) < 1e-6)
            return corners;
        const double t = ((double(l2[2]) - l1[2]) * l2[1] - (double(l2[3]) - l1[3]) * l2[0]) / det;
        const QPointF meet(l1[2] + t * l1[0], l1[3] + t * l1[1]);
        const QPointF moved = meet - corners[i];
        if (std::hypot(moved.x(), moved.y()) > 0.1 * PolygonRoutines::perimeter({corners.begin(), corners.end()}))
            return corners;
        refined[i] = meet;
    }
    return refined;
}

// The smallest share, over the four sides, of a side's length that runs along an edge across
// it: a region grown over a shadow or a neighbouring object has sides through plain stretches.
double sideEdgeCoverage(const std::array<QPointF, 4> &corners, const cv::Mat &grey)
{
    cv::Mat gx, gy;
    // Float output keeps negative gradients, which an 8-bit result would cut to zero.
    cv::Sobel(grey, gx, CV_32F, 1, 0);
    cv::Sobel(grey, gy, CV_32F, 0, 1);
    // The 3 by 3 Sobel kernel weighs a step fourfold, so 40 matches a straight edge of 10 grey
    // levels.
    constexpr double edgeLevel = 40;
    double weakest = 1;
    for (size_t i = 0; i < 4; ++i) {
        const QPointF a = corners[i], b = corners[(i + 1) % 4];
        const double sideLength = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (sideLength <= 0)
            return 0;
        // Projecting the gradient on this unit normal counts change across the side and ignores
        // change along it.
        const QPointF normal((b.y() - a.y()) / sideLength, -(b.x() - a.x()) / sideLength);
        const int samples = std::max(8, static_cast<int>(sideLength / 3));
        int onEdge = 0;
        for (int k = 0; k < samples; ++k) {
            const QPointF p = a + (b - a) * ((k + 0.5) / samples);
            double across = 0;
            // Searches two pixels to either side, so a slightly misplaced side still finds its
            // edge. Clamping keeps the reads inside the image for corners refined beyond it.
            for (int t = -2; t <= 2; ++t) {
                const int x = std::clamp(static_cast<int>(p.x() + normal.x() * t), 0, grey.cols - 1);
                const int y = std::clamp(static_cast<int>(p.y() + normal.y() * t), 0, grey.rows - 1);
                across = std::max(across, std::abs(gx.at<float>(y, x) * normal.x() + gy.at<float>(y, x) * normal.y()));
            }
            onEdge += across >= edgeLevel;
        }
        weakest = std::min(weakest, double(onEdge) / samples);
    }
    return weakest;
}

} // namespace

// Nothing is returned for a missing image or an OpenCV exception, an empty list when no document
// is found, otherwise one observation. GrabCut yields a region, whose outline is reduced to four
// corners, refined and then tested for edges, shape and contrast.
std::optional<std::vector<VisionRectangleObservation>> VisionImageRequestHandler::performDocumentSegmentation() const
{
    if (m_image.isNull() || m_image.width() < 1 || m_image.height() < 1)
        return std::nullopt;
    std::vector<VisionRectangleObservation> result;
    if (m_image.width() < 16 || m_image.height() < 16)
        return result;
    try {
        cv::Mat rgb = OpenCvImages::reducedRgbMatrix(m_image, documentWorkingSide);
        if (OpenCvImages::isFlat(rgb))
            return result;

        // Repeatable results: GrabCut's models start from OpenCV's per-thread random state.
        cv::theRNG() = cv::RNG(0x5eed);
        // Everything starts as probable foreground, which GrabCut may relabel; the border band set
        // next is certain background and stays so.
        cv::Mat mask(rgb.size(), CV_8U, cv::Scalar(cv::GC_PR_FGD));
        // A copy of 256 by 192 gets a band of 7 pixels.
        const int band = std::max(3, std::min(rgb.cols, rgb.rows) / 25);
        mask.rowRange(0, band).setTo(cv::GC_BGD);
        mask.rowRange(rgb.rows - band, rgb.rows).setTo(cv::GC_BGD);
        mask.colRange(0, band).setTo(cv::GC_BGD);
        mask.colRange(rgb.cols - band, rgb.cols).setTo(cv::GC_BGD);
        cv::Mat background, foreground;
        cv::grabCut(rgb, mask, cv::Rect(), background, foreground, 3, cv::GC_INIT_WITH_MASK);

        cv::Mat region = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
        // Opening removes specks and cuts bridges narrower than five pixels, which could otherwise
        // join the sheet to a neighbour before labelling.
        cv::morphologyEx(region, region, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
        cv::Mat labels, stats, centroids;
        const int count = cv::connectedComponentsWithStats(region, labels, stats, centroids, 8, CV_32S);
        const int chosen = centralRegion(labels, stats, centroids, count);
        // Regions under a fiftieth of the copy are ignored: 983 pixels at 256 by 192.
        if (chosen == 0 || static_cast<size_t>(stats.at<int>(chosen, cv::CC_STAT_AREA)) < rgb.total() / 50)
            return result;

        // The region with its holes filled, and its outline.
        std::vector<std::vector<cv::Point>> contours;
        cv::findContours(cv::Mat(labels == chosen), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        if (contours.empty())
            return result;
        const auto largest = std::max_element(contours.begin(), contours.end(),
            [](const auto &a, const auto &b) { return cv::contourArea(a) < cv::contourArea(b); });
        cv::Mat filled = cv::Mat::zeros(rgb.size(), CV_8U);
        cv::drawContours(filled, contours, static_cast<int>(largest - contours.begin()), cv::Scalar(255), cv::FILLED);
        // The border band was taken as background; where the region reaches it, the region
        // runs on to the border.
        for (int i = 0; i < band; ++i) {
            // Rows go first, so the columns copied afterwards already contain the extended rows
            // and the corners of the band are filled too.
            filled.row(band).copyTo(filled.row(i));
            filled.row(filled.rows - 1 - band).copyTo(filled.row(filled.rows - 1 - i));
        }
        for (int i = 0; i < band; ++i) {
            filled.col(band).copyTo(filled.col(i));
            filled.col(filled.cols - 1 - band).copyTo(filled.col(filled.cols - 1 - i));
        }
        contours.clear();
        // Traced again because the extension moved the outline. Each outline pixel is kept, since
        // the side fitting needs at least ten points per side.
        cv::findContours(filled.clone(), contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        if (contours.empty())
            return result;
        const auto outline = std::max_element(contours.begin(), contours.end(),
            [](const auto &a, const auto &b) { return cv::contourArea(a) < cv::contourArea(b); });

        std::vector<QPointF> points;
        for (const cv::Point &p : *outline)
            points.emplace_back(p.x, p.y);
        const std::vector<QPointF> hull = PolygonRoutines::convexHull(points);
        if (hull.size() < 3)
            return result;
        std::vector<QPointF> corners;
        // The tolerance grows until exactly four corners remain; failing that, the smallest
        // enclosing rectangle stands in.
        for (const double share : {0.02, 0.03, 0.045}) {
            corners = PolygonRoutines::douglasPeucker(hull, share * PolygonRoutines::perimeter(hull));
            if (corners.size() == 4)
                break;
        }
        if (corners.size() != 4) {
            const auto rectangle = PolygonRoutines::minimumAreaRect(hull);
            if (!rectangle)
                return result;
            corners.assign(rectangle->begin(), rectangle->end());
        }
        auto quad = PolygonRoutines::orderedQuad(corners);
        if (!quad)
            return result;
        // Takes the full outline rather than the hull, which has hardly any points along a
        // straight side.
        quad = refinedToSides(*quad, points);

        std::vector<cv::Point> quadPoints;
        for (const QPointF &p : *quad)
            quadPoints.emplace_back(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
        const double quadArea = cv::contourArea(quadPoints);
        const double regionArea = cv::countNonZero(filled);
        if (quadArea <= 0)
            return result;
        // Dividing the smaller by the larger penalises both directions: 9000 against 10000 gives
        // 0.9 whichever of the two is the quad.
        const double rectangularity = std::min(regionArea, quadArea) / std::max(regionArea, quadArea);
        cv::Mat grey;
        cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
        const double inside = cv::mean(grey, filled)[0];
        const double outside = cv::mean(grey, ~filled)[0];
        const double contrast = std::min(1.0, std::abs(inside - outside) / 64);
        if (sideEdgeCoverage(*quad, grey) < minimumSideCoverage)
            return result;

        // A region that is not clearly a lighter or darker four-cornered sheet is no document.
        const double confidence = rectangularity * contrast;
        if (confidence < minimumConfidence)
            return result;

        VisionRectangleObservation observation;
        // Dividing by the copy's size makes the corners valid for the full image as well; y is
        // flipped to grow upward.
        const auto normalized = [&rgb](const QPointF &p) { return QPointF(p.x() / rgb.cols, 1 - p.y() / rgb.rows); };
        observation.topLeft = normalized((*quad)[0]);
        observation.topRight = normalized((*quad)[1]);
        observation.bottomRight = normalized((*quad)[2]);
        observation.bottomLeft = normalized((*quad)[3]);
        observation.confidence = static_cast<float>(confidence);
        // The mask has the size of the reduced copy, not of the input image.
        observation.globalSegmentationMask = OpenCvImages::image(filled);
        result.push_back(observation);
        return result;
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
}
