#pragma once

#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include "platform/image/BoundedImageCache.h"

// The small pictures of library photos that the pickers and the review screens show, in one
// byte budget for the whole application: the pictures not shown for longest go first. Each
// screen reads and fills it through an object of its own, and what it put there leaves with
// that object. GUI thread only.
class PhotoThumbnailCache final
{
public:
    static constexpr qint64 budgetBytes = qint64(48) << 20;

    static BoundedImageCache<QString> &shared();
    // The key of the picture of `source` (a file's path, or a library root and an asset's
    // identifier) drawn for `size`.
    static QString key(const QString &source, QSize size);

    PhotoThumbnailCache() = default;
    ~PhotoThumbnailCache();
    PhotoThumbnailCache(const PhotoThumbnailCache &) = delete;
    PhotoThumbnailCache &operator=(const PhotoThumbnailCache &) = delete;

    // The picture under `key`, now recently used; null when there is none.
    QImage value(const QString &key) { return shared().value(key); }
    // Keeps `image` under `key` until this object goes or the budget needs its room.
    void insert(const QString &key, const QImage &image);

private:
    QSet<QString> m_keys;
};
