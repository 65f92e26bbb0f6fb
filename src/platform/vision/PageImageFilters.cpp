#include "platform/vision/PageImageFilters.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "platform/image/ColorControlsKernel.h"
#include "platform/vision/OpenCvImages.h"

namespace {

bool usable(const QImage &image)
{
    return !image.isNull() && image.width() > 0 && image.height() > 0;
}

// Runs `work` on the image as floats in 0...1 and returns its result, or a null image when
// the image is unusable or OpenCV refuses.
template <typename Work> QImage withFloats(const QImage &image, Work work)
{
    if (!usable(image))
        return {};
    try {
        cv::Mat values;
        OpenCvImages::rgbMatrix(image).convertTo(values, CV_32FC3, 1.0 / 255);
        cv::Mat result = work(values);
        cv::Mat bytes;
        result.convertTo(bytes, CV_8UC3, 255);
        return OpenCvImages::image(bytes);
    } catch (const cv::Exception &) {
        return {};
    }
}

cv::Mat luminance(const cv::Mat &rgb)
{
    cv::Mat grey;
    cv::transform(rgb, grey, cv::Matx13f(0.2126F, 0.7152F, 0.0722F));
    return grey;
}

// Luminance passed through a smooth S-shaped curve of the given strength, as grey RGB.
QImage toned(const QImage &image, double strength, double lift)
{
    return withFloats(image, [strength, lift](const cv::Mat &values) {
        cv::Mat grey = luminance(values);
        grey.forEach<float>([strength, lift](float &v, const int *) {
            const double curved = v + strength * v * (1 - v) * (2 * v - 1);
            v = static_cast<float>(std::clamp(curved + lift, 0.0, 1.0));
        });
        cv::Mat rgb;
        cv::cvtColor(grey, rgb, cv::COLOR_GRAY2RGB);
        return rgb;
    });
}

} // namespace

QImage PageImageFilters::perspectiveCorrected(
    const QImage &image, const std::array<QPointF, 4> &corners, double maximumDimension)
{
    if (!usable(image))
        return {};
    for (const QPointF &corner : corners) {
        if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()))
            return {};
    }
    const auto distance = [](const QPointF &a, const QPointF &b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };
    const double diagonal = std::hypot(image.width(), image.height());
    const double width
        = std::min(std::max(distance(corners[0], corners[1]), distance(corners[3], corners[2])), diagonal);
    const double height
        = std::min(std::max(distance(corners[0], corners[3]), distance(corners[1], corners[2])), diagonal);
    if (!(width > 0) || !(height > 0))
        return {};
    const double scale = maximumDimension > 0 ? std::min(maximumDimension / std::max(width, height), 1.0) : 1.0;
    const int outputWidth = static_cast<int>(std::floor(width * scale));
    const int outputHeight = static_cast<int>(std::floor(height * scale));
    if (outputWidth < 1 || outputHeight < 1)
        return {};
    try {
        std::array<cv::Point2f, 4> from {};
        for (size_t i = 0; i < 4; ++i)
            from[i] = cv::Point2f(static_cast<float>(corners[i].x()), static_cast<float>(corners[i].y()));
        const auto w = static_cast<float>(outputWidth);
        const auto h = static_cast<float>(outputHeight);
        const std::array<cv::Point2f, 4> to {
            cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)};
        const cv::Mat transform = cv::getPerspectiveTransform(from.data(), to.data());
        cv::Mat warped;
        cv::warpPerspective(OpenCvImages::rgbMatrix(image), warped, transform, cv::Size(outputWidth, outputHeight),
            cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        return OpenCvImages::image(warped);
    } catch (const cv::Exception &) {
        return {};
    }
}

QImage PageImageFilters::colorControls(const QImage &image, double brightness, double contrast, double saturation)
{
    if (!std::isfinite(brightness) || !std::isfinite(contrast) || !std::isfinite(saturation))
        return {};
    const ColorControlsKernel kernel {
        static_cast<float>(brightness), static_cast<float>(contrast), static_cast<float>(saturation)};
    if (saturation == 1 && usable(image)) {
        // Without a saturation change each channel maps on its own: one table of 256 values.
        try {
            cv::Mat table(1, 256, CV_8U);
            for (int v = 0; v < 256; ++v) {
                std::array<float, 3> rgb {v / 255.0F, v / 255.0F, v / 255.0F};
                kernel.apply(rgb.data(), 1);
                table.at<uchar>(v) = cv::saturate_cast<uchar>(rgb[0] * 255);
            }
            cv::Mat mapped;
            cv::LUT(OpenCvImages::rgbMatrix(image), table, mapped);
            return OpenCvImages::image(mapped);
        } catch (const cv::Exception &) {
            return {};
        }
    }
    return withFloats(image, [kernel](const cv::Mat &values) {
        cv::Mat result = values.clone();
        for (int y = 0; y < result.rows; ++y)
            kernel.apply(result.ptr<float>(y), result.cols);
        return result;
    });
}

QImage PageImageFilters::unsharpMask(const QImage &image, double radius, double intensity)
{
    if (!std::isfinite(radius) || !std::isfinite(intensity) || radius <= 0)
        return {};
    return withFloats(image, [=](const cv::Mat &values) {
        cv::Mat blurred;
        cv::GaussianBlur(values, blurred, cv::Size(), radius, radius, cv::BORDER_REPLICATE);
        return cv::Mat(values + (values - blurred) * intensity);
    });
}

QImage PageImageFilters::photoEffectMono(const QImage &image)
{
    return toned(image, 0.35, 0.0);
}

QImage PageImageFilters::photoEffectNoir(const QImage &image)
{
    return toned(image, 1.0, -0.02);
}

QImage PageImageFilters::dividedByBlur(const QImage &image, double radius)
{
    if (!std::isfinite(radius) || radius <= 0)
        return {};
    return withFloats(image, [radius](const cv::Mat &values) {
        // Blur a copy reduced so the blur spans about eight of its pixels, then bring it back.
        const double reduction = std::max(1.0, radius / 8);
        cv::Mat small;
        const cv::Size smallSize(std::max(1, static_cast<int>(std::lround(values.cols / reduction))),
            std::max(1, static_cast<int>(std::lround(values.rows / reduction))));
        cv::resize(values, small, smallSize, 0, 0, cv::INTER_AREA);
        const double sigma = radius / reduction;
        cv::GaussianBlur(small, small, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
        cv::Mat background;
        cv::resize(small, background, values.size(), 0, 0, cv::INTER_LINEAR);
        cv::max(background, cv::Scalar::all(1.0 / 255), background);
        cv::Mat divided;
        cv::divide(values, background, divided);
        cv::min(divided, cv::Scalar::all(1.0), divided);
        return divided;
    });
}
