#pragma once

#include <QSizeF>

// What one loaded Live Photo can become.
enum class LivePhotoExportFormat { video, gif, frame };

// The figures of one loaded Live Photo that its output sizes are estimated from.
struct LivePhotoExportPreview
{
    double duration = 0; // seconds
    QSizeF dimensions;   // of the movie as stored
    qint64 stillBytes = 0;
    qint64 videoBytes = 0;

    // video: the movie's bytes; gif: 0.12 bytes a pixel of every frame at 8 a second, fitted in
    // 640 px; frame: 0.28 bytes a pixel, at most the still's bytes. The last two are at least 1,
    // and 1 for figures that are not finite; products stop at the 64-bit range.
    qint64 estimatedBytes(LivePhotoExportFormat format) const;

    bool operator==(const LivePhotoExportPreview &) const = default;
};
