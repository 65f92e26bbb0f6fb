#pragma once

#include <QWidget>

#include <memory>
#include <optional>

#include "shared/photolibraryviews/PhotoLibraryVideoPreviewState.h"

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
// only when the page is current; Space plays and pauses. Hiding the view drops the player. What
// it shows comes from its PhotoLibraryVideoPreviewState.
class PhotoLibraryVideoPreviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int controlsHideDelay = PhotoLibraryVideoPreviewState::controlsHideDelay;
    static constexpr int timeUpdateInterval = PhotoLibraryVideoPreviewState::timeUpdateInterval;

    // `clock` times the hiding of the controls.
    PhotoLibraryVideoPreviewView(PhotoLibraryIndex &index, const QString &identifier, bool isActive,
        QWidget *parent = nullptr, Clock &clock = Clock::system());
    ~PhotoLibraryVideoPreviewView() override;

    PhotoLibraryVideoPreviewState &state() const { return *m_state; }
    const QString &identifier() const { return m_state->identifier(); }
    bool isActive() const { return m_state->isActive(); }
    // Leaving the current page pauses and shows the controls; coming back does not resume.
    void setActive(bool active) { m_state->setActive(active); }

    VideoPlayback *player() const { return m_state->player(); }
    bool isPlaying() const { return m_state->isPlaying(); }
    bool isMuted() const { return m_state->isMuted(); }
    double currentTime() const { return m_state->currentTime(); }
    double duration() const { return m_state->duration(); }
    bool isScrubbing() const { return m_state->isScrubbing(); }
    double scrubTime() const { return m_state->scrubTime(); }
    bool showControls() const { return m_state->showControls(); }
    bool didReachEnd() const { return m_state->didReachEnd(); }
    bool isLoading() const { return m_state->isLoading(); }
    const std::optional<ProcessingError> &loadError() const { return m_state->loadError(); }
    bool isControlsHideScheduled() const { return m_state->isControlsHideScheduled(); }

    void loadVideo() { m_state->loadVideo(); }
    void togglePlayPause() { m_state->togglePlayPause(); }
    void handleScreenTap() { m_state->handleScreenTap(); }
    void handleScrubChange(double x, double trackWidth) { m_state->handleScrubChange(x, trackWidth); }
    void handleScrubEnd(double x, double trackWidth) { m_state->handleScrubEnd(x, trackWidth); }
    void toggleMute() { m_state->toggleMute(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPlayer();
    void place();
    void refresh();
    void refreshTime();

    // Goes before the widgets: the player's picture is one of this view's children.
    std::unique_ptr<PhotoLibraryVideoPreviewState> m_state;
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
