#pragma once

#include <string>
#include <vector>

#include "platform/media/FfmpegSupport.h"

namespace Ffmpeg {

// An MP4 (or QuickTime, by extension) file being written: encoders or copied streams, their
// packets interleaved. Included only by the module's sources.
class Mp4Writer final
{
public:
    explicit Mp4Writer(const OrvantaMediaCallbacks *callbacks);
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer &) = delete;
    Mp4Writer &operator=(const Mp4Writer &) = delete;

    // `container`: a muxer name; null picks mov for a .mov path, else mp4.
    bool open(const char *path, std::string &error, const char *container = nullptr);
    // H.264 through libx264 at `crf`, else MPEG-4 part 2 at a like quality; null when neither opens.
    AVCodecContext *addVideo(
        int width, int height, AVRational frameRate, AVRational timeBase, int crf, int threads, std::string &error);
    // AAC; null when the encoder does not open.
    AVCodecContext *addAudio(int sampleRate, int channels, int bitRate, std::string &error);
    // 16-bit PCM at the given rate and channel layout; null when the encoder does not open.
    AVCodecContext *addPcm(int sampleRate, const AVChannelLayout &layout, std::string &error);
    // A stream fed by `encoder` (not yet opened; the writer owns it from now on).
    AVCodecContext *addEncoder(AVCodecContext *encoder, const AVCodec *codec, std::string &error);
    // An option of the muxer, given when the header is written.
    void setMuxerOption(const char *key, const char *value);
    // A stream whose packets are copied as they are; -1 when the container refuses it.
    int addCopy(const AVStream *source);
    void setClockwiseRotation(int streamIndex, int degrees);
    void setMetadata(const char *key, const char *value);
    int streamOf(const AVCodecContext *encoder) const;

    // Writes the header; with `indexInFront` the index moves to the front when finished.
    bool start(bool indexInFront, std::string &error);
    // Sends `frame` (null: flush) to the encoder of `streamIndex` and writes what comes out.
    bool encode(int streamIndex, AVFrame *frame, std::string &error);
    // Writes a copied packet whose times are in `timeBase`.
    bool writeCopied(int streamIndex, AVPacket *packet, AVRational timeBase, std::string &error);
    // Flushes every encoder and writes the trailer.
    bool finish(std::string &error);

    // The latest time written, in seconds.
    double writtenSeconds() const { return m_writtenSeconds; }
    AVFormatContext *context() const { return m_context; }

private:
    bool write(int streamIndex, AVPacket *packet, std::string &error);
    void abandon();

    const OrvantaMediaCallbacks *m_callbacks;
    AVFormatContext *m_context = nullptr;
    std::vector<AVCodecContext *> m_encoders; // by stream index, null for copied streams
    Packet m_packet;
    AVDictionary *m_muxerOptions = nullptr;
    bool m_started = false;
    bool m_trailerWritten = false;
    double m_writtenSeconds = 0;
};

} // namespace Ffmpeg
