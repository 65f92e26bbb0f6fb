/*
 * Shows one library asset as a still and, once the still image and its paired movie path are both
 * at hand, replaces it with a view that plays the movie over the still. Each show starts a load
 * and each hide cancels it. A load is represented by a shared State, and its answer counts only
 * while that State is still the current one. Replays from the badge, a tap, the Space key or the
 * arrival itself go through one rising trigger number, which the live view turns into playback.
 */
#include "features/organization/photolibraryviews/PhotoLibraryLivePhotoPreviewView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QPointer>
#include <QPushButton>

#include "features/organization/photolibraryviews/ZoomablePhotoLibraryAsset.h"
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

LivePhotoRepresentableView::~LivePhotoRepresentableView() = default;

// Reacts to a change of the number, not to its value: passing 4 twice plays once, and passing 5
// afterwards plays again.
void LivePhotoRepresentableView::setPlaybackTrigger(int trigger)
{
    if (trigger == m_lastTrigger)
        return;
    m_lastTrigger = trigger;
    startPlayback();
}

bool LivePhotoRepresentableView::isMoviePlaying() const
{
    return m_playback && m_playback->view()->isVisible() && m_playback->isPlaying();
}

// Creates the player on the first playback and reuses it from then on, rewound to the start. If no
// player could be created, the painted still stays visible and the next trigger tries again; the
// counter has gone up all the same.
void LivePhotoRepresentableView::startPlayback()
{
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
        // resizeEvent() only reaches a player that already exists, so a new one needs its first
        // geometry here.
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
    // Fits the whole still into the view and centres it on the black fill. A 4000x3000 still in an
    // 800x800 view is drawn at 800x600, starting 100 pixels from the top.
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
    // A press that is dragged off the view and released outside does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QWidget::mouseReleaseEvent(event);
}

// Hiding the movie as well as pausing it means the view comes back with the still, not with a
// frozen movie frame.
void LivePhotoRepresentableView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_playback) {
        m_playback->pause();
        m_playback->view()->hide();
    }
}

// Wraps the standard request so that a final answer without an image carries errorKey.
// loadLivePhoto() ends a load on a null image only if the answer is marked as cancelled or failed,
// so an unmarked one would leave the load pending.
PhotoLibraryThumbnail::Requests PhotoLibraryLivePhotoPreviewView::standardRequests()
{
    PhotoLibraryThumbnail::Requests requests = PhotoLibraryThumbnail::Requests::standard();
    auto request = std::move(requests.request);
    requests.request = [request](const QString &path, QSize size, PhotoImageManager::ResultHandler handler) {
        return request(path, size, [handler](const QImage &image, const QVariantMap &info) {
            QVariantMap marked = info;
            // A degraded answer is only provisional, so a null image there is not yet a failure.
            if (image.isNull() && !PhotoImageManager::isDegraded(info))
                marked.insert(errorKey, QStringLiteral("unreadable"));
            handler(image, marked);
        });
    };
    return requests;
}

PhotoLibraryLivePhotoPreviewView::PhotoLibraryLivePhotoPreviewView(
    PhotoLibraryIndex &index, const QString &identifier, QWidget *parent, PhotoLibraryThumbnail::Requests requests)
    : QWidget(parent)
    , m_index(index)
    , m_identifier(identifier)
    , m_requests(std::move(requests))
    , m_stillView(new ZoomablePhotoLibraryAsset(index, identifier, this))
    , m_badge(new QPushButton(tr("LIVE"), this))
{
    setObjectName(QStringLiteral("photo-live-preview"));
    // Keyboard focus is needed for keyPressEvent() to receive Space.
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute a QWidget subclass does not paint the background from its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#photo-live-preview { background: black; }"));
    m_badge->setObjectName(QStringLiteral("live-badge"));
    m_badge->setCursor(Qt::PointingHandCursor);
    m_badge->setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("livephoto"), 12, Qt::white, devicePixelRatioF())));
    m_badge->setIconSize(QSize(12, 12));
    m_badge->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: bold; font-size: 11px;"
                                          " background: rgba(60, 60, 64, 150); border: none; border-radius: 11px;"
                                          " padding: 5px 10px; }"));
    connect(m_badge, &QPushButton::clicked, this, &PhotoLibraryLivePhotoPreviewView::replay);
}

