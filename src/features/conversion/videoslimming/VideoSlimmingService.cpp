/*
 * Runs one cancellable export at a time: it probes the source, checks the requested range, builds
 * a transcoder request and turns the outcome into a path or an exception. The public call claims
 * the instance under the mutex and releases it on every exit, while the private one does the work
 * without holding the lock. Cancellation comes from the caller's token or from an atomic flag, and
 * both are read through one test that is also handed to the transcoder. The output is written to a
 * temporary path and committed only after a completed transcode.
 */
#include "features/conversion/videoslimming/VideoSlimmingService.h"

#include <QDir>
#include <QFile>

#include <cmath>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/media/VideoTranscoder.h"

VideoSlimmingService::VideoSlimmingService(FileExportService exporter, int threads)
    : m_exporter(std::move(exporter))
    , m_threads(std::max(1, threads))
{ }

bool VideoSlimmingService::isExporting() const
{
    const std::lock_guard lock(m_mutex);
    return m_activeOperationID.has_value();
}

// Takes no lock, so it does not wait for an export. The flag stays set until an export ends and
// resets it.
void VideoSlimmingService::cancel()
{
    m_cancellationRequested = true;
}

bool VideoSlimmingService::isStopped(const CancellationToken &token) const
{
    return token.isCancelled() || m_cancellationRequested;
}

QString VideoSlimmingService::exportVideo(const QString &path, const VideoSlimmingOptions &options,
    const CancellationToken &token, const std::function<void(double)> &onProgress)
{
    {
        // Claiming the instance is one step under the lock, so of two simultaneous callers one
        // gets through. The lock is dropped before the long work, which lets isExporting() answer
        // meanwhile.
        const std::lock_guard lock(m_mutex);
        if (m_activeOperationID)
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        m_activeOperationID = QUuid::createUuid();
    }
    // Built only after the claim succeeded: a refused second call throws earlier and leaves the
    // running export's ID and cancellation flag alone.
    struct BackToIdle
    {
        VideoSlimmingService &service;
        ~BackToIdle()
        {
            const std::lock_guard lock(service.m_mutex);
            service.m_activeOperationID.reset();
            service.m_cancellationRequested = false;
        }
    } idle {*this};

    if (isStopped(token))
        throw CancellationError();
    try {
        return performExport(path, options, token, onProgress);
    } catch (...) {
        // An error raised while stopping is reported as a cancellation. The flag is still readable
        // here because `idle` outlives this handler.
        if (isStopped(token))
            throw CancellationError();
        throw;
    }
}

// The range may pass the source's end by up to a millisecond: with 10 s of video, start 4 and
// duration 6.0005 are accepted, 6.002 is not.
QString VideoSlimmingService::performExport(const QString &path, const VideoSlimmingOptions &options,
    const CancellationToken &token, const std::function<void(double)> &onProgress)
{
    const std::optional<VideoTranscoder::Facts> facts = VideoTranscoder::facts(path);
    if (isStopped(token))
        throw CancellationError();
    const double duration = facts && facts->durationSeconds ? *facts->durationSeconds : 0;
    if (!facts || !std::isfinite(duration) || duration <= 0)
        throw ProcessingError::unreadableFile(path);
    // NaN fails every comparison, so it fails the check.
    if (!(options.start >= 0 && options.duration > 0 && duration + 0.001 >= options.start + options.duration))
        throw ProcessingError(ProcessingError::Kind::invalidVideoRange);
    // VideoReframing::make() checks the size only when a shape is chosen, so `unchanged` depends
    // on this test.
    if (facts->width <= 0 || facts->height <= 0)
        throw ProcessingError::unreadableFile(path);
    // Media times at a timescale of 600.
    const double start = std::round(options.start * 600) / 600;
    // A length of 1.2345 s is 740.7 units, rounded to 741, which gives 1.235 s.
    const double length = std::round(options.duration * 600) / 600;

    // A quarter turn swaps the sides: 1920x1080 stored with a rotation of 90 is shown as
    // 1080x1920, and the reframing needs the shown size.
    const bool turned = facts->clockwiseRotation == 90 || facts->clockwiseRotation == 270;
    const double shownWidth = turned ? facts->height : facts->width;
    const double shownHeight = turned ? facts->width : facts->height;
    const std::optional<VideoReframing> reframing = VideoReframing::make(shownWidth, shownHeight, options.aspectRatio);
    const VideoSlimmingQualities::Preset preset = VideoSlimmingQualities::preset(options.quality);

    const QString name = QStringLiteral("video-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".mp4");
    const QString output = QDir(m_exporter.directoryPath()).filePath(name);
    OutputFile partial(output);

    VideoTranscoder::Request request;
    request.inputPath = path;
    request.outputPath = partial.temporaryPath();
    request.start = start;
    request.duration = length;
    request.maxLongSide = preset.maxLongSide;
    request.maxShortSide = preset.maxShortSide;
    // Odd sides lose one pixel, so a 721x721 frame becomes 720x720. Without a reframing the frame
    // fields keep the request's defaults.
    if (reframing) {
        // The encoder takes even sides only.
        request.frameWidth = std::max(2, reframing->renderWidth - reframing->renderWidth % 2);
        request.frameHeight = std::max(2, reframing->renderHeight - reframing->renderHeight % 2);
    }
    request.crf = preset.crf;
    request.audioBitRate = preset.audioBitRate;
    request.isMuted = options.isMuted;
    request.threads = m_threads;
    if (isStopped(token))
        throw CancellationError();

    const VideoTranscoder::Outcome outcome = VideoTranscoder::transcode(
        request, [&] { return isStopped(token); }, onProgress);
    // Removing `output` as well matters after the commit, when the finished file already has its
    // final name.
    const auto discard = [&] {
        partial.discard();
        QFile::remove(output);
    };
    // A stop that arrives just as the transcoder finishes still counts, so even a completed file
    // is dropped here. Cancellation is tested before the failure kinds and wins over them.
    if (outcome.status != VideoTranscoder::Status::done || isStopped(token)) {
        discard();
        if (outcome.status == VideoTranscoder::Status::cancelled || isStopped(token))
            throw CancellationError();
        if (outcome.status == VideoTranscoder::Status::unreadable)
            throw ProcessingError::unreadableFile(path);
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    }
    try {
        partial.commit();
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    if (onProgress)
        onProgress(1.0);
    // The last check comes after the final progress call, so a cancel made from that callback
    // still removes the committed file.
    if (isStopped(token)) {
        discard();
        throw CancellationError();
    }
    return output;
}
