#include "platform/vision/OpenCvImages.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

cv::Mat OpenCvImages::rgbMatrix(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()),
        static_cast<size_t>(rgb.bytesPerLine()));
    return view.clone();
}

cv::Mat OpenCvImages::reducedRgbMatrix(const QImage &image, int longestSide)
{
    cv::Mat rgb = rgbMatrix(image);
    const double reduction = std::min(1.0, double(longestSide) / std::max(rgb.cols, rgb.rows));
    if (reduction < 1)
        cv::resize(rgb, rgb, cv::Size(), reduction, reduction, cv::INTER_AREA);
    return rgb;
}

bool OpenCvImages::isFlat(const cv::Mat &image)
{
    cv::Scalar mean, deviation;
    cv::meanStdDev(image, mean, deviation);
    return std::max({deviation[0], deviation[1], deviation[2]}) < 2;
}

cv::Mat OpenCvImages::greyMatrix(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
        static_cast<size_t>(grey.bytesPerLine()));
    return view.clone();
}

QImage OpenCvImages::image(const cv::Mat &matrix)
{
    const bool grey = matrix.channels() == 1;
    const QImage view(matrix.data, matrix.cols, matrix.rows, static_cast<qsizetype>(matrix.step),
        grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    return view.copy();
}

VisionPixelBuffer OpenCvImages::oneComponentBuffer(const cv::Mat &matrix)
{
    VisionPixelBuffer buffer;
    buffer.width = matrix.cols;
    buffer.height = matrix.rows;
    buffer.format = VisionPixelBuffer::Format::oneComponent8;
    buffer.bytesPerRow = matrix.cols;
    buffer.bytes.resize(size_t(matrix.cols) * size_t(matrix.rows));
    for (int row = 0; row < matrix.rows; ++row)
        std::copy_n(matrix.ptr<uchar>(row), matrix.cols, buffer.bytes.begin() + long(row) * matrix.cols);
    return buffer;
}
