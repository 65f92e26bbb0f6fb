#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

#include "shared/photolibrary/PhotoQualityRecommendation.h"

// The three measures of one photo.
struct PhotoQualityScore
{
    // Mean gradient of the grey raster times the resolution factor: 0 for a flat image, at most 1.
    double sharpness = 0;
    // Share of clipped pixels, or 1 for an extreme mean brightness.
    double exposure = 0;
    // Share of the thumbnail covered by the largest face's box; absent when no face was found.
    std::optional<double> faceQuality;
    PhotoQualityRecommendation recommendation = PhotoQualityRecommendation::checkSuggested;

    bool operator==(const PhotoQualityScore &) const = default;

    // Throws std::domain_error for a value JSON cannot hold.
    QJsonObject toJson() const;
    static std::optional<PhotoQualityScore> fromJson(const QJsonValue &value);
};
