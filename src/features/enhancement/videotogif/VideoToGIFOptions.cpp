/*
 * Fits a requested clip to the length of the video and refuses settings outside the limits,
 * counting frames with the same function the export uses.
 */
#include "features/enhancement/videotogif/VideoToGIFOptions.h"

#include <algorithm>
#include <cmath>

#include "core/services/processing/ProcessingError.h"

qint64 VideoToGIFOptions::frameCount(qint64 fps, double seconds)
{
    // At 15 fps, 3 s gives 45 frames and 2.01 s gives 30.15, rounded up to 31.
    const double frames = std::ceil(double(fps) * seconds - 1e-9);
    // 2^63 is exact as a double; NaN fails both comparisons.
    if (!(frames > -9223372036854775808.0 && frames < 9223372036854775808.0))
        return -1;
    return qint64(frames);
}

VideoToGIFOptions VideoToGIFOptions::validated(double videoDuration) const
{
    if (!std::isfinite(start) || !std::isfinite(duration))
        throw ProcessingError(ProcessingError::Kind::invalidVideoRange);
    // For a 10 s video, a start of 12 becomes 9.9; about 0.1 s remains, so a length of 5 becomes
    // the 0.2 minimum.
    const double latestStart = std::max(videoDuration - 0.1, 0.0);
    const double newStart = std::max(std::min(start, latestStart), 0.0);
    const double newDuration = std::max(std::min(videoDuration - newStart, duration), 0.2);
    const qint64 frames = frameCount(fps, newDuration);
    // The lower bound on `frames` also refuses the -1 of a count that does not fit.
    const bool acceptable = fps >= 1 && fps <= 30 && maxPixel >= 120 && maxPixel <= 1920 && loopCount >= 0
        && frames >= 1 && frames <= 600;
    if (!acceptable)
        throw ProcessingError(ProcessingError::Kind::invalidVideoRange);
    VideoToGIFOptions result = *this;
    result.start = newStart;
    result.duration = newDuration;
    return result;
}
