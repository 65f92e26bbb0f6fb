#pragma once

// Pieces shared by the module's readers and writers. Included only by the module's sources.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

#include "platform/media/MediaModuleInterface.h"

namespace Ffmpeg {

void silenceLibraryLog();
std::string errorText(int code);
// Copies `text` into `message` (of `size` bytes, terminated).
void copyMessage(const std::string &text, char *message, int size);

struct InputCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct CodecCloser
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;

struct FrameFree
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

struct PacketFree
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

struct GraphFree
{
    void operator()(AVFilterGraph *graph) const { avfilter_graph_free(&graph); }
};
using Graph = std::unique_ptr<AVFilterGraph, GraphFree>;

// Opens `path` as an MP4 or QuickTime movie from the file system only (no other demuxer, no
// other protocol, so a playlist named .mp4 reaches nothing else) and reads its stream facts.
// `formats` widens the demuxer whitelist; `format`, when given, is used without probing.
inline constexpr char movieFormats[] = "mov,mp4,m4a,3gp,3g2,mj2";
Input openMovie(const char *path, AVIOInterruptCB interrupt, int *error = nullptr, const char *formats = movieFormats,
    const AVInputFormat *format = nullptr);

// Runs `run(error)` for a module entry point: an exception becomes orvantaMediaFailed, and the
// error text goes into `message`.
template <typename Run> int guardedRun(char *message, int messageSize, Run &&run)
{
    std::string error;
    int status = orvantaMediaFailed;
    try {
        status = run(error);
    } catch (...) {
        error = "unexpected failure";
        status = orvantaMediaFailed;
    }
    copyMessage(error, message, messageSize);
    return status;
}

// A decoder for the stream, opened; null when there is none.
Codec openDecoder(const AVStream *stream, int threads);

// The clockwise turn (0, 90, 180, 270) that shows the stream's picture upright.
int clockwiseRotation(const AVStream *stream);
// The filters that turn a picture stored with `clockwiseRotation` upright, each followed by a
// comma; empty for no turn.
std::string uprightFilters(int clockwiseRotation);

// Interrupt callback over the request's cancel callback.
int interruptRequested(void *callbacks);

} // namespace Ffmpeg
