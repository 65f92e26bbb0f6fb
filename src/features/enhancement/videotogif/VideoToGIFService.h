#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/videotogif/GIFExportResult.h"
#include "features/enhancement/videotogif/VideoToGIFOptions.h"

class QThreadPool;

// Turns a stretch of an MP4-family video into an animated GIF "gif-<UUID>.gif" in the per-user
// scratch root (mode 0600, written under a temporary name and renamed). Exports run one at a
// time on the service's own thread; the service never removes a finished GIF.
class VideoToGIFService final
{
public:
    // Fractions 0…1, after each frame.
    using Progress = std::function<void(double)>;

    VideoToGIFService();
    // Stops a running export at its next frame and waits for it.
    ~VideoToGIFService();
    VideoToGIFService(const VideoToGIFService &) = delete;
    VideoToGIFService &operator=(const VideoToGIFService &) = delete;

    // Runs the export on the service's thread. `onProgress` and `done` are called in the GUI thread,
    // where `context` lives, by queued calls, and not once `context` is gone; a GIF finished after
    // that is removed.
    void exportGIF(QObject *context, const QString &sourcePath, const VideoToGIFOptions &options, Progress onProgress,
        std::function<void(const ProcessingOutcome<GIFExportResult> &)> done);

    // The export itself, on the calling thread; `onProgress` is called there too. Throws
    // ProcessingError (unreadableFile, invalidVideoRange, unableToWrite) or CancellationError;
    // nothing is left behind by a failure.
    static GIFExportResult exportGIF(const QString &sourcePath, const VideoToGIFOptions &options,
        const Progress &onProgress, const std::function<bool()> &isCancelled = {});

    // The folder GIFs go to: the per-user scratch root; empty when it cannot be made safe.
    static QString outputFolder();

private:
    std::unique_ptr<QThreadPool> m_pool;
    std::shared_ptr<std::atomic_bool> m_stopping;
};
