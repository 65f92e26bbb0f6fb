#pragma once

#include <string>

#include "platform/media/FfmpegSupport.h"

namespace Ffmpeg {

// A filter chain from one buffer source to one buffer sink. Included only by the module's sources.
struct FilterChain
{
    Graph graph;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;

    // `video` picks buffer/buffersink, else abuffer/abuffersink; `chain` is the filters between.
    bool build(
        bool video, const std::string &sourceArguments, const std::string &chain, int threads, std::string &error);
};

// What a decoder's sound is, for an abuffer source.
struct AudioSource
{
    std::string arguments; // empty when the rate or sample format is unknown
    std::string layoutName;
    int channels = 0;
    int sampleRate = 0;
    // A rate AAC takes: the source's when it can, else 48 kHz.
    int aacSampleRate() const;
    // The AAC chain: that rate, planar float, mono or stereo (more channels are mixed down).
    std::string aacChain() const;
};
AudioSource audioSourceOf(const AVCodecContext *decoder);

} // namespace Ffmpeg
