#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

#include "shared/photolibrary/BurstPhotoGroupSource.h"
#include "shared/photolibrary/PhotoQualityCandidate.h"

// A group of like photos (at least two) with the one recommended to keep.
struct BurstPhotoGroup
{
    std::vector<PhotoQualityCandidate> candidates;
    QString recommendedAssetID;
    BurstPhotoGroupSource source = BurstPhotoGroupSource::nativeBurst;
    QString identifier;

    // A group whose absent identifier is derived from its source and members.
    static BurstPhotoGroup make(std::vector<PhotoQualityCandidate> candidates, QString recommendedAssetID,
        BurstPhotoGroupSource source, std::optional<QString> identifier = std::nullopt);
    // The source's raw value, then every member's identifier in code-point order, joined with
    // "-": the same members give the same identifier in any order.
    static QString derivedIdentifier(
        BurstPhotoGroupSource source, const std::vector<PhotoQualityCandidate> &candidates);

    bool operator==(const BurstPhotoGroup &) const = default;

    // Throws std::domain_error for a value JSON cannot hold.
    QJsonObject toJson() const;
    static std::optional<BurstPhotoGroup> fromJson(const QJsonValue &value);
};
