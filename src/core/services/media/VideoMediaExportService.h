#pragma once

#include <QString>

#include <functional>
#include <mutex>

#include "core/services/files/FileExportService.h"

// The frame of a still export, in seconds from the start of the video.
struct VideoFrameRequest
{
    double seconds = 0;
};

struct VideoGIFOptions
{
    double start = 0;
    double duration = 0;
    int fps = 8;
    int maxPixel = 640; // the largest width and height of a frame
    int loopCount = 0;  // 0: endless

    // These options when fps is 1…30, maxPixel 64…1080, the clip finite with start ≥ 0 and
    // duration > 0, loopCount ≥ 0 and 1…300 frames; else throws ProcessingError(invalidVideoRange).
    VideoGIFOptions validated() const;
    // ceil(fps × duration), in double arithmetic.
    double frameCount() const;
};

// Turns a video into a JPEG still ("video-frame-<UUID>.jpg") or an animated GIF
// ("video-gif-<UUID>.gif") in the export folder, written under a temporary name and renamed.
// Exports block the calling thread; cancel() may come from any thread and holds for good.
class VideoMediaExportService final
{
public:
    using Progress = std::function<void(double)>;

    explicit VideoMediaExportService(FileExportService exporter);

    // Throws ProcessingError (unreadableFile, invalidVideoRange, unableToWrite) or
    // CancellationError; no file remains after a failure. `onProgress` runs on the calling
    // thread, once with 1.0 for a still and once per GIF frame; a caller that shows it relays it
    // through BackgroundCall's progress option.
    QString exportFrame(const QString &path, const VideoFrameRequest &request, const Progress &onProgress = {});
    QString exportGIF(const QString &path, const VideoGIFOptions &options, const Progress &onProgress = {});

    void cancel();
    bool isCancelled() const;

    const FileExportService &exporter() const { return m_exporter; }

private:
    QString newOutputPath(const QString &stem, const QString &extension) const;

    FileExportService m_exporter;
    mutable std::mutex m_mutex;
    bool m_cancellationRequested = false;
};
