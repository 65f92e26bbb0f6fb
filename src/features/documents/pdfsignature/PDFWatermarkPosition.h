#pragma once

#include <QString>

#include <array>
#include <optional>

// Where the watermark is drawn.
enum class PDFWatermarkPosition { center, topLeft, bottomRight, tile };

namespace PDFWatermarkPositions {

inline constexpr std::array allCases {PDFWatermarkPosition::center, PDFWatermarkPosition::topLeft,
    PDFWatermarkPosition::bottomRight, PDFWatermarkPosition::tile};

// The stored name, its Simplified Chinese text.
QString rawValue(PDFWatermarkPosition position);
std::optional<PDFWatermarkPosition> fromRawValue(const QString &raw);
// The text shown, in the application's language.
QString title(PDFWatermarkPosition position);

} // namespace PDFWatermarkPositions
