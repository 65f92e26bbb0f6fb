#pragma once

#include "features/conversion/videoslimming/VideoSlimmingFrameShape.h"
#include "features/conversion/videoslimming/VideoSlimmingQuality.h"

// What one export cuts and how it encodes.
struct VideoSlimmingOptions
{
    double start = 0;    // seconds from the beginning of the source
    double duration = 0; // seconds
    VideoSlimmingQuality quality = VideoSlimmingQuality::standard;
    VideoSlimmingFrameShape aspectRatio = VideoSlimmingFrameShape::unchanged;
    bool isMuted = false;
};
