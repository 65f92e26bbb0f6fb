/*
 * Carries one video playback from loading through playing, scrubbing and replaying to release, and
 * reports each step by signals. A load puts the new playback in m_pending; its loaded event moves
 * it to m_player and starts it if the page is active and on screen. Playback events and seek
 * answers arrive later through callbacks that carry the load token of their time, and those with
 * an older token change nothing. A polling timer reads the position, while a separate one hides
 * the controls.
 */
#include "shared/photolibraryviews/PhotoLibraryVideoPreviewState.h"

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/VideoPlaybackProgressHelper.h"
#include "platform/photos/PhotoLibraryIndex.h"

PhotoLibraryVideoPreviewState::PhotoLibraryVideoPreviewState(PhotoLibraryIndex &index, const QString &identifier,
    bool isActive, PlaybackFactory makePlayback, QObject *parent, Clock &clock)
    : QObject(parent)
    , m_index(index)
    , m_identifier(identifier)
    , m_makePlayback(std::move(makePlayback))
    , m_isActive(isActive)
    , m_controlsTimer(
          this,
          [this] {
              // The end of the video does not stop this timer. When a 2 s video ends before the
              // 3.5 s delay is over, the test of m_isPlaying keeps the controls on screen.
              if (m_isPlaying && !m_isScrubbing) {
                  m_showControls = false;
                  emit changed();
              }
          },
          clock)
{
    if (const auto asset = index.asset(identifier))
        m_assetDuration = asset->duration;
    m_timeTimer.setInterval(timeUpdateInterval);
    connect(&m_timeTimer, &QTimer::timeout, this, &PhotoLibraryVideoPreviewState::readTime);
}

PhotoLibraryVideoPreviewState::~PhotoLibraryVideoPreviewState()
{
    // Raising the token before the player goes turns away events it may send while being
    // destroyed.
    releasePlayerResources();
    m_player.reset();
}

void PhotoLibraryVideoPreviewState::setActive(bool active)
{
    if (active == m_isActive)
        return;
    // Becoming active only records the flag, but a load still under way reads it in loaded() and
    // then starts playing.
    m_isActive = active;
    if (active)
        return;
    if (m_player)
        m_player->pause();
    m_isPlaying = false;
    m_controlsTimer.stop();
    m_showControls = true;
    emit changed();
}

void PhotoLibraryVideoPreviewState::shown()
{
    m_isOnScreen = true;
    loadVideo();
}

void PhotoLibraryVideoPreviewState::leave()
{
    m_isOnScreen = false;
    if (m_player)
        m_player->pause();
    releasePlayerResources();
    dropPlayer();
    emit changed();
}

void PhotoLibraryVideoPreviewState::releasePlayerResources()
{
    ++m_loadToken;
    m_timeTimer.stop();
    // Dropping a playback still loading cancels it.
    m_pending.reset();
    m_controlsTimer.stop();
}

void PhotoLibraryVideoPreviewState::dropPlayer()
{
    m_player.reset();
    m_isPlaying = false;
    // A scrub ends with its player, whose seek would have ended it.
    m_isScrubbing = false;
}

void PhotoLibraryVideoPreviewState::loadVideo()
{
    releasePlayerResources();
    // A replaced player stops with its sound.
    dropPlayer();
    m_isLoading = true;
    m_loadError.reset();
    const QString path = m_index.resolve(m_identifier);
    // Read after releasePlayerResources() has raised it; a value taken earlier would make this
    // load's own events look old.
    const int token = m_loadToken;
    if (!path.isEmpty() && m_makePlayback) {
        m_pending = m_makePlayback(path,
            {[this, token](double itemDuration) {
                 if (token == m_loadToken)
                     loaded(itemDuration);
             },
                [this, token](const QString &message) {
                    if (token == m_loadToken)
                        failed(message);
                },
                [this, token] {
                    if (token == m_loadToken)
                        reachedEnd();
                }});
    }
    // Reached without a playback when the path is empty, there is no factory or the factory gave
    // null. If the factory already reported a failure through its event, m_isLoading is false and
    // that message is kept.
    if (!m_pending && token == m_loadToken && m_isLoading)
        failed(QString());
    emit changed();
}

void PhotoLibraryVideoPreviewState::loaded(double itemDuration)
{
    // A repeated loaded event finds nothing pending and leaves the current player alone.
    if (!m_pending)
        return;
    m_player = std::move(m_pending);
    m_player->setMuted(m_isMuted);
    // The library's duration wins when it is known: 12.5 from the asset and 12.4 from the file
    // give 12.5, while 0 from the asset gives 12.4.
    m_duration = m_assetDuration > 0 ? m_assetDuration : itemDuration;
    m_currentTime = 0;
    m_didReachEnd = false;
    m_isLoading = false;
    // Sent once m_player is set and before playing starts, so a directly connected listener can
    // put the picture in place first.
    emit playerLoaded();
    m_timeTimer.start();
    // Only a page still current and on screen plays by itself.
    if (m_isActive && m_isOnScreen)
        startPlaying();
    emit changed();
}

