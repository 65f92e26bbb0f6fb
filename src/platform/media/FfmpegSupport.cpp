#include "platform/media/FfmpegSupport.h"

#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/log.h>
}

namespace Ffmpeg {

void silenceLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void copyMessage(const std::string &text, char *message, int size)
{
    if (!message || size <= 0)
        return;
    const size_t length = std::min(text.size(), size_t(size - 1));
    std::memcpy(message, text.data(), length);
    message[length] = '\0';
}

Input openMovie(
    const char *path, AVIOInterruptCB interrupt, int *error, const char *formats, const AVInputFormat *format)
{
    silenceLibraryLog();
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw)
        return nullptr;
    raw->interrupt_callback = interrupt;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "format_whitelist", formats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The "file:" prefix keeps a name with a colon from being read as another protocol.
    const std::string url = std::string("file:") + path;
    const int opened = avformat_open_input(&raw, url.c_str(), format, &options);
    av_dict_free(&options);
    if (opened < 0) {
        if (error)
            *error = opened;
        return nullptr; // avformat_open_input frees the context on failure
    }
    Input input(raw);
    const int found = avformat_find_stream_info(input.get(), nullptr);
    if (found < 0) {
        if (error)
            *error = found;
        return nullptr;
    }
    return input;
}

Codec openDecoder(const AVStream *stream, int threads)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    Codec context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    context->pkt_timebase = stream->time_base;
    context->thread_count = std::max(1, threads);
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

int clockwiseRotation(const AVStream *stream)
{
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double angle = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
    if (std::isnan(angle))
        return 0;
    // The matrix turns counter-clockwise; the picture is shown turned the other way.
    int turn = int(std::lround(-angle)) % 360;
    if (turn < 0)
        turn += 360;
    return ((turn + 45) / 90 % 4) * 90;
}

std::string uprightFilters(int clockwiseRotation)
{
    switch (clockwiseRotation) {
    case 90:
        return "transpose=clock,";
    case 180:
        return "hflip,vflip,";
    case 270:
        return "transpose=cclock,";
    default:
        return {};
    }
}

int interruptRequested(void *callbacks)
{
    const auto *given = static_cast<const OrvantaMediaCallbacks *>(callbacks);
    return given && given->isCancelled && given->isCancelled(given->opaque) ? 1 : 0;
}

} // namespace Ffmpeg
