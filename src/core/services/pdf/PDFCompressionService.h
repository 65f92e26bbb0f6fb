#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFCompressionLevel.h"
#include "core/services/pdf/PDFCompressionResult.h"
#include "platform/threading/CancellationToken.h"

// Makes a smaller copy of a PDF by redrawing every page as one JPEG picture of
// bounded size on a page of the same displayed size (in the page's own
// /UserUnit, so a poster keeps its physical size). Text and vector content
// become part of the picture; annotations and form fields (with their values)
// are drawn into it; a rotated page comes out upright. When the new file would not be smaller than the input,
// the output is a byte copy of the input, so the result is never larger.
// Stateless and synchronous; callable from any thread.
class PDFCompressionService final
{
public:
    // Called after each page with (pages done, page count), on the calling thread.
    using ProgressHandler = std::function<void(int pagesDone, int pageCount)>;

    // The largest side of a page picture, in picture units.
    static constexpr double maximumPictureSide = 1800;
    // Pixels per picture unit: keeps text legible, as on a high-density display.
    static constexpr int devicePixelRatio = 2;

    PDFCompressionService(FileExportService exporter, double renderScale, double jpegQuality);
    static PDFCompressionService forLevel(FileExportService exporter, PDFCompressionLevel level);

    const FileExportService &exporter() const { return m_exporter; }
    double renderScale() const { return m_renderScale; }
    double jpegQuality() const { return m_jpegQuality; }

    // Compresses the PDF at `path` into "compressed-pdf-<UUID>.pdf" in the
    // exporter's folder. Pages are drawn in order and encoded side by side (a
    // page of one JPEG is decoded by the encoders themselves); progress and
    // cancellation (checked before each page, and before each finished page is
    // counted) stay in page order on the calling thread. A file whose pages show
    // only JPEGs quantized at least twice as coarsely as the pictures would be,
    // at no finer resolution, and that holds little else, is copied undrawn; the drawing stops,
    // and the input is copied, as soon as the pictures made reach the input's size. A page of
    // one JPEG at its own pixel size is brought to the quality without decoding it. A page
    // holding an image too large for any renderer (PdfDocument::holdsOversizedImage) is
    // copied into the output exactly as it is, never drawn, and so is one whose drawing broke
    // the renderer's bounds (PdfError::pageTooLargeToDraw).
    // Throws ProcessingError: invalidPDF when the file cannot be opened, has
    // no pages, or a page cannot be drawn (the run fails rather than drop a
    // page); passwordProtectedPDF() when it needs a password; unreadableFile
    // with `path` when the input's size cannot be read or the input cannot be
    // copied; unableToWrite when the output cannot be
    // written. Throws CancellationError when cancelled. A failed or cancelled
    // run leaves no file.
    PDFCompressionResult compress(
        const QString &path, const ProgressHandler &progress = {}, const CancellationToken &cancellation = {}) const;

    // The picture size for a page of `pageSize` points, in picture units: the page (each side
    // taken as at least 1 point) times the render scale, or, when that makes a side longer
    // than maximumPictureSide, times the one scale that makes it equal to it; each side at least 1.
    QSizeF pictureSize(const QSizeF &pageSize) const;
    // The pixel size of a picture of `pictureSize` units: times devicePixelRatio, rounded, at least 1.
    static QSize pixelSize(const QSizeF &pictureSize);
    // The pixel size a page of `pageSize` points is drawn at: pixelSize(pictureSize(pageSize)),
    // but no finer than `imagePixelsPerPoint` (more pixels would add nothing to a page that
    // shows only images of that resolution); 0 or less sets no bound.
    QSize drawnPixelSize(const QSizeF &pageSize, double imagePixelsPerPoint = 0) const;

    bool operator==(const PDFCompressionService &) const = default;

private:
    FileExportService m_exporter;
    double m_renderScale;
    double m_jpegQuality;
};
