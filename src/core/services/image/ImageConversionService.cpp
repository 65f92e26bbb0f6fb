#include "core/services/image/ImageConversionService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <unistd.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "core/services/files/ImageFileRenderer.h"
#include "core/services/pdf/ImagePDFQuality.h"
#include "core/services/pdf/PDFService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageFormats.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImageComposer.h"

namespace {

ProcessingError unableToWrite()
{
    return ProcessingError(ProcessingError::Kind::unableToWrite);
}

// Optimized Huffman tables and the scan mode of the quality (baseline for small pictures).
ImageEncoder::JpegOptions jpegOptions(
    std::optional<int> qualityPercent, QSize size, QImageIOHandler::Transformations orientation)
{
    const int percent = qualityPercent.value_or(75); // Qt's default
    const bool progressive
        = ImageConversionService::scanFor(percent / 100.0) == ImageConversionService::JpegScan::progressive
        && qint64(size.width()) * size.height() >= ImageConversionService::progressiveFromPixels;
    return {percent, true, progressive, orientation};
}

// `image` encoded for `format`; empty when that fails. JPEG is encoded straight from the
// decoded pixels; other formats go through Qt's writer.
QByteArray encode(const QImage &image, const char *format, std::optional<int> qualityPercent,
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone)
{
    if (qstrcmp(format, "jpeg") == 0)
        return ImageEncoder::jpeg(image, jpegOptions(qualityPercent, image.size(), orientation));
    QByteArray bytes;
    // Room for any likely output at once: pages are only touched as they are written.
    bytes.reserve(qsizetype(image.width()) * image.height() * 3 / 2 + 65536);
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, format);
    if (qualityPercent)
        writer.setQuality(*qualityPercent);
    if (!writer.write(image))
        return {};
    return bytes;
}

// Writes `bytes` to a new file at `finalPath`: first to a hidden temporary file beside it,
// synced, then renamed without replacing anything. Nothing is left behind on failure.
void writeNewFile(const QString &finalPath, const QByteArray &bytes)
{
    try {
        OutputFile::create(finalPath, bytes);
    } catch (const FileOperationError &) {
        throw unableToWrite();
    }
}

