// Movies of drawn frames, and single frames read back, inside the media module.
#include <cmath>
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include "platform/media/FfmpegMp4Writer.h"
#include "platform/media/FfmpegSupport.h"

using namespace Ffmpeg;

namespace {

struct ScaleFree
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
using Scaler = std::unique_ptr<SwsContext, ScaleFree>;

int writeClip(const OrvantaClipRequest &request, std::string &error)
{
    silenceLibraryLog();
    const OrvantaMediaCallbacks none {};
    Mp4Writer writer(&none);
    if (!writer.open(request.outputPath, error))
        return orvantaMediaFailed;
    const AVRational rate {request.framesPerSecond, 1};
    AVCodecContext *video
        = writer.addVideo(request.width, request.height, rate, {1, request.framesPerSecond}, 20, 1, error);
    if (!video)
        return orvantaMediaFailed;
    const int videoStream = writer.streamOf(video);
    writer.setClockwiseRotation(videoStream, request.clockwiseRotation);
    AVCodecContext *audio = request.tone ? writer.addAudio(44100, 1, 64000, error) : nullptr;
    if (request.tone && !audio)
        return orvantaMediaFailed;
    if (request.location)
        writer.setMetadata("location", request.location);
    if (!writer.start(false, error))
        return orvantaMediaFailed;

    Scaler toYuv(sws_getContext(request.width, request.height, AV_PIX_FMT_RGBA, request.width, request.height,
        AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    Frame rgba(av_frame_alloc());
    Frame yuv(av_frame_alloc());
    rgba->format = AV_PIX_FMT_RGBA;
    yuv->format = AV_PIX_FMT_YUV420P;
    for (AVFrame *frame : {rgba.get(), yuv.get()}) {
        frame->width = request.width;
        frame->height = request.height;
        if (av_frame_get_buffer(frame, 0) < 0) {
            error = "out of memory";
            return orvantaMediaFailed;
        }
    }
    const int samplesPerFrame = audio ? audio->frame_size : 0;
    int64_t samplesWritten = 0;
    Frame sound(av_frame_alloc());
    for (int index = 0; index < request.frameCount; ++index) {
        av_frame_make_writable(rgba.get());
        av_frame_make_writable(yuv.get());
        request.drawFrame(request.opaque, index, rgba->data[0], rgba->linesize[0]);
        sws_scale(toYuv.get(), rgba->data, rgba->linesize, 0, request.height, yuv->data, yuv->linesize);
        yuv->pts = index;
        if (!writer.encode(videoStream, yuv.get(), error))
            return orvantaMediaFailed;
        // Sound up to the end of this picture.
        const int64_t soundEnd = int64_t(index + 1) * 44100 / request.framesPerSecond;
        while (audio && samplesWritten < soundEnd) {
            av_frame_unref(sound.get());
            sound->format = AV_SAMPLE_FMT_FLTP;
            sound->sample_rate = 44100;
            av_channel_layout_default(&sound->ch_layout, 1);
            sound->nb_samples = samplesPerFrame;
            if (av_frame_get_buffer(sound.get(), 0) < 0)
                return orvantaMediaFailed;
            auto *samples = reinterpret_cast<float *>(sound->data[0]);
            for (int i = 0; i < samplesPerFrame; ++i)
                samples[i] = 0.3f * float(std::sin(2 * M_PI * 440 * double(samplesWritten + i) / 44100));
            sound->pts = samplesWritten;
            samplesWritten += samplesPerFrame;
            if (!writer.encode(writer.streamOf(audio), sound.get(), error))
                return orvantaMediaFailed;
        }
    }
    return writer.finish(error) ? orvantaMediaDone : orvantaMediaFailed;
}

int readFrame(const char *path, double seconds, void *opaque, OrvantaFrameSink sink)
{
    Input input = openMovie(path, {});
    if (!input)
        return 0;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return 0;
    AVStream *stream = input->streams[index];
    Codec decoder = openDecoder(stream, 1);
    if (!decoder)
        return 0;
    if (seconds > 0)
        av_seek_frame(input.get(), -1, int64_t(seconds * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    const int64_t wanted = av_rescale_q(int64_t(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, stream->time_base)
        + (stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time);
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    bool ended = false;
    while (!ended) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read < 0) {
            ended = true;
            avcodec_send_packet(decoder.get(), nullptr);
        } else if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        } else {
            avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
        }
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE && frame->best_effort_timestamp < wanted && !ended)
                continue;
            Scaler toRgba(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                frame->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
            Frame rgba(av_frame_alloc());
            rgba->format = AV_PIX_FMT_RGBA;
            rgba->width = frame->width;
            rgba->height = frame->height;
            if (!toRgba || av_frame_get_buffer(rgba.get(), 0) < 0)
                return 0;
            sws_scale(toRgba.get(), frame->data, frame->linesize, 0, frame->height, rgba->data, rgba->linesize);
            sink(opaque, rgba->data[0], rgba->width, rgba->height, rgba->linesize[0]);
            return 1;
        }
    }
    return 0;
}

bool hasLocationTag(const AVDictionary *metadata)
{
    const AVDictionaryEntry *entry = nullptr;
    while ((entry = av_dict_get(metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        const std::string key = entry->key;
        if (key.find("location") != std::string::npos || key.find("xyz") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

extern "C" Q_DECL_EXPORT int orvanta_media_write_clip(const OrvantaClipRequest *request, char *message, int messageSize)
{
    std::string error;
    const int status = writeClip(*request, error);
    copyMessage(error, message, messageSize);
    return status;
}

extern "C" Q_DECL_EXPORT int orvanta_media_read_frame(
    const char *path, double seconds, void *opaque, OrvantaFrameSink sink)
{
    return readFrame(path, seconds, opaque, sink);
}

extern "C" Q_DECL_EXPORT int orvanta_media_video_facts(const char *path, OrvantaVideoFacts *facts)
{
    Input input = openMovie(path, {});
    if (!input)
        return 0;
    *facts = {};
    facts->durationSeconds = input->duration == AV_NOPTS_VALUE ? -1 : double(input->duration) / AV_TIME_BASE;
    facts->hasLocation = hasLocationTag(input->metadata) ? 1 : 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *stream = input->streams[i];
        if (hasLocationTag(stream->metadata))
            facts->hasLocation = 1;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            facts->hasAudio = 1;
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= 0) {
        facts->width = input->streams[index]->codecpar->width;
        facts->height = input->streams[index]->codecpar->height;
        facts->clockwiseRotation = clockwiseRotation(input->streams[index]);
    }
    return 1;
}
