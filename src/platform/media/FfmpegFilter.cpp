#include "platform/media/FfmpegFilter.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/mem.h>
}

namespace Ffmpeg {

bool FilterChain::build(bool video, const std::string &sourceArguments, const std::string &chain, int threads,
                        std::string &error)
{
    graph.reset(avfilter_graph_alloc());
    if (!graph) {
        error = "no filter graph";
        return false;
    }
    graph->nb_threads = threads;
    int made = avfilter_graph_create_filter(&source, avfilter_get_by_name(video ? "buffer" : "abuffer"), "in",
                                            sourceArguments.c_str(), nullptr, graph.get());
    if (made >= 0)
        made = avfilter_graph_create_filter(&sink, avfilter_get_by_name(video ? "buffersink" : "abuffersink"), "out",
                                            nullptr, nullptr, graph.get());
    if (made < 0) {
        error = errorText(made);
        return false;
    }
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    made = avfilter_graph_parse_ptr(graph.get(), chain.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (made >= 0)
        made = avfilter_graph_config(graph.get(), nullptr);
    if (made < 0) {
        error = errorText(made);
        return false;
    }
    return true;
}

} // namespace Ffmpeg
