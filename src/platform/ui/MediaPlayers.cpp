#include "platform/ui/MediaPlayers.h"

#include <QFileInfo>
#include <QLabel>

#include "platform/modules/ModuleLibrary.h"

namespace MediaPlayers {

QWidget *create(const QString &path, bool showsVideo, const MediaPlayerTexts &texts, QWidget *parent)
{
    const auto make = ModuleLibrary::function<OrvantaCreateMediaPlayer>(
        QStringLiteral("liborvanta-player.so"), orvantaCreateMediaPlayerSymbol);
    if (make)
        return make(path, showsVideo, texts, parent);
    auto *label = new QLabel(QFileInfo(path).fileName(), parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("media-player"));
    return label;
}

std::unique_ptr<VideoPlayback> createVideoPlayback(const QString &path, VideoPlayback::Events events, QWidget *parent)
{
    const auto make = ModuleLibrary::function<OrvantaCreateVideoPlayback>(
        QStringLiteral("liborvanta-player.so"), orvantaCreateVideoPlaybackSymbol);
    if (!make)
        return nullptr;
    return std::unique_ptr<VideoPlayback>(make(path, std::move(events), parent));
}

} // namespace MediaPlayers
