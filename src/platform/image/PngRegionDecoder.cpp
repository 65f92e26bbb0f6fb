#include "platform/image/PngRegionDecoder.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/image/PngCodecSupport.h"

namespace PngRegionDecoder {

namespace {

struct Reading
{
    PngCodecSupport::Failure failure {};
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE *file = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
};

// Where the rows go: a stored row, the sums of one output row (four channels a column) and its
// pixel counts, and the output.
struct Target
{
    QSize scaled;
    QRect clip;
    unsigned char *row;
    std::uint64_t *sums;
    std::uint64_t *counts;
    uchar *out;
    qsizetype stride;
};

// Reads the header and sets libpng to hand out 32-bit B, G, R, A (or X) rows. Kept free of
// objects with destructors between setjmp and the last libpng call.
bool readHeader(Reading &reading)
{
    if (setjmp(reading.failure.jump))
        return false;
    png_init_io(reading.png, reading.file);
    png_read_info(reading.png, reading.info);
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(
        reading.png, reading.info, &reading.width, &reading.height, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE)
        return false;
    reading.alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(reading.png, reading.info, PNG_INFO_tRNS);
    png_set_expand(reading.png);
    png_set_strip_16(reading.png);
    if (!(colour & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(reading.png);
    png_set_bgr(reading.png);
    if (!reading.alpha)
        png_set_filler(reading.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(reading.png, reading.info);
    return png_get_rowbytes(reading.png, reading.info) == std::size_t(reading.width) * 4;
}

// Writes the averages of the summed row to output row `y` and clears the sums.
void flush(const Target &target, bool alpha, int y)
{
    auto *pixels = reinterpret_cast<QRgb *>(target.out + target.stride * y);
    for (int x = 0; x < target.clip.width(); ++x) {
        std::uint64_t *sum = target.sums + 4 * x;
        const std::uint64_t count = target.counts[x];
        const auto mean = [count](std::uint64_t value) { return count ? int((value + count / 2) / count) : 0; };
        pixels[x] = alpha ? qRgba(mean(sum[2]), mean(sum[1]), mean(sum[0]), mean(sum[3]))
                          : qRgb(mean(sum[2]), mean(sum[1]), mean(sum[0]));
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
        target.counts[x] = 0;
    }
}

// Reads rows up to the clip's last and sums each into the output row it falls in. Kept free of
// objects with destructors between setjmp and the last libpng call.
bool readRows(Reading &reading, const Target &target)
{
    if (setjmp(reading.failure.jump))
        return false;
    const std::uint64_t width = reading.width;
    const std::uint64_t height = reading.height;
    const std::uint64_t scaledWidth = std::uint64_t(target.scaled.width());
    const std::uint64_t scaledHeight = std::uint64_t(target.scaled.height());
    const std::uint64_t left = std::uint64_t(target.clip.left());
    const std::uint64_t right = std::uint64_t(target.clip.right());
    // The stored columns whose output column x * scaled / width lies in the clip.
    const std::uint64_t first = (left * width + scaledWidth - 1) / scaledWidth;
    const std::uint64_t last = ((right + 1) * width + scaledWidth - 1) / scaledWidth;
    int current = -1;
    for (std::uint64_t y = 0; y < height; ++y) {
        png_read_row(reading.png, target.row, nullptr);
        const int scaledY = int(y * scaledHeight / height);
        if (scaledY < target.clip.top())
            continue;
        if (scaledY > target.clip.bottom())
            break;
        const int outY = scaledY - target.clip.top();
        if (outY != current) {
            if (current >= 0)
                flush(target, reading.alpha, current);
            current = outY;
        }
        for (std::uint64_t x = first; x < last; ++x) {
            const unsigned char *pixel = target.row + 4 * x;
            const std::uint64_t column = x * scaledWidth / width - left;
            std::uint64_t *sum = target.sums + 4 * column;
            const unsigned a = pixel[3];
            if (reading.alpha) {
                // Averaged premultiplied, as the output keeps them.
                sum[0] += (pixel[0] * a + 127) / 255;
                sum[1] += (pixel[1] * a + 127) / 255;
                sum[2] += (pixel[2] * a + 127) / 255;
                sum[3] += a;
            } else {
                sum[0] += pixel[0];
                sum[1] += pixel[1];
                sum[2] += pixel[2];
            }
            ++target.counts[column];
        }
    }
    if (current >= 0)
        flush(target, reading.alpha, current);
    return current == target.clip.height() - 1;
}

} // namespace

QImage read(const QString &path, QSize scaled, QRect clip)
{
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN || scaled.isEmpty() || clip.isEmpty()
        || !QRect(QPoint(0, 0), scaled).contains(clip))
        return {};
    Reading reading;
    reading.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!reading.file)
        return {};
    reading.png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, &reading.failure, PngCodecSupport::error, PngCodecSupport::warning);
    reading.info = reading.png ? png_create_info_struct(reading.png) : nullptr;
    QImage out;
    if (reading.info && readHeader(reading) && scaled.width() <= qint64(reading.width)
        && scaled.height() <= qint64(reading.height)) {
        std::vector<unsigned char> row(std::size_t(reading.width) * 4);
        std::vector<std::uint64_t> sums(std::size_t(clip.width()) * 4, 0);
        std::vector<std::uint64_t> counts(std::size_t(clip.width()), 0);
        out = QImage(clip.size(), reading.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        const Target target {scaled, clip, row.data(), sums.data(), counts.data(), out.isNull() ? nullptr : out.bits(),
            out.bytesPerLine()};
        if (out.isNull() || !readRows(reading, target))
            out = QImage();
    }
    png_destroy_read_struct(reading.png ? &reading.png : nullptr, reading.info ? &reading.info : nullptr, nullptr);
    std::fclose(reading.file);
    return out;
}

} // namespace PngRegionDecoder
