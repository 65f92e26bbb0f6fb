#include "platform/image/JpegDecoder.h"

#include <algorithm>
#include <cmath>

#include "platform/image/JpegCodecSupport.h"

namespace JpegDecoder {

namespace {

struct Decoding
{
    jpeg_decompress_struct info {};
    JpegCodecSupport::Failure failure {};
};

// Reads the header and sets the output up: grey as it is, colour as 32-bit words, and the
// scale Qt's reader picks for `scaledSize` (the smallest eighth not below it, at most 8/8).
// On failure the decoder is destroyed. Kept free of objects with destructors.
bool startDecoding(Decoding &decoding, const QByteArray &data, QSize scaledSize)
{
    jpeg_decompress_struct &info = decoding.info;
    info.err = JpegCodecSupport::errorManager(decoding.failure);
    if (setjmp(decoding.failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(
        &info, reinterpret_cast<const unsigned char *>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (info.num_components == 3) {
        info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    } else if (info.num_components != 1 || info.jpeg_color_space != JCS_GRAYSCALE) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!scaledSize.isEmpty() && info.image_width > 0 && info.image_height > 0) {
        const double factor
            = std::min(double(info.image_width) / scaledSize.width(), double(info.image_height) / scaledSize.height());
        info.scale_num = unsigned(std::clamp(int(std::ceil(8 / factor)), 1, 8));
        info.scale_denom = 8;
    }
    jpeg_calc_output_dimensions(&info);
    return true;
}

// Decodes every row into `bits` and destroys the decoder. Kept free of objects with destructors.
bool finishDecoding(Decoding &decoding, uchar *bits, qsizetype bytesPerLine)
{
    jpeg_decompress_struct &info = decoding.info;
    if (setjmp(decoding.failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = bits + qsizetype(info.output_scanline) * bytesPerLine;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage decode(const QByteArray &data, QSize scaledSize)
{
    if (data.isEmpty())
        return {};
    Decoding decoding;
    if (!startDecoding(decoding, data, scaledSize))
        return {};
    QImage image(int(decoding.info.output_width), int(decoding.info.output_height),
        decoding.info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&decoding.info);
        return {};
    }
    if (!finishDecoding(decoding, image.bits(), image.bytesPerLine()))
        return {};
    if (scaledSize.isValid() && scaledSize != image.size())
        return image.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace JpegDecoder