// The decimal digits of `value`, most significant first.
std::vector<int> decimalDigits(quint64 value)
{
    std::vector<int> digits;
    do {
        digits.insert(digits.begin(), int(value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

} // namespace

ImageConversionService::ImageConversionService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QString ImageConversionService::outputPath(const QString &stem, const QString &extension) const
{
    QString name = stem;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(m_exporter.directoryPath())
        .filePath(name + QLatin1Char('-') + ScratchSpace::newUUIDString() + QLatin1Char('.') + extension);
}

QImage ImageConversionService::preparedImage(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage source = image;
    const QColorSpace colorSpace = source.colorSpace();
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace::SRgb);

    // A new image over the same pixels carries no text entries (which writers store as
    // comments) and no colour space tag; it keeps `source`'s pixels alive and never writes to them.
    auto *owner = new QImage(source);
    QImage bare(
        owner->constBits(), owner->width(), owner->height(), owner->bytesPerLine(), owner->format(),
        [](void *pixels) { delete static_cast<QImage *>(pixels); }, owner);
    if (bare.isNull())
        return {};
    if (!source.colorTable().isEmpty())
        bare.setColorTable(source.colorTable());
    return bare;
}

int ImageConversionService::jpegQualityPercent(double quality)
{
    if (std::isnan(quality))
        return 75;
    return std::clamp(int(std::lround(quality * 100)), 1, 100);
}

ImageConversionService::JpegScan ImageConversionService::scanFor(double quality)
{
    return jpegQualityPercent(quality) >= jpegQualityPercent(progressiveFromQuality) ? JpegScan::progressive
                                                                                     : JpegScan::baseline;
}

int ImageConversionService::heicEncoderQuality(double quality)
{
    return std::clamp(int(std::lround(jpegQualityPercent(quality) * heicQualityScale)), 1, 100);
}

QByteArray ImageConversionService::encodeHeic(const QImage &prepared, int encoderQuality)
{
    if (prepared.isNull())
        return {};
    return encode(prepared, "heic", std::clamp(encoderQuality, 1, 100));
}

QByteArray ImageConversionService::encodeJpeg(const QImage &opaque, double quality)
{
    if (opaque.isNull())
        return {};
    return encode(opaque, "jpeg", jpegQualityPercent(quality));
}

QByteArray ImageConversionService::searchJpeg(const QImage &prepared, qint64 targetByteCount)
{
    if (targetByteCount <= 0)
        throw ProcessingError(ProcessingError::Kind::invalidImageDimensions);
    if (prepared.isNull())
        throw unableToWrite();

    QImage working = ImageEncoder::opaqueImage(prepared, prepared.size());
    for (;;) {
        if (working.isNull())
            throw unableToWrite();
        // Qualities are whole percent, so the halving steps often land on a percentage
        // already tried: its size is remembered rather than encoded again.
        QHash<int, qint64> sizes;
        int bestPercent = 0;
        QByteArray best;
        const auto tryQuality = [&](double quality) {
            const int percent = jpegQualityPercent(quality);
            if (const auto known = sizes.constFind(percent); known != sizes.cend()) {
                if (*known > targetByteCount)
                    return false;
                if (percent == bestPercent)
                    return true;
            }
            const QByteArray bytes = encodeJpeg(working, quality);
            if (bytes.isEmpty())
                throw unableToWrite();
            sizes.insert(percent, bytes.size());
            if (bytes.size() > targetByteCount)
                return false;
            bestPercent = percent;
            best = bytes;
            return true;
        };

        // Without the low quality fitting, the high one cannot fit either: shrink at once.
        if (tryQuality(searchLowQuality)) {
            const QByteArray low = best;
            const int lowPercent = bestPercent;
            if (!tryQuality(searchHighQuality)) {
                best = low;
                bestPercent = lowPercent;
                double lower = searchLowQuality;
                double upper = searchHighQuality;
                for (int step = 0; step < searchSteps; ++step) {
                    const double quality = (lower + upper) / 2;
                    if (tryQuality(quality))
                        lower = quality;
                    else
                        upper = quality;
                }
            }
            if (best.isEmpty() || best.size() > targetByteCount)
                throw unableToWrite();
            return best;
        }

        const QSize current = working.size();
        const QSize smaller(std::max(1, int(std::floor(current.width() * shrinkFactor))),
            std::max(1, int(std::floor(current.height() * shrinkFactor))));
        if (smaller == current)
            throw unableToWrite();
        working = ImageEncoder::opaqueImage(prepared, smaller);
    }
}

std::optional<qint64> ImageConversionService::targetByteCount(const QString &text, qint64 bytesPerUnit)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || bytesPerUnit <= 0)
        return std::nullopt;

    // The number as its digits and how many of them follow the point.
    const QList<uint> characters = trimmed.toUcs4();
    std::vector<int> digits;
    qsizetype pointAt = -1; // digits before the point
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t character = characters[i];
        if (character == U'.') {
            if (pointAt >= 0)
                return std::nullopt;
            if (i + 1 < characters.size() && QChar::digitValue(char32_t(characters[i + 1])) < 0)
                return std::nullopt;
            pointAt = qsizetype(digits.size());
            continue;
        }
        const int value = QChar::digitValue(character);
        if (value < 0 || value > 9)
            return std::nullopt;
        digits.push_back(value);
    }
    if (digits.empty())
        return std::nullopt;
    const size_t fractionDigits = pointAt < 0 ? 0 : digits.size() - size_t(pointAt);

    // The exact product of the digits and the unit, by long multiplication.
    const std::vector<int> unit = decimalDigits(quint64(bytesPerUnit));
    std::vector<int> product(digits.size() + unit.size(), 0); // least significant first
    for (size_t i = 0; i < digits.size(); ++i) {
        for (size_t j = 0; j < unit.size(); ++j)
            product[(digits.size() - 1 - i) + (unit.size() - 1 - j)] += digits[i] * unit[j];
    }
    int carry = 0;
    for (int &digit : product) {
        digit += carry;
        carry = digit / 10;
        digit %= 10;
    }

    // Rounded down: the fraction's digits dropped, then the whole part read.
    std::vector<int> whole(product.begin() + qsizetype(std::min(fractionDigits, product.size())), product.end());
    while (!whole.empty() && whole.back() == 0)
        whole.pop_back();
    constexpr size_t longestWhole = 19; // digits of the largest 64-bit value
    if (whole.empty() || whole.size() > longestWhole)
        return std::nullopt;
    quint64 bytes = 0;
    for (auto it = whole.rbegin(); it != whole.rend(); ++it)
        bytes = bytes * 10 + quint64(*it);
    if (bytes < 1 || bytes >= quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(bytes);
}

