#pragma once

#include "core/services/VideoSlimmingFrameShape.h"
#include "core/services/VideoSlimmingQuality.h"

// What one export cuts and how it encodes.
struct VideoSlimmingOptions
{
    double start = 0;    // seconds from the beginning of the source
    double duration = 0; // seconds
    VideoSlimmingQuality quality = VideoSlimmingQuality::standard;
    VideoSlimmingFrameShape aspectRatio = VideoSlimmingFrameShape::unchanged;
    bool isMuted = false;
};
