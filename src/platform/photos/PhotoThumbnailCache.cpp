#include "platform/photos/PhotoThumbnailCache.h"

BoundedImageCache<QString> &PhotoThumbnailCache::shared()
{
    static BoundedImageCache<QString> cache(budgetBytes);
    return cache;
}

QString PhotoThumbnailCache::key(const QString &source, QSize size)
{
    return QStringLiteral("%1x%2:").arg(size.width()).arg(size.height()) + source;
}

PhotoThumbnailCache::~PhotoThumbnailCache()
{
    for (const QString &key : std::as_const(m_keys))
        shared().remove(key);
}

void PhotoThumbnailCache::insert(const QString &key, const QImage &image)
{
    if (image.isNull())
        return;
    shared().insert(key, image);
    m_keys.insert(key);
}
