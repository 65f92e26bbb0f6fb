#pragma once

#include <QList>

#include <optional>

// The resolutions offered for PDF pages rendered to images, in declaration order.
enum class PDFToImagesOutputDPI {
    standard,
    high,
};

namespace PDFToImagesOutputDPIs {

const QList<PDFToImagesOutputDPI> &allCases();
// Dots per inch: 150, 300.
int rawValue(PDFToImagesOutputDPI dpi);
std::optional<PDFToImagesOutputDPI> fromRawValue(int rawValue);

} // namespace PDFToImagesOutputDPIs
