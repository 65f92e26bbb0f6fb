#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Reading and re-encoding MP4 and QuickTime movies (the media module's FFmpeg). Only MP4-family
// containers from the file system open. Callable from any thread.
namespace VideoTranscoder {

struct Facts
{
    std::optional<double> durationSeconds;
    int width = 0; // as stored; 0 without video
    int height = 0;
    int clockwiseRotation = 0; // the turn that shows the picture upright
    bool hasAudio = false;
    bool hasLocation = false;
};

// Nothing when the file is missing or does not open as a movie.
std::optional<Facts> facts(const QString &path);

struct Request
{
    QString inputPath;
    QString outputPath;
    double start = 0;
    double duration = 0;
    // Fit within these sides (the longer one along the picture's longer side); 0: source size.
    int maxLongSide = 0;
    int maxShortSide = 0;
    // Both set: fill and centre-crop to this frame at 30 frames a second.
    int frameWidth = 0;
    int frameHeight = 0;
    int crf = 23;
    int audioBitRate = 128000;
    bool isMuted = false;
    int threads = 1;
};

enum class Status { done, cancelled, unreadable, failed, noAudio };

struct Outcome
{
    Status status = Status::failed;
    QString message;
};

// Writes the clip as H.264 and AAC in an MP4 with its index in front, upright, without the
// source's metadata. `isCancelled` is asked for every packet and by waiting reads and writes;
// `progress` gets the written time over the clip's length. On failure the caller removes the output.
Outcome transcode(
    const Request &request, const std::function<bool()> &isCancelled, const std::function<void(double)> &progress);

// Writes the sound of a movie: AAC in an M4A (`asWave` false) or 16-bit PCM in a WAVE at the
// source's rate and channels. noAudio when the movie has no sound. On failure the caller removes the output.
Outcome extractAudio(const QString &inputPath, const QString &outputPath, bool asWave,
    const std::function<bool()> &isCancelled = {}, int bitRate = 192000);

struct FramesRequest
{
    QString inputPath;
    std::vector<double> times; // ascending, in seconds
    int maxPixel = 0;          // fit within maxPixel x maxPixel; 0: full size
    QString gifPath;           // set: write an animated GIF instead of handing pictures out
    int framesPerSecond = 0;   // GIF only
    int loopCount = 0;         // GIF only; 0 endless
};

// For each time the last picture shown at or before it (past the end: the last one), upright,
// decoded in one forward pass; to `picture` or, with `gifPath`, into a GIF. `isCancelled` is
// asked before every picture, `progress` gets (i + 1) / count after each. On failure the caller
// removes the GIF.
Outcome exportFrames(const FramesRequest &request, const std::function<bool()> &isCancelled,
    const std::function<void(double)> &progress, const std::function<void(const QImage &)> &picture = {});

struct AudioFacts
{
    QString codec; // FFmpeg's codec name
    int sampleRate = 0;
    int channels = 0;
    std::optional<double> durationSeconds;
};
// The first sound stream of a movie, M4A or WAVE file; nothing without one.
std::optional<AudioFacts> audioFacts(const QString &path);

struct ClipRequest
{
    QString outputPath; // .mov or .mp4
    int width = 160;
    int height = 120;
    int framesPerSecond = 15;
    int frameCount = 15;
    int clockwiseRotation = 0;
    bool tone = true;
    QString location; // ISO 6709; empty: none
};

// Writes a movie of frames drawn by `draw` (into a frame of the clip's size).
bool writeClip(
    const ClipRequest &request, const std::function<void(int index, QImage &frame)> &draw, QString *error = nullptr);

// The first picture at or after `seconds`, as stored; null when none decodes.
QImage readFrame(const QString &path, double seconds = 0);

} // namespace VideoTranscoder
