#include "core/services/pdf/PDFToImagesService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/services/archive/ArchiveError.h"
#include "core/services/archive/ArchiveService.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileNameBytes.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/OutputFile.h"
#include "platform/files/ScratchSpace.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"
#include "platform/image/ImageEncoder.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/threading/FrameMemoryReuse.h"
#include "platform/threading/OrderedWorkQueue.h"

using ScratchSpace::FolderRemover;

namespace {

const QString workFolderPrefix = QStringLiteral("pdf2img-");

// Drawn pages waiting to be encoded take at most this much memory (one page always fits).
constexpr qint64 maximumPendingImageBytes = qint64(256) << 20;

[[noreturn]] void throwUnableToWrite()
{
    throw ProcessingError(ProcessingError::Kind::unableToWrite);
}

// Encodes `drawn` on white paper into a new file at `path`, tagged with the density it was
// drawn at (PNG pHYs, JPEG JFIF), so it prints at the page's size.
void writeImage(QImage drawn, const QString &path, PDFToImagesOutputFormat format, double dpi)
{
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    if (format == PDFToImagesOutputFormat::png) {
        QImage paper = PdfPageRenderer::onWhite(std::move(drawn));
        paper.setDotsPerMeterX(dotsPerMeter);
        paper.setDotsPerMeterY(dotsPerMeter);
        if (!ImageEncoder::writePng(paper, path))
            throwUnableToWrite();
        return;
    }
    // Put on paper row by row as it is encoded: no second pass over the frame. A header of its
    // own over the same pixels takes the density without copying them.
    QImage image(drawn.constBits(), drawn.width(), drawn.height(), drawn.bytesPerLine(), drawn.format());
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    ImageEncoder::JpegOptions options;
    options.qualityPercent = PDFToImagesService::jpegQuality;
    options.optimizedCoding = false;
    options.onWhite = true;
    const QByteArray data = ImageEncoder::jpeg(image, options);
    QFile file(path);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throwUnableToWrite();
    const bool written = file.write(data) == data.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError)
        throwUnableToWrite();
}

// Copies `source` to `destination` through a hidden temporary file beside it,
// never replacing anything.
void publish(const QString &source, const QString &destination)
{
    try {
        OutputFile partial(destination);
        FileOperations::copyFile(source, partial.temporaryPath(), 0666);
        partial.commit();
    } catch (const FileOperationError &) {
        throwUnableToWrite();
    }
}

// The density a page of `pageSize` points is drawn at: `dpi`, or less where its longest side
// is held to the largest picture.
double drawnDensity(const QSizeF &pageSize, int dpi)
{
    const double longest = std::max(pageSize.width(), pageSize.height()) * dpi / PDFToImagesService::pointsPerInch;
    return longest > PDFToImagesService::maximumPixelSide ? dpi * PDFToImagesService::maximumPixelSide / longest
                                                          : double(dpi);
}

} // namespace

PDFToImagesService::PDFToImagesService() = default;

PDFToImagesService::PDFToImagesService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

QSize PDFToImagesService::pixelSize(const QSizeF &pageSize, int dpi)
{
    const double scale = double(dpi) / pointsPerInch;
    double width = pageSize.width() * scale;
    double height = pageSize.height() * scale;
    const double longest = width <= height ? height : width;
    if (longest > maximumPixelSide) {
        width *= maximumPixelSide / longest;
        height *= maximumPixelSide / longest;
    }
    const auto side = [](double length) {
        // Also catches a length that is not a number.
        const double rounded = std::round(length);
        return rounded >= 1 ? int(std::min(rounded, double(maximumPixelSide))) : 1;
    };
    return QSize(side(width), side(height));
}

