// The FFmpeg side of the media layer, built as a module of its own: FFmpeg and the
// codec libraries it pulls in are loaded when a file is first probed, not at start-up.
#include "platform/media/MediaModuleInterface.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/parseutils.h>
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include "platform/media/FfmpegSupport.h"

using namespace Ffmpeg;

namespace {

bool isMediaStream(const AVStream *stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_AUDIO)
        return true;
    return type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// Movies and the sound files the tools write or show (M4A, WAVE, MP3), from the file system only.
std::optional<double> probeDuration(const char *path)
{
    const std::string formats = std::string(movieFormats) + ",wav,mp3";
    const Input context = openMovie(path, {}, nullptr, formats.c_str());
    if (!context)
        return std::nullopt;

    bool hasMedia = false;
    double longestStream = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream *stream = context->streams[i];
        if (!isMediaStream(stream))
            continue;
        hasMedia = true;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration >= 0)
            longestStream = std::max(longestStream, double(stream->duration) * av_q2d(stream->time_base));
    }
    if (!hasMedia)
        return std::nullopt;
    if (context->duration != AV_NOPTS_VALUE && context->duration >= 0)
        return double(context->duration) / AV_TIME_BASE;
    if (longestStream >= 0 && std::isfinite(longestStream))
        return longestStream;
    return std::nullopt;
}

// A library video: read by the MP4 family's demuxer without probing, from the file system only,
// so a playlist or any other format named .mp4 opens nothing.
Input openLibraryVideo(const char *path)
{
    return openMovie(path, {}, nullptr, movieFormats, av_find_input_format("mov"));
}

int probeLibraryVideo(const char *path, double *seconds, long long *creationMicroseconds)
{
    const auto context = openLibraryVideo(path);
    if (!context)
        return 0;
    *seconds
        = context->duration != AV_NOPTS_VALUE && context->duration >= 0 ? double(context->duration) / AV_TIME_BASE : 0;
    *creationMicroseconds = 0;
    int hasDate = 0;
    if (const AVDictionaryEntry *entry = av_dict_get(context->metadata, "creation_time", nullptr, 0)) {
        int64_t microseconds = 0;
        if (av_parse_time(&microseconds, entry->value, 0) >= 0) {
            *creationMicroseconds = microseconds;
            hasDate = 1;
        }
    }
    return 1 + hasDate;
}

// The first picture of the library video at `path`, upright and scaled to fit `maxSide`, written
// as 32-bit xRGB into the buffer `allocate` hands out.
int decodeFirstFrame(const char *path, int maxSide, OrvantaMediaFrameAllocator allocate, void *context)
{
    const auto input = openLibraryVideo(path);
    if (!input)
        return 0;
    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return 0;
    const Codec decoder = openDecoder(input->streams[stream], 1);
    if (!decoder)
        return 0;
    const Packet packet(av_packet_alloc());
    const Frame frame(av_frame_alloc());
    bool decoded = false;
    bool flushing = false;
    while (!decoded) {
        if (!flushing) {
            if (av_read_frame(input.get(), packet.get()) < 0) {
                flushing = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                const bool ours = packet->stream_index == stream;
                if (ours)
                    avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
                if (!ours)
                    continue;
            }
        }
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0)
            decoded = true;
        else if (received == AVERROR_EOF || (flushing && received == AVERROR(EAGAIN)))
            return 0;
    }
    const int width = frame->width;
    const int height = frame->height;
    if (width <= 0 || height <= 0)
        return 0;
    const double factor = maxSide > 0 ? std::min(1.0, double(maxSide) / std::max(width, height)) : 1.0;
    const int outWidth = std::max(1, int(std::lround(width * factor)));
    const int outHeight = std::max(1, int(std::lround(height * factor)));
    SwsContext *scaler = sws_getContext(width, height, AVPixelFormat(frame->format), outWidth, outHeight,
        AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler)
        return 0;
    std::vector<uint32_t> scaled(size_t(outWidth) * size_t(outHeight));
    uint8_t *planes[4] = {reinterpret_cast<uint8_t *>(scaled.data()), nullptr, nullptr, nullptr};
    int strides[4] = {outWidth * 4, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, strides);
    sws_freeContext(scaler);

    // Phones store portrait movies as turned frames with a display matrix: hand out the upright picture.
    const int turn = clockwiseRotation(input->streams[stream]);
    const bool sideways = turn == 90 || turn == 270;
    int stride = 0;
    unsigned char *target
        = allocate(context, sideways ? outHeight : outWidth, sideways ? outWidth : outHeight, &stride);
    if (!target)
        return 0;
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            int toX = x;
            int toY = y;
            if (turn == 90) {
                toX = outHeight - 1 - y;
                toY = x;
            } else if (turn == 180) {
                toX = outWidth - 1 - x;
                toY = outHeight - 1 - y;
            } else if (turn == 270) {
                toX = y;
                toY = outWidth - 1 - x;
            }
            reinterpret_cast<uint32_t *>(target + ptrdiff_t(toY) * stride)[toX] = scaled[size_t(y) * outWidth + x];
        }
    }
    return 1;
}

} // namespace

extern "C" Q_DECL_EXPORT int orvanta_media_first_frame(
    const char *path, int maxSide, OrvantaMediaFrameAllocator allocate, void *context)
{
    return decodeFirstFrame(path, maxSide, allocate, context);
}

extern "C" Q_DECL_EXPORT int orvanta_media_library_video(const char *path, double *seconds, long long *creation)
{
    return probeLibraryVideo(path, seconds, creation);
}

extern "C" Q_DECL_EXPORT int orvanta_media_duration_seconds(const char *path, double *seconds)
{
    const std::optional<double> duration = probeDuration(path);
    if (!duration)
        return 0;
    *seconds = *duration;
    return 1;
}
