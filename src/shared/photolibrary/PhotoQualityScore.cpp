/*
 * Writes a score to a JSON object and reads it back, with the recommendation stored as its raw
 * string. The face share is written only when a face was found, so its absence survives the trip.
 */
#include "shared/photolibrary/PhotoQualityScore.h"

#include "shared/photolibrary/PhotoLibraryJson.h"

QJsonObject PhotoQualityScore::toJson() const
{
    QJsonObject object {{QStringLiteral("sharpness"), PhotoLibraryJson::number(sharpness)},
        {QStringLiteral("exposure"), PhotoLibraryJson::number(exposure)},
        {QStringLiteral("recommendation"), PhotoQualityRecommendations::rawValue(recommendation)}};
    if (faceQuality)
        object.insert(QStringLiteral("faceQuality"), PhotoLibraryJson::number(*faceQuality));
    return object;
}

std::optional<PhotoQualityScore> PhotoQualityScore::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto sharpness = PhotoLibraryJson::real(object, QStringLiteral("sharpness"));
    const auto exposure = PhotoLibraryJson::real(object, QStringLiteral("exposure"));
    const auto faceQuality = PhotoLibraryJson::optionalReal(object, QStringLiteral("faceQuality"));
    const auto recommendationText = PhotoLibraryJson::string(object, QStringLiteral("recommendation"));
    // Missing text and text that names no known recommendation both end up empty here and are
    // rejected by the check below.
    const auto recommendation
        = recommendationText ? PhotoQualityRecommendations::fromRawValue(*recommendationText) : std::nullopt;
    if (!sharpness || !exposure || !faceQuality || !recommendation)
        return std::nullopt;
    // Values are matched to members by position, so reordering the struct's fields would silently
    // swap the measures.
    return PhotoQualityScore {*sharpness, *exposure, *faceQuality, *recommendation};
}
