#include "platform/media/FfmpegMp4Writer.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

namespace {

int writeNowhere(void *, uint8_t *, int size)
{
    return size;
}

int64_t seekNowhere(void *, int64_t offset, int whence)
{
    return whence == SEEK_SET ? offset : -1;
}

int alwaysInterrupted(void *)
{
    return 1;
}

} // namespace

namespace Ffmpeg {

Mp4Writer::Mp4Writer(const OrvantaMediaCallbacks *callbacks)
    : m_callbacks(callbacks)
    , m_packet(av_packet_alloc())
{ }

Mp4Writer::~Mp4Writer()
{
    if (m_started && !m_trailerWritten)
        abandon();
    av_dict_free(&m_muxerOptions);
    for (AVCodecContext *encoder : m_encoders)
        avcodec_free_context(&encoder);
    if (m_context) {
        if (m_context->pb)
            avio_closep(&m_context->pb);
        avformat_free_context(m_context);
    }
}

bool Mp4Writer::open(const char *path, std::string &error, const char *container)
{
    const size_t length = std::strlen(path);
    const bool quickTime = length > 4 && (std::strcmp(path + length - 4, ".mov") == 0);
    if (!container)
        container = quickTime ? "mov" : "mp4";
    const int made = avformat_alloc_output_context2(&m_context, nullptr, container, nullptr);
    if (made < 0 || !m_context) {
        error = errorText(made);
        return false;
    }
    m_context->interrupt_callback = {interruptRequested, const_cast<OrvantaMediaCallbacks *>(m_callbacks)};
    const std::string url = std::string("file:") + path;
    // The muxer opens the file again by this name to move the index to the front.
    m_context->url = av_strdup(url.c_str());
    m_context->protocol_whitelist = av_strdup("file");
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened
        = avio_open2(&m_context->pb, url.c_str(), AVIO_FLAG_WRITE, &m_context->interrupt_callback, &options);
    av_dict_free(&options);
    if (opened < 0) {
        error = errorText(opened);
        return false;
    }
    return true;
}

AVCodecContext *Mp4Writer::addVideo(
    int width, int height, AVRational frameRate, AVRational timeBase, int crf, int threads, std::string &error)
{
    for (const char *name : {"libx264", "mpeg4"}) {
        const AVCodec *codec = avcodec_find_encoder_by_name(name);
        if (!codec)
            continue;
        AVCodecContext *encoder = avcodec_alloc_context3(codec);
        if (!encoder)
            continue;
        encoder->width = width;
        encoder->height = height;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = timeBase;
        encoder->framerate = frameRate;
        encoder->sample_aspect_ratio = {1, 1};
        encoder->thread_count = std::max(1, threads);
        if (m_context->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *options = nullptr;
        if (std::strcmp(name, "libx264") == 0) {
            av_dict_set_int(&options, "crf", crf, 0);
            av_dict_set(&options, "preset", "medium", 0);
        } else {
            // A fixed quantiser standing in for the constant rate factor.
            encoder->flags |= AV_CODEC_FLAG_QSCALE;
            encoder->global_quality = FF_QP2LAMBDA * std::clamp(crf / 6 - 1, 2, 31);
        }
        const int opened = avcodec_open2(encoder, codec, &options);
        av_dict_free(&options);
        if (opened < 0) {
            error = errorText(opened);
            avcodec_free_context(&encoder);
            continue;
        }
        AVStream *stream = avformat_new_stream(m_context, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0) {
            avcodec_free_context(&encoder);
            error = "no video stream";
            return nullptr;
        }
        stream->time_base = timeBase;
        stream->avg_frame_rate = frameRate;
        m_encoders.resize(size_t(m_context->nb_streams), nullptr);
        m_encoders[size_t(stream->index)] = encoder;
        return encoder;
    }
    if (error.empty())
        error = "no video encoder";
    return nullptr;
}

AVCodecContext *Mp4Writer::addAudio(int sampleRate, int channels, int bitRate, std::string &error)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        error = "no audio encoder";
        return nullptr;
    }
    AVCodecContext *encoder = avcodec_alloc_context3(codec);
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = sampleRate;
    av_channel_layout_default(&encoder->ch_layout, std::clamp(channels, 1, 2));
    encoder->bit_rate = bitRate;
    encoder->time_base = {1, sampleRate};
    return addEncoder(encoder, codec, error);
}

AVCodecContext *Mp4Writer::addPcm(int sampleRate, const AVChannelLayout &layout, std::string &error)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    AVCodecContext *encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!encoder) {
        error = "no PCM encoder";
        return nullptr;
    }
    encoder->sample_fmt = AV_SAMPLE_FMT_S16;
    encoder->sample_rate = sampleRate;
    av_channel_layout_copy(&encoder->ch_layout, &layout);
    encoder->time_base = {1, sampleRate};
    return addEncoder(encoder, codec, error);
}

