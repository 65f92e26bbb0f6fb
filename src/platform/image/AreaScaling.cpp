/*
 * Resizes an image through OpenCV without copying pixels between the libraries: both matrices are
 * views on the memory of a QImage.
 */
#include "platform/image/AreaScaling.h"

#include <opencv2/imgproc.hpp>

QImage AreaScaling::scaled(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    // Premultiplied, so transparent pixels add no colour to their neighbours.
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const cv::Mat view(source.height(), source.width(), CV_8UC4, const_cast<uchar *>(source.constBits()),
        size_t(source.bytesPerLine()));
    QImage out(size, QImage::Format_RGBA8888_Premultiplied);
    // This size and type match the request, so resize fills the pixels of `out` instead of
    // allocating its own.
    cv::Mat target(out.height(), out.width(), CV_8UC4, out.bits(), size_t(out.bytesPerLine()));
    const bool reducing = size.width() <= source.width() && size.height() <= source.height();
    cv::resize(view, target, target.size(), 0, 0, reducing ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}
