#include "core/services/pdf/PDFService.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/localization/AppLocalization.h"
#include "core/services/files/ImageFileRenderer.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageFormats.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImageComposer.h"
#include "platform/pdf/PdfPageAssembler.h"

namespace {

// Runs `work`, letting CancellationError through and every other failure out as a
// ProcessingError, so nothing else leaves the service.
template <typename Work> decltype(auto) atBoundary(Work &&work)
{
    try {
        return work();
    } catch (const CancellationError &) {
        throw;
    } catch (...) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
}

// Page `index` of `source`, the file at `path`, appended; a page that cannot be taken names the file.
void appendPage(PdfPageAssembler &assembler, const PdfDocument &source, int index, const QString &path)
{
    try {
        assembler.appendPage(source, index);
    } catch (const PdfError &) {
        throw ProcessingError::invalidPDF(QFileInfo(path).fileName());
    }
}

void writeDocument(PdfPageAssembler &assembler, const QString &path)
{
    try {
        assembler.write(path);
    } catch (const PdfError &error) {
        // A source can turn out damaged only once qpdf reads it for writing; named when qpdf says which.
        if (error.kind() == PdfError::Kind::invalidDocument)
            throw ProcessingError::invalidPDF(QFileInfo(error.source()).fileName());
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
}

// A JPEG file whose bytes can go onto the page as they are.
struct StoredJpeg
{
    QByteArray bytes;
    QSize storedSize;
    QImageIOHandler::Transformations orientation;

    QSize uprightSize() const
    {
        return orientation.testFlag(QImageIOHandler::TransformationRotate90) ? storedSize.transposed() : storedSize;
    }
};

// `jpeg` without the comment (COM) segments before its first scan; every other
// byte as it was. Damaged headers are left alone from the point they stop making sense.
QByteArray withoutComments(const QByteArray &jpeg)
{
    const auto byte = [&jpeg](qsizetype at) { return static_cast<uchar>(jpeg[at]); };
    QByteArray kept = jpeg.left(2);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && byte(at) == 0xFF) {
        const uchar marker = byte(at + 1);
        // Start of scan, or something that is no segment with a length: the rest is kept as is.
        if (marker == 0xDA || marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9))
            break;
        const qsizetype length = (qsizetype(byte(at + 2)) << 8) | byte(at + 3);
        if (length < 2 || at + 2 + length > jpeg.size())
            break;
        if (marker != 0xFE)
            kept += jpeg.mid(at, 2 + length);
        at += 2 + length;
    }
    kept += jpeg.mid(at);
    return kept;
}

// `image` without its text entries, which the JPEG writer stores as comment
// segments. The pixels are shared, not copied.
QImage withoutText(const QImage &image)
{
    if (image.textKeys().isEmpty())
        return image;
    auto *owner = new QImage(image);
    QImage bare(
        owner->constBits(), owner->width(), owner->height(), owner->bytesPerLine(), owner->format(),
        [](void *info) { delete static_cast<QImage *>(info); }, owner);
    bare.setColorTable(owner->colorTable());
    bare.setColorSpace(owner->colorSpace());
    return bare;
}

// The file at `path` when its content is a JPEG the composer embeds unchanged
// (less its comments) and that decodes; nothing otherwise (the caller then
// decodes the file).
std::optional<StoredJpeg> storedJpeg(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.peek(3) != QByteArrayLiteral("\xFF\xD8\xFF"))
        return std::nullopt;
    StoredJpeg jpeg;
    jpeg.bytes = withoutComments(file.readAll());
    const auto size = PdfImageComposer::embeddableJpegSize(jpeg.bytes);
    if (!size)
        return std::nullopt;
    jpeg.storedSize = *size;

    QBuffer buffer(&jpeg.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(false);
    if (reader.size() != jpeg.storedSize)
        return std::nullopt;
    jpeg.orientation = reader.transformation();
    // Decoding at an eighth of the size reads the whole file at a fraction of the cost.
    reader.setScaledSize(QSize(std::max(1, size->width() / 8), std::max(1, size->height() / 8)));
    if (reader.read().isNull())
        return std::nullopt;
    return jpeg;
}

} // namespace

PDFService::PDFService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QString PDFService::outputPath(const QString &stem) const
{
    QString name = stem;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(m_exporter.directoryPath())
        .filePath(name + QLatin1Char('-') + ScratchSpace::newUUIDString() + QStringLiteral(".pdf"));
}

QSize PDFService::preparedPixelSize(const QSize &size, ImagePDFQuality quality)
{
    const auto limit = ImagePDFQualities::maximumPixelSide(quality);
    const int longest = std::max(size.width(), size.height());
    if (!limit || longest <= *limit)
        return size;
    const double s = double(*limit) / longest;
    // lround takes halves away from zero.
    return QSize(std::max(1L, std::lround(size.width() * s)), std::max(1L, std::lround(size.height() * s)));
}

