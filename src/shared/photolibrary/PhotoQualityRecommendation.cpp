/*
 * Maps the recommendation to its stored string and back; text that differs in any way from that
 * string gives nothing, which lets score decoding reject it.
 */
#include "shared/photolibrary/PhotoQualityRecommendation.h"

QString PhotoQualityRecommendations::rawValue(PhotoQualityRecommendation recommendation)
{
    switch (recommendation) {
    case PhotoQualityRecommendation::checkSuggested:
        return QStringLiteral("建议检查");
    }
    return {};
}

std::optional<PhotoQualityRecommendation> PhotoQualityRecommendations::fromRawValue(const QString &rawValue)
{
    if (rawValue == PhotoQualityRecommendations::rawValue(PhotoQualityRecommendation::checkSuggested))
        return PhotoQualityRecommendation::checkSuggested;
    return std::nullopt;
}
