#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "shared/photolibrary/PhotoQualityScore.h"

// A scored photo.
struct PhotoQualityCandidate
{
    QString assetID;
    PhotoQualityScore score;
    std::optional<QDateTime> creationDate;
    qint64 byteCount = 0;

    bool operator==(const PhotoQualityCandidate &) const = default;

    // Throws std::domain_error for a value JSON cannot hold.
    QJsonObject toJson() const;
    static std::optional<PhotoQualityCandidate> fromJson(const QJsonValue &value);
};
