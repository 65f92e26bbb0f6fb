/*
 * Maps an arbitrary quad of an image onto an upright RGB32 image with one perspective warp. The
 * output size comes from the quad's edge lengths, and OpenCV reads and writes the QImage buffers
 * directly through matrix headers. Null input, an unusable size and OpenCV exceptions end in a
 * null image.
 */
#include "platform/vision/QuadRectifier.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace QuadRectifier {

namespace {

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

QImage rectified(const QImage &image, const std::array<QPointF, 4> &corners)
{
    if (image.isNull())
        return {};
    // Corners (10,10), (110,10), (110,60), (10,60) give 100 by 50.
    const int width = int(std::lround(std::max(distance(corners[0], corners[1]), distance(corners[3], corners[2]))));
    const int height = int(std::lround(std::max(distance(corners[0], corners[3]), distance(corners[1], corners[2]))));
    if (width < 1 || height < 1 || width > 20000 || height > 20000)
        return {};
    try {
        const QImage source = image.convertToFormat(QImage::Format_RGB32);
        // The matrix only borrows the pixels, so `source` must outlive the warp.
        const cv::Mat in(source.height(), source.width(), CV_8UC4, const_cast<uchar *>(source.constBits()),
            std::size_t(source.bytesPerLine()));
        std::array<cv::Point2f, 4> from;
        for (std::size_t i = 0; i < 4; ++i)
            from[i] = cv::Point2f(float(corners[i].x()), float(corners[i].y()));
        const std::array<cv::Point2f, 4> to {cv::Point2f(0, 0), cv::Point2f(float(width), 0),
            cv::Point2f(float(width), float(height)), cv::Point2f(0, float(height))};
        const cv::Mat transform = cv::getPerspectiveTransform(from.data(), to.data());
        QImage result(width, height, QImage::Format_RGB32);
        if (result.isNull())
            return {};
        cv::Mat out(height, width, CV_8UC4, result.bits(), std::size_t(result.bytesPerLine()));
        // `out` already has the requested size and type, so OpenCV keeps its buffer and the pixels
        // land in `result`.
        cv::warpPerspective(in, out, transform, out.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        return result;
    } catch (const cv::Exception &) {
        return {};
    }
}

} // namespace QuadRectifier
