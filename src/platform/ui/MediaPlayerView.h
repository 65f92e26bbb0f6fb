#pragma once

#include <QString>
#include <QWidget>

#include "platform/ui/MediaPlayerTexts.h"

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVideoWidget;

// Plays one audio or video file (made through MediaPlayers::create, in the player module): the picture (for a video), a
// play/pause button, a position slider to seek with and the time. Nothing is loaded until the view is first shown, and
// nothing plays until the user presses play.
class MediaPlayerView final : public QWidget
{
    Q_OBJECT

public:
    using Texts = MediaPlayerTexts;

    MediaPlayerView(const QString &path, bool showsVideo, const Texts &texts, QWidget *parent = nullptr);
    ~MediaPlayerView() override;

    const QString &path() const { return m_path; }
    QMediaPlayer *player() const { return m_player; }
    // Object names "media-play", "media-position".
    QToolButton *playButton() const { return m_playButton; }
    QSlider *positionSlider() const { return m_slider; }

    // "m:ss", or "h:mm:ss" from an hour on.
    static QString timeText(qint64 milliseconds);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void togglePlayback();
    void refreshTime();
    void refreshPlayButton();

    QString m_path;
    Texts m_texts;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_video = nullptr;
    QToolButton *m_playButton = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_time = nullptr;
    bool m_sourceSet = false;
};
