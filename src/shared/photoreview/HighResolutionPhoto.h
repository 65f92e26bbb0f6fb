#pragma once

#include <QDateTime>
#include <QString>

#include <algorithm>

#include <optional>

// One library image as a row of the high-resolution and screenshot reviews: its identifier,
// pixel size as shown, creation date and byte count (0 until measured).
struct HighResolutionPhoto
{
    QString id;
    qint64 width = 0;
    qint64 height = 0;
    std::optional<QDateTime> creationDate;
    qint64 byteCount = 0;

    qint64 longerSide() const { return std::max(width, height); }
    qint64 pixelCount() const { return width * height; }
};