AVCodecContext *Mp4Writer::addEncoder(AVCodecContext *encoder, const AVCodec *codec, std::string &error)
{
    if (m_context->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(encoder, codec, nullptr);
    AVStream *stream = opened < 0 ? nullptr : avformat_new_stream(m_context, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0) {
        error = opened < 0 ? errorText(opened) : "no audio stream";
        avcodec_free_context(&encoder);
        return nullptr;
    }
    stream->time_base = encoder->time_base;
    m_encoders.resize(size_t(m_context->nb_streams), nullptr);
    m_encoders[size_t(stream->index)] = encoder;
    return encoder;
}

int Mp4Writer::addCopy(const AVStream *source)
{
    if (avformat_query_codec(m_context->oformat, source->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
        return -1;
    AVStream *stream = avformat_new_stream(m_context, nullptr);
    if (!stream || avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0)
        return -1;
    stream->codecpar->codec_tag = 0;
    stream->time_base = source->time_base;
    m_encoders.resize(size_t(m_context->nb_streams), nullptr);
    return stream->index;
}

void Mp4Writer::setClockwiseRotation(int streamIndex, int degrees)
{
    if (degrees % 360 == 0)
        return;
    auto *matrix = reinterpret_cast<int32_t *>(
        av_stream_new_side_data(m_context->streams[streamIndex], AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
    if (matrix)
        av_display_rotation_set(matrix, degrees);
}

void Mp4Writer::setMetadata(const char *key, const char *value)
{
    av_dict_set(&m_context->metadata, key, value, 0);
}

int Mp4Writer::streamOf(const AVCodecContext *encoder) const
{
    const auto found = std::find(m_encoders.cbegin(), m_encoders.cend(), encoder);
    return found == m_encoders.cend() ? -1 : int(found - m_encoders.cbegin());
}

void Mp4Writer::setMuxerOption(const char *key, const char *value)
{
    av_dict_set(&m_muxerOptions, key, value, 0);
}

bool Mp4Writer::start(bool indexInFront, std::string &error)
{
    AVDictionary *options = m_muxerOptions;
    m_muxerOptions = nullptr;
    if (indexInFront)
        av_dict_set(&options, "movflags", "+faststart", 0);
    // WAVE past 4 GB switches to RF64.
    if (std::strcmp(m_context->oformat->name, "wav") == 0)
        av_dict_set(&options, "rf64", "auto", 0);
    const int written = avformat_write_header(m_context, &options);
    av_dict_free(&options);
    if (written < 0) {
        error = errorText(written);
        return false;
    }
    m_started = true;
    return true;
}

bool Mp4Writer::write(int streamIndex, AVPacket *packet, std::string &error)
{
    AVStream *stream = m_context->streams[streamIndex];
    packet->stream_index = streamIndex;
    if (packet->pts != AV_NOPTS_VALUE)
        m_writtenSeconds = std::max(m_writtenSeconds, double(packet->pts) * av_q2d(stream->time_base));
    const int written = av_interleaved_write_frame(m_context, packet);
    if (written < 0) {
        error = errorText(written);
        return false;
    }
    return true;
}

bool Mp4Writer::encode(int streamIndex, AVFrame *frame, std::string &error)
{
    AVCodecContext *encoder = m_encoders.at(size_t(streamIndex));
    int sent = avcodec_send_frame(encoder, frame);
    if (sent < 0 && !(sent == AVERROR_EOF && !frame)) {
        error = errorText(sent);
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_packet(encoder, m_packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            error = errorText(received);
            return false;
        }
        av_packet_rescale_ts(m_packet.get(), encoder->time_base, m_context->streams[streamIndex]->time_base);
        if (!write(streamIndex, m_packet.get(), error))
            return false;
    }
}

bool Mp4Writer::writeCopied(int streamIndex, AVPacket *packet, AVRational timeBase, std::string &error)
{
    av_packet_rescale_ts(packet, timeBase, m_context->streams[streamIndex]->time_base);
    packet->pos = -1;
    return write(streamIndex, packet, error);
}

// A muxer lets go of what it holds back (the GIF muxer its last picture) only in its trailer.
// An unfinished file gets its trailer written into nothing, and nothing is read back from it.
void Mp4Writer::abandon()
{
    if (m_context->pb)
        avio_closep(&m_context->pb);
    m_context->interrupt_callback = {alwaysInterrupted, nullptr};
    constexpr int bufferSize = 4096;
    auto *buffer = static_cast<unsigned char *>(av_malloc(bufferSize));
    m_context->pb
        = buffer ? avio_alloc_context(buffer, bufferSize, 1, nullptr, nullptr, writeNowhere, seekNowhere) : nullptr;
    if (!m_context->pb) {
        av_free(buffer);
        return;
    }
    m_trailerWritten = true;
    av_write_trailer(m_context);
    av_freep(&m_context->pb->buffer);
    avio_context_free(&m_context->pb);
}

bool Mp4Writer::finish(std::string &error)
{
    for (size_t index = 0; index < m_encoders.size(); ++index) {
        if (m_encoders[index] && !encode(int(index), nullptr, error))
            return false;
    }
    if (!m_started) {
        error = "nothing written";
        return false;
    }
    m_trailerWritten = true;
    const int trailer = av_write_trailer(m_context);
    if (trailer < 0) {
        error = errorText(trailer);
        return false;
    }
    return avio_closep(&m_context->pb) >= 0;
}

} // namespace Ffmpeg
