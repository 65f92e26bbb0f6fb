/*
 * Paints one photo asset and holds its image request to the time the widget is visible. Showing
 * the widget, or changing the identifier while it is visible, runs a load that resolves the asset
 * to a file path, tries the shared cache for small sizes and otherwise sends a request whose
 * answer is stored and repainted. Loading, hiding, changing identifier and destruction go through
 * the same cancel step, and its counter makes answers to earlier requests count for nothing.
 */
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"

namespace {

const QColor placeholderGreen = AppTheme::accent(ToolCategory::organization);
// The largest side shared through the photo thumbnail cache; previews are larger.
constexpr int sharedSide = 320;

} // namespace

// A degraded result returns before the flag is touched, so it does not use up the gate: degraded,
// full, full gives false, true, false. The lock makes reading and setting the flag one step if
// results come on different threads.
bool PhotoLibraryThumbnailRequestGate::shouldResume(const QVariantMap *info)
{
    if (info && PhotoImageManager::isDegraded(*info))
        return false;
    const std::lock_guard lock(m_lock);
    const bool hadResumed = m_hasResumed;
    m_hasResumed = true;
    return !hadResumed;
}

PhotoLibraryThumbnail::PhotoLibraryThumbnail(PhotoLibraryIndex &index, const QString &identifier, QSize targetSize,
    ContentMode contentMode, bool showLivePhotoBadge, QWidget *parent, Requests requests)
    : QWidget(parent)
    , m_index(index)
    , m_identifier(identifier)
    , m_targetSize(targetSize)
    , m_contentMode(contentMode)
    , m_showLivePhotoBadge(showLivePhotoBadge)
    , m_requests(std::move(requests))
{ }

PhotoLibraryThumbnail::~PhotoLibraryThumbnail()
{
    cancel();
}

void PhotoLibraryThumbnail::setIdentifier(const QString &identifier)
{
    if (identifier == m_identifier)
        return;
    cancel();
    m_identifier = identifier;
    // A new asset starts from the placeholder and no badge.
    m_image = QImage();
    m_isLivePhoto = false;
    update();
    // A hidden widget sends no request here; its next showEvent() loads the new identifier.
    if (isVisible())
        load();
}

QSize PhotoLibraryThumbnail::sizeHint() const
{
    return m_targetSize.isValid() ? m_targetSize : QSize(80, 80);
}

void PhotoLibraryThumbnail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
}

void PhotoLibraryThumbnail::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A picture too large to share has an empty key, so it stays in m_image while hidden. A shared
    // one is let go only if the cache still holds it.
    cancel();
    // The shared cache's copy is the one kept while hidden; showing again takes it from there.
    if (!m_cacheKey.isEmpty() && PhotoThumbnailCache::shared().contains(m_cacheKey))
        m_image = QImage();
}

void PhotoLibraryThumbnail::cancel()
{
    // Raised before the request is cancelled, so an answer given from inside the cancel call is
    // already out of date.
    ++*m_token;
    if (m_requestID != PhotoImageManager::invalidRequestID && m_requests.cancel)
        m_requests.cancel(m_requestID);
    m_requestID = PhotoImageManager::invalidRequestID;
}

void PhotoLibraryThumbnail::load()
{
    cancel();
    const auto asset = m_index.asset(m_identifier);
    // An unknown asset and one without a file both end as an empty path, so past the return below
    // the asset is known to be set.
    const QString path = asset ? m_index.resolve(m_identifier) : QString();
    if (path.isEmpty()) {
        m_cacheKey.clear();
        m_image = QImage();
        update();
        return;
    }
    if (asset->livePairIdentifier)
        m_isLivePhoto = true;
    // Both sides must fit: 320 by 320 is shared, 320 by 321 is not and skips the cache for reading
    // and writing.
    const bool shared = m_targetSize.width() <= sharedSide && m_targetSize.height() <= sharedSide;
    const QString key = shared ? PhotoThumbnailCache::key(path, m_targetSize) : QString();
    m_cacheKey = key;
    if (const QImage cached = shared ? m_cache.value(key) : QImage(); !cached.isNull()) {
        m_image = cached;
        update();
        return;
    }
    auto gate = std::make_shared<PhotoLibraryThumbnailRequestGate>();
    const int token = *m_token;
    QPointer<PhotoLibraryThumbnail> self(this);
    m_requestID = m_requests.request(
        path, m_targetSize, [self, gate, token, key](const QImage &image, const QVariantMap &info) {
            // The widget may be gone when the answer comes, so the guarded pointer is tested
            // before its token is read.
            if (!gate->shouldResume(&info) || !self || *self->m_token != token)
                return;
            self->m_requestID = PhotoImageManager::invalidRequestID;
            if (!key.isEmpty())
                self->m_cache.insert(key, image);
            self->m_image = image;
            self->update();
        });
}

void PhotoLibraryThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bounds = rect();
    if (!m_image.isNull()) {
        const auto mode = m_contentMode == ContentMode::fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
        // A 400 by 300 image in a 100 by 100 widget is drawn at 133 by 100 for fill, with the
        // sides clipped, and at 100 by 75 for fit.
        const QSize drawn = m_image.size().scaled(bounds.size(), mode);
        painter.setClipRect(bounds);
        // QRect::center() of a 100 pixel wide rectangle is 49, not 50; the added 1 makes an image
        // of equal size start at 0.
        painter.drawImage(
            QRect(QPoint(bounds.center().x() - drawn.width() / 2 + 1, bounds.center().y() - drawn.height() / 2 + 1),
                drawn),
            m_image);
        painter.setClipping(false);
    } else {
        QColor wash = placeholderGreen;
        wash.setAlphaF(0.12f);
        painter.fillRect(bounds, wash);
        // A third of the shorter side but at least 12: 80 by 80 gives 26, and 30 by 30 gives 12
        // instead of 10.
        const int side = std::max(12, std::min(bounds.width(), bounds.height()) / 3);
        const QPixmap symbol
            = SystemSymbols::tinted(QStringLiteral("photo"), side, placeholderGreen, devicePixelRatioF());
        painter.drawPixmap(QRect(bounds.center() - QPoint(side / 2, side / 2), QSize(side, side)), symbol);
    }
    if (isBadgeShown()) {
        const QRect circle(4, 4, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 153));
        painter.drawEllipse(circle);
        const QPixmap badge = SystemSymbols::tinted(QStringLiteral("livephoto"), 12, Qt::white, devicePixelRatioF());
        painter.drawPixmap(circle.adjusted(3, 3, -3, -3), badge);
    }
}

#include "moc_PhotoLibraryThumbnail.cpp"
