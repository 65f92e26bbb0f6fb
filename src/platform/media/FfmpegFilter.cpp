#include "platform/media/FfmpegFilter.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <array>

namespace Ffmpeg {

bool FilterChain::build(
    bool video, const std::string &sourceArguments, const std::string &chain, int threads, std::string &error)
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
        made = avfilter_graph_create_filter(
            &sink, avfilter_get_by_name(video ? "buffersink" : "abuffersink"), "out", nullptr, nullptr, graph.get());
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

AudioSource audioSourceOf(const AVCodecContext *decoder)
{
    AudioSource source;
    AVChannelLayout layout {};
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || decoder->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&layout, std::max(1, decoder->ch_layout.nb_channels));
    else
        av_channel_layout_copy(&layout, &decoder->ch_layout);
    char layoutName[128] = {};
    av_channel_layout_describe(&layout, layoutName, sizeof layoutName);
    source.layoutName = layoutName;
    source.channels = layout.nb_channels;
    av_channel_layout_uninit(&layout);
    source.sampleRate = decoder->sample_rate;
    const char *format = av_get_sample_fmt_name(decoder->sample_fmt);
    if (decoder->sample_rate > 0 && format)
        source.arguments = "time_base=1/" + std::to_string(decoder->sample_rate) + ":sample_rate="
            + std::to_string(decoder->sample_rate) + ":sample_fmt=" + format + ":channel_layout=" + layoutName;
    return source;
}

int AudioSource::aacSampleRate() const
{
    static constexpr std::array<int, 12> rates {
        96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    return std::find(rates.cbegin(), rates.cend(), sampleRate) != rates.cend() ? sampleRate : 48000;
}

std::string AudioSource::aacChain() const
{
    return "aresample=" + std::to_string(aacSampleRate())
        + ",aformat=sample_fmts=fltp:channel_layouts=" + (channels == 1 ? "mono" : "stereo");
}

} // namespace Ffmpeg
