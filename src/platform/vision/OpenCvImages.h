#pragma once

// Conversions between QImage and OpenCV matrices; for src/platform/vision sources only.

#include <opencv2/core.hpp>

#include <QImage>

#include "platform/vision/VisionPixelBuffer.h"

namespace OpenCvImages {

// An RGB copy of the image as an 8-bit, three-channel matrix (alpha dropped).
cv::Mat rgbMatrix(const QImage &image);

// The RGB copy reduced (by area) so its longer side is at most `longestSide`.
cv::Mat reducedRgbMatrix(const QImage &image, int longestSide);

// Whether every channel of the image is nearly one value: nothing stands out of it, and
// GrabCut's graph cut is at its slowest there.
bool isFlat(const cv::Mat &image);

// An 8-bit grey copy of the image.
cv::Mat greyMatrix(const QImage &image);

// A one-component 8-bit buffer holding a copy of an 8-bit single-channel matrix.
VisionPixelBuffer oneComponentBuffer(const cv::Mat &matrix);

// A QImage owning a copy of an 8-bit RGB (three channels) or grey (one channel) matrix.
QImage image(const cv::Mat &matrix);

} // namespace OpenCvImages
