// Re-encoding a clip of a movie into a new MP4, inside the media module.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

#include "platform/media/FfmpegFilter.h"
#include "platform/media/FfmpegOperation.h"

using namespace Ffmpeg;

namespace {

int even(double value)
{
    const int rounded = int(std::lround(value));
    return std::max(2, rounded - rounded % 2);
}

// One decoded stream of the clip and how far it has come.
struct ClipLane : Lane
{
    int64_t startPts = 0; // the clip's start and end in the stream's time base
    int64_t endPts = 0;
    bool done = false;
    int written = 0;
    int64_t readEnd = AV_NOPTS_VALUE; // where the packets read so far end, in the stream's time base

    void noteRead(const AVPacket *packet)
    {
        const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (time != AV_NOPTS_VALUE)
            readEnd = std::max(readEnd, time + std::max<int64_t>(packet->duration, 0));
    }

    // Whether the input ran out before the clip's end (or the stream's own, when sooner): a
    // movie cut off or damaged, never written as a shorter clip.
    bool endedEarly() const
    {
        if (done || !stream || stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
            return false;
        const int64_t origin = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        const int64_t end = std::min(endPts, origin + stream->duration);
        const int64_t slack = av_rescale_q(AV_TIME_BASE / 10, AV_TIME_BASE_Q, stream->time_base);
        return readEnd + slack < end;
    }
};

class Transcode final : public Operation<OrvantaTranscodeRequest>
{
public:
    using Operation::Operation;

