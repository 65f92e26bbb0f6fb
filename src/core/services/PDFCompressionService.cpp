#include "core/services/PDFCompressionService.h"

#include <QDir>

#include <algorithm>
#include <cmath>

#include "core/services/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImageComposer.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/threading/OrderedWorkQueue.h"

namespace {

// Drawn pages waiting for their encoder take at most this much memory (one page always fits).
constexpr qint64 maximumPendingBytes = qint64(256) << 20;

} // namespace

namespace {

// The file to draw the pages from: the input itself, or, when its pages carry form fields or
// annotations, a flattened copy in a work folder, so the pictures keep what the pages show.
QString drawnPath(
    PdfDocument &document, const QString &path, std::optional<ScratchSpace::FolderRemover> &removeWorkFolder)
{
    if (!document.hasAnnotations())
        return path;
    const std::optional<QString> folder = ScratchSpace::makeFolder(QStringLiteral("pdf-compress-"));
    if (!folder)
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    removeWorkFolder.emplace(*folder);
    PdfOutputFile flattened(QDir(*folder).filePath(QStringLiteral("flattened.pdf")));
    document.writeFlattenedCopy(flattened);
    flattened.commit();
    return flattened.finalPath();
}

} // namespace

PDFCompressionService::PDFCompressionService(FileExportService exporter, double renderScale, double jpegQuality)
    : m_exporter(std::move(exporter))
    , m_renderScale(renderScale)
    , m_jpegQuality(jpegQuality)
{
}

PDFCompressionService PDFCompressionService::forLevel(FileExportService exporter, PDFCompressionLevel level)
{
    return PDFCompressionService(
        std::move(exporter), PDFCompressionLevels::renderScale(level), PDFCompressionLevels::jpegQuality(level));
}

QSizeF PDFCompressionService::pictureSize(const QSizeF &pageSize) const
{
    const auto side = [this](double points) {
        const double length = std::max(1.0, points) * m_renderScale;
        // Written so that a scale that is not a number ends at 1, not NaN.
        return length > 1 ? std::min(maximumPictureSide, length) : 1.0;
    };
    return QSizeF(side(pageSize.width()), side(pageSize.height()));
}

QSize PDFCompressionService::pixelSize(const QSizeF &pictureSize)
{
    const auto side = [](double units) { return std::max(1, int(std::lround(units * devicePixelRatio))); };
    return QSize(side(pictureSize.width()), side(pictureSize.height()));
}

PDFCompressionResult PDFCompressionService::compress(
    const QString &path, const ProgressHandler &progress, const CancellationToken &cancellation) const
{
    try {
        // The structure (exact page boxes) from qpdf, the pictures from Qt Pdf.
        std::optional<PdfDocument> document;
        std::optional<ScratchSpace::FolderRemover> removeWorkFolder;
        std::optional<PdfPageRenderer> renderer;
        try {
            document.emplace(PdfDocument::open(path));
            renderer.emplace(drawnPath(*document, path, removeWorkFolder));
        } catch (const PdfError &error) {
            if (error.kind() == PdfError::Kind::passwordRequired)
                throw ProcessingError::passwordProtectedPDF();
            if (error.kind() == PdfError::Kind::writeFailed)
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        }
        const int pageCount = document->pageCount();
        if (pageCount <= 0 || renderer->pageCount() != pageCount)
            throw ProcessingError(ProcessingError::Kind::invalidPDF);

        const std::optional<qint64> originalSize = FileOperations::fileSize(path);
        if (!originalSize)
            throw ProcessingError::unreadableFile(path);

        const QString outputPath = QDir(m_exporter.directoryPath())
                                       .filePath(QStringLiteral("compressed-pdf-") + ScratchSpace::newUUIDString()
                                           + QStringLiteral(".pdf"));

        // Qt Pdf draws one page at a time in the whole process, so pages are drawn here in
        // order while the pool encodes the pages already drawn; the composer takes them in
        // page order.
        struct Page
        {
            QSizeF size;
            double userUnit = 1;
            QByteArray jpeg;
        };
        PdfImageComposer composer;
        int pagesDone = 0;
        OrderedWorkQueue<Page> encoder(OrderedWorkQueue<Page>::defaultWidth(), maximumPendingBytes, [&](Page &&page) {
            cancellation.throwIfCancelled();
            if (page.jpeg.isEmpty())
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
            composer.addJpegPage(page.size, page.jpeg, QRectF(QPointF(0, 0), page.size),
                QImageIOHandler::TransformationNone, false, page.userUnit);
            if (progress)
                progress(++pagesDone, pageCount);
        });
        for (int index = 0; index < pageCount; ++index) {
            cancellation.throwIfCancelled();
            QSizeF pageSize;
            double userUnit = 1;
            QImage picture;
            try {
                const PdfPageGeometry geometry = document->page(index);
                userUnit = geometry.userUnit;
                pageSize = geometry.displaySize();
                pageSize = QSizeF(std::max(1.0, pageSize.width()), std::max(1.0, pageSize.height()));
                picture = renderer->render(index, pixelSize(pictureSize(pageSize)));
            } catch (const PdfError &) {
                // A page that cannot be drawn fails the run: never fewer pages than the input.
                throw ProcessingError(ProcessingError::Kind::invalidPDF);
            }
            const qint64 bytes = picture.sizeInBytes();
            encoder.submit(
                [pageSize, userUnit, picture = std::move(picture), quality = m_jpegQuality]() {
                    return Page { pageSize, userUnit, PdfImageComposer::encodeJpeg(picture, quality) };
                },
                bytes);
        }
        encoder.finish();
        cancellation.throwIfCancelled();

        PdfOutputFile output(outputPath);
        composer.write(output);
        const qint64 writtenSize = output.size();
        if (writtenSize < 0)
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        if (writtenSize < *originalSize) {
            output.commit();
            return { outputPath, *originalSize, writtenSize };
        }

        // Not smaller: the input itself, byte for byte, under the output name.
        output.discard();
        try {
            FileOperations::copyFile(path, output.temporaryPath(), 0666);
        } catch (const FileOperationError &error) {
            if (error.path() == path)
                throw ProcessingError::unreadableFile(path);
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        }
        output.commit();
        return { outputPath, *originalSize, *originalSize };
    } catch (const ProcessingError &) {
        throw;
    } catch (const CancellationError &) {
        throw;
    } catch (const PdfError &error) {
        if (error.kind() == PdfError::Kind::writeFailed || error.kind() == PdfError::Kind::invalidImage)
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        throw ProcessingError(ProcessingError::Kind::invalidPDF);
    } catch (...) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
}
