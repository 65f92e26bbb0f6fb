/*
 * Assembles groups of burst candidates, gives them identifiers and converts them to and from JSON.
 * A group made without an identifier gets one derived from its source and its members' asset IDs.
 * That identifier is stored in the JSON and read back as it stands, not derived again.
 */
#include "shared/photolibrary/BurstPhotoGroup.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

#include "shared/photolibrary/PhotoLibraryJson.h"
#include "shared/photolibrary/PlainStringOrder.h"

BurstPhotoGroup BurstPhotoGroup::make(std::vector<PhotoQualityCandidate> candidates, QString recommendedAssetID,
    BurstPhotoGroupSource source, std::optional<QString> identifier)
{
    // This has to come before the candidates are moved into the result, as deriving the identifier
    // reads them.
    QString id = identifier ? std::move(*identifier) : derivedIdentifier(source, candidates);
    return {std::move(candidates), std::move(recommendedAssetID), source, std::move(id)};
}

QString BurstPhotoGroup::derivedIdentifier(
    BurstPhotoGroupSource source, const std::vector<PhotoQualityCandidate> &candidates)
{
    QStringList parts;
    parts.reserve(qsizetype(candidates.size()) + 1);
    for (const PhotoQualityCandidate &candidate : candidates)
        parts.append(candidate.assetID);
    // Sorting makes the identifier independent of the candidates' order: assets b and a give the
    // source name followed by -a-b, just as a and b do.
    std::sort(parts.begin(), parts.end(), PlainStringOrder::less);
    // Added after the sort so that the source name stays in front.
    parts.prepend(BurstPhotoGroupSources::rawValue(source));
    return parts.join(u'-');
}

QJsonObject BurstPhotoGroup::toJson() const
{
    QJsonArray members;
    for (const PhotoQualityCandidate &candidate : candidates)
        members.append(candidate.toJson());
    return {{QStringLiteral("candidates"), members}, {QStringLiteral("recommendedAssetID"), recommendedAssetID},
        {QStringLiteral("source"), BurstPhotoGroupSources::rawValue(source)},
        {QStringLiteral("identifier"), identifier}};
}

std::optional<BurstPhotoGroup> BurstPhotoGroup::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // Not const, so that the parsed candidates can be moved into the group at the end.
    auto members = PhotoLibraryJson::elements<PhotoQualityCandidate>(
        object.value(QStringLiteral("candidates")), PhotoQualityCandidate::fromJson);
    const auto recommended = PhotoLibraryJson::string(object, QStringLiteral("recommendedAssetID"));
    const auto sourceText = PhotoLibraryJson::string(object, QStringLiteral("source"));
    const auto source = sourceText ? BurstPhotoGroupSources::fromRawValue(*sourceText) : std::nullopt;
    const auto identifier = PhotoLibraryJson::string(object, QStringLiteral("identifier"));
    // One unreadable field rejects the whole group, and an unknown source name counts as
    // unreadable.
    if (!members || !recommended || !source || !identifier)
        return std::nullopt;
    return BurstPhotoGroup {std::move(*members), *recommended, *source, *identifier};
}
