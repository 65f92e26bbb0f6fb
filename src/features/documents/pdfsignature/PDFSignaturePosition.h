#pragma once

#include <QString>

#include <array>
#include <optional>

#include "features/documents/pdfsignature/SignatureRelativePlacement.h"

// The quick positions of the signature.
enum class PDFSignaturePosition { bottomRight, bottomLeft, bottomCenter, center };

namespace PDFSignaturePositions {

inline constexpr std::array allCases {PDFSignaturePosition::bottomRight, PDFSignaturePosition::bottomLeft,
    PDFSignaturePosition::bottomCenter, PDFSignaturePosition::center};

// The stored name, its Simplified Chinese text.
QString rawValue(PDFSignaturePosition position);
std::optional<PDFSignaturePosition> fromRawValue(const QString &raw);
// The text shown, in the application's language.
QString title(PDFSignaturePosition position);
SignatureRelativePlacement placement(PDFSignaturePosition position);

} // namespace PDFSignaturePositions