QImage PDFService::optimizeImageForPDF(const QImage &image, ImagePDFQuality quality)
{
    if (quality == ImagePDFQuality::original)
        return image;
    return image.scaled(preparedPixelSize(image.size(), quality), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString PDFService::makePDF(
    const QStringList &imagePaths, const ImagePDFLayout &layout, const CancellationToken &cancellation) const
{
    if (imagePaths.isEmpty())
        throw ProcessingError(ProcessingError::Kind::noInput);
    ImageFormats::ensureRegistered();
    return atBoundary([&] {
        const std::optional<QSizeF> paper = ImagePDFLayout::pageSize(layout.paper);
        const bool whiteBackground = paper.has_value();
        PdfImageComposer composer;
        for (const QString &path : imagePaths) {
            cancellation.throwIfCancelled();
            // The page of a picture of `size` pixels and where the picture goes on it.
            const auto pageFor = [&](const QSize &size) {
                if (!paper)
                    return std::pair {QSizeF(size), QRectF(QPointF(0, 0), QSizeF(size))};
                return std::pair {*paper, ImagePDFLayout::placement(*paper, layout.margin, QSizeF(size))};
            };
            try {
                if (layout.quality == ImagePDFQuality::original) {
                    if (const auto jpeg = storedJpeg(path)) {
                        const auto [pageSize, target] = pageFor(jpeg->uprightSize());
                        composer.addJpegPage(pageSize, jpeg->bytes, target, jpeg->orientation, whiteBackground);
                        continue;
                    }
                }
                // The source's text entries would come back as comments of the page's JPEG.
                const QImage prepared
                    = withoutText(optimizeImageForPDF(ImageFileRenderer::normalizedImage(path), layout.quality));
                const auto [pageSize, target] = pageFor(prepared.size());
                composer.addImagePage(
                    pageSize, prepared, target, ImagePDFQualities::jpegQuality(layout.quality), whiteBackground);
            } catch (const PdfError &error) {
                if (error.kind() == PdfError::Kind::invalidImage)
                    throw ProcessingError::unreadableFile(path);
                throw;
            }
        }
        cancellation.throwIfCancelled();
        const QString output = outputPath(QStringLiteral("images-to-pdf"));
        composer.write(output);
        return output;
    });
}

PdfDocument PDFService::openDocument(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    try {
        return PdfDocument::open(path);
    } catch (const PdfError &error) {
        if (error.kind() == PdfError::Kind::passwordRequired)
            throw ProcessingError::passwordProtectedPDF(name);
    } catch (const std::exception &) { }
    throw ProcessingError::invalidPDF(name);
}

void PDFService::requireChangesAllowed(const PdfDocument &document, const QString &fileName, const QString &formatKey)
{
    if (document.allowsModification())
        return;
    throw ProcessingError::invalidOperation(AppLocalization::format(formatKey, {fileName}));
}

QString PDFService::merge(const QStringList &paths, const CancellationToken &cancellation) const
{
    if (paths.isEmpty())
        throw ProcessingError(ProcessingError::Kind::noInput);
    return atBoundary([&] {
        PdfPageAssembler assembler;
        for (const QString &path : paths) {
            cancellation.throwIfCancelled();
            // Each listing opens the file afresh, so a file listed twice gives pages of their own.
            const PdfDocument source = PDFService::openDocument(path);
            requireChangesAllowed(
                source, QFileInfo(path).fileName(), QStringLiteral("pdf-merge.error.modification-forbidden.format"));
            for (int index = 0; index < source.pageCount(); ++index)
                appendPage(assembler, source, index, path);
            assembler.keepOutline(source, QFileInfo(path).completeBaseName());
        }
        cancellation.throwIfCancelled();
        // Sources without pages contribute nothing, and a document of no pages is no result.
        if (assembler.pageCount() == 0)
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        const QString output = outputPath(QStringLiteral("merged-document"));
        writeDocument(assembler, output);
        return output;
    });
}

QStringList PDFService::split(
    const QString &path, const QList<PDFPageRange> &pageRanges, const CancellationToken &cancellation) const
{
    return atBoundary([&] {
        const PdfDocument source = PDFService::openDocument(path);
        requireChangesAllowed(
            source, QFileInfo(path).fileName(), QStringLiteral("pdf-merge.error.split-modification-forbidden.format"));
        if (pageRanges.isEmpty())
            throw ProcessingError(ProcessingError::Kind::noInput);
        QStringList outputs;
        for (qsizetype k = 0; k < pageRanges.size(); ++k) {
            cancellation.throwIfCancelled();
            const PDFPageRange &range = pageRanges[k];
            if (range.first < 1 || range.last > source.pageCount() || range.first > range.last)
                throw ProcessingError(ProcessingError::Kind::invalidPDF);
            PdfPageAssembler assembler;
            for (int page = range.first; page <= range.last; ++page)
                appendPage(assembler, source, page - 1, path);
            const QString output = outputPath(QStringLiteral("split-pages-%1").arg(k + 1));
            writeDocument(assembler, output);
            outputs << output;
        }
        return outputs;
    });
}