    int run()
    {
        if (const int opened = openInput(AVMEDIA_TYPE_VIDEO, m_video); opened != orvantaMediaDone)
            return opened;
        if (!m_request.muted)
            m_audio.inputIndex = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        for (ClipLane *lane : {&m_video, &m_audio}) {
            if (lane->inputIndex < 0)
                continue;
            lane->stream = m_input->streams[lane->inputIndex];
            const AVRational base = lane->stream->time_base;
            const int64_t origin = lane->stream->start_time == AV_NOPTS_VALUE ? 0 : lane->stream->start_time;
            lane->startPts = origin + av_rescale_q(int64_t(m_request.start * AV_TIME_BASE), AV_TIME_BASE_Q, base);
            lane->endPts = origin
                + av_rescale_q(int64_t((m_request.start + m_request.duration) * AV_TIME_BASE), AV_TIME_BASE_Q, base);
        }
        if (!m_writer.open(m_request.outputPath, m_error))
            return failed();

        m_video.decoder = openDecoder(m_video.stream, m_request.threads);
        const bool encoding = m_video.decoder && setUpVideo();
        if (!encoding)
            return copyStreams();
        if (m_audio.stream)
            setUpAudio();
        if (!m_writer.start(true, m_error))
            return failed();

        if (m_request.start > 0)
            av_seek_frame(m_input.get(), -1, int64_t(m_request.start * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
        // A movie that cannot be read to the clip's end fails: what was written is not the clip.
        const int read = readPackets([this] { return !(m_video.done && (m_audio.done || !m_audio.encoder)); },
            [this](AVPacket *packet) -> int {
                ClipLane *lane = packet->stream_index == m_video.inputIndex         ? &m_video
                    : packet->stream_index == m_audio.inputIndex && m_audio.encoder ? &m_audio
                                                                                    : nullptr;
                if (!lane || lane->done)
                    return orvantaMediaDone;
                lane->noteRead(packet);
                return decode(*lane, packet) ? orvantaMediaDone : failed();
            });
        if (read == orvantaMediaUnreadable)
            return failed();
        if (read != orvantaMediaDone)
            return read;
        for (ClipLane *lane : {&m_video, &m_audio}) {
            if (lane->encoder && !flush(*lane))
                return failed();
        }
        if (m_video.endedEarly() || (m_audio.encoder && m_audio.endedEarly())) {
            m_error = "the movie ends before the clip does";
            return failed();
        }
        if (cancelled())
            return orvantaMediaCancelled;
        if (m_video.written == 0) {
            m_error = "no picture could be decoded";
            return orvantaMediaUnreadable;
        }
        if (!m_writer.finish(m_error))
            return failed();
        return orvantaMediaDone;
    }

private:
    // The written time over the clip's length; 1 is left for the caller, once the file is in place.
    void reportProgress(const Mp4Writer &writer) const
    {
        if (m_request.callbacks.progress && m_request.duration > 0) {
            const double fraction = std::clamp(writer.writtenSeconds() / m_request.duration, 0.0, 0.999);
            m_request.callbacks.progress(m_request.callbacks.opaque, fraction);
        }
    }

    bool setUpVideo()
    {
        const AVCodecParameters *parameters = m_video.stream->codecpar;
        const int format = parameters->format >= 0 ? parameters->format : m_video.decoder->pix_fmt;
        if (parameters->width <= 0 || parameters->height <= 0 || format < 0) {
            m_error = "unknown picture format";
            return false;
        }
        AVRational aspect = parameters->sample_aspect_ratio;
        if (aspect.num <= 0 || aspect.den <= 0)
            aspect = {1, 1};
        AVRational rate = av_guess_frame_rate(m_input.get(), m_video.stream, nullptr);
        if (rate.num <= 0 || rate.den <= 0)
            rate = {30, 1};
        const std::string source = "video_size=" + std::to_string(parameters->width) + "x"
            + std::to_string(parameters->height) + ":pix_fmt=" + std::to_string(format)
            + ":time_base=" + std::to_string(m_video.stream->time_base.num) + "/"
            + std::to_string(m_video.stream->time_base.den) + ":pixel_aspect=" + std::to_string(aspect.num) + "/"
            + std::to_string(aspect.den) + ":frame_rate=" + std::to_string(rate.num) + "/" + std::to_string(rate.den);

        const int rotation = clockwiseRotation(m_video.stream);
        std::string chain = uprightFilters(rotation);
        double width = double(parameters->width) * aspect.num / aspect.den;
        double height = parameters->height;
        if (rotation == 90 || rotation == 270)
            std::swap(width, height);
        if (m_request.frameWidth > 0 && m_request.frameHeight > 0) {
            const std::string size = std::to_string(m_request.frameWidth) + ":" + std::to_string(m_request.frameHeight);
            chain += "scale=" + size + ":force_original_aspect_ratio=increase,crop=" + size + ",fps=30,";
        } else {
            double scale = 1;
            if (m_request.maxLongSide > 0 && m_request.maxShortSide > 0) {
                const double boxWidth = width >= height ? m_request.maxLongSide : m_request.maxShortSide;
                const double boxHeight = width >= height ? m_request.maxShortSide : m_request.maxLongSide;
                scale = std::min({1.0, boxWidth / width, boxHeight / height});
            }
            chain += "scale=" + std::to_string(even(width * scale)) + ":" + std::to_string(even(height * scale)) + ",";
        }
        chain += "format=yuv420p,setsar=1";
        if (!m_video.filters.build(true, source, chain, m_request.threads, m_error))
            return false;
        AVFilterContext *sink = m_video.filters.sink;
        m_video.filterTimeBase = av_buffersink_get_time_base(sink);
        AVRational outputRate = av_buffersink_get_frame_rate(sink);
        if (outputRate.num <= 0 || outputRate.den <= 0)
            outputRate = rate;
        m_video.encoder = m_writer.addVideo(av_buffersink_get_w(sink), av_buffersink_get_h(sink), outputRate,
            m_video.filterTimeBase, m_request.crf, m_request.threads, m_error);
        if (!m_video.encoder)
            return false;
        m_video.outputIndex = m_writer.streamOf(m_video.encoder);
        return true;
    }

    // Without an encoder for the sound the clip goes on silent.
    void setUpAudio()
    {
        m_audio.decoder = openDecoder(m_audio.stream, 1);
        if (!m_audio.decoder)
            return;
        const AudioSource sound = audioSourceOf(m_audio.decoder.get());
        if (sound.arguments.empty())
            return;
        const std::string &source = sound.arguments;
        const std::string chain = sound.aacChain();
        const int rate = sound.aacSampleRate();
        const int channels = std::min(2, sound.channels);
        std::string ignored;
        if (!m_audio.filters.build(false, source, chain, 1, ignored))
            return;
        m_audio.encoder = m_writer.addAudio(rate, channels, m_request.audioBitRate, ignored);
        if (!m_audio.encoder)
            return;
        m_audio.connectSound(m_writer);
    }

    bool decode(ClipLane &lane, AVPacket *packet)
    {
        if (!sendPacket(lane.decoder.get(), packet)) {
            m_error = "a damaged packet";
            return false;
        }
        int64_t pts = AV_NOPTS_VALUE;
        while (receiveFrame(lane.decoder.get(), pts)) {
            if (pts != AV_NOPTS_VALUE && pts >= lane.endPts) {
                lane.done = true;
                av_frame_unref(m_decoded.get());
                return true;
            }
            if (pts == AV_NOPTS_VALUE || pts < lane.startPts) {
                av_frame_unref(m_decoded.get());
                continue;
            }
            m_decoded->pts = pts - lane.startPts;
            if (&lane == &m_audio)
                m_decoded->pts = av_rescale_q(m_decoded->pts, lane.stream->time_base, {1, m_decoded->sample_rate});
            const int added = av_buffersrc_add_frame(lane.filters.source, m_decoded.get());
            av_frame_unref(m_decoded.get());
            if (added < 0) {
                m_error = errorText(added);
                return false;
            }
            if (!drain(lane))
                return false;
        }
        return true;
    }

    bool drain(ClipLane &lane)
    {
        return drainFilters(lane.filters.sink, [this, &lane](AVFrame *frame) {
            frame->pts = av_rescale_q(frame->pts, lane.filterTimeBase, lane.encoder->time_base);
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            if (!m_writer.encode(lane.outputIndex, frame, m_error))
                return false;
            ++lane.written;
            reportProgress(m_writer);
            return !cancelled();
        });
    }

    bool flush(ClipLane &lane)
    {
        if (!lane.done && !decode(lane, nullptr))
            return false;
        if (av_buffersrc_add_frame(lane.filters.source, nullptr) < 0)
            return false;
        return drain(lane);
    }

    // The last way out: the streams as they are, cut to the clip, turned by their matrix.
    int copyStreams()
    {
        Mp4Writer writer(&m_request.callbacks);
        m_error.clear();
        if (!writer.open(m_request.outputPath, m_error))
            return failed();
        const int video = writer.addCopy(m_video.stream);
        if (video < 0) {
            m_error = "the picture cannot be copied into MP4";
            return failed();
        }
        writer.setClockwiseRotation(video, clockwiseRotation(m_video.stream));
        const int audio = m_audio.stream ? writer.addCopy(m_audio.stream) : -1;
        if (!writer.start(true, m_error))
            return failed();
        if (m_request.start > 0)
            av_seek_frame(m_input.get(), -1, int64_t(m_request.start * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
        int read = 0;
        while ((read = av_read_frame(m_input.get(), m_packet.get())) >= 0) {
            if (cancelled())
                return orvantaMediaCancelled;
            ClipLane *lane = m_packet->stream_index == m_video.inputIndex    ? &m_video
                : m_packet->stream_index == m_audio.inputIndex && audio >= 0 ? &m_audio
                                                                             : nullptr;
            const int64_t pts = m_packet->pts;
            if (lane && pts != AV_NOPTS_VALUE && pts >= lane->startPts && pts < lane->endPts) {
                lane->noteRead(m_packet.get());
                m_packet->pts -= lane->startPts;
                if (m_packet->dts != AV_NOPTS_VALUE)
                    m_packet->dts -= lane->startPts;
                if (!writer.writeCopied(
                        lane == &m_video ? video : audio, m_packet.get(), lane->stream->time_base, m_error))
                    return failed();
                reportProgress(writer);
            }
            av_packet_unref(m_packet.get());
        }
        if (read != AVERROR_EOF || m_video.endedEarly() || (audio >= 0 && m_audio.endedEarly())) {
            m_error = read != AVERROR_EOF ? errorText(read) : "the movie ends before the clip does";
            return failed();
        }
        return writer.finish(m_error) ? orvantaMediaDone : failed();
    }

    ClipLane m_video;
    ClipLane m_audio;
};

} // namespace

extern "C" Q_DECL_EXPORT int orvanta_media_transcode(
    const OrvantaTranscodeRequest *request, char *message, int messageSize)
{
    return runOperation<Transcode>(request, message, messageSize);
}
