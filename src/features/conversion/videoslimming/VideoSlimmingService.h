#pragma once

#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "core/services/files/FileExportService.h"
#include "features/conversion/videoslimming/VideoSlimmingOptions.h"
#include "platform/threading/CancellationToken.h"

// Re-encodes one video into a smaller MP4 in the export folder ("video-<UUID>.mp4"), written
// under a temporary name and renamed when complete, upright, without the source's metadata.
// One export at a time per instance; callable from any thread.
class VideoSlimmingService final
{
public:
    // `threads`: encoder threads of one export.
    explicit VideoSlimmingService(FileExportService exporter, int threads = 1);

    // Blocks until done and returns the new file's path. Throws ProcessingError
    // (unableToWrite while another export runs on this instance; unreadableFile; invalidVideoRange)
    // or CancellationError when `token` or cancel() stops it; no partial file remains.
    // `onProgress` gets fractions from the working thread, the last one exactly 1.0.
    QString exportVideo(const QString &path, const VideoSlimmingOptions &options, const CancellationToken &token = {},
        const std::function<void(double)> &onProgress = {});

    // Stops the running export; with none running, the next one stops at its first check.
    void cancel();
    bool isExporting() const;

    const FileExportService &exporter() const { return m_exporter; }

private:
    QString performExport(const QString &path, const VideoSlimmingOptions &options, const CancellationToken &token,
        const std::function<void(double)> &onProgress);
    bool isStopped(const CancellationToken &token) const;

    FileExportService m_exporter;
    int m_threads;
    mutable std::mutex m_mutex;
    std::optional<QUuid> m_activeOperationID;
    std::atomic_bool m_cancellationRequested {false};
};
