#include "platform/ui/MediaPlayerView.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <limits>

#include "platform/ui/SystemSymbols.h"

MediaPlayerView::MediaPlayerView(const QString &path, bool showsVideo, const Texts &texts, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
    , m_texts(texts)
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
{
    setObjectName(QStringLiteral("media-player"));
    m_player->setAudioOutput(m_audio);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (showsVideo) {
        m_video = new QVideoWidget(this);
        m_video->setObjectName(QStringLiteral("media-video"));
        m_video->setMinimumHeight(80);
        QPalette black = m_video->palette();
        black.setColor(QPalette::Window, Qt::black);
        m_video->setPalette(black);
        m_video->setAutoFillBackground(true);
        m_player->setVideoOutput(m_video);
        layout->addWidget(m_video, 1);
    } else {
        layout->addStretch(1);
    }

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(8, 0, 8, 4);
    controls->setSpacing(8);
    m_playButton = new QToolButton(this);
    m_playButton->setObjectName(QStringLiteral("media-play"));
    m_playButton->setAutoRaise(true);
    m_playButton->setIconSize(QSize(20, 20));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("media-position"));
    m_slider->setAccessibleName(texts.position);
    m_slider->setRange(0, 0);
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("media-time"));
    m_time->setTextFormat(Qt::PlainText);
    controls->addWidget(m_playButton);
    controls->addWidget(m_slider, 1);
    controls->addWidget(m_time);
    layout->addLayout(controls);
    if (!showsVideo)
        layout->addStretch(1);

    connect(m_playButton, &QToolButton::clicked, this, &MediaPlayerView::togglePlayback);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        m_slider->setRange(0, int(qMin<qint64>(duration, std::numeric_limits<int>::max())));
        refreshTime();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (!m_slider->isSliderDown())
            m_slider->setValue(int(qMin<qint64>(position, std::numeric_limits<int>::max())));
        refreshTime();
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this] { refreshPlayButton(); });
    // Dragging seeks when let go; a click on the groove seeks at once.
    connect(m_slider, &QSlider::sliderReleased, this, [this] { m_player->setPosition(m_slider->value()); });
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            QTimer::singleShot(0, this, [this] { m_player->setPosition(m_slider->sliderPosition()); });
    });
    refreshPlayButton();
    refreshTime();
}

MediaPlayerView::~MediaPlayerView()
{
    m_player->stop();
}

QString MediaPlayerView::timeText(qint64 milliseconds)
{
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
    return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
}

void MediaPlayerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_sourceSet)
        return;
    m_sourceSet = true;
    // From the event loop, so showing the view is not held up by the media framework.
    QTimer::singleShot(0, this, [this] { m_player->setSource(QUrl::fromLocalFile(m_path)); });
}

void MediaPlayerView::togglePlayback()
{
    if (!m_sourceSet) {
        m_sourceSet = true;
        m_player->setSource(QUrl::fromLocalFile(m_path));
    }
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    else
        m_player->play();
}

void MediaPlayerView::refreshTime()
{
    m_time->setText(timeText(m_player->position()) + QStringLiteral(" / ") + timeText(m_player->duration()));
}

void MediaPlayerView::refreshPlayButton()
{
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    m_playButton->setIcon(SystemSymbols::icon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    m_playButton->setAccessibleName(playing ? m_texts.pause : m_texts.play);
    m_playButton->setToolTip(playing ? m_texts.pause : m_texts.play);
}

#include "moc_MediaPlayerView.cpp"
