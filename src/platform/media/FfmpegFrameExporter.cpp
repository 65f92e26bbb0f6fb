// Pictures of a movie at given times, handed out or written as an animated GIF, inside the media module.
#include <algorithm>
#include <cmath>
#include <string>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

#include "platform/media/FfmpegFilter.h"
#include "platform/media/FfmpegOperation.h"

using namespace Ffmpeg;

namespace {

// A picture decoded within this much past a requested time still counts as at it.
constexpr double timeSlack = 1e-6;

class FrameExport final : public Operation<OrvantaFramesRequest>
{
public:
    using Operation::Operation;

    int run()
    {
        if (m_request.count <= 0 || !m_request.times || (!m_request.gifPath && !m_request.sink)) {
            m_error = "nothing asked";
            return orvantaMediaFailed;
        }
        if (const int opened = openInput(AVMEDIA_TYPE_VIDEO, m_video); opened != orvantaMediaDone)
            return opened;
        m_video.decoder = openDecoder(m_video.stream, 2);
        if (!m_video.decoder) {
            m_error = "no video decoder";
            return orvantaMediaUnreadable;
        }
        const int64_t startTime = m_input->start_time == AV_NOPTS_VALUE ? 0 : m_input->start_time;
        av_seek_frame(m_input.get(), -1, startTime + int64_t(m_request.times[0] * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
        const int read = readPackets([this] { return m_next < m_request.count; },
            [this](AVPacket *packet) {
                return packet->stream_index != m_video.inputIndex || decode(packet) ? orvantaMediaDone : failed();
            });
        if (read != orvantaMediaDone)
            return read;
        if (m_next < m_request.count && !decode(nullptr))
            return failed();
        // What remains asks for times past the last picture: that picture.
        while (m_next < m_request.count) {
            if (!m_hasHeld) {
                m_error = "no picture decoded";
                return orvantaMediaUnreadable;
            }
            if (cancelled())
                return orvantaMediaCancelled;
            if (!deliver())
                return failed();
        }
        if (m_request.gifPath && !finishGif())
            return failed();
        return cancelled() ? orvantaMediaCancelled : orvantaMediaDone;
    }

private:
    double secondsOf(int64_t pts) const
    {
        const int64_t start = m_video.stream->start_time == AV_NOPTS_VALUE ? 0 : m_video.stream->start_time;
        return double(pts - start) * av_q2d(m_video.stream->time_base);
    }

    bool decode(AVPacket *packet)
    {
        if (!sendPacket(m_video.decoder.get(), packet))
            return true;
        int64_t pts = AV_NOPTS_VALUE;
        while (receiveFrame(m_video.decoder.get(), pts)) {
            const double seconds = pts == AV_NOPTS_VALUE ? m_heldSeconds : secondsOf(pts);
            // The held picture serves every time before this one; the first picture serves
            // times before it too.
            while (m_next < m_request.count && seconds > m_request.times[m_next] + timeSlack) {
                if (!m_hasHeld)
                    hold(seconds);
                if (cancelled() || !deliver())
                    return false;
            }
            hold(seconds);
            if (m_next >= m_request.count)
                return true;
        }
        return true;
    }

    void hold(double seconds)
    {
        if (m_decoded->buf[0] == nullptr)
            return;
        av_frame_unref(m_held.get());
        av_frame_move_ref(m_held.get(), m_decoded.get());
        m_hasHeld = true;
        m_heldSeconds = seconds;
    }

    // Sends the held picture through the filters as the next requested picture.
    bool deliver()
    {
        if (!m_video.filters.graph && !setUpFilters())
            return false;
        Frame copy(av_frame_clone(m_held.get()));
        if (!copy) {
            m_error = "out of memory";
            return false;
        }
        copy->pts = centiseconds(m_next);
        copy->pict_type = AV_PICTURE_TYPE_NONE;
        const int added = av_buffersrc_add_frame(m_video.filters.source, copy.get());
        if (added < 0 || !drain()) {
            if (m_error.empty())
                m_error = errorText(added);
            return false;
        }
        ++m_next;
        if (m_request.callbacks.progress)
            m_request.callbacks.progress(m_request.callbacks.opaque, double(m_next) / m_request.count);
        return true;
    }

    // The start of picture `index` in hundredths of a second, rounded up, so the remainders carry
    // over and the longer delays come first (15 a second: 7, 7, 6, ...).
    int64_t centiseconds(int index) const
    {
        const int fps = std::max(1, m_request.framesPerSecond);
        return (int64_t(index) * 100 + fps - 1) / fps;
    }

    bool setUpFilters()
    {
        const AVFrame *frame = m_held.get();
        const char *format = av_get_pix_fmt_name(AVPixelFormat(frame->format));
        if (!format || frame->width <= 0 || frame->height <= 0) {
            m_error = "unknown picture format";
            return false;
        }
        const AVRational aspect = frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : AVRational {1, 1};
        const std::string source = "video_size=" + std::to_string(frame->width) + "x" + std::to_string(frame->height)
            + ":pix_fmt=" + format + ":time_base=1/100:pixel_aspect=" + std::to_string(aspect.num) + "/"
            + std::to_string(aspect.den);
        std::string chain = uprightFilters(clockwiseRotation(m_video.stream));
        if (m_request.maxPixel > 0) {
            const std::string side = std::to_string(m_request.maxPixel);
            chain += "scale=w='min(" + side + ",iw)':h='min(" + side
                + ",ih)':force_original_aspect_ratio=decrease:flags=bicubic,setsar=1,";
        }
        if (m_request.gifPath)
            chain += "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1";
        else
            chain += "format=rgba";
        if (!m_video.filters.build(true, source, chain, 1, m_error))
            return false;
        return !m_request.gifPath || setUpGif();
    }

    bool setUpGif()
    {
        if (!m_writer.open(m_request.gifPath, m_error, "gif"))
            return false;
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
        AVCodecContext *encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!encoder) {
            m_error = "no GIF encoder";
            return false;
        }
        encoder->width = av_buffersink_get_w(m_video.filters.sink);
        encoder->height = av_buffersink_get_h(m_video.filters.sink);
        encoder->pix_fmt = AV_PIX_FMT_PAL8;
        encoder->time_base = {1, 100};
        m_video.encoder = m_writer.addEncoder(encoder, codec, m_error);
        if (!m_video.encoder)
            return false;
        m_video.outputIndex = m_writer.streamOf(m_video.encoder);
        // The GIF muxer's "loop": 0 endless, else the number of repeats.
        m_writer.setMuxerOption("loop", std::to_string(std::max(0, m_request.loopCount)).c_str());
        const int64_t total = centiseconds(m_request.count);
        const int64_t last = total - centiseconds(m_request.count - 1);
        m_writer.setMuxerOption("final_delay", std::to_string(std::max<int64_t>(1, last)).c_str());
        return m_writer.start(false, m_error);
    }

    bool drain()
    {
        return drainFilters(m_video.filters.sink, [this](AVFrame *picture) {
            if (m_request.gifPath)
                return m_writer.encode(m_video.outputIndex, picture, m_error);
            m_request.sink(m_request.opaque, picture->data[0], picture->width, picture->height, picture->linesize[0]);
            return true;
        });
    }

    bool finishGif()
    {
        const int flushed = av_buffersrc_add_frame(m_video.filters.source, nullptr);
        if (flushed < 0 || !drain()) {
            if (m_error.empty())
                m_error = errorText(flushed);
            return false;
        }
        return m_writer.finish(m_error);
    }

    Lane m_video;
    int m_next = 0;
    bool m_hasHeld = false;
    double m_heldSeconds = 0;
    Frame m_held {av_frame_alloc()};
};

} // namespace

extern "C" Q_DECL_EXPORT int orvanta_media_export_frames(
    const OrvantaFramesRequest *request, char *message, int messageSize)
{
    return runOperation<FrameExport>(request, message, messageSize);
}