QString ImageConversionService::write(
    const QString &path, ImageType type, std::optional<double> quality, const QString &stem, DecodeMemory *memory) const
{
    ImageFormats::ensureRegistered();
    std::optional<int> percent;
    if (quality)
        percent = jpegQualityPercent(*quality);
    const auto saved = [&](const QByteArray &bytes, const QString &extension) {
        const QString output = outputPath(stem, extension);
        writeNewFile(output, bytes);
        return output;
    };
    if (type == ImageType::jpeg) {
        // The orientation and size as the pixel path would read them, and only a picture it would
        // decode: one over the reader's allocation limit stays refused.
        QImageReader reader(path);
        const QSize size = reader.format() == "jpeg" ? reader.size() : QSize();
        const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        if (!size.isEmpty() && (limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit)) {
            const ImageEncoder::JpegOptions options = jpegOptions(percent, size, reader.transformation());
            if (const std::optional<QByteArray> bytes
                = JpegTranscoder::transcode(path, options, memory ? &memory->planes : nullptr))
                return saved(*bytes, QStringLiteral("jpg"));
        }
    }

    QImage own;
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone;
    QImage stored = ImageFileRenderer::storedImage(path, memory ? memory->pixels : own, orientation);
    // The JPEG encoder turns the rows as it writes them; other formats get an upright copy.
    if (type != ImageType::jpeg) {
        stored = ImageFileRenderer::normalizedImage(stored, orientation);
        orientation = QImageIOHandler::TransformationNone;
    }
    const QImage prepared = preparedImage(stored);
    if (prepared.isNull())
        throw unableToWrite();

    QByteArray bytes;
    QString extension;
    switch (type) {
    case ImageType::jpeg:
        bytes = encode(ImageEncoder::opaqueImage(prepared, prepared.size()), "jpeg", percent, orientation);
        extension = QStringLiteral("jpg");
        break;
    case ImageType::png:
        bytes = encode(prepared, "png", std::nullopt);
        extension = QStringLiteral("png");
        break;
    case ImageType::heic:
        bytes = quality ? encodeHeic(prepared, heicEncoderQuality(*quality)) : encode(prepared, "heic", std::nullopt);
        extension = QStringLiteral("heic");
        break;
    }
    if (bytes.isEmpty() || extension.isEmpty())
        throw unableToWrite();
    return saved(bytes, extension);
}

QString ImageConversionService::convert(const QString &path, ImageOutputFormat format) const
{
    const QString stem = QStringLiteral("converted");
    switch (format) {
    case ImageOutputFormat::jpeg:
        return write(path, ImageType::jpeg, convertedQuality, stem);
    case ImageOutputFormat::png:
        return write(path, ImageType::png, std::nullopt, stem);
    case ImageOutputFormat::heic:
        return write(path, ImageType::heic, convertedQuality, stem);
    case ImageOutputFormat::pdf:
        return writePDF(path);
    }
    throw unableToWrite();
}

QString ImageConversionService::writePDF(const QString &path) const
{
    ImageFormats::ensureRegistered();
    const QImage prepared = preparedImage(ImageFileRenderer::normalizedImage(path));
    if (prepared.isNull())
        throw unableToWrite();
    // Prepared as the PDF service prepares images for sharing, then embedded as encoded here.
    constexpr ImagePDFQuality quality = ImagePDFQuality::suitableForSharing;
    const QSize size = PDFService::preparedPixelSize(prepared.size(), quality);
    const QByteArray jpeg
        = encodeJpeg(ImageEncoder::opaqueImage(prepared, size), ImagePDFQualities::jpegQuality(quality).value_or(0.75));
    if (jpeg.isEmpty())
        throw unableToWrite();
    try {
        PdfImageComposer composer;
        const QRectF page(QPointF(0, 0), QSizeF(size));
        composer.addJpegPage(page.size(), jpeg, page);
        const QString output = outputPath(QStringLiteral("images-to-pdf"), QStringLiteral("pdf"));
        composer.write(output);
        return output;
    } catch (const PdfError &) {
        throw unableToWrite();
    }
}

QString ImageConversionService::compress(const QString &path, qint64 targetByteCount) const
{
    if (targetByteCount <= 0)
        throw ProcessingError(ProcessingError::Kind::invalidImageDimensions);
    ImageFormats::ensureRegistered();
    const QImage prepared = preparedImage(ImageFileRenderer::normalizedImage(path));
    QByteArray bytes = searchJpeg(prepared, targetByteCount);
    // Never larger than the input: when it would be, the same search runs with the input's size as
    // target. An input smaller than any JPEG of it keeps the result that fits the target.
    if (const qint64 inputSize = QFileInfo(path).size(); inputSize > 0 && bytes.size() > inputSize) {
        try {
            bytes = searchJpeg(prepared, inputSize);
        } catch (const ProcessingError &) { }
    }
    const QString output = outputPath(QStringLiteral("compressed"), QStringLiteral("jpg"));
    writeNewFile(output, bytes);
    return output;
}
