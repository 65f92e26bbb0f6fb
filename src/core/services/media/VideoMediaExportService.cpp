/*
 * Exports a still or a GIF from a video, sharing one cancellation flag between both. Each export
 * reads the playing time, checks the request against it, looks at the flag and then picks a fresh
 * output path. Stills are encoded here from a single delivered frame, while GIFs become a list of
 * frame times handed to VideoGIFExport::write. The mutex guards only the flag, so cancel() can get
 * through while an export is running.
 */
#include "core/services/media/VideoMediaExportService.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QUuid>

#include <cmath>

#include "core/services/media/VideoGIFExport.h"
#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/media/VideoTranscoder.h"
#include "platform/threading/CancellationToken.h"

namespace {

// The playing time, finite and above 0, else unreadableFile.
double readableDuration(const QString &path)
{
    const std::optional<VideoTranscoder::Facts> facts = VideoTranscoder::facts(path);
    // A missing duration becomes 0 and so fails the same test as an unusable one.
    const double duration = facts && facts->durationSeconds ? *facts->durationSeconds : 0;
    if (!facts || facts->width <= 0 || !std::isfinite(duration) || duration <= 0)
        throw ProcessingError::unreadableFile(path);
    return duration;
}

} // namespace

double VideoGIFOptions::frameCount() const
{
    // Rounding up gives a partial last interval its own frame: 8 fps over 2.51 s is 20.08, hence
    // 21 frames.
    return std::ceil(double(fps) * duration);
}

VideoGIFOptions VideoGIFOptions::validated() const
{
    // The count stays a double: it may not fit an integer. NaN fails every comparison.
    const double frames = frameCount();
    // The frame limit ties rate to length: at 30 fps, 10 s gives exactly 300 frames and passes,
    // while 10.01 s gives 301 and is refused.
    const bool acceptable = std::isfinite(start) && std::isfinite(duration) && fps >= 1 && fps <= 30 && duration > 0
        && start >= 0 && maxPixel >= 64 && maxPixel <= 1080 && loopCount >= 0 && frames >= 1 && frames <= 300;
    if (!acceptable)
        throw ProcessingError(ProcessingError::Kind::invalidVideoRange);
    return *this;
}

VideoMediaExportService::VideoMediaExportService(FileExportService exporter)
    : m_exporter(std::move(exporter))
{ }

void VideoMediaExportService::cancel()
{
    const std::lock_guard lock(m_mutex);
    // Nothing sets this back to false, so a service that has been cancelled refuses later exports
    // too; a new run needs a new service.
    m_cancellationRequested = true;
}

bool VideoMediaExportService::isCancelled() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancellationRequested;
}

QString VideoMediaExportService::newOutputPath(const QString &stem, const QString &extension) const
{
    return QDir(m_exporter.directoryPath())
        .filePath(stem + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
            + QLatin1Char('.') + extension);
}

QString VideoMediaExportService::exportFrame(
    const QString &path, const VideoFrameRequest &request, const Progress &onProgress)
{
    const double duration = readableDuration(path);
    const double seconds = request.seconds;
    // Phrased as a negated range so that NaN, which fails both comparisons, is rejected. The extra
    // 0.001 s admits a request for the very end that rounding pushed slightly past it.
    if (!(seconds >= 0 && seconds <= duration + 0.001))
        throw ProcessingError(ProcessingError::Kind::invalidVideoRange);
    if (isCancelled())
        throw CancellationError();
    const QString output = newOutputPath(QStringLiteral("video-frame"), QStringLiteral("jpg"));
    OutputFile partial(output);
    try {
        VideoTranscoder::FramesRequest frames;
        frames.inputPath = path;
        // Brings a time admitted by the tolerance back to the end: 10.0005 s in a 10 s video asks
        // for 10 s.
        frames.times = {VideoGIFExport::mediaTime(std::min(seconds, duration))};
        QImage picture;
        // The frame is deep-copied because it is used after the callback returns, when the pixels
        // behind the transcoder's image may be gone.
        const VideoTranscoder::Outcome outcome = VideoTranscoder::exportFrames(
            frames, [this] { return isCancelled(); }, {}, [&](const QImage &frame) { picture = frame.copy(); });
        if (outcome.status == VideoTranscoder::Status::cancelled || isCancelled())
            throw CancellationError();
        // A run can end as done without delivering a frame, so the picture itself is checked as
        // well.
        if (outcome.status != VideoTranscoder::Status::done || picture.isNull())
            throw ProcessingError::unreadableFile(path);
        // The format is named explicitly, so it does not depend on the extension of the temporary
        // path.
        QImageWriter writer(partial.temporaryPath(), "jpeg");
        writer.setQuality(92);
        if (!writer.write(picture.convertToFormat(QImage::Format_RGB888)))
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        partial.commit();
        if (onProgress)
            onProgress(1.0);
        return output;
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
}

QString VideoMediaExportService::exportGIF(
    const QString &path, const VideoGIFOptions &options, const Progress &onProgress)
{
    // Called for its throw alone; it also bounds the frame count before the loop and the integer
    // cast below.
    options.validated();
    const double duration = readableDuration(path);
    if (!(options.start >= 0 && options.duration > 0 && options.start + options.duration <= duration + 0.001))
        throw ProcessingError(ProcessingError::Kind::invalidVideoRange);
    if (isCancelled())
        throw CancellationError();
    const QString output = newOutputPath(QStringLiteral("video-gif"), QStringLiteral("gif"));
    VideoTranscoder::FramesRequest frames;
    frames.inputPath = path;
    const int count = int(options.frameCount());
    const double start = VideoGIFExport::mediaTime(options.start);
    // Each time is computed from the start, not from the previous frame, so rounding does not add
    // up: at 7 fps from 0, frame 1 falls on 86/600 s and frame 7 on exactly 1 s.
    for (int index = 0; index < count; ++index)
        frames.times.push_back(VideoGIFExport::mediaTime(start + index * (1.0 / options.fps)));
    frames.maxPixel = options.maxPixel;
    frames.framesPerSecond = options.fps;
    frames.loopCount = options.loopCount;
    VideoGIFExport::write(
        frames, output, [this] { return isCancelled(); },
        [&onProgress](double fraction) {
            if (onProgress)
                onProgress(fraction);
        });
    return output;
}
