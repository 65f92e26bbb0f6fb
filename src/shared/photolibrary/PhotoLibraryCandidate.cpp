/*
 * Turns one candidate into a JSON object and back. Both directions share the same keys, and an
 * optional that toJson leaves out is read by fromJson as an absent value, so a candidate without a
 * fingerprint survives the round trip.
 */
#include "shared/photolibrary/PhotoLibraryCandidate.h"

#include "shared/photolibrary/PhotoLibraryJson.h"

QJsonObject PhotoLibraryCandidate::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), id}, {QStringLiteral("byteCount"), byteCount},
        {QStringLiteral("duration"), PhotoLibraryJson::number(duration)}};
    if (creationDate)
        object.insert(QStringLiteral("creationDate"), PhotoLibraryJson::date(*creationDate));
    if (fingerprint)
        object.insert(QStringLiteral("fingerprint"), PhotoLibraryJson::bytes(*fingerprint));
    if (mediaKind)
        object.insert(QStringLiteral("mediaKind"), PhotoMediaKinds::rawValue(*mediaKind));
    return object;
}

std::optional<PhotoLibraryCandidate> PhotoLibraryCandidate::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = PhotoLibraryJson::string(object, QStringLiteral("id"));
    const auto byteCount = PhotoLibraryJson::integer(object, QStringLiteral("byteCount"));
    const auto duration = PhotoLibraryJson::real(object, QStringLiteral("duration"));
    const auto creationDate = PhotoLibraryJson::optionalDate(object, QStringLiteral("creationDate"));
    const auto fingerprint = PhotoLibraryJson::optionalBytes(object, QStringLiteral("fingerprint"));
    const auto mediaKindText = PhotoLibraryJson::optionalString(object, QStringLiteral("mediaKind"));
    // Only the outer layer of the three optional fields is tested: a missing "creationDate"
    // passes, while one stored as text rejects the whole candidate.
    if (!id || !byteCount || !duration || !creationDate || !fingerprint || !mediaKindText)
        return std::nullopt;
    std::optional<PhotoMediaKind> mediaKind;
    if (*mediaKindText) {
        // An unknown kind is refused rather than dropped to none, and since
        // PhotoLibraryJson::elements gives up on one unreadable element, it makes the whole stored
        // list unreadable.
        mediaKind = PhotoMediaKinds::fromRawValue(**mediaKindText);
        if (!mediaKind)
            return std::nullopt;
    }
    return PhotoLibraryCandidate {*id, *creationDate, *byteCount, *fingerprint, mediaKind, *duration};
}
