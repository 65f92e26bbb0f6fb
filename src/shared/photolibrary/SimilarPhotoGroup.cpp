/*
 * Derives a group's identifier and reclaimable size from its ordered candidates, and converts the
 * group to and from JSON. Nothing is cached, so both follow changes to the list at once.
 */
#include "shared/photolibrary/SimilarPhotoGroup.h"

#include <QJsonArray>
#include <QStringList>

#include "shared/photolibrary/PhotoLibraryAnalysisService.h"
#include "shared/photolibrary/PhotoLibraryJson.h"

QString SimilarPhotoGroup::id() const
{
    QStringList ids;
    ids.reserve(qsizetype(candidates.size()));
    for (const PhotoLibraryCandidate &candidate : candidates)
        ids.append(candidate.id);
    return ids.join(u'-');
}

qint64 SimilarPhotoGroup::reclaimableBytes() const
{
    // Without this check the range below would start past the end of an empty list.
    if (candidates.empty())
        return 0;
    // Starts at the second member: sizes of 5, 3 and 2 bytes give 5, since the first is kept.
    return PhotoLibraryAnalysisService::totalBytes(candidates.cbegin() + 1, candidates.cend());
}

QJsonObject SimilarPhotoGroup::toJson() const
{
    QJsonArray members;
    for (const PhotoLibraryCandidate &candidate : candidates)
        members.append(candidate.toJson());
    return {{QStringLiteral("candidates"), members}};
}

std::optional<SimilarPhotoGroup> SimilarPhotoGroup::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    auto members = PhotoLibraryJson::elements<PhotoLibraryCandidate>(
        value.toObject().value(QStringLiteral("candidates")), PhotoLibraryCandidate::fromJson);
    if (!members)
        return std::nullopt;
    return SimilarPhotoGroup {std::move(*members)};
}
