/*
 * Has the transcoder write a GIF to a temporary path and commits it to the requested path after
 * the outcome, the cancellation flag and the optional hook have all let it through.
 */
#include "core/services/media/VideoGIFExport.h"

#include <cmath>

#include "core/services/processing/ProcessingError.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/OutputFile.h"
#include "platform/threading/CancellationToken.h"

double VideoGIFExport::mediaTime(double seconds)
{
    // Rounds to the nearest 1/600 second: 0.334 becomes 200/600, about 0.3333.
    return std::round(seconds * 600) / 600;
}

void VideoGIFExport::write(VideoTranscoder::FramesRequest frames, const QString &outputPath,
    const std::function<bool()> &isCancelled, const std::function<void(double)> &onProgress,
    const std::function<void(const QString &)> &beforeCommit)
{
    try {
        OutputFile partial(outputPath);
        frames.gifPath = partial.temporaryPath();
        const VideoTranscoder::Outcome outcome
            = VideoTranscoder::exportFrames(frames, isCancelled, [&onProgress](double fraction) {
                  if (onProgress)
                      onProgress(fraction);
              });
        // The flag is asked once more because a cancel may arrive after the last frame; it also
        // takes precedence over a failure status.
        if (outcome.status == VideoTranscoder::Status::cancelled || isCancelled())
            throw CancellationError();
        if (outcome.status == VideoTranscoder::Status::unreadable)
            throw ProcessingError::unreadableFile(frames.inputPath);
        if (outcome.status != VideoTranscoder::Status::done)
            throw ProcessingError(ProcessingError::Kind::unableToWrite);
        // A throw from the hook skips the commit, so nothing appears at the output path.
        if (beforeCommit)
            beforeCommit(partial.temporaryPath());
        partial.commit();
    } catch (const FileOperationError &) {
        throw ProcessingError::from(std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
    }
}
