/*
 * Loads files one after another into a single page list, sending each to the PDF or the image path
 * by its suffix. Both paths append to the shared list and swallow their own read failures, so
 * loadPages judges success only at the end, by whether the list is empty.
 */
#include "features/documents/scan/ScanImportLoader.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "core/services/processing/ProcessingError.h"
#include "shared/scanner/DocumentPageTransformer.h"
#include "shared/scanner/DocumentRectangleDetector.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPageRenderer.h"

namespace ScanImportLoader {

namespace {

void appendPDFPages(const QString &path, QList<ScannedDocumentPage> &pages)
{
    try {
        const PdfPageRenderer renderer(path);
        // Each page has its own try block so that one failing page does not end the loop; the
        // outer one covers opening the file.
        for (int index = 0; index < renderer.pageCount(); ++index) {
            try {
                const QImage image = renderer.render(index, pdfPagePixelSize(renderer.pageSize(index)));
                if (!image.isNull())
                    pages.append(ScannedDocumentPage(image));
            } catch (const PdfError &) {
                // A page that cannot be drawn leaves no gap.
            }
        }
    } catch (const PdfError &) { }
}

void appendImagePage(const QString &path, const DocumentRectangleDetector &detector, QList<ScannedDocumentPage> &pages)
{
    const std::optional<QImage> image = SharedImageProcessingContext::downsampledImage(path, maximumImageDimension);
    if (!image || image->isNull())
        return;
    ScannedDocumentPage page(*image);
    const std::optional<DocumentQuad> quad = detector.detectPhoto(*image, ScanMode::document, true);
    if (quad) {
        // The page starts out as the whole picture. Outline and straightened image are replaced
        // together, and only if both detection and correction succeed.
        if (const std::optional<QImage> corrected
            = DocumentPageTransformer().transform(*image, *quad, maximumImageDimension)) {
            page.quad = *quad;
            page.processedImage = *corrected;
        }
    }
    pages.append(page);
}

} // namespace

bool isPDF(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == QStringLiteral("pdf");
}

QSize pdfPagePixelSize(const QSizeF &points)
{
    const double width = std::max(points.width(), 1.0);
    const double height = std::max(points.height(), 1.0);
    // The smallest factor wins: 595 × 842 points doubles to 1190 × 1684, while 2000 × 1000 is
    // limited to 1.2 and gives 2400 × 1200.
    const double scale = std::min({2.0, maximumPageWidth / width, maximumPageHeight / height});
    return QSize(std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale))));
}

QList<ScannedDocumentPage> loadPages(const QStringList &paths)
{
    const DocumentRectangleDetector detector;
    QList<ScannedDocumentPage> pages;
    for (const QString &path : paths) {
        if (isPDF(path))
            appendPDFPages(path, pages);
        else
            appendImagePage(path, detector, pages);
    }
    // An empty list of paths is not an error and returns no pages.
    if (pages.isEmpty() && !paths.isEmpty())
        throw ProcessingError::unreadableFile(paths.first());
    return pages;
}

} // namespace ScanImportLoader
