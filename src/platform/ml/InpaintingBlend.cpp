/*
 * Mixes a patch into the input pixel by pixel, with floating-point weights taken from the mask;
 * only the area common to all three images is touched.
 */
#include "platform/ml/InpaintingBlend.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/vision/OpenCvImages.h"

QImage InpaintingBlend::blendWithSoftMask(const QImage &input, const QImage &patch, const QImage &mask)
{
    const QImage::Format format = input.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage result = input.convertToFormat(format);
    const QImage top = patch.convertToFormat(format);
    const cv::Mat grey = OpenCvImages::greyMatrix(mask);
    cv::Mat blurred;
    grey.convertTo(blurred, CV_32F, 1.0 / 255.0);
    const cv::Mat hard = blurred.clone();
    cv::GaussianBlur(hard, blurred, cv::Size(0, 0), 1.0, 1.0, cv::BORDER_REPLICATE);
    // Multiplying by the unblurred mask removes what the blur spilled onto black pixels. An even
    // grey of 128 gives about 0.5 * 0.5 = 0.25, so grey areas weigh less than their brightness
    // suggests.
    const cv::Mat soft = blurred.mul(hard);

    const int width = std::min({result.width(), top.width(), soft.cols});
    const int height = std::min({result.height(), top.height(), soft.rows});
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        const auto *over = reinterpret_cast<const QRgb *>(top.constScanLine(y));
        const float *weights = soft.ptr<float>(y);
        for (int x = 0; x < width; ++x) {
            const float m = weights[x];
            if (m <= 0.0F)
                continue;
            // Adding 0.5 before the cut to int rounds to nearest: 200 over 100 at weight 0.25
            // gives 125.5, hence 125.
            const auto mix = [m](int a, int b) { return int(a * m + b * (1.0F - m) + 0.5F); };
            const QRgb p = over[x];
            const QRgb q = out[x];
            out[x] = qRgba(
                mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)), mix(qBlue(p), qBlue(q)), mix(qAlpha(p), qAlpha(q)));
        }
    }
    return result;
}
