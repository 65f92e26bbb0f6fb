#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "platform/threading/ClockTimer.h"
#include "platform/ui/VideoPlayback.h"

class PhotoLibraryIndex;

// What the video page of the asset preview knows and does, without widgets: the load of the
// playback with its error, playing, pausing and replaying, the time shown, a scrub, the sound
// and whether the controls show (they hide 3.5 s after playing starts). Playing starts by itself
// only when the page is current and on screen. `leave` drops the playback and any load under
// way. GUI thread only.
class PhotoLibraryVideoPreviewState final : public QObject
{
    Q_OBJECT

public:
    static constexpr int controlsHideDelay = 3500; // ms
    static constexpr int timeUpdateInterval = 100; // ms

    // Makes the playback of the file at `path` answering `events`; null when none can be made.
    using PlaybackFactory = std::function<std::unique_ptr<VideoPlayback>(const QString &path, VideoPlayback::Events)>;

    // `clock` times the hiding of the controls.
    PhotoLibraryVideoPreviewState(PhotoLibraryIndex &index, const QString &identifier, bool isActive,
        PlaybackFactory makePlayback, QObject *parent = nullptr, Clock &clock = Clock::system());
    ~PhotoLibraryVideoPreviewState() override;

    const QString &identifier() const { return m_identifier; }
    bool isActive() const { return m_isActive; }
    // Leaving the current page pauses and shows the controls; coming back does not resume.
    void setActive(bool active);
    // The page came on screen: it loads.
    void shown();
    // The page left the screen: the playback and a load under way are dropped.
    void leave();

    VideoPlayback *player() const { return m_player.get(); }
    bool isPlaying() const { return m_isPlaying; }
    bool isMuted() const { return m_isMuted; }
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    bool isScrubbing() const { return m_isScrubbing; }
    double scrubTime() const { return m_scrubTime; }
    // The time the bar shows: the scrub's while scrubbing.
    double shownTime() const { return m_isScrubbing ? m_scrubTime : m_currentTime; }
    bool showControls() const { return m_showControls; }
    bool didReachEnd() const { return m_didReachEnd; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<ProcessingError> &loadError() const { return m_loadError; }
    bool isControlsHideScheduled() const { return m_controlsTimer.isActive(); }

    void loadVideo();
    void togglePlayPause();
    void handleScreenTap();
    void handleScrubChange(double x, double trackWidth);
    void handleScrubEnd(double x, double trackWidth);
    void toggleMute();

signals:
    // Anything but the time changed.
    void changed();
    // A playback finished loading: its picture can take its place.
    void playerLoaded();
    // Only the time shown changed.
    void timeChanged();

private:
    void releasePlayerResources();
    void dropPlayer();
    void loaded(double itemDuration);
    void failed(const QString &message);
    void reachedEnd();
    void startPlaying();
    void readTime();

    PhotoLibraryIndex &m_index;
    QString m_identifier;
    PlaybackFactory m_makePlayback;
    double m_assetDuration = 0;
    bool m_isActive;
    bool m_isOnScreen = false;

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
    std::optional<ProcessingError> m_loadError;
    ClockTimer m_controlsTimer;
    QTimer m_timeTimer;
};
