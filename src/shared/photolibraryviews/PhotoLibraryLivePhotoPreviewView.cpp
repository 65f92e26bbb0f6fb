/*
 * Shows a zoomable still, then swaps in a LivePhotoRepresentableView once the state object reports
 * that the Live Photo has arrived. Taps, the badge and Space all ask the state for a replay; it
 * answers with a counter, and the inner view plays its movie when that counter differs from the
 * last one it saw. Showing the outer view starts the loading, and hiding or destroying it calls
 * leave on the state.
 */
#include "shared/photolibraryviews/PhotoLibraryLivePhotoPreviewView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QPushButton>

#include "shared/photolibraryviews/ZoomablePhotoLibraryAsset.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MediaPlayers.h"
#include "platform/ui/SystemSymbols.h"

LivePhotoRepresentableView::LivePhotoRepresentableView(LivePhoto livePhoto, QWidget *parent)
    : QWidget(parent)
    , m_livePhoto(std::move(livePhoto))
{
    setObjectName(QStringLiteral("live-photo"));
    setCursor(Qt::PointingHandCursor);
}

// Defaulted here because the header only forward-declares VideoPlayback, and the unique_ptr needs
// the complete type to delete it.
LivePhotoRepresentableView::~LivePhotoRepresentableView() = default;

void LivePhotoRepresentableView::setPlaybackTrigger(int trigger)
{
    // The stored counter starts at 0, so a first trigger of 0 does nothing, a 1 plays once and a
    // repeated 1 is ignored. Only inequality counts, so a lower value plays too.
    if (trigger == m_lastTrigger)
        return;
    m_lastTrigger = trigger;
    startPlayback();
}

bool LivePhotoRepresentableView::isMoviePlaying() const
{
    return m_playback && m_playback->view()->isVisible() && m_playback->isPlaying();
}

void LivePhotoRepresentableView::startPlayback()
{
    // Counts attempts, not finished plays. The player is created on the first attempt and then
    // kept; if creation gives null, the next new trigger tries again.
    ++m_playbackCount;
    if (!m_playback) {
        m_playback = MediaPlayers::createVideoPlayback(m_livePhoto.moviePath,
            {{}, {},
                [this] {
                    // The still again once the motion has played.
                    m_playback->view()->hide();
                }},
            this);
        if (!m_playback)
            return;
        m_playback->view()->setGeometry(rect());
    }
    m_playback->seek(0);
    m_playback->view()->show();
    m_playback->play();
}

void LivePhotoRepresentableView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_livePhoto.still.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the still inside the widget and centres it: a 4000x3000 still in an 800x800 widget is
    // drawn 800x600, with 100 black pixels above and below.
    painter.drawImage(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                          m_livePhoto.still.size().scaled(size(), Qt::KeepAspectRatio), rect()),
        m_livePhoto.still);
}

void LivePhotoRepresentableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_playback)
        m_playback->view()->setGeometry(rect());
}

void LivePhotoRepresentableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

void LivePhotoRepresentableView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_playback) {
        // Pausing alone would leave a movie frame lying over the still, so the movie view is
        // hidden as well.
        m_playback->pause();
        m_playback->view()->hide();
    }
}

PhotoLibraryLivePhotoPreviewView::PhotoLibraryLivePhotoPreviewView(
    PhotoLibraryIndex &index, const QString &identifier, QWidget *parent, PhotoLibraryThumbnail::Requests requests)
    : QWidget(parent)
    , m_state(new PhotoLibraryLivePhotoPreviewState(index, identifier, std::move(requests), this))
    , m_stillView(new ZoomablePhotoLibraryAsset(index, identifier, this))
    , m_badge(new QPushButton(tr("LIVE"), this))
{
    setObjectName(QStringLiteral("photo-live-preview"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#photo-live-preview { background: black; }"));
    m_badge->setObjectName(QStringLiteral("live-badge"));
    m_badge->setCursor(Qt::PointingHandCursor);
    m_badge->setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("livephoto"), 12, Qt::white, devicePixelRatioF())));
    m_badge->setIconSize(QSize(12, 12));
    m_badge->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 11px;"
                                          " background: rgba(60, 60, 64, 150); border: none; border-radius: 11px;"
                                          " padding: 5px 10px; }"));
    connect(m_badge, &QPushButton::clicked, m_state, &PhotoLibraryLivePhotoPreviewState::replay);
    connect(m_state, &PhotoLibraryLivePhotoPreviewState::livePhotoArrived, this,
        &PhotoLibraryLivePhotoPreviewView::showLivePhoto);
    connect(m_state, &PhotoLibraryLivePhotoPreviewState::replayed, this, [this](int trigger) {
        if (m_liveView)
            m_liveView->setPlaybackTrigger(trigger);
    });
}

PhotoLibraryLivePhotoPreviewView::~PhotoLibraryLivePhotoPreviewView()
{
    // A base class destructor can no longer reach the hideEvent override, so leave is called here,
    // while the child m_state still exists.
    m_state->leave();
}

void PhotoLibraryLivePhotoPreviewView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space)
        replay();
    else
        QWidget::keyPressEvent(event);
}

void PhotoLibraryLivePhotoPreviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadLivePhoto();
}

void PhotoLibraryLivePhotoPreviewView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_state->leave();
}

void PhotoLibraryLivePhotoPreviewView::showLivePhoto()
{
    // Needs the state's optional to be filled by the time livePhotoArrived is emitted. A second
    // arrival replaces the earlier view, and the new one counts from 0 again.
    delete m_liveView;
    m_liveView = new LivePhotoRepresentableView(*m_state->livePhoto(), this);
    connect(m_liveView, &LivePhotoRepresentableView::tapped, m_state, &PhotoLibraryLivePhotoPreviewState::replay);
    m_stillView->hide();
    m_liveView->show();
    // The new view was added last and so lies above the badge; raising the badge keeps it visible
    // and clickable. No layout manages these children, so place has to size them.
    m_badge->raise();
    place();
}

void PhotoLibraryLivePhotoPreviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void PhotoLibraryLivePhotoPreviewView::place()
{
    m_stillView->setGeometry(rect());
    if (m_liveView)
        m_liveView->setGeometry(rect());
    m_badge->adjustSize();
    m_badge->move(16, 16);
}

#include "moc_PhotoLibraryLivePhotoPreviewView.cpp"
