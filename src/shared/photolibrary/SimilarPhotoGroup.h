#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

#include "shared/photolibrary/PhotoLibraryCandidate.h"

// A group of near-identical photos, oldest first: the first candidate is the one kept when
// every other member is deleted.
struct SimilarPhotoGroup
{
    std::vector<PhotoLibraryCandidate> candidates;

    // The members' ids in order, joined with "-".
    QString id() const;
    // What deleting every member but the first frees.
    qint64 reclaimableBytes() const;

    bool operator==(const SimilarPhotoGroup &) const = default;

    QJsonObject toJson() const;
    static std::optional<SimilarPhotoGroup> fromJson(const QJsonValue &value);
};
