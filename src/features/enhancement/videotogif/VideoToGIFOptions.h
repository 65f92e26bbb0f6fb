#pragma once

#include <QtGlobal>

// One clip of a video to turn into a GIF, as the user set it.
struct VideoToGIFOptions
{
    double start = 0;    // seconds into the video
    double duration = 0; // seconds
    qint64 fps = 15;
    qint64 maxPixel = 640; // bound of both sides of a frame
    qint64 loopCount = 0;  // 0: endless

    // The clip fitted to a video of `videoDuration` seconds: the start at most 0.1 s before the
    // end and not below 0, the length at most what remains and at least 0.2 s. Throws
    // ProcessingError(invalidVideoRange) for a start or length that is not finite, fps outside
    // 1…30, maxPixel outside 120…1920, a negative loop count or more than 600 frames.
    VideoToGIFOptions validated(double videoDuration) const;

    // ceil(fps × seconds), forgiving the rounding error of a length found by subtraction
    // (2.9000000000000004 s at 10 fps is 29 frames). -1 when it does not fit 64 bits.
    static qint64 frameCount(qint64 fps, double seconds);
};
