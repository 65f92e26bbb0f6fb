#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "shared/photolibrary/PhotoMediaKind.h"

// One analysed library asset of the similar-photo and screenshot reviews.
struct PhotoLibraryCandidate
{
    QString id;
    std::optional<QDateTime> creationDate;
    qint64 byteCount = 0;
    // The difference hash of the asset's thumbnail: 8 bytes, row r in byte r.
    std::optional<std::vector<std::uint8_t>> fingerprint;
    std::optional<PhotoMediaKind> mediaKind;
    double duration = 0; // seconds, 0 for photos

    bool operator==(const PhotoLibraryCandidate &) const = default;

    // Throws std::domain_error for a value JSON cannot hold.
    QJsonObject toJson() const;
    // Nothing when a required key is missing or a value has the wrong type.
    static std::optional<PhotoLibraryCandidate> fromJson(const QJsonValue &value);
};
