#include "platform/image/JpegDecoder.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/image/JpegCodecSupport.h"
#include "platform/image/PlacedScaling.h"

namespace JpegDecoder {

namespace {

constexpr int maximumRowsAtOnce = 4;

struct Decoding
{
    jpeg_decompress_struct info {};
    JpegCodecSupport::Failure failure {};
};

// How far libjpeg shrinks while decoding: as Qt's reader does (the smallest eighth not below
// the size), or by halves only, keeping at least twice the size's pixels on each side.
enum class Shrinking { likeQt, keepingTwice };

// Reads the header and sets the output up: grey as it is, colour as 32-bit words, and the
// scale for `scaledSize` (at most 8/8). On failure the decoder is destroyed. Kept free of
// objects with destructors.
bool startDecoding(
    Decoding &decoding, const QByteArray &data, QSize scaledSize, Shrinking shrinking = Shrinking::likeQt)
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
        if (shrinking == Shrinking::keepingTwice) {
            // The reduced inverse transforms keep less of a text page's edges than an average
            // of twice the pixels does; halves are also the fast ones.
            info.scale_num = 8;
            while (info.scale_num > 1 && factor * (info.scale_num / 2) >= 16)
                info.scale_num /= 2;
        }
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

// Decodes every row into `scaler`, a few at a time through `rows` (room for `rowCount` rows of
// `bytesPerLine`), and destroys the decoder. Kept free of objects with destructors.
bool finishDecodingInto(
    Decoding &decoding, uchar *rows, qsizetype bytesPerLine, int rowCount, PlacedScaling::RowScaler &scaler)
{
    jpeg_decompress_struct &info = decoding.info;
    if (setjmp(decoding.failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    JSAMPROW pointers[maximumRowsAtOnce];
    for (int i = 0; i < rowCount; ++i)
        pointers[i] = rows + qsizetype(i) * bytesPerLine;
    while (info.output_scanline < info.output_height) {
        const JDIMENSION read = jpeg_read_scanlines(&info, pointers, JDIMENSION(rowCount));
        for (JDIMENSION i = 0; i < read; ++i)
            scaler.addRow(pointers[i]);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage decodeReducedOnWhite(const QByteArray &data, QSize size, const QRectF &placed)
{
    if (data.isEmpty() || size.isEmpty() || !(placed.width() > 0) || !(placed.height() > 0))
        return {};
    Decoding decoding;
    const QSize covered(int(std::ceil(placed.width())), int(std::ceil(placed.height())));
    if (!startDecoding(decoding, data, covered, Shrinking::keepingTwice))
        return {};
    jpeg_decompress_struct &info = decoding.info;
    const QSize decoded(int(info.output_width), int(info.output_height));
    if (decoded.width() < placed.width() || decoded.height() < placed.height()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    const bool grey = info.out_color_space == JCS_GRAYSCALE;
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
    // Stored at the size of the whole picture: its rows are the picture's.
    if (decoded == size && placed == QRectF(QPointF(0, 0), QSizeF(size))) {
        QImage image(size, format);
        if (image.isNull()) {
            jpeg_destroy_decompress(&info);
            return {};
        }
        return finishDecoding(decoding, image.bits(), image.bytesPerLine()) ? image : QImage();
    }
    PlacedScaling::RowScaler scaler(decoded, format, size, placed);
    const qsizetype bytesPerLine = qsizetype(decoded.width()) * (grey ? 1 : 4);
    // Two rows at once let libjpeg put halved colour rows straight into them.
    const int rowCount = std::clamp(int(info.rec_outbuf_height), 2, maximumRowsAtOnce);
    std::vector<uchar> rows;
    try {
        if (scaler.isValid())
            rows.resize(size_t(bytesPerLine) * size_t(rowCount));
    } catch (const std::bad_alloc &) { }
    if (rows.empty()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    if (!finishDecodingInto(decoding, rows.data(), bytesPerLine, rowCount, scaler))
        return {};
    return scaler.result();
}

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
