#pragma once

#include <QImage>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "shared/photolibraryviews/PhotoLibraryImageRequests.h"
#include "platform/photos/PhotoImageManager.h"
#include "platform/photos/PhotoThumbnailCache.h"

class PhotoLibraryIndex;

// Ends the wait for one image request once: the first result not marked degraded.
class PhotoLibraryThumbnailRequestGate final
{
public:
    // `info` may be absent; a degraded entry that is not a Boolean counts as not degraded.
    bool shouldResume(const QVariantMap *info);

private:
    std::mutex m_lock;
    bool m_hasResumed = false;
};

// One library asset by identifier: a placeholder until its image arrives, and a Live Photo
// badge. The request starts when the view is shown and is cancelled when it is hidden or its
// identifier changes. Thumbnail-sized images are kept in the shared photo thumbnail cache, which
// alone holds them while the view is hidden.
class PhotoLibraryThumbnail final : public QWidget
{
    Q_OBJECT

public:
    enum class ContentMode { fit, fill };

    // How images are asked for; the standard manager unless a caller brings its own.
    using Requests = PhotoLibraryImageRequests;

    PhotoLibraryThumbnail(PhotoLibraryIndex &index, const QString &identifier, QSize targetSize,
        ContentMode contentMode, bool showLivePhotoBadge, QWidget *parent = nullptr,
        Requests requests = Requests::standard());
    ~PhotoLibraryThumbnail() override;

    void setIdentifier(const QString &identifier);
    const QString &identifier() const { return m_identifier; }
    const QImage &image() const { return m_image; }
    bool isLivePhoto() const { return m_isLivePhoto; }
    bool isBadgeShown() const { return m_showLivePhotoBadge && m_isLivePhoto; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void load();
    void cancel();

    PhotoLibraryIndex &m_index;
    QString m_identifier;
    QSize m_targetSize;
    ContentMode m_contentMode;
    bool m_showLivePhotoBadge;
    Requests m_requests;
    PhotoThumbnailCache m_cache;
    // The key of the picture in the shared cache; empty for a picture too large to share.
    QString m_cacheKey;
    QImage m_image;
    bool m_isLivePhoto = false;
    std::int32_t m_requestID = PhotoImageManager::invalidRequestID;
    // Raised by every load and cancellation, so a late answer of an older load is dropped.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};
