#pragma once

#include <QString>

// The still and the paired movie of one Live Photo, as files of an output folder.
struct LivePhotoComponents
{
    QString stillPath;
    QString pairedVideoPath;
    qint64 stillBytes = 0; // 0 when the file cannot be read
    qint64 videoBytes = 0;

    bool operator==(const LivePhotoComponents &) const = default;
};
