/*
 * Turns a chosen frame shape into the pixel size of the output frame, and the scale and centring
 * offsets with which an upright picture covers it. The ratio lookup decides first whether there is
 * anything to reframe. The frame then takes its width from the picture and its height from the
 * ratio.
 */
#include "features/conversion/videoslimming/VideoSlimmingFrameShape.h"

#include <algorithm>
#include <cmath>

#include "core/services/processing/ProcessingError.h"

std::optional<double> VideoReframing::ratio(VideoSlimmingFrameShape aspectRatio)
{
    switch (aspectRatio) {
    case VideoSlimmingFrameShape::unchanged:
        return std::nullopt;
    case VideoSlimmingFrameShape::square:
        return 1.0;
    case VideoSlimmingFrameShape::portrait:
        return 0.5625;
    case VideoSlimmingFrameShape::landscape:
        return 16.0 / 9.0;
    }
    return std::nullopt;
}

std::optional<VideoReframing> VideoReframing::make(double width, double height, VideoSlimmingFrameShape aspectRatio)
{
    const std::optional<double> r = ratio(aspectRatio);
    if (!r)
        return std::nullopt;
    if (!(width > 0) || !(height > 0))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    // The width stays within 1 to 1080, so the height never rounds to zero: width 1 in landscape
    // gives 0.5625, rounded to 1. A 1920x1080 picture made portrait gets a 1080x1920 frame.
    const double frameWidth = std::min(1080.0, std::max(1.0, width));
    const double frameHeight = std::round(frameWidth / *r);
    VideoReframing reframing;
    reframing.renderWidth = int(frameWidth);
    reframing.renderHeight = int(frameHeight);
    // The larger factor covers the frame with no empty bands. For 1920x1080 cut to square it is
    // max(0.5625, 1) = 1, and offsetX becomes (1080 - 1920) / 2 = -420.
    reframing.scale = std::max(frameWidth / width, frameHeight / height);
    reframing.offsetX = (frameWidth - width * reframing.scale) / 2;
    reframing.offsetY = (frameHeight - height * reframing.scale) / 2;
    return reframing;
}
