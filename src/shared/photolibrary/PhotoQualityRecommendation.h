#pragma once

#include <QString>

#include <optional>

// What the review suggests for a scored photo; there is only one suggestion.
enum class PhotoQualityRecommendation { checkSuggested };

namespace PhotoQualityRecommendations {

QString rawValue(PhotoQualityRecommendation recommendation);
std::optional<PhotoQualityRecommendation> fromRawValue(const QString &rawValue);

} // namespace PhotoQualityRecommendations
