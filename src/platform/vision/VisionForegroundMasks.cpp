// Foreground objects without a model: a sheet with strong edges all round, then GrabCut on a
// centred rectangle of 80 % of a copy of at most 512 pixels, its foreground split into
// connected regions, each region a mask at the image's size.

#include "platform/vision/VisionImageRequestHandler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <opencv2/imgproc.hpp>

#include "platform/vision/OpenCvImages.h"

namespace {

constexpr int maskWorkingSide = 512;
constexpr int maximumInstances = 5;
constexpr float minimumSheetStrength = 0.15F;

// Whether the region's box reaches the rectangle's border (within `slack` pixels) on three
// or four sides: the rectangle cut it out of something larger, or nothing was separated.
bool fillsRectangle(const cv::Rect &box, const cv::Rect &rectangle, int slack)
{
    const int touched = int(box.x <= rectangle.x + slack) + int(box.y <= rectangle.y + slack)
        + int(box.x + box.width >= rectangle.x + rectangle.width - slack)
        + int(box.y + box.height >= rectangle.y + rectangle.height - slack);
    return touched >= 3;
}

// Whether at least half of the region lies on the (non-empty) sheet.
bool mostlyOn(const cv::Mat &region, const cv::Mat &sheet)
{
    return !sheet.empty() && 2 * cv::countNonZero(region & sheet) >= cv::countNonZero(region);
}

// Whether the outline reaches three or four borders of the image: the photo cuts the sheet.
bool cutByBorders(const VisionRectangleObservation &o)
{
    double left = 1, right = 0, bottom = 1, top = 0;
    for (const QPointF &p : {o.topLeft, o.topRight, o.bottomRight, o.bottomLeft}) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    return int(left < 0.02) + int(right > 0.98) + int(bottom < 0.02) + int(top > 0.98) >= 3;
}

// The strongest four-sided outline covering at least a tenth of the image and not cut by its
// borders, as a mask at the image's size: a sheet with edges all round stands out even where GrabCut's rectangle
// would cut it.
std::optional<cv::Mat> sheetMask(const VisionImageRequestHandler &handler, const QImage &image)
{
    VisionRectangleRequest request;
    request.minimumAspectRatio = 0.12F;
    request.maximumAspectRatio = 1.0F;
    request.minimumSize = 0.06F;
    request.maximumObservations = 24;
    request.quadratureTolerance = 30;
    request.minimumConfidence = minimumSheetStrength;
    for (const VisionRectangleObservation &o :
        handler.performRectangles(request).value_or(std::vector<VisionRectangleObservation> {})) {
        std::vector<cv::Point> corners;
        for (const QPointF &p : {o.topLeft, o.topRight, o.bottomRight, o.bottomLeft})
            corners.emplace_back(static_cast<int>(std::lround(p.x() * image.width())),
                static_cast<int>(std::lround((1 - p.y()) * image.height())));
        if (cv::contourArea(corners) < 0.1 * image.width() * image.height() || cutByBorders(o))
            continue;
        cv::Mat mask = cv::Mat::zeros(image.height(), image.width(), CV_8U);
        cv::fillConvexPoly(mask, corners, cv::Scalar(255));
        return mask;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<VisionPixelBuffer>> VisionImageRequestHandler::performForegroundInstanceMasks() const
{
    if (m_image.isNull() || m_image.width() < 1 || m_image.height() < 1)
        return std::nullopt;
    std::vector<VisionPixelBuffer> result;
    if (m_image.width() < 16 || m_image.height() < 16)
        return result;
    try {
        const std::optional<cv::Mat> sheet = sheetMask(*this, m_image);
        if (sheet)
            result.push_back(OpenCvImages::oneComponentBuffer(*sheet));
        cv::Mat rgb = OpenCvImages::reducedRgbMatrix(m_image, maskWorkingSide);
        if (OpenCvImages::isFlat(rgb))
            return result;

        // Repeatable results: GrabCut's models start from OpenCV's per-thread random state.
        cv::theRNG() = cv::RNG(0xf09e);
        const cv::Rect rectangle(
            rgb.cols / 10, rgb.rows / 10, rgb.cols - 2 * (rgb.cols / 10), rgb.rows - 2 * (rgb.rows / 10));
        cv::Mat mask(rgb.size(), CV_8U, cv::Scalar(cv::GC_BGD));
        cv::Mat background, foreground;
        cv::grabCut(rgb, mask, rectangle, background, foreground, 3, cv::GC_INIT_WITH_RECT);

        cv::Mat region = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
        cv::morphologyEx(region, region, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
        cv::Mat labels, stats, centroids;
        const int count = cv::connectedComponentsWithStats(region, labels, stats, centroids, 8, CV_32S);

        // A region lying mostly on the sheet is the sheet traced less exactly.
        cv::Mat sheetSmall;
        if (sheet)
            cv::resize(*sheet, sheetSmall, rgb.size(), 0, 0, cv::INTER_NEAREST);
        const int smallest = std::max(16, rectangle.area() / 100);
        const int slack = std::max(2, std::min(rgb.cols, rgb.rows) / 100);
        std::vector<int> kept;
        for (int i = 1; i < count; ++i) {
            const cv::Rect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP),
                stats.at<int>(i, cv::CC_STAT_WIDTH), stats.at<int>(i, cv::CC_STAT_HEIGHT));
            if (stats.at<int>(i, cv::CC_STAT_AREA) >= smallest && !fillsRectangle(box, rectangle, slack)
                && !mostlyOn(labels == i, sheetSmall))
                kept.push_back(i);
        }
        std::stable_sort(kept.begin(), kept.end(),
            [&stats](int a, int b) { return stats.at<int>(a, cv::CC_STAT_AREA) > stats.at<int>(b, cv::CC_STAT_AREA); });
        if (kept.size() + result.size() > size_t(maximumInstances))
            kept.resize(maximumInstances - result.size());

        for (const int label : kept) {
            cv::Mat instance = labels == label;
            cv::resize(instance, instance, cv::Size(m_image.width(), m_image.height()), 0, 0, cv::INTER_NEAREST);
            result.push_back(OpenCvImages::oneComponentBuffer(instance));
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return result;
}
