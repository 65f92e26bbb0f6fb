#include "core/services/pdf/PDFCompressionService.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScratchSpace.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfImageComposer.h"
#include "platform/pdf/PdfOutputFile.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/threading/FrameMemoryReuse.h"
#include "platform/threading/OrderedWorkQueue.h"

namespace {

// Drawn pages waiting for their encoder take at most this much memory (one page always fits).
constexpr qint64 maximumPendingCompressionBytes = qint64(256) << 20;
// The stored JPEGs of pages of one JPEG kept from the first look at the pages, so they are not
// read again when they are drawn; past this, they are read again.
constexpr qint64 maximumKeptJpegBytes = qint64(64) << 20;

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

// The finest image of a page that shows nothing but images, in pixels per point; 0 otherwise.
double imageResolution(const PdfPageDrawing &drawing)
{
    if (!drawing.onlyImages)
        return 0;
    double finest = 0;
    for (const PdfDrawnImage &image : drawing.images)
        finest = std::max(finest, image.pixelsPerUnit);
    return finest;
}

// The factor libjpeg scales its standard quantization tables by at `quality` percent.
double quantizerScale(int quality)
{
    return quality < 50 ? 5000.0 / quality : 200.0 - 2 * quality;
}

// Whether redrawing a page showing `drawing` at `pixels` for `pageSize` with JPEG quality
// `quality` (percent) cannot make it smaller: it shows nothing but JPEGs no finer than that
// and quantized at least twice as coarsely. (Redrawn JPEGs of nearer quality often come out
// smaller: the redrawing smooths their noise and the encoder optimizes its codes.)
bool cannotShrink(const PdfPageDrawing &drawing, const QSizeF &pageSize, const QSize &pixels, int quality)
{
    if (!drawing.onlyImages)
        return false;
    const double density = std::max(
        pixels.width() / std::max(1.0, pageSize.width()), pixels.height() / std::max(1.0, pageSize.height()));
    return std::all_of(drawing.images.cbegin(), drawing.images.cend(), [&](const PdfDrawnImage &image) {
        return image.plainJpeg && image.jpegQuality > 0
            && quantizerScale(image.jpegQuality) >= 2 * quantizerScale(std::clamp(quality, 1, 100))
            && image.pixelsPerUnit <= density * 1.01;
    });
}

// The bytes of a file beyond its images that redrawn pages could still save: its structure.
constexpr qint64 structureAllowance(int pageCount)
{
    return 16 * 1024 + qint64(pageCount) * 1024;
}

} // namespace

PDFCompressionService::PDFCompressionService(FileExportService exporter, double renderScale, double jpegQuality)
    : m_exporter(std::move(exporter))
    , m_renderScale(renderScale)
    , m_jpegQuality(jpegQuality)
{ }

PDFCompressionService PDFCompressionService::forLevel(FileExportService exporter, PDFCompressionLevel level)
{
    return PDFCompressionService(
        std::move(exporter), PDFCompressionLevels::renderScale(level), PDFCompressionLevels::jpegQuality(level));
}

QSizeF PDFCompressionService::pictureSize(const QSizeF &pageSize) const
{
    const double width = std::max(1.0, pageSize.width());
    const double height = std::max(1.0, pageSize.height());
    double scale = m_renderScale;
    if (std::max(width, height) * scale > maximumPictureSide)
        scale = maximumPictureSide / std::max(width, height);
    const auto side = [](double length) {
        // Written so that a scale that is not a number ends at 1, not NaN.
        return length > 1 ? std::min(maximumPictureSide, length) : 1.0;
    };
    return QSizeF(side(width * scale), side(height * scale));
}

QSize PDFCompressionService::pixelSize(const QSizeF &pictureSize)
{
    const auto side = [](double units) { return std::max(1, int(std::lround(units * devicePixelRatio))); };
    return QSize(side(pictureSize.width()), side(pictureSize.height()));
}

QSize PDFCompressionService::drawnPixelSize(const QSizeF &pageSize, double imagePixelsPerPoint) const
{
    const QSize picture = pixelSize(pictureSize(pageSize));
    const double width = std::max(1.0, pageSize.width());
    const double height = std::max(1.0, pageSize.height());
    const double pictureDensity = std::max(picture.width() / width, picture.height() / height);
    if (!(imagePixelsPerPoint > 0) || imagePixelsPerPoint >= pictureDensity)
        return picture;
    const auto side
        = [imagePixelsPerPoint](double points) { return std::max(1, int(std::lround(points * imagePixelsPerPoint))); };
    return QSize(side(width), side(height));
}

