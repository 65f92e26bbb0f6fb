/*
 * Pure calculations for the preview in view points, with lower bounds on divisors and font sizes
 * so that tiny or empty sheets still give finite results.
 */
#include "features/documents/pdfsignature/PDFWatermarkPreviewGeometry.h"

#include <algorithm>

namespace PDFWatermarkPreviewGeometry {

QSizeF sheetSize(const QSizeF &area, double aspect)
{
    // The tighter side decides. An area of 500 × 440 at aspect 0.7 allows heights of 680 and 420,
    // so the sheet is 294 × 420.
    const double height = std::min((area.width() - 24) / std::max(0.2, aspect), area.height() - 20);
    return {aspect * height, height};
}

QSizeF signatureSize(const QSizeF &sheet, const QSizeF &image)
{
    const double width = std::min(0.28 * sheet.width(), 100.0);
    return {width, width * image.height() / std::max(1.0, image.width())};
}

QPointF signatureCentre(const QSizeF &sheet, const std::optional<SignatureRelativePlacement> &placement)
{
    if (!placement)
        return {0.78 * sheet.width(), 0.85 * sheet.height()};
    return {sheet.width() * placement->normalizedX, sheet.height() * placement->normalizedY};
}

SignatureRelativePlacement dragged(const QPointF &pointer, const QSizeF &sheet, const QSizeF &signature)
{
    const double w = std::max(sheet.width(), 1.0);
    const double h = std::max(sheet.height(), 1.0);
    // On a sheet 300 wide, a picture 80 wide dragged to x = 10 is held at 40 and stored as 0.133.
    // Fractions keep the place valid for other sheet sizes.
    const double x = std::min(w - signature.width() / 2, std::max(pointer.x(), signature.width() / 2));
    const double y = std::min(h - signature.height() / 2, std::max(pointer.y(), signature.height() / 2));
    return {x / w, y / h, 0.28};
}

double fontSize(double relativeSize, const QSizeF &sheet)
{
    return std::max(8.0, relativeSize * std::min(sheet.width(), sheet.height()));
}

double tileFontSize(double relativeSize, const QSizeF &sheet)
{
    return std::max(8.0, 0.65 * fontSize(relativeSize, sheet));
}

bool showsWatermark(const QString &watermark, bool everyPage, int page)
{
    return !watermark.trimmed().isEmpty() && (everyPage || page == 0);
}

bool showsSignature(bool hasSignature, bool lastPageOnly, int page, int pageCount)
{
    // A page count of 0 or 1 makes page 0 the last one.
    const int last = pageCount > 1 ? pageCount - 1 : 0;
    return hasSignature && (!lastPageOnly || page == last);
}

} // namespace PDFWatermarkPreviewGeometry
