#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "features/documents/pdfsignature/SignatureRelativePlacement.h"

// The live preview's own measures, in view points: the paper sheet in its panel, the
// signature's size and place on it, the drag that moves it, and which page shows what.
namespace PDFWatermarkPreviewGeometry {

// The sheet of a page of `aspect` (width / height) in a panel area of `area`.
QSizeF sheetSize(const QSizeF &area, double aspect);
// The signature picture on a sheet: 28 % of its width, at most 100 points, keeping the
// picture's proportions.
QSizeF signatureSize(const QSizeF &sheet, const QSizeF &image);
// Where the signature's centre lies on the sheet; without a placement at 78 % and 85 %.
QPointF signatureCentre(const QSizeF &sheet, const std::optional<SignatureRelativePlacement> &placement);
// The placement a drag to `pointer` writes: the picture kept on the sheet, width 0.28.
SignatureRelativePlacement dragged(const QPointF &pointer, const QSizeF &sheet, const QSizeF &signature);
// The watermark's font size on a sheet, never below 8 points; tile copies take 65 % of it,
// also never below 8.
double fontSize(double relativeSize, const QSizeF &sheet);
double tileFontSize(double relativeSize, const QSizeF &sheet);

bool showsWatermark(const QString &watermark, bool everyPage, int page);
bool showsSignature(bool hasSignature, bool lastPageOnly, int page, int pageCount);

} // namespace PDFWatermarkPreviewGeometry