PhotoLibraryLivePhotoPreviewView::~PhotoLibraryLivePhotoPreviewView()
{
    cancelLoad();
}

// Before the live view exists only the number rises. Nothing is lost, as arrived() triggers a
// replay itself.
void PhotoLibraryLivePhotoPreviewView::replay()
{
    ++m_playbackTrigger;
    if (m_liveView)
        m_liveView->setPlaybackTrigger(m_playbackTrigger);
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
    cancelLoad();
}

// Detaches the current State before finishing it, so the continuation finds that it no longer
// matches m_state and does not call arrived(). Does nothing when no load is running, which lets
// the destructor, hideEvent() and loadLivePhoto() call it freely.
void PhotoLibraryLivePhotoPreviewView::cancelLoad()
{
    const std::shared_ptr<State> state = std::exchange(m_state, nullptr);
    if (!state)
        return;
    const std::int32_t requestID = state->markCancelled();
    if (requestID != PhotoImageManager::invalidRequestID && m_requests.cancel)
        m_requests.cancel(requestID);
    state->finish(std::nullopt);
}

// Starts a new load after dropping the previous one. The continuation is set before the request is
// made, so an answer delivered during the request call already finds it.
void PhotoLibraryLivePhotoPreviewView::loadLivePhoto()
{
    cancelLoad();
    // An unknown asset or one without a paired movie leaves a path empty. No request is made then,
    // the load finishes with nothing and the zoomable still stays.
    const auto asset = m_index.asset(m_identifier);
    const QString stillPath = asset ? m_index.resolve(m_identifier) : QString();
    const QString moviePath
        = asset && asset->livePairIdentifier ? m_index.resolve(*asset->livePairIdentifier) : QString();
    auto state = std::make_shared<State>();
    m_state = state;
    QPointer<PhotoLibraryLivePhotoPreviewView> self(this);
    state->setContinuation([self, state](std::optional<LivePhoto> livePhoto) {
        // Accepts the answer only if the view still exists and has not moved on to another load or
        // cancelled this one.
        if (self && self->m_state == state) {
            self->m_state = nullptr;
            self->arrived(std::move(livePhoto));
        }
    });
    const std::int32_t requestID = stillPath.isEmpty() || moviePath.isEmpty()
        ? PhotoImageManager::invalidRequestID
        : m_requests.request(
            stillPath, QSize(targetSide, targetSide), [state, moviePath](const QImage &image, const QVariantMap &info) {
                // Waits for the full image; finishing here would settle the load with the
                // provisional one.
                if (PhotoImageManager::isDegraded(info))
                    return;
                if (!image.isNull())
                    state->finish(LivePhoto {image, moviePath});
                else if (info.value(cancelledKey).toBool() || info.contains(errorKey))
                    state->finish(std::nullopt);
            });
    // The id is known only after the request call returns, so a cancellation that came earlier
    // could not use it. The State reports this when the id is stored, and the request is cancelled
    // here instead.
    if (state->storeRequestID(requestID) && requestID != PhotoImageManager::invalidRequestID && m_requests.cancel)
        m_requests.cancel(requestID);
    if (requestID == PhotoImageManager::invalidRequestID)
        state->finish(std::nullopt);
}

// Without a live photo, whatever is on screen stays. Otherwise any live view from an earlier load
// is replaced, since each one is built for a single still and movie.
void PhotoLibraryLivePhotoPreviewView::arrived(std::optional<LivePhoto> livePhoto)
{
    if (!livePhoto)
        return;
    m_livePhoto = std::move(livePhoto);
    delete m_liveView;
    m_liveView = new LivePhotoRepresentableView(*m_livePhoto, this);
    connect(m_liveView, &LivePhotoRepresentableView::tapped, this, &PhotoLibraryLivePhotoPreviewView::replay);
    m_stillView->hide();
    m_liveView->show();
    // The new live view is stacked above its older siblings and would cover the badge.
    m_badge->raise();
    // Gives the live view its size before the replay creates a player from that view's rectangle.
    place();
    // Plays the motion once on arrival.
    replay();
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
