#pragma once

#include <QString>

#include <array>
#include <optional>

// The page filters, in the order their choices are shown.
enum class DocumentFilterMode { shadowRemoval, original, brighten, enhanced, blackAndWhite, grayscale };

namespace DocumentFilterModes {

inline constexpr std::array<DocumentFilterMode, 6> allCases {DocumentFilterMode::shadowRemoval,
    DocumentFilterMode::original, DocumentFilterMode::brighten, DocumentFilterMode::enhanced,
    DocumentFilterMode::blackAndWhite, DocumentFilterMode::grayscale};

// The raw value, which is also the mode's id.
QString rawValue(DocumentFilterMode mode);
std::optional<DocumentFilterMode> fromRawValue(const QString &rawValue);
QString titleKey(DocumentFilterMode mode);
// The title in the application's language.
QString title(DocumentFilterMode mode);
QString systemImage(DocumentFilterMode mode);

} // namespace DocumentFilterModes
