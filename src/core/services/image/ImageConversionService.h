#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "core/services/files/FileExportService.h"
#include "core/services/image/ImageOutputFormat.h"
#include "platform/image/JpegTranscoder.h"

// The image writer of the image compression and format conversion tools: one image file
// in, one new file "<stem>-<UUID>.<extension>" out in the exporter's folder. The input is
// decoded upright, converted to sRGB and written without any of its metadata (no EXIF, GPS,
// XMP, comments or colour profile). JPEG is always opaque (transparency becomes white) and
// written with optimized Huffman tables. Every output is written under a temporary name
// beside its final one and renamed when complete, never over an existing file.
// Stateless and synchronous: callable from any thread; it never checks for cancellation.
class ImageConversionService final
{
public:
    // What `write` produces.
    enum class ImageType {
        jpeg,
        png,
        heic,
    };

    // How a JPEG's coefficients are laid out. Both give the same pixels at a quality; which
    // is smaller depends on the quality (see scanFor).
    enum class JpegScan {
        baseline,
        progressive,
    };

    // From this quality up, progressive scans make the clearly smaller file (4-5 % below baseline
    // on photographs); below it they save 1-3 % for half again the encoding time, and baseline
    // is written.
    static constexpr double progressiveFromQuality = 0.80;
    // Pictures with fewer pixels are written baseline at every quality: there the scans' own
    // headers and tables (about 300 bytes) outweigh what they save.
    static constexpr qint64 progressiveFromPixels = 512 * 1024;

    // The quality `convert` writes JPEG and HEIC at.
    static constexpr double convertedQuality = 0.85;
    // libheif's encoder quality per JPEG percent (see heicEncoderQuality): 0.85 gives 50, which
    // on camera-like photos makes half to all of the JPEG's bytes at an SSIM within 0.003.
    static constexpr double heicQualityScale = 50.0 / 85.0;
    // The target-size search: the two qualities it tries first, its number of halving
    // steps, and the factor each side shrinks by when even the low quality does not fit.
    static constexpr double searchLowQuality = 0.05;
    static constexpr double searchHighQuality = 0.98;
    static constexpr int searchSteps = 10;
    static constexpr double shrinkFactor = 0.85;

    // Memory a batch of `write` calls reuses from file to file: the decoded picture, or the
    // planes of a JPEG encoded again from its stored planes.
    struct DecodeMemory
    {
        QImage pixels;
        JpegTranscoder::Planes planes;
    };

    explicit ImageConversionService(FileExportService exporter);

    const FileExportService &exporter() const { return m_exporter; }

    // Writes the image at `path` as `type` and returns the new file's path. `quality`
    // (0...1) applies to JPEG and HEIC; without it the encoder's default is used. `stem`
    // names the file, each "/" becoming "-". A JPEG in the form cameras store (see
    // JpegTranscoder) is written as JPEG from its stored planes, for the same look without two
    // colour conversions; anything else is decoded. `memory`, when given, is decoded into where
    // it fits (see ImageFileRenderer::normalizedImage): a batch passes the same one for every file.
    // Throws ProcessingError: unreadableFile(path) when the file is no image, unableToWrite
    // when encoding or writing fails (nothing is left behind).
    QString write(const QString &path, ImageType type, std::optional<double> quality, const QString &stem,
        DecodeMemory *memory = nullptr) const;

    // JPEG, PNG and HEIC through `write` (stem "converted", quality convertedQuality for
    // the lossy two). PDF: one page the size of the picture after it is prepared as the PDF
    // service prepares images at `suitableForSharing` (longer side at most 1800, JPEG 0.75),
    // that JPEG placed by the PDF layer's composer unchanged (stem "images-to-pdf").
    // Throws ProcessingError.
    QString convert(const QString &path, ImageOutputFormat format) const;

    // A JPEG (stem "compressed") of at most `targetByteCount` bytes, found by searchJpeg, and
    // never larger than the file at `path` where a JPEG can be: when the search at the target
    // gives more bytes than the input has, it runs again with the input's size as the target,
    // keeping the first result when nothing fits the input's size.
    // Throws ProcessingError: invalidImageDimensions for a target of 0 or less (before
    // the file is read), unreadableFile(path), unableToWrite when nothing fits or the
    // file cannot be written.
    QString compress(const QString &path, qint64 targetByteCount) const;

    // The byte count a typed size gives: `text` trimmed, digits with at most one ".", read
    // as a decimal number, times `bytesPerUnit` exactly and rounded down; nothing unless
    // that is at least 1 and below the largest 64-bit value.
    static std::optional<qint64> targetByteCount(const QString &text, qint64 bytesPerUnit);

    // The building blocks, public for the benchmark.

    // `image` converted to sRGB when it carries another colour space, then copied without
    // its text entries and colour space tag; pixel format and transparency kept.
    static QImage preparedImage(const QImage &image);
    // JPEG bytes of `opaque` at `quality` (0...1, taken to whole percent), with optimized
    // Huffman tables and the scan mode of scanFor (baseline under progressiveFromPixels);
    // empty when encoding fails.
    static QByteArray encodeJpeg(const QImage &opaque, double quality);
    // The JPEG quality percentage of `quality` (0...1): rounded, between 1 and 100.
    static int jpegQualityPercent(double quality);
    // Progressive from progressiveFromQuality up, baseline below.
    static JpegScan scanFor(double quality);
    // HEIC bytes of `prepared` from libheif's encoder at `encoderQuality` (1...100); empty
    // when encoding fails.
    static QByteArray encodeHeic(const QImage &prepared, int encoderQuality);
    // The quality libheif's encoder gets for `quality` (0...1): the JPEG percentage times
    // heicQualityScale, between 1 and 100. The scale is calibrated (bench/image_bench.sh) so
    // that HEIC at convertedQuality is no larger than JPEG at convertedQuality for the
    // same look (mean SSIM of a 1000 px render within 0.005).
    static int heicEncoderQuality(double quality);

    // The target-size search on `prepared`, in memory: the 0.98 encoding when it fits;
    // else, when the 0.05 encoding fits, the best of ten halving steps between them;
    // else the same on the image shrunk by shrinkFactor on each side, redrawn from
    // `prepared` every time. Never larger than the target.
    // Throws ProcessingError: invalidImageDimensions for a target of 0 or less,
    // unableToWrite when nothing fits even at 1 by 1 pixel or an encoding fails.
    static QByteArray searchJpeg(const QImage &prepared, qint64 targetByteCount);

    bool operator==(const ImageConversionService &) const = default;

private:
    QString writePDF(const QString &path) const;
    // "<exporter folder>/<stem, each / as ->-<UUID>.<extension>".
    QString outputPath(const QString &stem, const QString &extension) const;

    FileExportService m_exporter;
};
