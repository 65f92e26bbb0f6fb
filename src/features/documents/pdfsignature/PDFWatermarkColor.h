#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <optional>

// The colour of the watermark text.
enum class PDFWatermarkColor { red, gray, blue, black };

namespace PDFWatermarkColors {

inline constexpr std::array allCases {
    PDFWatermarkColor::red, PDFWatermarkColor::gray, PDFWatermarkColor::blue, PDFWatermarkColor::black};

// The stored name, its Simplified Chinese text.
QString rawValue(PDFWatermarkColor color);
std::optional<PDFWatermarkColor> fromRawValue(const QString &raw);
// The text shown, in the application's language.
QString title(PDFWatermarkColor color);
// The colour drawn, opaque.
QColor color(PDFWatermarkColor color);

} // namespace PDFWatermarkColors
