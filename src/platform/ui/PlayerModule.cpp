// The media player and Qt Multimedia, built as a module of their own (see MediaPlayers.h).
#include "platform/ui/MediaPlayerView.h"
#include "platform/ui/MediaPlayers.h"

extern "C" Q_DECL_EXPORT QWidget *orvanta_create_media_player(const QString &path, bool showsVideo,
                                                              const MediaPlayerTexts &texts, QWidget *parent)
{
    return new MediaPlayerView(path, showsVideo, texts, parent);
}
