/*
 * Exports video clips as GIF files, one at a time on a worker thread. The asynchronous call wraps
 * the static one, which checks the video, fits the clip, plans the frame times and writes the
 * file. Progress and outcome return through the application object and are passed on only while
 * the receiver exists. A shared stop flag links the destructor to the running export.
 */
#include "features/enhancement/videotogif/VideoToGIFService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

#include <cmath>

#include "core/services/media/VideoGIFExport.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/CancellationToken.h"

VideoToGIFService::VideoToGIFService()
    : m_pool(std::make_unique<QThreadPool>())
    , m_stopping(std::make_shared<std::atomic_bool>(false))
{
    m_pool->setMaxThreadCount(1);
}

VideoToGIFService::~VideoToGIFService()
{
    // The flag has to be set before the wait, or the destructor would sit through the whole
    // export. Waiting also keeps the pool alive until its work has ended.
    m_stopping->store(true);
    m_pool->waitForDone();
}

QString VideoToGIFService::outputFolder()
{
    return ScratchSpace::userRoot().value_or(QString());
}

void VideoToGIFService::exportGIF(QObject *context, const QString &sourcePath, const VideoToGIFOptions &options,
    Progress onProgress, std::function<void(const ProcessingOutcome<GIFExportResult> &)> done)
{
    const QPointer<QObject> receiver(context);
    // The work holds its own reference to the flag and does not touch the service object.
    const std::shared_ptr<std::atomic_bool> stopping = m_stopping;
    BackgroundCall::Options callOptions;
    callOptions.pool = m_pool.get();
    if (onProgress)
        callOptions.progress = [onProgress = std::move(onProgress), receiver](const TaskProgress &progress) {
            if (receiver)
                onProgress(progress.fraction());
        };
    // Answered on the application object: a GIF finished after its receiver went is removed
    // instead of staying in the scratch folder. The receiver is only looked at in its own thread.
    BackgroundCall::start<ProcessingError>(
        QCoreApplication::instance(), CancellationToken(),
        [sourcePath, options, stopping](const BackgroundCall::ProgressReport &report) {
            return exportGIF(
                sourcePath, options, [&report](double fraction) { report(TaskProgress::ofFraction(fraction)); },
                [stopping] { return stopping->load(); });
        },
        [receiver, done = std::move(done)](const ProcessingOutcome<GIFExportResult> &outcome) {
            if (receiver)
                done(outcome);
            else if (outcome.hasValue())
                QFile::remove(outcome.value().filePath);
        },
        std::move(callOptions));
}

GIFExportResult VideoToGIFService::exportGIF(const QString &sourcePath, const VideoToGIFOptions &options,
    const Progress &onProgress, const std::function<bool()> &isCancelled)
{
    const std::optional<VideoTranscoder::Facts> facts = VideoTranscoder::facts(sourcePath);
    // A missing length becomes 0 and is refused below along with zero, negative and non-finite
    // ones.
    const double videoDuration = facts && facts->durationSeconds ? *facts->durationSeconds : 0;
    if (!facts || !std::isfinite(videoDuration) || videoDuration <= 0)
        throw ProcessingError::unreadableFile(sourcePath);
    // Done before an output name is chosen, so a bad range fails with nothing written. It also
    // bounds `count` to 1…600, which limits the loop below.
    const VideoToGIFOptions clip = options.validated(videoDuration);
    const qint64 count = VideoToGIFOptions::frameCount(clip.fps, clip.duration);

    const QString folder = outputFolder();
    if (folder.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString output
        = QDir(folder).filePath(QStringLiteral("gif-") + ScratchSpace::newUUIDString() + QStringLiteral(".gif"));
    VideoTranscoder::FramesRequest frames;
    frames.inputPath = sourcePath;
    const double start = VideoGIFExport::mediaTime(clip.start);
    // Each time is worked out from its index, so rounding errors do not add up. A 2.5 s clip at 10
    // fps has 25 frames, the last one 2.4 s after the start.
    for (qint64 index = 0; index < count; ++index)
        frames.times.push_back(start + VideoGIFExport::mediaTime(double(index) / double(clip.fps)));
    frames.maxPixel = int(clip.maxPixel);
    frames.framesPerSecond = int(clip.fps);
    frames.loopCount = int(clip.loopCount);
    QSize dimensions;
    VideoGIFExport::write(
        frames, output, [&isCancelled] { return isCancelled && isCancelled(); }, onProgress,
        [&dimensions](const QString &written) {
            // Works on the path passed in rather than on `output`, as the file is written under a
            // temporary name first. A failure to restrict access to the owner fails the export.
            if (!QFile::setPermissions(written, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw ProcessingError(ProcessingError::Kind::unableToWrite);
            dimensions = QImageReader(written, "gif").size();
        });
    // The size is read after write() has returned, when the file bears its final name. The length
    // is that of the fitted clip, which may differ from the one requested.
    return {output, QFileInfo(output).size(), count, dimensions.isValid() ? dimensions : QSize(), clip.duration};
}
