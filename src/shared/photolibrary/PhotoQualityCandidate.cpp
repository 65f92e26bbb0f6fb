/*
 * Writes a scored photo to a JSON object and reads it back, leaving the nested score to its own
 * type. A missing creation date is left out of the object, not written as null.
 */
#include "shared/photolibrary/PhotoQualityCandidate.h"

#include "shared/photolibrary/PhotoLibraryJson.h"

QJsonObject PhotoQualityCandidate::toJson() const
{
    QJsonObject object {{QStringLiteral("assetID"), assetID}, {QStringLiteral("score"), score.toJson()},
        {QStringLiteral("byteCount"), byteCount}};
    if (creationDate)
        object.insert(QStringLiteral("creationDate"), PhotoLibraryJson::date(*creationDate));
    return object;
}

std::optional<PhotoQualityCandidate> PhotoQualityCandidate::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto assetID = PhotoLibraryJson::string(object, QStringLiteral("assetID"));
    const auto score = PhotoQualityScore::fromJson(object.value(QStringLiteral("score")));
    const auto creationDate = PhotoLibraryJson::optionalDate(object, QStringLiteral("creationDate"));
    const auto byteCount = PhotoLibraryJson::integer(object, QStringLiteral("byteCount"));
    // One field that comes back empty rejects the whole candidate, so the caller gets no
    // half-filled value. The initialiser below relies on the member order of the struct.
    if (!assetID || !score || !creationDate || !byteCount)
        return std::nullopt;
    return PhotoQualityCandidate {*assetID, *score, *creationDate, *byteCount};
}
