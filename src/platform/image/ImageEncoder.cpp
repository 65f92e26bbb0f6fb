#include "platform/image/ImageEncoder.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <png.h>

#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QTransform>

#include "platform/image/JpegCodecSupport.h"
#include "platform/image/PngCodecSupport.h"

namespace ImageEncoder {

namespace {

// Whole-frame formats the libraries read in place; anything else is converted once.
QImage encodable(const QImage &image, bool keepAlpha)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB888:
    case QImage::Format_Grayscale8:
        return image;
    case QImage::Format_ARGB32_Premultiplied:
        // Without alpha, only the colour words are read: the same bytes as RGB32.
        return keepAlpha ? image.convertToFormat(QImage::Format_ARGB32) : image;
    default:
        return image.convertToFormat(
            keepAlpha && image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
}

// Rows of the transformed picture, made a band of `bandRows` at a time from 32-bit source pixels.
// Each band reads a strip of the source, so a turned picture is read a cache line at a time.
struct TransformedRows
{
    const QImage *source = nullptr;
    JpegCodecSupport::SourceMap map;
    int width = 0;
    int height = 0;
    static constexpr int bandRows = 16;
    static constexpr int prefetchDistance = 16;
    quint32 *band = nullptr;
    int bandStart = -1;

    const uchar *row(int y)
    {
        if (bandStart < 0 || y < bandStart || y >= bandStart + bandRows) {
            bandStart = y - y % bandRows;
            const int count = std::min(bandRows, height - bandStart);
            const uchar *bits = source->constBits();
            const qsizetype stride = source->bytesPerLine();
            const qsizetype step = map.xy * 4 + map.yy * stride;
            // The next pixels of a row of the band lie in other source rows when the picture is
            // turned: fetched well ahead, since nothing else streams them in.
            const qsizetype across = map.xx * 4 + map.yx * stride;
            const uchar *first = bits + (map.y0 + map.yy * bandStart) * stride + (map.x0 + map.xy * bandStart) * 4;
            for (int x = 0; x < width; ++x) {
                const uchar *pixel = first + x * across;
                if (x + prefetchDistance < width)
                    __builtin_prefetch(pixel + prefetchDistance * across);
                quint32 *out = band + x;
                for (int r = 0; r < count; ++r, pixel += step, out += width)
                    std::memcpy(out, pixel, 4);
            }
        }
        return reinterpret_cast<const uchar *>(band + qsizetype(y - bandStart) * width);
    }
};

// `image` with `transformation` applied, as a new frame.
QImage transformedCopy(const QImage &image, QImageIOHandler::Transformations transformation)
{
    QImage copy = image.mirrored(transformation.testFlag(QImageIOHandler::TransformationMirror),
        transformation.testFlag(QImageIOHandler::TransformationFlip));
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        copy = copy.transformed(QTransform().rotate(90));
    return copy;
}

// Kept free of objects with destructors between setjmp and the last libjpeg call. With
// `onWhite` (a row of the output's width), each row is put on white there before it is handed over.
bool compressJpeg(const QImage &image, const JpegOptions &options, TransformedRows *transformed, QRgb *onWhite,
    unsigned char **out, unsigned long *outSize)
{
    jpeg_compress_struct info {};
    JpegCodecSupport::Failure failure {};
    info.err = JpegCodecSupport::errorManager(failure);
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    const bool turned = options.transformation.testFlag(QImageIOHandler::TransformationRotate90);
    info.image_width = JDIMENSION(turned ? image.height() : image.width());
    info.image_height = JDIMENSION(turned ? image.width() : image.height());
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case QImage::Format_RGB888:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        break;
    default: // 32-bit 0xffRRGGBB words: B, G, R, X in memory on a little-endian machine
        info.input_components = 4;
        info.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        break;
    }
    JpegCodecSupport::configure(info, options, turned ? image.dotsPerMeterY() : image.dotsPerMeterX(),
        turned ? image.dotsPerMeterX() : image.dotsPerMeterY());
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        auto *row = const_cast<JSAMPROW>(transformed ? transformed->row(y) : image.constScanLine(y));
        if (onWhite) {
            putRowOnWhite(reinterpret_cast<const QRgb *>(row), onWhite, int(info.image_width),
                image.format() == QImage::Format_ARGB32_Premultiplied);
            row = reinterpret_cast<JSAMPROW>(onWhite);
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Kept free of objects with destructors between setjmp and the last libpng call.
bool compressPng(const QImage &image, const PngOptions &options, std::FILE *file)
{
    PngCodecSupport::Failure failure {};
    png_structp png
        = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, PngCodecSupport::error, PngCodecSupport::warning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(failure.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, std::clamp(options.zlibLevel, 0, 9));
    if (options.filters != 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, options.filters);

    int colorType = PNG_COLOR_TYPE_RGB;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        colorType = PNG_COLOR_TYPE_GRAY;
        break;
    case QImage::Format_ARGB32:
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        break;
    default:
        break;
    }
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8, colorType, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(
            png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) {
        // 0xAARRGGBB words: B, G, R, A in memory on a little-endian machine.
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            png_set_bgr(png);
        else if (image.format() == QImage::Format_ARGB32)
            png_set_swap_alpha(png);
        if (image.format() == QImage::Format_RGB32)
            png_set_filler(png, 0, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

QByteArray jpeg(const QImage &source, const JpegOptions &options)
{
    if (source.isNull())
        return {};
    const QImage image = encodable(source, false);
    if (image.isNull())
        return {};
    // 32-bit pixels are read turned through a band of rows; other formats are turned once.
    JpegOptions effective = options;
    QImage pixels = image;
    TransformedRows transformed;
    std::vector<quint32> band;
    if (options.transformation != QImageIOHandler::TransformationNone) {
        if (image.depth() == 32) {
            const bool turned = options.transformation.testFlag(QImageIOHandler::TransformationRotate90);
            transformed.source = &image;
            transformed.map = JpegCodecSupport::sourceMap(options.transformation, image.width(), image.height());
            transformed.width = turned ? image.height() : image.width();
            transformed.height = turned ? image.width() : image.height();
            band.resize(size_t(transformed.width) * TransformedRows::bandRows);
            transformed.band = band.data();
        } else {
            pixels = transformedCopy(image, options.transformation);
            effective.transformation = QImageIOHandler::TransformationNone;
        }
    }
    std::vector<QRgb> onWhiteRow;
    if (options.onWhite
        && (pixels.format() == QImage::Format_ARGB32 || pixels.format() == QImage::Format_ARGB32_Premultiplied))
        onWhiteRow.resize(size_t(std::max(pixels.width(), pixels.height())));
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const bool encoded = compressJpeg(pixels, effective, transformed.source ? &transformed : nullptr,
        onWhiteRow.empty() ? nullptr : onWhiteRow.data(), &buffer, &size);
    QByteArray data;
    if (encoded && buffer && size > 0)
        data = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return data;
}

void putRowOnWhite(const QRgb *in, QRgb *out, int width, bool premultiplied)
{
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time without branches (text pages alternate paper, ink and edges): the
    // colour premultiplied as qPremultiply() rounds it, plus the white that shows through.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i half = _mm_set1_epi16(0x80);
    const auto premultiply = [&](__m128i pixels) {
        // Two pixels in 16-bit lanes: each channel times its alpha, divided by 255 and rounded.
        const auto scaled = [&](__m128i wide) {
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xff), 0xff);
            const __m128i product = _mm_mullo_epi16(wide, alpha);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), half), 8);
        };
        return _mm_packus_epi16(scaled(_mm_unpacklo_epi8(pixels, zero)), scaled(_mm_unpackhi_epi8(pixels, zero)));
    };
    const auto composite = [&](__m128i pixels) {
        const __m128i alpha = _mm_srli_epi32(pixels, 24);
        const __m128i alphas = _mm_or_si128(alpha, _mm_or_si128(_mm_slli_epi32(alpha, 8), _mm_slli_epi32(alpha, 16)));
        const __m128i white = _mm_xor_si128(alphas, _mm_set1_epi32(0x00ffffff));
        const __m128i colour = premultiplied ? pixels : premultiply(pixels);
        return _mm_or_si128(_mm_adds_epu8(colour, white), opaque);
    };
    // Sixteen pixels at a time: runs of bare paper and of solid ink, most of a page, are told
    // by their alpha bytes alone (all 0: white; all 255: the pixels as they are).
    const __m128i paper = _mm_set1_epi32(-1);
    for (; x + 16 <= width; x += 16) {
        const auto *block = reinterpret_cast<const __m128i *>(in + x);
        auto *target = reinterpret_cast<__m128i *>(out + x);
        const __m128i p0 = _mm_loadu_si128(block);
        const __m128i p1 = _mm_loadu_si128(block + 1);
        const __m128i p2 = _mm_loadu_si128(block + 2);
        const __m128i p3 = _mm_loadu_si128(block + 3);
        const __m128i any = _mm_and_si128(_mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(p2, p3)), opaque);
        const __m128i all = _mm_and_si128(_mm_and_si128(_mm_and_si128(p0, p1), _mm_and_si128(p2, p3)), opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xffff) {
            for (int k = 0; k < 4; ++k)
                _mm_storeu_si128(target + k, paper);
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(all, opaque)) == 0xffff) {
            _mm_storeu_si128(target, p0);
            _mm_storeu_si128(target + 1, p1);
            _mm_storeu_si128(target + 2, p2);
            _mm_storeu_si128(target + 3, p3);
        } else {
            _mm_storeu_si128(target, composite(p0));
            _mm_storeu_si128(target + 1, composite(p1));
            _mm_storeu_si128(target + 2, composite(p2));
            _mm_storeu_si128(target + 3, composite(p3));
        }
    }
    for (; x + 4 <= width; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
            composite(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x))));
