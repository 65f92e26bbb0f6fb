#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Facts about an audio or video file, read from its container without decoding.
namespace MediaProbe {

// The playing time of the audio or video file at `path`, in seconds; nothing when the file
// is missing, no audio or video, or its container does not tell. Only MP4/QuickTime movies,
// M4A, WAVE and MP3 files are read, and only from the file system (a playlist reaches nothing
// else). Callable from any thread.
std::optional<double> durationSeconds(const QString &path);

// A photo library video, opened only as MP4/QuickTime from a plain file.
struct LibraryVideo
{
    double seconds = 0;
    std::optional<QDateTime> creationDate; // UTC
};
// Nothing when the file does not open as such a video.
std::optional<LibraryVideo> libraryVideo(const QString &path);

} // namespace MediaProbe
