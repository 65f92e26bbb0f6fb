#include "platform/image/JpegDecoder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <vector>

#include "platform/image/JpegCodecSupport.h"
#include "platform/image/PlacedScaling.h"
#include "platform/image/SharedImageProcessingContext.h"

namespace JpegDecoder {

namespace {

constexpr int maximumRowsAtOnce = 4;

struct Decoding
{
    jpeg_decompress_struct info {};
    JpegCodecSupport::Failure failure {};
    // Read with the header: what decoding holds, and whether it is refused.
    qint64 bufferBytes = 0;
    bool exceedsBound = false;
};

std::atomic<qint64> heldBufferBytes {0};
std::atomic<qint64> largestHeldBufferBytes {0};

// Counts a decoder's buffer while it lives.
class HeldBuffer final
{
public:
    explicit HeldBuffer(qint64 bytes)
        : m_bytes(bytes)
    {
        const qint64 now = heldBufferBytes += bytes;
        qint64 largest = largestHeldBufferBytes.load();
        while (now > largest && !largestHeldBufferBytes.compare_exchange_weak(largest, now)) { }
    }
    ~HeldBuffer() { heldBufferBytes -= m_bytes; }
    HeldBuffer(const HeldBuffer &) = delete;
    HeldBuffer &operator=(const HeldBuffer &) = delete;

private:
    const qint64 m_bytes;
};

// The whole image's coefficients when libjpeg keeps them: for more than one scan. Valid once
// the header is read.
qint64 coefficientBytes(jpeg_decompress_struct &info)
{
    if (!jpeg_has_multiple_scans(&info))
        return 0;
    const auto roundedUp = [](qint64 blocks, int factor) { return (blocks + factor - 1) / factor * factor; };
    qint64 bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        bytes += roundedUp(component.width_in_blocks, component.h_samp_factor)
            * roundedUp(component.height_in_blocks, component.v_samp_factor) * qint64(DCTSIZE2 * sizeof(JCOEF));
    }
    return bytes;
}

// Reads the header of `data` and what decoding it takes. On failure the decoder is destroyed.
// Kept free of objects with destructors.
bool readHeader(Decoding &decoding, const QByteArray &data)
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
    decoding.exceedsBound = jpeg_has_multiple_scans(&info)
        && qint64(info.image_width) * qint64(info.image_height)
            > SharedImageProcessingContext::maximumDecodedPixelCount;
    decoding.bufferBytes = decoding.exceedsBound ? 0 : coefficientBytes(info);
    return true;
}

// How far libjpeg shrinks while decoding: as Qt's reader does (the smallest eighth not below
// the size), or by halves only, keeping at least twice the size's pixels on each side.
enum class Shrinking { likeQt, keepingTwice };

// Reads the header and sets the output up: grey as it is, colour as 32-bit words, and the
// scale for `scaledSize` (at most 8/8). Refuses what exceeds the bound. On failure the decoder
// is destroyed. Kept free of objects with destructors.
bool startDecoding(
    Decoding &decoding, const QByteArray &data, QSize scaledSize, Shrinking shrinking = Shrinking::likeQt)
{
    if (!readHeader(decoding, data))
        return false;
    jpeg_decompress_struct &info = decoding.info;
    if (setjmp(decoding.failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (decoding.exceedsBound) {
        jpeg_destroy_decompress(&info);
        return false;
    }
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

qint64 bufferBytes(const QByteArray &data)
{
    Decoding decoding;
    if (data.isEmpty() || !readHeader(decoding, data))
        return 0;
    jpeg_destroy_decompress(&decoding.info);
    return decoding.bufferBytes;
}

bool exceedsDecodingBound(const QByteArray &data)
{
    Decoding decoding;
    if (data.isEmpty() || !readHeader(decoding, data))
        return false;
    jpeg_destroy_decompress(&decoding.info);
    return decoding.exceedsBound;
}

qint64 largestBufferBytesAtOnce()
{
    return largestHeldBufferBytes.load();
}

QImage decodeReducedOnWhite(const QByteArray &data, QSize size, const QRectF &placed)
{
    if (data.isEmpty() || size.isEmpty() || !(placed.width() > 0) || !(placed.height() > 0))
        return {};
    Decoding decoding;
    const QSize covered(int(std::ceil(placed.width())), int(std::ceil(placed.height())));
    if (!startDecoding(decoding, data, covered, Shrinking::keepingTwice))
        return {};
    jpeg_decompress_struct &info = decoding.info;
    const HeldBuffer held(decoding.bufferBytes);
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
    const HeldBuffer held(decoding.bufferBytes);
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
