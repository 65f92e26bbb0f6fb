/*
 * Plays a local video through QMediaPlayer and paints its frames in a plain widget. Frames go from
 * the sink's signal, on the thread that emits it, into a slot guarded by a mutex; a queued call
 * then has the GUI thread convert the newest one and repaint. Status and errors of the player
 * arrive through queued connections and yield at most one of loaded or failed, while ended may
 * come again. Teardown depends on order: the player with its sink and audio output goes first, the
 * view last.
 */
#include "platform/ui/ModuleVideoPlayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>
#include <mutex>

struct VideoFrameView::Latest
{
    std::mutex lock;
    QVideoFrame frame;
    // True from the posting of a refresh until take() has copied the frame.
    std::atomic<bool> pending {false};
};

VideoFrameView::VideoFrameView(QWidget *parent)
    : QWidget(parent)
    , m_latest(std::make_shared<Latest>())
{
    setObjectName(QStringLiteral("video-frame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VideoFrameView::offer(const QVideoFrame &frame)
{
    {
        const std::lock_guard guard(m_latest->lock);
        m_latest->frame = frame;
    }
    // One refresh in flight at a time: frames arriving meanwhile only replace the latest.
    if (!m_latest->pending.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { take(); }, Qt::QueuedConnection);
}

void VideoFrameView::take()
{
    QVideoFrame frame;
    {
        // The flag is cleared under the lock that covers the copy: a frame stored later finds it
        // false and posts a new refresh, so the last frame offered still gets shown.
        const std::lock_guard guard(m_latest->lock);
        frame = m_latest->frame;
        m_latest->pending = false;
    }
    if (!frame.isValid())
        return;
    // Converted outside the lock, so a slow conversion does not hold up the thread offering
    // frames.
    m_image = frame.toImage();
    update();
}

void VideoFrameView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 1920x1080 frame in a 400x400 view is scaled to 400x225 and centred, leaving black above
    // and below.
    painter.drawImage(QStyle::alignedRect(
                          Qt::LeftToRight, Qt::AlignCenter, m_image.size().scaled(size(), Qt::KeepAspectRatio), rect()),
        m_image);
}

ModuleVideoPlayback::ModuleVideoPlayback(const QString &path, Events events, QWidget *parent)
    : m_events(std::move(events))
    , m_view(new VideoFrameView(parent))
    , m_player(std::make_unique<QMediaPlayer>())
    , m_audio(new QAudioOutput(m_player.get()))
{
    m_player->setAudioOutput(m_audio);
    auto *sink = new QVideoSink(m_player.get());
    m_player->setVideoSink(sink);
    // Answers are queued, so none arrives before the caller holds the playback.
    // Frames come on the decoder's thread; the view keeps only the latest. The player goes
    // before the view, so no frame reaches a view being destroyed.
    VideoFrameView *view = m_view;
    QObject::connect(
        sink, &QVideoSink::videoFrameChanged, sink, [view](const QVideoFrame &frame) { view->offer(frame); },
        Qt::DirectConnection);
    QMediaPlayer *player = m_player.get();
    QObject::connect(
        player, &QMediaPlayer::mediaStatusChanged, player,
        [this](QMediaPlayer::MediaStatus status) {
            // The flags let only the first result through; a later return to LoadedMedia is not
            // reported again.
            if (status == QMediaPlayer::LoadedMedia && !m_loaded && !m_failed) {
                m_loaded = true;
                if (m_events.loaded)
                    m_events.loaded(double(m_player->duration()) / 1000.0);
            } else if (status == QMediaPlayer::InvalidMedia && !m_loaded && !m_failed) {
                m_failed = true;
                if (m_events.failed)
                    m_events.failed(m_player->errorString());
            } else if (status == QMediaPlayer::EndOfMedia && m_events.ended) {
                m_events.ended();
            }
        },
        Qt::QueuedConnection);
    QObject::connect(
        player, &QMediaPlayer::errorOccurred, player,
        [this](QMediaPlayer::Error, const QString &message) {
            // A bad file can bring both InvalidMedia and this signal: whichever comes first is
            // reported.
            if (m_loaded || m_failed)
                return;
            m_failed = true;
            if (m_events.failed)
                m_events.failed(message);
        },
        Qt::QueuedConnection);
    // Set last, when every connection is in place to hear the outcome.
    m_player->setSource(QUrl::fromLocalFile(path));
}

ModuleVideoPlayback::~ModuleVideoPlayback()
{
    // Disconnecting first keeps the status changes caused by stop() from reaching the callbacks.
    m_player->disconnect();
    m_player->stop();
    m_player.reset();
    delete m_view.data();
}

void ModuleVideoPlayback::play()
{
    m_player->play();
}

void ModuleVideoPlayback::pause()
{
    m_player->pause();
}

bool ModuleVideoPlayback::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void ModuleVideoPlayback::seek(double seconds, std::function<void()> done)
{
    // Adding 0.5 rounds to the nearest millisecond: 1.2346 s becomes 1235, where plain truncation
    // would give 1234.
    m_player->setPosition(qint64(seconds * 1000.0 + 0.5));
    // `done` runs on a later turn of the event loop, without waiting for a frame at the new
    // position, and is dropped if the player goes first.
    if (done)
        QTimer::singleShot(0, m_player.get(), std::move(done));
}

double ModuleVideoPlayback::position() const
{
    return double(m_player->position()) / 1000.0;
}

void ModuleVideoPlayback::setMuted(bool muted)
{
    m_audio->setMuted(muted);
}

QImage ModuleVideoPlayback::frame() const
{
    return m_view ? m_view->image() : QImage();
}

#include "moc_ModuleVideoPlayback.cpp"
