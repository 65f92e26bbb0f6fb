#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

#include "core/services/files/FileExportService.h"
#include "core/services/pdf/PDFToImagesOutputFormat.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/threading/CancellationToken.h"

// Renders every page of one PDF to an image and hands back one file: the
// image itself for a single page, else a ZIP archive of all page images made
// by ArchiveService. Pages are drawn as a viewer shows them (crop box,
// rotation, annotations) on white. The page images are written one by one
// into a private work folder "pdf2img-<UUID>" under the per-user scratch root,
// which is removed however the call ends; a failed call leaves no file in the
// export folder. The input is read where it lies and never changed. Stateless
// and synchronous; callable from any thread.
class PDFToImagesService final
{
public:
    // Called after each page with (pages done, page count), on the calling thread.
    using ProgressHandler = std::function<void(int pagesDone, int pageCount)>;
    // Called for each page left out because no renderer could draw it within bounds, with an
    // error naming it, on the calling thread.
    using RefusalHandler = std::function<void(const ProcessingError &refusal)>;

    static constexpr int maximumPageCount = 50;
    static constexpr int maximumPixelSide = 4096;
    static constexpr double pointsPerInch = 72;
    // The longest stem, in bytes of the file name encoding, that leaves room in a
    // 255-byte file name for "-<UUID>.<ext>" and the hidden ".partial" copy around it.
    static constexpr int maximumStemBytes = 205;
    static constexpr int jpegQuality = 92;

    // Writes into the "Processed Files" folder (FileExportService::live()),
    // looked up only once the document has passed its checks.
    PDFToImagesService();
    // Writes into `exporter`'s folder.
    explicit PDFToImagesService(FileExportService exporter);

    // Renders the PDF at `inputPath` at `dpi` dots per inch. The result is
    // "<stem>-<UUID>.<jpg|png>" for one page image, else
    // "<stem, sanitized>-<UUID>.zip" holding "<stem>-001.<ext>",
    // "<stem>-002.<ext>"... (the number is the page index plus one, so a page
    // that cannot be supplied leaves a gap). The stem is the input's file name
    // without its extension. Checked before anything is written: throws
    // ProcessingError invalidImageDimensions for a dpi below 1, invalidPDF
    // when the file cannot be opened or has no pages, tooManyPages for more
    // than maximumPageCount pages. Later: invalidPDF when a page cannot be
    // drawn, noInput when no page gave an image, unableToWrite when the export
    // folder, the work folder or an image cannot be written; the archive
    // service's errors unchanged; CancellationError when cancelled (checked
    // before each page). A page holding an image too large to draw
    // (PdfDocument::holdsOversizedImage) is refused before any renderer sees
    // it, and so is one whose drawing breaks the renderer's bounds
    // (PdfError::pageTooLargeToDraw): `refused` hears of it, in page order,
    // the other pages go on, and when no page gave an image the run fails with
    // invalidOperation naming the refused pages.
    QString render(const QString &inputPath, PDFToImagesOutputFormat format, int dpi,
        const ProgressHandler &progress = {}, const CancellationToken &cancellation = {},
        const RefusalHandler &refused = {}) const;

    // The pixel size of a page displayed at `pageSize` points: each side times
    // dpi / 72; when the longer side exceeds maximumPixelSide both sides are
    // scaled so that it equals that limit; then each side is rounded (halves
    // away from zero) and raised to at least 1.
    static QSize pixelSize(const QSizeF &pageSize, int dpi);

    // The input's file name without its extension: "report.final.pdf" gives "report.final".
    // A longer stem than maximumStemBytes is cut at a character boundary to fit.
    static QString stem(const QString &inputPath);

    // "<stem>-<page index + 1, three digits>.<ext>".
    static QString pageImageName(const QString &stem, int pageIndex, PDFToImagesOutputFormat format);

private:
    std::optional<FileExportService> m_exporter;
};
