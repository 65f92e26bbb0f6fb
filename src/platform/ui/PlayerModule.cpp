// The media players and Qt Multimedia, built as a module of their own (see MediaPlayers.h).
#include "platform/ui/MediaPlayerView.h"
#include "platform/ui/MediaPlayers.h"
#include "platform/ui/ModuleVideoPlayback.h"

namespace {

// Debian's Qt ships two backends; GStreamer is the one that plays without a display server
// and with the codecs installed here.
void pinBackend()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *orvanta_create_media_player(
    const QString &path, bool showsVideo, const MediaPlayerTexts &texts, QWidget *parent)
{
    pinBackend();
    return new MediaPlayerView(path, showsVideo, texts, parent);
}

extern "C" Q_DECL_EXPORT VideoPlayback *orvanta_create_video_playback(
    const QString &path, VideoPlayback::Events &&events, QWidget *parent)
{
    pinBackend();
    return new ModuleVideoPlayback(path, std::move(events), parent);
}
