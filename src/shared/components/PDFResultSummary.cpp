/*
 * Opens a PDF just long enough to copy its page count, file size and first-page shape into a plain
 * value.
 */
#include "shared/components/PDFResultSummary.h"

#include <exception>

#include "platform/files/FileOperations.h"
#include "platform/pdf/PdfDocument.h"

std::optional<PDFResultSummary> PDFResultSummary::read(const QString &path)
{
    try {
        const PdfDocument document = PdfDocument::open(path);
        if (document.pageCount() <= 0)
            return std::nullopt;
        PDFResultSummary summary;
        summary.pageCount = document.pageCount();
        summary.byteCount = FileOperations::fileSize(path).value_or(0);
        // The page's own boxes: the crop box unless it is empty, then the media box.
        QRectF box;
        // Has its own try so that an unreadable first page costs only the shape: the box stays
        // empty and the default ratio remains.
        try {
            const PdfPageGeometry page = document.page(0);
            box = page.cropBox.isEmpty() ? page.mediaBox : page.cropBox;
        } catch (const std::exception &) { }
        // Guards the division; a page of 600 by 900 gives 1.5.
        if (box.width() > 0 && box.height() > 0)
            summary.aspectRatio = box.height() / box.width();
        return summary;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