QString PDFToImagesService::stem(const QString &inputPath)
{
    const QString name = QFileInfo(inputPath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return FileNameBytes::prefixWithin(dot > 0 ? name.left(dot) : name, maximumStemBytes);
}

QString PDFToImagesService::pageImageName(const QString &stem, int pageIndex, PDFToImagesOutputFormat format)
{
    return stem + QLatin1Char('-') + QStringLiteral("%1").arg(pageIndex + 1, 3, 10, QLatin1Char('0')) + QLatin1Char('.')
        + PDFToImagesOutputFormats::fileExtension(format);
}

QString PDFToImagesService::render(const QString &inputPath, PDFToImagesOutputFormat format, int dpi,
    const ProgressHandler &progress, const CancellationToken &cancellation, const RefusalHandler &refused) const
{
    if (dpi < 1)
        throw ProcessingError(ProcessingError::Kind::invalidImageDimensions);
    // Drawn pages are large and many: their memory is reused rather than mapped afresh.
    const FrameMemoryReuse reuse;
    try {
        // Page boxes from qpdf, pictures from Qt Pdf.
        std::optional<PdfDocument> document;
        std::optional<PdfPageRenderer> renderer;
        try {
            document.emplace(PdfDocument::open(inputPath));
            renderer.emplace(inputPath);
        } catch (const PdfError &error) {
            if (error.kind() == PdfError::Kind::passwordRequired)
                throw ProcessingError::passwordProtectedPDF();
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        }
        const int pageCount = document->pageCount();
        if (pageCount <= 0)
            throw ProcessingError(ProcessingError::Kind::invalidPDF);
        if (pageCount > maximumPageCount)
            throw ProcessingError(ProcessingError::Kind::tooManyPages);

        const FileExportService exporter = m_exporter ? *m_exporter : FileExportService::live();
        const QString name = stem(inputPath);
        const std::optional<QString> workFolder = ScratchSpace::makeFolder(workFolderPrefix);
        if (!workFolder)
            throwUnableToWrite();
        const FolderRemover removeWorkFolder(*workFolder);

        // The renderer processes draw pages side by side, each job of the queue waiting for its
        // own; a page of one JPEG is decoded by the pool itself. Results come back in page order.
        struct Written
        {
            QString path;
            // A page whose JPEG would not decode, for Qt Pdf to draw after all.
            int undecodedIndex = -1;
            QSize pixels;
            double density = 0;
            // A page too large to draw, left out.
            int refusedIndex = -1;
        };
        QStringList pageImages;
        QList<ProcessingError> refusals;
        int pagesDone = 0;
        renderer->setCancellation(cancellation);
        // With a renderer for every job, a page is encoded where the renderer handed it back, with
        // no copy (the renderer waits meanwhile); with more jobs, copied so it draws on.
        const bool encodeInPlace = OrderedWorkQueue<Written>::defaultWidth() <= PdfRendererProcesses::maximumCount();
        // False when the page broke the renderer's bounds.
        const auto drawAndWrite
            = [&renderer, format, encodeInPlace](int index, QSize pixels, const QString &path, double density) {
                  try {
                      if (encodeInPlace)
                          renderer->renderUnpapered(
                              index, pixels, [&](const QImage &drawn) { writeImage(drawn, path, format, density); });
                      else
                          writeImage(renderer->renderUnpapered(index, pixels), path, format, density);
                  } catch (const PdfError &error) {
                      if (error.kind() == PdfError::Kind::pageTooLargeToDraw)
                          return false;
                      throw;
                  }
                  return true;
              };
        OrderedWorkQueue<Written> writer(
            OrderedWorkQueue<Written>::defaultWidth(), maximumPendingImageBytes, [&](Written &&written) {
                cancellation.throwIfCancelled();
                if (written.undecodedIndex >= 0
                    && !drawAndWrite(written.undecodedIndex, written.pixels, written.path, written.density)) {
                    written.refusedIndex = written.undecodedIndex;
                    written.path.clear();
                }
                if (written.refusedIndex >= 0) {
                    refusals << ProcessingError::localized(QStringLiteral("pdf-to-images.error.page-too-large.format"),
                        {qlonglong(written.refusedIndex) + 1});
                    if (refused)
                        refused(refusals.last());
                }
                if (!written.path.isEmpty())
                    pageImages << written.path;
                if (progress)
                    progress(++pagesDone, pageCount);
            });
        for (int index = 0; index < pageCount; ++index) {
            cancellation.throwIfCancelled();
            // A page the document cannot supply is skipped; the others keep their numbers.
            std::optional<PdfPageGeometry> geometry;
            if (index < renderer->pageCount()) {
                try {
                    geometry = document->page(index);
                } catch (const PdfError &) { }
            }
            if (!geometry) {
                writer.submit([] { return Written(); });
                continue;
            }
            if (document->holdsOversizedImage(index)) {
                writer.submit([index] { return Written {{}, -1, {}, 0, index}; });
                continue;
            }
            const QSize pixels = pixelSize(geometry->displaySize(), dpi);
            const double density = drawnDensity(geometry->displaySize(), dpi);
            const QString path = QDir(*workFolder).filePath(pageImageName(name, index, format));
            PdfPageJpeg onlyJpeg;
            if (geometry->rotation == 0) {
                try {
                    onlyJpeg = document->pageDrawing(index).onlyJpegAcross(geometry->displayBox(), pixels);
                } catch (const PdfError &) { }
            }
            if (!onlyJpeg.jpeg.isEmpty()) {
                writer.submit(
                    [index, onlyJpeg, pixels, path, format, density]() {
                        const QImage picture = PdfPageRenderer::renderJpegPage(onlyJpeg.jpeg, pixels, onlyJpeg.placed);
                        if (picture.isNull())
                            return Written {path, index, pixels, density};
                        writeImage(picture, path, format, density);
                        return Written {path, -1, {}, 0};
                    },
                    PdfPageRenderer::jpegPageBytes(onlyJpeg.jpeg, pixels));
                continue;
            }
            writer.submit(
                [index, pixels, path, density, &drawAndWrite]() {
                    return drawAndWrite(index, pixels, path, density) ? Written {path, -1, {}, 0}
                                                                      : Written {{}, -1, {}, 0, index};
                },
                qint64(pixels.width()) * pixels.height() * 4);
        }
        writer.finish();
        cancellation.throwIfCancelled();

        if (pageImages.isEmpty() && !refusals.isEmpty())
            throw ProcessingError::joined(refusals);
        if (pageImages.isEmpty())
            throw ProcessingError(ProcessingError::Kind::noInput);
        if (pageImages.size() == 1) {
            QString resultName = name;
            resultName.replace(QLatin1Char('/'), QLatin1Char('-'));
            const QString result = QDir(exporter.directoryPath())
                                       .filePath(resultName + QLatin1Char('-') + ScratchSpace::newUUIDString()
                                           + QLatin1Char('.') + PDFToImagesOutputFormats::fileExtension(format));
            publish(pageImages.first(), result);
            return result;
        }
        return ArchiveService(exporter).zip(pageImages, name);
    } catch (const ProcessingError &) {
        throw;
    } catch (const ArchiveError &) {
        throw;
    } catch (const CancellationError &) {
        throw;
    } catch (const PdfError &) {
        // A page that exists but cannot be drawn.
        throw ProcessingError(ProcessingError::Kind::invalidPDF);
    } catch (...) {
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
}
