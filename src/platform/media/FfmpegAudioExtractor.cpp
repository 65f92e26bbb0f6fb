// Writing the sound of a movie into an M4A or WAVE file, inside the media module.
#include <algorithm>
#include <array>
#include <string>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
}

#include "platform/media/FfmpegFilter.h"
#include "platform/media/FfmpegOperation.h"

using namespace Ffmpeg;

namespace {

class AudioExtraction final : public Operation<OrvantaAudioRequest>
{
public:
    using Operation::Operation;

    int run()
    {
        if (const int opened = openInput(AVMEDIA_TYPE_AUDIO, m_audio, orvantaMediaNoAudio); opened != orvantaMediaDone)
            return opened;
        m_audio.decoder = openDecoder(m_audio.stream, 1);
        if (!m_audio.decoder || m_audio.decoder->sample_rate <= 0) {
            m_error = "no audio decoder";
            return orvantaMediaUnreadable;
        }
        if (!setUp())
            return orvantaMediaFailed;
        const int read = readPackets([] { return true; },
            [this](AVPacket *packet) {
                if (packet->stream_index != m_audio.inputIndex)
                    return orvantaMediaDone;
                const double total = m_input->duration > 0 ? double(m_input->duration) / AV_TIME_BASE : 0;
                if (m_request.callbacks.progress && total > 0 && packet->pts != AV_NOPTS_VALUE)
                    m_request.callbacks.progress(m_request.callbacks.opaque,
                        std::clamp(double(packet->pts) * av_q2d(m_audio.stream->time_base) / total, 0.0, 1.0));
                return decode(packet) ? orvantaMediaDone : orvantaMediaFailed;
            });
        if (read != orvantaMediaDone)
            return read;
        if (!decode(nullptr))
            return orvantaMediaFailed;
        const int flushed = av_buffersrc_add_frame(m_audio.filters.source, nullptr);
        if (flushed < 0 || !drain()) {
            if (m_error.empty())
                m_error = errorText(flushed);
            return orvantaMediaFailed;
        }
        if (!m_written) {
            m_error = "no sound decoded";
            return orvantaMediaUnreadable;
        }
        if (!m_writer.finish(m_error))
            return cancelled() ? orvantaMediaCancelled : orvantaMediaFailed;
        return cancelled() ? orvantaMediaCancelled : orvantaMediaDone;
    }

private:
    bool setUp()
    {
        const bool wav = m_request.format == orvantaAudioWav;
        if (!m_writer.open(m_request.outputPath, m_error, wav ? "wav" : "ipod"))
            return false;
        const AudioSource sound = audioSourceOf(m_audio.decoder.get());
        if (sound.arguments.empty()) {
            m_error = "unknown sample format";
            return false;
        }
        if (wav) {
            AVChannelLayout layout {};
            if (av_channel_layout_from_string(&layout, sound.layoutName.c_str()) < 0)
                av_channel_layout_default(&layout, sound.channels);
            m_audio.encoder = m_writer.addPcm(sound.sampleRate, layout, m_error);
            av_channel_layout_uninit(&layout);
        } else {
            m_audio.encoder = m_writer.addAudio(
                sound.aacSampleRate(), std::min(2, sound.channels), std::max(64000, m_request.bitRate), m_error);
        }
        const std::string chain
            = wav ? "aformat=sample_fmts=s16:channel_layouts=" + sound.layoutName : sound.aacChain();
        if (!m_audio.encoder || !m_audio.filters.build(false, sound.arguments, chain, 1, m_error))
            return false;
        m_audio.connectSound(m_writer);
        return m_writer.start(false, m_error);
    }

    bool decode(AVPacket *packet)
    {
        const AVStream *stream = m_audio.stream;
        if (!sendPacket(m_audio.decoder.get(), packet))
            return true;
        int64_t pts = AV_NOPTS_VALUE;
        while (receiveFrame(m_audio.decoder.get(), pts)) {
            m_decoded->pts = pts == AV_NOPTS_VALUE
                ? AV_NOPTS_VALUE
                : av_rescale_q(
                    pts - std::max<int64_t>(0, stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time),
                    stream->time_base, {1, m_decoded->sample_rate});
            const int added = av_buffersrc_add_frame(m_audio.filters.source, m_decoded.get());
            av_frame_unref(m_decoded.get());
            if (added < 0) {
                m_error = errorText(added);
                return false;
            }
            if (!drain())
                return false;
        }
        return true;
    }

    bool drain()
    {
        return drainFilters(m_audio.filters.sink, [this](AVFrame *sound) {
            if (sound->pts != AV_NOPTS_VALUE)
                sound->pts = av_rescale_q(sound->pts, m_audio.filterTimeBase, m_audio.encoder->time_base);
            if (!m_writer.encode(m_audio.outputIndex, sound, m_error))
                return false;
            m_written = true;
            return true;
        });
    }

    Lane m_audio;
    bool m_written = false;
};

} // namespace

extern "C" Q_DECL_EXPORT int orvanta_media_extract_audio(
    const OrvantaAudioRequest *request, char *message, int messageSize)
{
    return runOperation<AudioExtraction>(request, message, messageSize);
}

extern "C" Q_DECL_EXPORT int orvanta_media_audio_facts(const char *path, OrvantaAudioFacts *facts)
{
    const std::string formats = std::string(movieFormats) + ",wav";
    const Input input = openMovie(path, {}, nullptr, formats.c_str());
    if (!input)
        return 0;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return 0;
    const AVStream *stream = input->streams[index];
    *facts = {};
    copyMessage(avcodec_get_name(stream->codecpar->codec_id), facts->codec, int(sizeof facts->codec));
    facts->sampleRate = stream->codecpar->sample_rate;
    facts->channels = stream->codecpar->ch_layout.nb_channels;
    facts->durationSeconds = stream->duration != AV_NOPTS_VALUE ? double(stream->duration) * av_q2d(stream->time_base)
        : input->duration != AV_NOPTS_VALUE                     ? double(input->duration) / AV_TIME_BASE
                                                                : -1;
    return 1;
}
