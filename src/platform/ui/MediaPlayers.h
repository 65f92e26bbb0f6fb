#pragma once

#include <QString>

#include <memory>

#include "platform/ui/MediaPlayerTexts.h"
#include "platform/ui/VideoPlayback.h"

class QWidget;

// Players for audio and video files. The player and Qt Multimedia live in a module loaded
// when the first player is made, so start-up does not load the sound and video stack.
namespace MediaPlayers {

// A player for the file at `path` (object name "media-player"): the picture when `showsVideo`,
// play/pause, a position slider and the time. When the module is missing, a plain label with
// the file's name stands in.
QWidget *create(const QString &path, bool showsVideo, const MediaPlayerTexts &texts, QWidget *parent = nullptr);

// A playback of the video at `path`, its picture a child of `parent`; loading starts at once.
// Null when the module is missing.
std::unique_ptr<VideoPlayback> createVideoPlayback(const QString &path, VideoPlayback::Events events, QWidget *parent);

} // namespace MediaPlayers

extern "C" {

using OrvantaCreateMediaPlayer
    = QWidget *(*)(const QString &path, bool showsVideo, const MediaPlayerTexts &texts, QWidget *parent);
inline constexpr char orvantaCreateMediaPlayerSymbol[] = "orvanta_create_media_player";

using OrvantaCreateVideoPlayback
    = VideoPlayback *(*)(const QString &path, VideoPlayback::Events &&events, QWidget *parent);
inline constexpr char orvantaCreateVideoPlaybackSymbol[] = "orvanta_create_video_playback";

} // extern "C"
