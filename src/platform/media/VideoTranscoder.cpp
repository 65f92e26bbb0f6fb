/*
 * Translates between Qt types and the C interface of the media module, whose functions are looked
 * up by symbol on each call. The longer jobs share one pattern: encode the paths, fill a raw
 * request, pass the caller's std::functions through opaque pointers with plain functions that
 * unwrap them, and turn the returned status and message into a result. The raw requests borrow
 * pointers to locals and arguments, so they hold good only until the call returns.
 */
#include "platform/media/VideoTranscoder.h"

#include <QFile>

#include "platform/media/MediaModuleInterface.h"
#include "platform/modules/ModuleLibrary.h"

namespace VideoTranscoder {

namespace {

const QString moduleName = QStringLiteral("liborvanta-media.so");

template <typename Function> Function moduleFunction(const char *symbol)
{
    return ModuleLibrary::function<Function>(moduleName, symbol);
}

// Holds references, not copies: the functions it is made from must outlive the module call that
// gets its address as `opaque`.
struct Callbacks
{
    const std::function<bool()> &isCancelled;
    const std::function<void(double)> &progress;
};

// An empty function means the job cannot be cancelled: it answers 0 without being called, as
// calling an empty std::function would throw.
int askCancelled(void *opaque)
{
    const auto *callbacks = static_cast<const Callbacks *>(opaque);
    return callbacks->isCancelled && callbacks->isCancelled() ? 1 : 0;
}

void tellProgress(void *opaque, double fraction)
{
    const auto *callbacks = static_cast<const Callbacks *>(opaque);
    if (callbacks->progress)
        callbacks->progress(fraction);
}

} // namespace

std::optional<Facts> facts(const QString &path)
{
    const auto function = moduleFunction<OrvantaVideoFactsFunction>(orvantaVideoFactsSymbol);
    OrvantaVideoFacts raw {};
    // The order matters: the function pointer is tested before it is called, and `raw` is read
    // only after a non-zero answer.
    if (!QFile::exists(path) || !function || !function(QFile::encodeName(path).constData(), &raw))
        return std::nullopt;
    Facts facts;
    // A negative duration means unknown and leaves the optional empty, while 0 is kept as a real
    // length.
    if (raw.durationSeconds >= 0)
        facts.durationSeconds = raw.durationSeconds;
    facts.width = raw.width;
    facts.height = raw.height;
    facts.clockwiseRotation = raw.clockwiseRotation;
    facts.hasAudio = raw.hasAudio != 0;
    facts.hasLocation = raw.hasLocation != 0;
    return facts;
}

// Maps the module's status to Status. A value without a case of its own becomes failed, so a
// status added to the interface needs a case here to be told apart.
Outcome outcomeOf(int status, const char *message)
{
    Outcome outcome;
    outcome.message = QString::fromUtf8(message);
    switch (status) {
    case orvantaMediaDone:
        outcome.status = Status::done;
        break;
    case orvantaMediaCancelled:
        outcome.status = Status::cancelled;
        break;
    case orvantaMediaUnreadable:
        outcome.status = Status::unreadable;
        break;
    case orvantaMediaNoAudio:
        outcome.status = Status::noAudio;
        break;
    default:
        outcome.status = Status::failed;
        break;
    }
    return outcome;
}

Outcome transcode(
    const Request &request, const std::function<bool()> &isCancelled, const std::function<void(double)> &progress)
{
    const auto function = moduleFunction<OrvantaTranscodeFunction>(orvantaTranscodeSymbol);
    if (!function)
        return {Status::failed, QStringLiteral("media module missing")};
    // Named variables keep the encoded bytes alive; `raw` stores bare pointers into them, which
    // would dangle if constData() were taken from temporaries.
    const QByteArray input = QFile::encodeName(request.inputPath);
    const QByteArray output = QFile::encodeName(request.outputPath);
    Callbacks callbacks {isCancelled, progress};
    OrvantaTranscodeRequest raw {};
    raw.inputPath = input.constData();
    raw.outputPath = output.constData();
    raw.start = request.start;
    raw.duration = request.duration;
    raw.maxLongSide = request.maxLongSide;
    raw.maxShortSide = request.maxShortSide;
    raw.frameWidth = request.frameWidth;
    raw.frameHeight = request.frameHeight;
    raw.crf = request.crf;
    raw.audioBitRate = request.audioBitRate;
    raw.muted = request.isMuted ? 1 : 0;
    // At least one thread is asked for: 0 or -2 becomes 1, 4 stays 4.
    raw.threads = std::max(1, request.threads);
    raw.callbacks = {&callbacks, askCancelled, tellProgress};
    char message[256] = {};
    // `message` is passed on as a pointer, so outcomeOf reads the text after the module has filled
    // the buffer. Zeroed beforehand, it gives an empty message when nothing is written.
    return outcomeOf(function(&raw, message, int(sizeof message)), message);
}

Outcome extractAudio(const QString &inputPath, const QString &outputPath, bool asWave,
    const std::function<bool()> &isCancelled, int bitRate)
{
    const auto function = moduleFunction<OrvantaExtractAudioFunction>(orvantaExtractAudioSymbol);
    if (!function)
        return {Status::failed, QStringLiteral("media module missing")};
    const QByteArray input = QFile::encodeName(inputPath);
    const QByteArray output = QFile::encodeName(outputPath);
    // Callbacks needs a function to refer to; tellProgress sees that this one is empty and skips
    // it.
    const std::function<void(double)> noProgress;
    Callbacks callbacks {isCancelled, noProgress};
    OrvantaAudioRequest raw {};
    raw.inputPath = input.constData();
    raw.outputPath = output.constData();
    raw.format = asWave ? orvantaAudioWav : orvantaAudioM4a;
    raw.bitRate = bitRate;
    raw.callbacks = {&callbacks, askCancelled, tellProgress};
    char message[256] = {};
    return outcomeOf(function(&raw, message, int(sizeof message)), message);
}

Outcome exportFrames(const FramesRequest &request, const std::function<bool()> &isCancelled,
    const std::function<void(double)> &progress, const std::function<void(const QImage &)> &picture)
{
    const auto function = moduleFunction<OrvantaExportFramesFunction>(orvantaExportFramesSymbol);
    if (!function)
        return {Status::failed, QStringLiteral("media module missing")};
    const QByteArray input = QFile::encodeName(request.inputPath);
    const QByteArray gif = QFile::encodeName(request.gifPath);
    Callbacks callbacks {isCancelled, progress};
    OrvantaFramesRequest raw {};
    raw.inputPath = input.constData();
    raw.times = request.times.data();
    raw.count = int(request.times.size());
    raw.maxPixel = request.maxPixel;
    // Null, rather than an empty string, tells the module that no GIF is wanted.
    raw.gifPath = request.gifPath.isEmpty() ? nullptr : gif.constData();
    raw.framesPerSecond = request.framesPerSecond;
    raw.loopCount = request.loopCount;
    raw.callbacks = {&callbacks, askCancelled, tellProgress};
    // The const_cast only fits the pointer into a void *; the sink casts it back to const and
    // never changes the function.
    raw.opaque = const_cast<std::function<void(const QImage &)> *>(&picture);
    // A C function pointer cannot carry captures, so `picture` comes in through `opaque`. The
    // QImage wraps the module's pixels without copying them: a receiver that keeps the picture
    // after returning must take a copy().
    raw.sink = [](void *opaque, const unsigned char *rgba, int width, int height, int bytesPerLine) {
        const auto *given = static_cast<const std::function<void(const QImage &)> *>(opaque);
        if (*given)
            (*given)(QImage(rgba, width, height, bytesPerLine, QImage::Format_RGBA8888));
    };
    char message[256] = {};
    return outcomeOf(function(&raw, message, int(sizeof message)), message);
}

std::optional<AudioFacts> audioFacts(const QString &path)
{
    const auto function = moduleFunction<OrvantaAudioFactsFunction>(orvantaAudioFactsSymbol);
    OrvantaAudioFacts raw {};
    if (!QFile::exists(path) || !function || !function(QFile::encodeName(path).constData(), &raw))
        return std::nullopt;
    AudioFacts facts;
    facts.codec = QString::fromUtf8(raw.codec);
    facts.sampleRate = raw.sampleRate;
    facts.channels = raw.channels;
    // As in facts(), a negative duration stays unset.
    if (raw.durationSeconds >= 0)
        facts.durationSeconds = raw.durationSeconds;
    return facts;
}

bool writeClip(const ClipRequest &request, const std::function<void(int, QImage &)> &draw, QString *error)
{
    const auto function = moduleFunction<OrvantaWriteClipFunction>(orvantaWriteClipSymbol);
    if (!function)
        return false;
    // Carries the frame size along with `draw`, because the callback is given only an index, a
    // buffer and its stride.
    struct Drawing
    {
        const std::function<void(int, QImage &)> &draw;
        int width;
        int height;
    } drawing {draw, request.width, request.height};
    const QByteArray output = QFile::encodeName(request.outputPath);
    const QByteArray location = request.location.toUtf8();
    OrvantaClipRequest raw {};
    raw.outputPath = output.constData();
    raw.width = request.width;
    raw.height = request.height;
    raw.framesPerSecond = request.framesPerSecond;
    raw.frameCount = request.frameCount;
    raw.clockwiseRotation = request.clockwiseRotation;
    raw.tone = request.tone ? 1 : 0;
    raw.location = request.location.isEmpty() ? nullptr : location.constData();
    raw.opaque = &drawing;
    raw.drawFrame = [](void *opaque, int index, unsigned char *rgba, int bytesPerLine) {
        const auto *given = static_cast<const Drawing *>(opaque);
        // Made over writable memory, so painting on `frame` lands directly in the module's buffer.
        // A `draw` that assigns another image to `frame` instead leaves that buffer unchanged.
        QImage frame(rgba, given->width, given->height, bytesPerLine, QImage::Format_RGBA8888);
        given->draw(index, frame);
    };
    char message[256] = {};
    const bool written = function(&raw, message, int(sizeof message)) == orvantaMediaDone;
    // Set after success as well, so the return value, not the text, tells whether the clip was
    // written.
    if (error)
        *error = QString::fromUtf8(message);
    return written;
}

QImage readFrame(const QString &path, double seconds)
{
    const auto function = moduleFunction<OrvantaReadFrameFunction>(orvantaReadFrameSymbol);
    QImage picture;
    if (!function)
        return picture;
    // The status is not looked at: `picture` simply stays null unless the callback runs. copy() is
    // needed because the image outlives the callback, while the wrapped pixels belong to the
    // module.
    function(QFile::encodeName(path).constData(), seconds, &picture,
        [](void *opaque, const unsigned char *rgba, int width, int height, int bytesPerLine) {
            *static_cast<QImage *>(opaque) = QImage(rgba, width, height, bytesPerLine, QImage::Format_RGBA8888).copy();
        });
    return picture;
}

} // namespace VideoTranscoder
