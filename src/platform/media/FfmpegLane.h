#pragma once

extern "C" {
#include <libavfilter/buffersink.h>
}

#include "platform/media/FfmpegFilter.h"
#include "platform/media/FfmpegMp4Writer.h"
#include "platform/media/FfmpegSupport.h"

namespace Ffmpeg {

// One stream of a movie on its way out: where it is read, its decoder, the filters after it and
// the encoder they feed. Included only by the module's sources.
struct Lane
{
    int inputIndex = -1;
    AVStream *stream = nullptr;
    Codec decoder;
    FilterChain filters;
    AVCodecContext *encoder = nullptr; // owned by the writer
    int outputIndex = -1;
    AVRational filterTimeBase {1, 1};

    // With the sound encoder and the filters in place: the filters hand out frames of the
    // encoder's size, and the lane writes to the encoder's stream.
    void connectSound(const Mp4Writer &writer)
    {
        if (encoder->frame_size > 0)
            av_buffersink_set_frame_size(filters.sink, unsigned(encoder->frame_size));
        filterTimeBase = av_buffersink_get_time_base(filters.sink);
        outputIndex = writer.streamOf(encoder);
    }
};

} // namespace Ffmpeg
