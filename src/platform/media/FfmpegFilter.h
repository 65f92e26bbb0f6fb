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
    bool build(bool video, const std::string &sourceArguments, const std::string &chain, int threads,
               std::string &error);
};

} // namespace Ffmpeg