#endif
    // Most pixels are either untouched paper or fully opaque; the rest get premultiplied colour
    // plus the white that shows through.
    for (; x < width; ++x) {
        const QRgb pixel = in[x];
        const uint alpha = qAlpha(pixel);
        if (alpha == 255) {
            out[x] = pixel;
        } else if (alpha == 0) {
            out[x] = 0xffffffffu;
        } else {
            const QRgb color = premultiplied ? pixel : qPremultiply(pixel);
            const uint white = 255 - alpha;
            out[x] = qRgb(qRed(color) + white, qGreen(color) + white, qBlue(color) + white);
        }
    }
}

bool writePng(const QImage &source, const QString &path, const PngOptions &options)
{
    if (source.isNull())
        return false;
    const QImage image = encodable(source, true);
    if (image.isNull())
        return false;
    const QByteArray name = QFile::encodeName(path);
    std::FILE *file = std::fopen(name.constData(), "wbxe");
    if (!file)
        return false;
    // Few large writes rather than many small ones.
    std::vector<char> buffer(size_t(1) << 20);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    bool written = compressPng(image, options, file);
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written)
        ::unlink(name.constData());
    return written;
}

QByteArray png(const QImage &source, const PngOptions &options)
{
    if (source.isNull())
        return {};
    const QImage image = encodable(source, true);
    if (image.isNull())
        return {};
    char *data = nullptr;
    size_t size = 0;
    std::FILE *stream = ::open_memstream(&data, &size);
    if (!stream)
        return {};
    bool written = compressPng(image, options, stream);
    written = std::fclose(stream) == 0 && written;
    QByteArray bytes = written ? QByteArray(data, qsizetype(size)) : QByteArray();
    std::free(data);
    return bytes;
}

QImage opaqueImage(const QImage &prepared, const QSize &size)
{
    if (prepared.isNull() || size.isEmpty())
        return {};
    const QImage source
        = size == prepared.size() ? prepared : prepared.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!source.hasAlphaChannel()) {
        QImage opaque = source.convertToFormat(QImage::Format_RGB32);
        opaque.setColorSpace(QColorSpace());
        return opaque;
    }
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QPoint(0, 0), source);
    painter.end();
    return canvas;
}

} // namespace ImageEncoder
