// Document segmentation without a model: GrabCut seeded with the image border as background
// on a copy of at most 512 pixels, the largest central region traced to four corners.

#include "platform/vision/VisionImageRequestHandler.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/vision/OpenCvImages.h"
#include "platform/vision/PolygonRoutines.h"

namespace {

constexpr int workingSide = 512;

// The label of the largest region whose centre lies in the middle of the image, or 0.
int centralRegion(const cv::Mat &labels, const cv::Mat &stats, const cv::Mat &centroids, int count)
{
    int best = 0;
    int bestArea = 0;
    for (int i = 1; i < count; ++i) {
        const double cx = centroids.at<double>(i, 0) / labels.cols - 0.5;
        const double cy = centroids.at<double>(i, 1) / labels.rows - 0.5;
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        if (std::hypot(cx, cy) < 0.3 && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

} // namespace

std::optional<std::vector<VisionRectangleObservation>> VisionImageRequestHandler::performDocumentSegmentation() const
{
    if (m_image.isNull() || m_image.width() < 1 || m_image.height() < 1)
        return std::nullopt;
    std::vector<VisionRectangleObservation> result;
    if (m_image.width() < 16 || m_image.height() < 16)
        return result;
    try {
        cv::Mat rgb = OpenCvImages::rgbMatrix(m_image);
        const double reduction = std::min(1.0, double(workingSide) / std::max(rgb.cols, rgb.rows));
        if (reduction < 1)
            cv::resize(rgb, rgb, cv::Size(), reduction, reduction, cv::INTER_AREA);

        // Repeatable results: GrabCut's models start from OpenCV's per-thread random state.
        cv::theRNG() = cv::RNG(0x5eed);
        cv::Mat mask(rgb.size(), CV_8U, cv::Scalar(cv::GC_PR_FGD));
        const int band = std::max(3, std::min(rgb.cols, rgb.rows) / 25);
        mask.rowRange(0, band).setTo(cv::GC_BGD);
        mask.rowRange(rgb.rows - band, rgb.rows).setTo(cv::GC_BGD);
        mask.colRange(0, band).setTo(cv::GC_BGD);
        mask.colRange(rgb.cols - band, rgb.cols).setTo(cv::GC_BGD);
        cv::Mat background, foreground;
        cv::grabCut(rgb, mask, cv::Rect(), background, foreground, 4, cv::GC_INIT_WITH_MASK);

        cv::Mat region = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
        cv::morphologyEx(region, region, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
        cv::Mat labels, stats, centroids;
        const int count = cv::connectedComponentsWithStats(region, labels, stats, centroids, 8, CV_32S);
        const int chosen = centralRegion(labels, stats, centroids, count);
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

        std::vector<QPointF> points;
        for (const cv::Point &p : *largest)
            points.emplace_back(p.x, p.y);
        const std::vector<QPointF> hull = PolygonRoutines::convexHull(points);
        if (hull.size() < 3)
            return result;
        std::vector<QPointF> corners = PolygonRoutines::douglasPeucker(hull, 0.02 * PolygonRoutines::perimeter(hull));
        if (corners.size() != 4) {
            const auto rectangle = PolygonRoutines::minimumAreaRect(hull);
            if (!rectangle)
                return result;
            corners.assign(rectangle->begin(), rectangle->end());
        }
        const auto quad = PolygonRoutines::orderedQuad(corners);
        if (!quad)
            return result;

        std::vector<cv::Point> quadPoints;
        for (const QPointF &p : *quad)
            quadPoints.emplace_back(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
        const double quadArea = cv::contourArea(quadPoints);
        const double regionArea = cv::countNonZero(filled);
        if (quadArea <= 0)
            return result;
        const double rectangularity = std::min(regionArea, quadArea) / std::max(regionArea, quadArea);
        cv::Mat grey;
        cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
        const double inside = cv::mean(grey, filled)[0];
        const double outside = cv::mean(grey, ~filled)[0];
        const double contrast = std::min(1.0, std::abs(inside - outside) / 64);

        VisionRectangleObservation observation;
        const auto normalized = [&rgb](const QPointF &p) {
            return QPointF(p.x() / rgb.cols, 1 - p.y() / rgb.rows);
        };
        observation.topLeft = normalized((*quad)[0]);
        observation.topRight = normalized((*quad)[1]);
        observation.bottomRight = normalized((*quad)[2]);
        observation.bottomLeft = normalized((*quad)[3]);
        observation.confidence = static_cast<float>(rectangularity * contrast);
        observation.globalSegmentationMask = OpenCvImages::image(filled);
        result.push_back(observation);
        return result;
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
}
