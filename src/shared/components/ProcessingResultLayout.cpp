/*
 * Works out the card's preview heights, tile width and display choices from the paths and
 * summaries passed in. The functions keep no state, and those that depend on the kind of file rely
 * on ProcessingResultKinds::of().
 */
#include "shared/components/ProcessingResultLayout.h"

#include <algorithm>

#include "shared/components/ProcessingResultKind.h"

namespace ProcessingResultLayout {

double imagePreviewHeight(const std::optional<ImageResultSummary> &summary)
{
    // Also keeps a zero width out of the division below.
    if (!summary || summary->pixelWidth <= 0)
        return defaultImageHeight;
    const double ratio = double(summary->pixelHeight) / double(summary->pixelWidth);
    const double height = referenceWidth * ratio;
    // A 4000 x 3000 image has the ratio 0.75 and gets 255. A square one works out at 340 and is
    // raised to 420, and 1000 x 2000 gives 680, cut to 500.
    return ratio >= 1 ? std::clamp(height, 420.0, 500.0) : std::clamp(height, 200.0, 300.0);
}

double pdfPreviewHeight(const std::optional<PDFResultSummary> &summary)
{
    if (!summary)
        return defaultPDFHeight;
    const double ratio = summary->aspectRatio;
    const double height = referenceWidth * ratio;
    // A landscape ratio of 0.5 gives 170, raised to 240. No upper limit is needed there, as a
    // ratio below 1 stays under 340.
    return ratio >= 1 ? std::clamp(height, 460.0, 520.0) : std::max(240.0, height);
}

int gridTileWidth(const QStringList &paths)
{
    // One PDF widens the tiles of the whole grid, so mixed results still line up.
    const bool anyPDF = std::any_of(paths.cbegin(), paths.cend(),
        [](const QString &path) { return ProcessingResultKinds::of(path) == ProcessingResultKind::pdf; });
    return anyPDF ? pdfTileWidth : tileWidth;
}

bool hasDocumentResult(const QStringList &paths)
{
    return std::any_of(paths.cbegin(), paths.cend(), [](const QString &path) {
        const ProcessingResultKind kind = ProcessingResultKinds::of(path);
        return kind == ProcessingResultKind::pdf || kind == ProcessingResultKind::other;
    });
}

bool showsCompareSwitch(const QStringList &paths, const std::optional<QString> &inputPath)
{
    return inputPath.has_value() && paths.size() == 1;
}

std::optional<QString> singlePreviewPath(
    const QStringList &paths, const std::optional<QString> &inputPath, bool showsOriginal)
{
    if (paths.size() != 1)
        return std::nullopt;
    // Without an input this is empty too, and the caller falls back to the grid.
    if (showsOriginal)
        return inputPath;
    return paths.constFirst();
}

QString shareTitleKey(const QStringList &paths)
{
    // An empty list takes the "all" text as well.
    return paths.size() == 1 ? QStringLiteral("result.share") : QStringLiteral("result.share-all");
}

} // namespace ProcessingResultLayout
