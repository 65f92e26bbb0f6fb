#include "platform/vision/VisionContour.h"
#include "platform/vision/VisionImageRequestHandler.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "platform/vision/OpenCvImages.h"
#include "platform/vision/PolygonRoutines.h"

namespace {

// Regions smaller than this share of the image (by bounding box) are dropped with everything
// inside them: no caller looks at outlines that small, and textured ground yields thousands.
constexpr double minimumBoundingShare = 0.005;

struct Tracing
{
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::Size size;

    VisionContour contour(int index) const
    {
        VisionContour result;
        const std::vector<cv::Point> &points = contours[size_t(index)];
        result.normalizedPoints.reserve(points.size());
        for (const cv::Point &p : points)
            result.normalizedPoints.emplace_back((p.x + 0.5) / size.width, 1 - (p.y + 0.5) / size.height);
        for (int child = hierarchy[size_t(index)][2]; child >= 0; child = hierarchy[size_t(child)][0]) {
            if (isLargeEnough(child))
                result.childContours.push_back(contour(child));
        }
        return result;
    }

    bool isLargeEnough(int index) const
    {
        const cv::Rect box = cv::boundingRect(contours[size_t(index)]);
        return double(box.width) * box.height >= minimumBoundingShare * size.width * size.height;
    }
};

} // namespace

std::optional<std::vector<QPointF>> VisionContour::polygonApproximation(double epsilon) const
{
    if (normalizedPoints.size() < 3)
        return std::nullopt;
    return PolygonRoutines::douglasPeucker(normalizedPoints, epsilon);
}

std::optional<std::vector<VisionContour>> VisionImageRequestHandler::performContours(
    const VisionContoursRequest &request) const
{
    if (m_image.isNull() || request.maximumImageDimension < 1)
        return std::nullopt;
    const cv::Mat rgb = OpenCvImages::reducedRgbMatrix(m_image, request.maximumImageDimension);
    if (rgb.empty())
        return std::nullopt;
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    if (request.contrastAdjustment != 1.0F) {
        const double c = request.contrastAdjustment;
        grey.convertTo(grey, CV_8U, c, 127.5 * (1 - c));
    }
    if (request.detectsDarkOnLight)
        cv::bitwise_not(grey, grey);

    // Otsu's level splits light from dark; the levels a tenth above and below it keep a
    // bright ground from merging with a bright region laid on it.
    cv::Mat binary;
    const double otsu = cv::threshold(grey, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<double> levels {otsu};
    for (const double level : {otsu + 25.5, otsu - 25.5}) {
        if (level >= 0 && level < 255)
            levels.push_back(level);
    }

    std::vector<VisionContour> result;
    for (const double level : levels) {
        cv::threshold(grey, binary, level, 255, cv::THRESH_BINARY);
        // A level that leaves everything on one side outlines nothing but the picture itself.
        const int lit = cv::countNonZero(binary);
        if (lit == 0 || lit == binary.rows * binary.cols)
            continue;
        Tracing tracing;
        tracing.size = binary.size();
        cv::findContours(binary, tracing.contours, tracing.hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE);
        for (size_t i = 0; i < tracing.contours.size(); ++i) {
            if (tracing.hierarchy[i][3] < 0 && tracing.isLargeEnough(int(i)))
                result.push_back(tracing.contour(int(i)));
        }
    }
    return result;
}
