#pragma once

#include <QString>

#include <functional>

#include "platform/media/VideoTranscoder.h"

// The animated GIF of some frames of a video, shared by the exports that make one.
namespace VideoGIFExport {

// `seconds` at a timescale of 600, the media time a frame is asked for.
double mediaTime(double seconds);

// Writes the frames `frames` asks for (its `gifPath` is set here) as a GIF at `outputPath`, under
// a temporary name, and renames it into place; `beforeCommit(temporaryPath)` runs on the written
// GIF before the rename and may throw. `isCancelled` is asked before every frame, `onProgress`
// (may be empty) gets the fraction done after each. Throws CancellationError, or ProcessingError
// unreadableFile (the source) or unableToWrite; nothing is left behind by a failure.
void write(VideoTranscoder::FramesRequest frames, const QString &outputPath, const std::function<bool()> &isCancelled,
    const std::function<void(double)> &onProgress, const std::function<void(const QString &)> &beforeCommit = {});

} // namespace VideoGIFExport
