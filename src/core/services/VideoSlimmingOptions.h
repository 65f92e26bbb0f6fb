#pragma once

#include "core/services/VideoSlimmingAspectRatio.h"
#include "core/services/VideoSlimmingQuality.h"

// What one export cuts and how it encodes.
struct VideoSlimmingOptions
{
    double start = 0;    // seconds from the beginning of the source
    double duration = 0; // seconds
    VideoSlimmingQuality quality = VideoSlimmingQuality::standard;
    VideoSlimmingAspectRatio aspectRatio = VideoSlimmingAspectRatio::unchanged;
    bool isMuted = false;
};
