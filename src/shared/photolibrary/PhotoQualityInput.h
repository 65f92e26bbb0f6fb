#pragma once

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

// One photo to be judged: its analysis thumbnail and what the library knows of it.
struct PhotoQualityInput
{
    QString assetID;
    QImage thumbnail;
    // The asset's full pixel dimensions.
    QSizeF pixelSize;
    std::optional<QDateTime> creationDate;
    qint64 byteCount = 0;
    // Present only for photos taken as a camera burst.
    std::optional<QString> burstIdentifier;
};