PDFCompressionResult PDFCompressionService::compress(
    const QString &path, const ProgressHandler &progress, const CancellationToken &cancellation) const
{
    // Drawn pages are large and many: their memory is reused rather than mapped afresh.
    const FrameMemoryReuse reuse;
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

        const QString outputPath
            = QDir(m_exporter.directoryPath())
                  .filePath(QStringLiteral("compressed-pdf-") + ScratchSpace::newUUIDString() + QStringLiteral(".pdf"));

        // Not smaller: the input itself, byte for byte, under the output name.
        const auto keepInput = [&] {
            PdfOutputFile output(outputPath);
            try {
                FileOperations::copyFile(path, output.temporaryPath(), 0666);
            } catch (const FileOperationError &error) {
                if (error.path() == path)
                    throw ProcessingError::unreadableFile(path);
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
            }
            output.commit();
            return PDFCompressionResult {outputPath, *originalSize, *originalSize};
        };

        // Each page's size and what it draws, read before anything is drawn: when every page
        // shows only JPEGs that its picture cannot make smaller, and they are nearly the whole
        // file, the output would be the input and nothing is drawn.
        struct Layout
        {
            QSizeF size;
            double userUnit = 1;
            QSize pixels;
            // Drawn by decoding its one JPEG rather than by Qt Pdf.
            bool oneJpeg = false;
            // That JPEG, when kept from this first look.
            QByteArray jpeg;
            // Where it lands on the page (fractions of it, y down), and whether that is exactly
            // the whole page.
            QRectF placed;
            bool wholePage = false;
            // Holds an image too large for any renderer: copied into the output as it is.
            bool copied = false;
        };
        std::vector<Layout> layouts;
        layouts.reserve(size_t(pageCount));
        const int qualityPercent = int(std::lround(m_jpegQuality * 100));
        bool keep = true;
        std::set<int> counted;
        qint64 imageBytes = 0;
        qint64 keptJpegBytes = 0;
        try {
            for (int index = 0; index < pageCount; ++index) {
                cancellation.throwIfCancelled();
                const PdfPageGeometry geometry = document->page(index);
                Layout layout;
                layout.userUnit = geometry.userUnit;
                layout.size = geometry.displaySize();
                layout.size = QSizeF(std::max(1.0, layout.size.width()), std::max(1.0, layout.size.height()));
                const PdfPageDrawing drawing = document->pageDrawing(index);
                layout.pixels = drawnPixelSize(layout.size, imageResolution(drawing));
                layout.copied = document->holdsOversizedImage(index);
                if (!layout.copied && !removeWorkFolder && geometry.rotation == 0) {
                    const PdfPageJpeg only = drawing.onlyJpegAcross(geometry.displayBox(), layout.pixels);
                    layout.oneJpeg = !only.jpeg.isEmpty();
                    layout.placed = only.placed;
                    layout.wholePage = layout.oneJpeg && !drawing.onlyJpegOver(geometry.displayBox()).isEmpty();
                    if (layout.oneJpeg && keptJpegBytes + only.jpeg.size() <= maximumKeptJpegBytes) {
                        layout.jpeg = only.jpeg;
                        keptJpegBytes += only.jpeg.size();
                    }
                }
                if (keep && cannotShrink(drawing, layout.size, pixelSize(pictureSize(layout.size)), qualityPercent)) {
                    for (const PdfDrawnImage &image : drawing.images) {
                        if (counted.insert(image.objectNumber).second)
                            imageBytes += image.storedBytes;
                    }
                } else {
                    keep = false;
                }
                layouts.push_back(layout);
            }
        } catch (const PdfError &) {
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        }
        if (keep && *originalSize - imageBytes <= structureAllowance(pageCount)) {
            for (int index = 0; index < pageCount; ++index) {
                cancellation.throwIfCancelled();
                if (progress)
                    progress(index + 1, pageCount);
            }
            return keepInput();
        }

        // The pool draws pages (in the renderer processes), puts them on paper and encodes them;
        // a page of one JPEG is decoded by the pool itself; a page too large to draw is copied as
        // it is. The composer takes the pages in page order.
        struct Page
        {
            int index = 0;
            QByteArray jpeg;
            bool copied = false;
        };
        PdfImageComposer composer;
        int pagesDone = 0;
        // The page pictures go into the output as they are: once they reach the input's size,
        // the output cannot be smaller, and the pages left are not drawn.
        struct NotSmaller
        {
        };
        qint64 pictureBytes = 0;
        const auto encode = [quality = m_jpegQuality](QImage &&drawn) {
            return PdfImageComposer::encodeJpeg(PdfPageRenderer::onWhite(std::move(drawn)), quality);
        };
        renderer->setCancellation(cancellation);
        // Null for a page too large to draw, which is copied as it is.
        const auto draw = [&](int index) {
            try {
                return renderer->renderUnpapered(index, layouts[size_t(index)].pixels);
            } catch (const PdfError &error) {
                if (error.kind() == PdfError::Kind::pageTooLargeToDraw)
                    return QImage();
                // A page that cannot be drawn fails the run: never fewer pages than the input.
                throw ProcessingError(ProcessingError::Kind::invalidPDF);
            }
        };
        // Leaving it (a page found not to help included) waits for the pages being encoded.
        const auto drawAll = [&] {
            OrderedWorkQueue<Page> encoder(
                OrderedWorkQueue<Page>::defaultWidth(), maximumPendingCompressionBytes, [&](Page &&page) {
                    cancellation.throwIfCancelled();
                    const Layout &layout = layouts[size_t(page.index)];
                    // A JPEG that would not decode is drawn by Qt Pdf after all.
                    if (!page.copied && page.jpeg.isEmpty() && layout.oneJpeg) {
                        QImage drawn = draw(page.index);
                        page.copied = drawn.isNull();
                        if (!page.copied)
                            page.jpeg = encode(std::move(drawn));
                    }
                    if (page.copied) {
                        composer.addCopiedPage(*document, page.index);
                        ++pagesDone;
                        if (progress)
                            progress(pagesDone, pageCount);
                        return;
                    }
                    if (page.jpeg.isEmpty())
                        throw ProcessingError(ProcessingError::Kind::unableToWrite);
                    pictureBytes += page.jpeg.size();
                    if (pictureBytes >= *originalSize)
                        throw NotSmaller();
                    composer.addJpegPage(layout.size, page.jpeg, QRectF(QPointF(0, 0), layout.size),
                        QImageIOHandler::TransformationNone, false, layout.userUnit);
                    ++pagesDone;
                    if (progress)
                        progress(pagesDone, pageCount);
                });
            for (int index = 0; index < pageCount; ++index) {
                cancellation.throwIfCancelled();
                const Layout &layout = layouts[size_t(index)];
                if (layout.copied) {
                    encoder.submit([index] { return Page {index, {}, true}; }, 0);
                    continue;
                }
                if (layout.oneJpeg) {
                    QByteArray stored = std::move(layouts[size_t(index)].jpeg);
                    if (stored.isEmpty()) {
                        try {
                            stored = document->pageDrawing(index)
                                         .onlyJpegAcross(document->page(index).displayBox(), layout.pixels)
                                         .jpeg;
                        } catch (const PdfError &) { }
                    }
                    encoder.submit(
                        [index, stored, pixels = layout.pixels, placed = layout.placed, wholePage = layout.wholePage,
                            &encode, quality = qualityPercent]() {
                            // At its own size, the JPEG is brought to the quality without decoding it.
                            QByteArray requantized = wholePage
                                ? PdfPageRenderer::requantizedJpegPage(stored, pixels, quality)
                                : QByteArray();
                            if (!requantized.isEmpty())
                                return Page {index, std::move(requantized)};
                            QImage picture = PdfPageRenderer::renderJpegPage(stored, pixels, placed);
                            return Page {index, picture.isNull() ? QByteArray() : encode(std::move(picture))};
                        },
                        PdfPageRenderer::jpegPageBytes(stored, layout.pixels));
                    continue;
                }
                // Drawn by the renderer processes side by side, each job waiting for its own.
                encoder.submit(
                    [index, &draw, &encode]() {
                        QImage drawn = draw(index);
                        return drawn.isNull() ? Page {index, {}, true} : Page {index, encode(std::move(drawn))};
                    },
                    qint64(layout.pixels.width()) * layout.pixels.height() * 4);
            }
            encoder.finish();
        };
        try {
            drawAll();
        } catch (const NotSmaller &) {
            // Every page counts as done, as when the input is kept undrawn.
            while (pagesDone < pageCount) {
                cancellation.throwIfCancelled();
                ++pagesDone;
                if (progress)
                    progress(pagesDone, pageCount);
            }
            return keepInput();
        }
        cancellation.throwIfCancelled();

        PdfOutputFile output(outputPath);
        composer.write(output);
        const qint64 writtenSize = output.size();
        if (writtenSize < 0)
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        if (writtenSize < *originalSize) {
            output.commit();
            return {outputPath, *originalSize, writtenSize};
        }

        output.discard();
        return keepInput();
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
