#pragma once

#include <string>

extern "C" {
#include <libavfilter/buffersink.h>
}

#include "platform/media/FfmpegLane.h"
#include "platform/media/FfmpegMp4Writer.h"
#include "platform/media/FfmpegSupport.h"

namespace Ffmpeg {

// What the long operations on a movie share: the request (with `inputPath` and `callbacks`), the
// error text, the opened input, the writer of the output, and the packet and frames passed along.
// Included only by the module's sources.
template <typename Request> class Operation
{
public:
    Operation(const Request &request, std::string &error)
        : m_request(request)
        , m_error(error)
        , m_writer(&request.callbacks)
        , m_packet(av_packet_alloc())
        , m_decoded(av_frame_alloc())
        , m_filtered(av_frame_alloc())
    { }

protected:
    OrvantaMediaCallbacks *callbacks() const { return const_cast<OrvantaMediaCallbacks *>(&m_request.callbacks); }
    bool cancelled() const { return interruptRequested(callbacks()) != 0; }
    int failed() const { return cancelled() ? orvantaMediaCancelled : orvantaMediaFailed; }
    int unreadable() const { return cancelled() ? orvantaMediaCancelled : orvantaMediaUnreadable; }

    // Opens the input as a movie and picks its best stream of `type` for `lane`: orvantaMediaDone,
    // else the status to end with (`missing` without such a stream) and the reason in m_error.
    int openInput(AVMediaType type, Lane &lane, int missing = orvantaMediaUnreadable)
    {
        int openError = 0;
        m_input = openMovie(m_request.inputPath, {interruptRequested, callbacks()}, &openError);
        if (!m_input) {
            m_error = openError ? errorText(openError) : "not a movie";
            return unreadable();
        }
        lane.inputIndex = av_find_best_stream(m_input.get(), type, -1, -1, nullptr, 0);
        if (lane.inputIndex < 0) {
            m_error = std::string("no ") + av_get_media_type_string(type) + " stream";
            return missing;
        }
        lane.stream = m_input->streams[lane.inputIndex];
        return orvantaMediaDone;
    }

    // Sends `packet` (null: the end) to `decoder`; false when it is damaged and skipped (what
    // decodes is kept).
    static bool sendPacket(AVCodecContext *decoder, const AVPacket *packet)
    {
        return avcodec_send_packet(decoder, packet) >= 0 || !packet;
    }

    // The decoder's next frame into m_decoded, its time (AV_NOPTS_VALUE when unknown) in `pts`;
    // false when none is ready.
    bool receiveFrame(AVCodecContext *decoder, int64_t &pts)
    {
        if (avcodec_receive_frame(decoder, m_decoded.get()) < 0)
            return false;
        pts = m_decoded->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = m_decoded->pts;
        return true;
    }

    // Reads packets while `more()` holds and hands each to `use`, which answers orvantaMediaDone to
    // go on or the status to end with. A read error ends as unreadable. orvantaMediaDone when the
    // reading is over.
    template <typename More, typename Use> int readPackets(More &&more, Use &&use)
    {
        while (more()) {
            if (cancelled())
                return orvantaMediaCancelled;
            const int read = av_read_frame(m_input.get(), m_packet.get());
            if (read == AVERROR_EOF)
                break;
            if (read < 0) {
                m_error = errorText(read);
                return unreadable();
            }
            const int status = use(m_packet.get());
            av_packet_unref(m_packet.get());
            if (status != orvantaMediaDone)
                return status;
        }
        return orvantaMediaDone;
    }

    // Hands each frame that `sink` has ready to `use` (false: failed) until the filters want more.
    template <typename Use> bool drainFilters(AVFilterContext *sink, Use &&use)
    {
        for (;;) {
            const int got = av_buffersink_get_frame(sink, m_filtered.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0) {
                m_error = errorText(got);
                return false;
            }
            const bool used = use(m_filtered.get());
            av_frame_unref(m_filtered.get());
            if (!used)
                return false;
        }
    }

    const Request &m_request;
    std::string &m_error;
    Input m_input;
    Mp4Writer m_writer;
    Packet m_packet;
    Frame m_decoded;
    Frame m_filtered;
};

// The module entry point of the operation `Kind` over `request`.
template <typename Kind, typename Request> int runOperation(const Request *request, char *message, int messageSize)
{
    return guardedRun(message, messageSize, [request](std::string &error) {
        Kind operation(*request, error);
        return operation.run();
    });
}

} // namespace Ffmpeg
