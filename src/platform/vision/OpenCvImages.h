#pragma once

// Conversions between QImage and OpenCV matrices; for src/platform/vision sources only.

#include <opencv2/core.hpp>

#include <QImage>

namespace OpenCvImages {

// An RGB copy of the image as an 8-bit, three-channel matrix (alpha dropped).
cv::Mat rgbMatrix(const QImage &image);

// The RGB copy reduced (by area) so its longer side is at most `longestSide`.
cv::Mat reducedRgbMatrix(const QImage &image, int longestSide);

// An 8-bit grey copy of the image.
cv::Mat greyMatrix(const QImage &image);

// A QImage owning a copy of an 8-bit RGB (three channels) or grey (one channel) matrix.
QImage image(const cv::Mat &matrix);

} // namespace OpenCvImages
