#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include "platform/ui/VideoPlayback.h"

class PhotoLibraryIndex;
class PhotoLibraryThumbnail;
class QLabel;
class QPushButton;
class QToolButton;
class VideoCentreButton;
class VideoScrubTrack;

// One library video on a page of the asset preview: a loading card over its dimmed still, an
// error card with retry, and once loaded the picture with a centre button and a bar of play,
// times, scrub track and mute. Loading starts when the view is shown; playing starts by itself
// only when the page is current; Space plays and pauses. Hiding the view drops the player.
class PhotoLibraryVideoPreviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int controlsHideDelay = 3500; // ms
    static constexpr int timeUpdateInterval = 100; // ms

    PhotoLibraryVideoPreviewView(
        PhotoLibraryIndex &index, const QString &identifier, bool isActive, QWidget *parent = nullptr);
    ~PhotoLibraryVideoPreviewView() override;

    const QString &identifier() const { return m_identifier; }
    bool isActive() const { return m_isActive; }
    // Leaving the current page pauses and shows the controls; coming back does not resume.
    void setActive(bool active);

    VideoPlayback *player() const { return m_player.get(); }
    bool isPlaying() const { return m_isPlaying; }
    bool isMuted() const { return m_isMuted; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    bool isScrubbing() const { return m_isScrubbing; }
    double scrubTime() const { return m_scrubTime; }
    bool showControls() const { return m_showControls; }
    bool didReachEnd() const { return m_didReachEnd; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    bool isControlsHideScheduled() const { return m_controlsTimer.isActive(); }

    void loadVideo();
    void togglePlayPause();
    void handleScreenTap();
    void handleScrubChange(double x, double trackWidth);
    void handleScrubEnd(double x, double trackWidth);
    void toggleMute();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void releasePlayerResources();
    void dropPlayer();
    void loaded(double itemDuration);
    void failed(const QString &message);
    void reachedEnd();
    void startPlaying();
    void scheduleControlsHide();
    void readTime();
    void place();
    void refresh();
    void refreshTime();

    PhotoLibraryIndex &m_index;
    QString m_identifier;
    double m_assetDuration = 0;
    bool m_isActive;

    // The playback being loaded, then the loaded one.
    std::unique_ptr<VideoPlayback> m_pending;
    std::unique_ptr<VideoPlayback> m_player;
    // Raised by every load and release, so a late answer of an older load is dropped.
    int m_loadToken = 0;
    bool m_isPlaying = false;
    bool m_isMuted = false;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_isScrubbing = false;
    double m_scrubTime = 0;
    bool m_wasPlayingBeforeScrub = false;
    bool m_showControls = true;
    bool m_didReachEnd = false;
    bool m_isLoading = true;
    std::optional<QString> m_loadError;
    QTimer m_controlsTimer;
    QTimer m_timeTimer;

    PhotoLibraryThumbnail *m_still;
    QWidget *m_loadingCard;
    QWidget *m_errorCard;
    QLabel *m_errorText;
    VideoCentreButton *m_centreButton;
    QWidget *m_bar;
    QToolButton *m_barPlay;
    QLabel *m_elapsed;
    VideoScrubTrack *m_track;
    QLabel *m_total;
    QToolButton *m_mute;
};