void PhotoLibraryVideoPreviewState::failed(const QString &message)
{
    // The failed playback stays until the next load: this may run inside its own signal.
    m_isLoading = false;
    m_loadError = ProcessingError::invalidOperation(
        message.isEmpty() ? AppLocalization::string(QStringLiteral("photo.video-load-failed")) : message);
    emit changed();
}

void PhotoLibraryVideoPreviewState::reachedEnd()
{
    m_isPlaying = false;
    m_didReachEnd = true;
    m_showControls = true;
    emit changed();
}

// Needs m_player to be set, as it is used without a test; callers check it or have just assigned
// it.
void PhotoLibraryVideoPreviewState::startPlaying()
{
    m_player->play();
    m_isPlaying = true;
    m_controlsTimer.start(controlsHideDelay);
}

void PhotoLibraryVideoPreviewState::togglePlayPause()
{
    if (!m_player)
        return;
    if (m_didReachEnd) {
        // The replay waits for the seek to answer. Until then m_didReachEnd stays true, so the
        // replay symbol remains, and a load or leave in between makes the answer void.
        const int token = m_loadToken;
        m_player->seek(0, [this, token] {
            if (token != m_loadToken || !m_player)
                return;
            m_didReachEnd = false;
            m_currentTime = 0;
            startPlaying();
            emit changed();
        });
    } else if (m_isPlaying) {
        m_player->pause();
        m_isPlaying = false;
        m_controlsTimer.stop();
        m_showControls = true;
    } else {
        startPlaying();
    }
    emit changed();
}

void PhotoLibraryVideoPreviewState::handleScreenTap()
{
    m_showControls = !m_showControls;
    // While paused or scrubbing no hiding is scheduled, so controls brought back by a tap stay
    // until something else hides them.
    if (m_showControls && m_isPlaying && !m_isScrubbing)
        m_controlsTimer.start(controlsHideDelay);
    else
        m_controlsTimer.stop();
    emit changed();
}

void PhotoLibraryVideoPreviewState::handleScrubChange(double x, double trackWidth)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // the time is worked out from both numbers.
    if (!(trackWidth > 0) || !(m_duration > 0))
        return;
    if (!m_isScrubbing) {
        m_isScrubbing = true;
        // Noted on the first event of a drag only. The player is paused but m_isPlaying keeps its
        // value, so the scrub itself does not turn the button to its paused look.
        m_wasPlayingBeforeScrub = m_isPlaying;
        if (m_player)
            m_player->pause();
        m_controlsTimer.stop();
        m_showControls = true;
    }
    m_scrubTime = VideoPlaybackProgressHelper::scrubTime(x, trackWidth, m_duration);
    if (m_player)
        m_player->seek(m_scrubTime);
    emit changed();
}

void PhotoLibraryVideoPreviewState::handleScrubEnd(double x, double trackWidth)
{
    // Without a usable track, duration or player there is no seek whose answer could end the
    // scrub, so it ends at once.
    if (!(trackWidth > 0) || !(m_duration > 0) || !m_player) {
        m_isScrubbing = false;
        emit changed();
        return;
    }
    const double time = VideoPlaybackProgressHelper::scrubTime(x, trackWidth, m_duration);
    m_currentTime = time;
    // Letting go at 10 s of a 10 s video counts as the end, so the seek's answer does not resume
    // playing and the next toggle replays from 0.
    m_didReachEnd = time >= m_duration;
    // Let go at the end, the video is stopped there, not playing.
    if (m_didReachEnd)
        m_isPlaying = false;
    const int token = m_loadToken;
    // m_isScrubbing stays true until the seek answers. This keeps readTime() from showing the
    // player's old position for a moment.
    m_player->seek(time, [this, token] {
        if (token != m_loadToken || !m_player)
            return;
        m_isScrubbing = false;
        if (m_wasPlayingBeforeScrub && !m_didReachEnd)
            startPlaying();
        emit changed();
    });
    emit changed();
}

void PhotoLibraryVideoPreviewState::toggleMute()
{
    m_isMuted = !m_isMuted;
    if (m_player)
        m_player->setMuted(m_isMuted);
    emit changed();
}

void PhotoLibraryVideoPreviewState::readTime()
{
    // During a scrub the shown time belongs to the drag, so the polled position is not taken over.
    if (m_isScrubbing || !m_player)
        return;
    const double seconds = m_player->position();
    if (!std::isfinite(seconds) || seconds == m_currentTime)
        return;
    m_currentTime = seconds;
    emit timeChanged();
}

#include "moc_PhotoLibraryVideoPreviewState.cpp"
