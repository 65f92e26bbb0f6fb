/*
 * Converts to premultiplied colour, scales, then weighs the channels of each pixel in integers to
 * give one grey byte.
 */
#include "platform/image/DeviceGrayRaster.h"

#include <QRgb>

std::optional<std::vector<std::uint8_t>> DeviceGrayRaster::draw(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return std::nullopt;
    // Premultiplied colour is the colour composited onto black.
    QImage scaled = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull() || scaled.size() != size)
        return std::nullopt;
    // The loop below reads lines as premultiplied QRgb, so a scaler result in another format is
    // converted back first.
    if (scaled.format() != QImage::Format_ARGB32_Premultiplied)
        scaled = scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    std::vector<std::uint8_t> values(std::size_t(size.width()) * std::size_t(size.height()));
    std::size_t index = 0;
    for (int y = 0; y < size.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb pixel = line[x];
            // Rec. 601 luma in 256ths: 77 + 150 + 29 = 256, so a grey stays itself.
            const unsigned luma
                = 77U * unsigned(qRed(pixel)) + 150U * unsigned(qGreen(pixel)) + 29U * unsigned(qBlue(pixel)) + 128U;
            // The added 128 rounds to nearest. White gives 256 * 255 + 128 = 65408, which shifts
            // to 255, so the byte cannot overflow.
            values[index++] = std::uint8_t(luma >> 8);
        }
    }
    return values;
}
