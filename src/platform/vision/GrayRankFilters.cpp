#include "platform/vision/GrayRankFilters.h"

#include <opencv2/imgproc.hpp>

namespace GrayRankFilters {

namespace {

int filtered(const std::uint8_t *source, std::uint8_t *destination, int width, int height, int kernel, bool maximum)
{
    if (!source || !destination || width <= 0 || height <= 0 || kernel <= 0)
        return -1;
    try {
        const cv::Mat in(height, width, CV_8UC1, const_cast<std::uint8_t *>(source));
        cv::Mat out(height, width, CV_8UC1, destination);
        const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kernel, kernel));
        if (maximum)
            cv::dilate(in, out, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        else
            cv::erode(in, out, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        return out.data == destination ? 0 : -2;
    } catch (const cv::Exception &) {
        return -3;
    }
}

} // namespace

int maximum(const std::uint8_t *source, std::uint8_t *destination, int width, int height, int kernel)
{
    return filtered(source, destination, width, height, kernel, true);
}

int minimum(const std::uint8_t *source, std::uint8_t *destination, int width, int height, int kernel)
{
    return filtered(source, destination, width, height, kernel, false);
}

} // namespace GrayRankFilters
