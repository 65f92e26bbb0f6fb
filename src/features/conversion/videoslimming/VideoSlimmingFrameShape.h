#pragma once

#include <optional>

// The frame shape of a slimmed video; `unchanged` keeps the source's.
enum class VideoSlimmingFrameShape { unchanged, square, portrait, landscape };

// How a picture of width w and height h (as shown, turned upright) fills a reframed frame:
// scaled by `scale` and moved by the offsets, so the overflow is cut equally on both sides.
struct VideoReframing
{
    int renderWidth = 0;
    int renderHeight = 0;
    double scale = 1;
    double offsetX = 0;
    double offsetY = 0;

    bool operator==(const VideoReframing &) const = default;

    // Width over height of the frame; nothing for `unchanged`.
    static std::optional<double> ratio(VideoSlimmingFrameShape aspectRatio);
    // Nothing for `unchanged`; throws ProcessingError(unableToWrite) for an empty picture.
    static std::optional<VideoReframing> make(double width, double height, VideoSlimmingFrameShape aspectRatio);
};
