#pragma once

#include <QtGlobal>

// What the media module exports, resolved by name when it is loaded. Paths are in the
// file system's encoding (QFile::encodeName).
extern "C" {

// 1 and the playing time in seconds in *seconds, or 0 when the file has none to tell. The file
// is opened only as an MP4/QuickTime movie, M4A, WAVE or MP3, and only from the file system.
using OrvantaMediaDurationFunction = int (*)(const char *path, double *seconds);
inline constexpr char orvantaMediaDurationSymbol[] = "orvanta_media_duration_seconds";

// Facts of an MP4 or QuickTime movie.
struct OrvantaVideoFacts
{
    double durationSeconds; // negative when the container does not tell
    int width;              // of the first video stream as stored, 0 without video
    int height;
    int clockwiseRotation; // 0, 90, 180 or 270: the turn that shows the picture upright
    int hasAudio;
    int hasLocation; // a location tag in the container or a stream
};
// 1 and the facts, or 0 when the file does not open as an MP4 or QuickTime movie.
using OrvantaVideoFactsFunction = int (*)(const char *path, OrvantaVideoFacts *facts);
inline constexpr char orvantaVideoFactsSymbol[] = "orvanta_media_video_facts";

// Callbacks of the long operations, called on the working thread.
struct OrvantaMediaCallbacks
{
    void *opaque;
    int (*isCancelled)(void *opaque);                // nonzero stops the work
    void (*progress)(void *opaque, double fraction); // may be null
};

// Re-encodes a clip of a movie into a new MP4 (H.264 and AAC, index in front). The output
// is written at `outputPath`; on any failure the caller removes what is there.
struct OrvantaTranscodeRequest
{
    const char *inputPath;
    const char *outputPath;
    double start;    // seconds
    double duration; // seconds
    int maxLongSide; // fit within maxLongSide x maxShortSide, turned to the picture; 0: source size
    int maxShortSide;
    int frameWidth; // > 0: fill and centre-crop to frameWidth x frameHeight at 30 frames a second
    int frameHeight;
    int crf;
    int audioBitRate;
    int muted;
    int threads;
    OrvantaMediaCallbacks callbacks;
};
enum OrvantaMediaStatus {
    orvantaMediaDone = 0,
    orvantaMediaCancelled = 1,
    orvantaMediaUnreadable = 2,
    orvantaMediaFailed = 3
};
// An OrvantaMediaStatus; `message` (of `messageSize` bytes) receives a reason on failure.
using OrvantaTranscodeFunction = int (*)(const OrvantaTranscodeRequest *request, char *message, int messageSize);
inline constexpr char orvantaTranscodeSymbol[] = "orvanta_media_transcode";

// Writes a movie of drawn frames (H.264, and a 440 Hz tone when `tone` is set); the
// container follows the extension (.mov or .mp4).
struct OrvantaClipRequest
{
    const char *outputPath;
    int width;
    int height;
    int framesPerSecond;
    int frameCount;
    int clockwiseRotation; // stored as the display matrix
    int tone;
    const char *location; // ISO 6709 location tag, or null
    void *opaque;
    void (*drawFrame)(void *opaque, int index, unsigned char *rgba, int bytesPerLine);
};
using OrvantaWriteClipFunction = int (*)(const OrvantaClipRequest *request, char *message, int messageSize);
inline constexpr char orvantaWriteClipSymbol[] = "orvanta_media_write_clip";

// Decodes the first picture at or after `seconds`, as stored (not turned), and hands it to
// `sink` as RGBA bytes. 1 on success.
using OrvantaFrameSink = void (*)(void *opaque, const unsigned char *rgba, int width, int height, int bytesPerLine);
using OrvantaReadFrameFunction = int (*)(const char *path, double seconds, void *opaque, OrvantaFrameSink sink);
inline constexpr char orvantaReadFrameSymbol[] = "orvanta_media_read_frame";

// A video of the photo library, opened only as MP4/QuickTime from a plain file: 0 when it does
// not open, 1 with its playing time in *seconds (0 when unknown), 2 with also its
// "creation_time" in *creation (microseconds since 1970, UTC).
using OrvantaMediaLibraryVideoFunction = int (*)(const char *path, double *seconds, long long *creation);
inline constexpr char orvantaMediaLibraryVideoSymbol[] = "orvanta_media_library_video";

// Hands out a buffer for a picture of width × height, 32 bits a pixel, and its row length in
// bytes in *stride; nullptr to give up.
using OrvantaMediaFrameAllocator = unsigned char *(*)(void *context, int width, int height, int *stride);
// 1 when the first picture of a library video (opened as for the function above), upright and
// scaled to fit `maxSide`, was written through `allocate`; else 0.
using OrvantaMediaFirstFrameFunction
    = int (*)(const char *path, int maxSide, OrvantaMediaFrameAllocator allocate, void *context);
inline constexpr char orvantaMediaFirstFrameSymbol[] = "orvanta_media_first_frame";

} // extern "C"

extern "C" {

// Writes the sound of a movie into a new file: AAC in an M4A, or 16-bit PCM in a WAVE
// (RF64 past 4 GB) at the source's rate and channels. On failure the caller removes the output.
enum OrvantaAudioFormat { orvantaAudioM4a = 0, orvantaAudioWav = 1 };
struct OrvantaAudioRequest
{
    const char *inputPath;
    const char *outputPath;
    int format;  // an OrvantaAudioFormat
    int bitRate; // AAC only
    OrvantaMediaCallbacks callbacks;
};
// orvantaMediaNoAudio when the movie has no sound.
inline constexpr int orvantaMediaNoAudio = 4;
using OrvantaExtractAudioFunction = int (*)(const OrvantaAudioRequest *request, char *message, int messageSize);
inline constexpr char orvantaExtractAudioSymbol[] = "orvanta_media_extract_audio";

} // extern "C"

extern "C" {

// Facts of the first sound stream of a movie, M4A or WAVE file.
struct OrvantaAudioFacts
{
    char codec[32]; // FFmpeg's codec name, e.g. "aac" or "pcm_s16le"
    int sampleRate;
    int channels;
    double durationSeconds; // negative when the container does not tell
};
// 1 and the facts, or 0 when the file does not open or has no sound.
using OrvantaAudioFactsFunction = int (*)(const char *path, OrvantaAudioFacts *facts);
inline constexpr char orvantaAudioFactsSymbol[] = "orvanta_media_audio_facts";

} // extern "C"

extern "C" {

// Pictures of a movie at ascending times, decoded in one forward pass: for each time the last
// picture shown at or before it, turned upright and fitted within maxPixel x maxPixel (0: full
// size). Without `gifPath` each goes to `sink` as RGBA; with it they become the frames of an
// animated GIF (a palette per frame, delays in hundredths summing to count / framesPerSecond).
// `callbacks.progress` gets (i + 1) / count after each picture. On failure the caller removes the GIF.
struct OrvantaFramesRequest
{
    const char *inputPath;
    const double *times;
    int count;
    int maxPixel;
    const char *gifPath;
    int framesPerSecond; // GIF only
    int loopCount;       // GIF only; 0 endless
    OrvantaMediaCallbacks callbacks;
    void *opaque;
    OrvantaFrameSink sink;
};
using OrvantaExportFramesFunction = int (*)(const OrvantaFramesRequest *request, char *message, int messageSize);
inline constexpr char orvantaExportFramesSymbol[] = "orvanta_media_export_frames";

} // extern "C"
