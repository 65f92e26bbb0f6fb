#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "shared/photolibrary/PhotoMediaKind.h"

// One library asset with the scene signals the scene scan measured.
struct AlbumSceneAsset
{
    QString id;
    std::optional<QDateTime> creationDate;
    PhotoMediaKind mediaKind = PhotoMediaKind::photo;
    double duration = 0; // seconds, 0 for photos
    qint64 byteCount = 0;
    bool isScreenRecording = false;
    bool isScreenshot = false;
    bool isSelfPortrait = false;
    bool hasQRCode = false;
    bool hasDocumentText = false;

    bool operator==(const AlbumSceneAsset &) const = default;

    // Throws std::domain_error for a value JSON cannot hold.
    QJsonObject toJson() const;
    // Only "creationDate" may be missing.
    static std::optional<AlbumSceneAsset> fromJson(const QJsonValue &value);
};
