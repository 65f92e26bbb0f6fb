#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// One video file played onto a widget of its own that paints the current frame fitted on
// black (transparent until the first frame), so that other widgets can lie over it. Made by
// MediaPlayers::createVideoPlayback; its events arrive on the GUI thread and never after the
// playback is destroyed.
class VideoPlayback
{
public:
    struct Events
    {
        // The file can be played; its length in seconds.
        std::function<void(double duration)> loaded;
        // The file cannot be played (never after `loaded`).
        std::function<void(const QString &message)> failed;
        std::function<void()> ended;
    };

    virtual ~VideoPlayback() = default;

    // The picture; deleted with the playback.
    virtual QWidget *view() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isPlaying() const = 0;
    // Moves to `seconds`; `done` (optional) runs on a later turn of the event loop. The
    // picture may settle on the nearest key frame.
    virtual void seek(double seconds, std::function<void()> done = {}) = 0;
    // Seconds into the file.
    virtual double position() const = 0;
    virtual void setMuted(bool muted) = 0;
    // The frame last shown; null before the first.
    virtual QImage frame() const = 0;
};
