#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "shared/components/ImageResultSummary.h"
#include "shared/components/PDFResultSummary.h"

// The sizes and choices of the result card, as plain calculations.
namespace ProcessingResultLayout {

// Width of the single previews' reference column, in points.
inline constexpr double referenceWidth = 340;
// Heights without a summary: 280 for an image, a portrait A4 page (340 x 1.414) for a PDF.
inline constexpr double defaultImageHeight = 280;
inline constexpr double defaultPDFHeight = referenceWidth * PDFResultSummary::defaultAspectRatio;
inline constexpr double videoHeight = 220;
// Grid tiles: 84 points, 96 when any result is a PDF.
inline constexpr int tileWidth = 84;
inline constexpr int pdfTileWidth = 96;
inline constexpr int gridRowSpacing = 12;

// An image's preview height: portrait and square 340 x ratio within 420...500, landscape
// within 200...300; 280 without a usable summary.
double imagePreviewHeight(const std::optional<ImageResultSummary> &summary);
// A PDF's preview height: portrait pages 340 x ratio within 460...520, landscape pages at
// least 240; 480.76 without a summary.
double pdfPreviewHeight(const std::optional<PDFResultSummary> &summary);

int gridTileWidth(const QStringList &paths);
// Whether any result is a PDF or a file of no previewable kind.
bool hasDocumentResult(const QStringList &paths);
// The compare switch shows for exactly one result with an input to compare it with.
bool showsCompareSwitch(const QStringList &paths, const std::optional<QString> &inputPath);
// The file the single preview shows, or nothing when the card shows its grid.
std::optional<QString> singlePreviewPath(
    const QStringList &paths, const std::optional<QString> &inputPath, bool showsOriginal);
// The share button's text key: "result.share" for one result, else "result.share-all".
QString shareTitleKey(const QStringList &paths);

} // namespace ProcessingResultLayout
