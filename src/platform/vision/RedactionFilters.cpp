/*
 * Each filter converts the image to an OpenCV matrix, runs one OpenCV call on it and converts the
 * outcome back.
 */
#include "platform/vision/RedactionFilters.h"

#include <opencv2/imgproc.hpp>

#include "platform/vision/OpenCvImages.h"

namespace RedactionFilters {

QImage areaReduced(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    cv::Mat reduced;
    cv::resize(OpenCvImages::rgbMatrix(image), reduced, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
    return OpenCvImages::image(reduced);
}

QImage edgeReplicatedBlur(const QImage &image, double sigma)
{
    if (image.isNull())
        return {};
    cv::Mat blurred;
    // The empty kernel size makes OpenCV derive it from `sigma`, which must therefore be positive.
    cv::GaussianBlur(OpenCvImages::rgbMatrix(image), blurred, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
    return OpenCvImages::image(blurred);
}

} // namespace RedactionFilters
