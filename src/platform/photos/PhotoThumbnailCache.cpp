#include "platform/photos/PhotoThumbnailCache.h"

namespace PhotoThumbnailCache {

BoundedImageCache<QString> &shared()
{
    static BoundedImageCache<QString> cache(budgetBytes);
    return cache;
}

QString key(const QString &source, QSize size)
{
    return QStringLiteral("%1x%2:").arg(size.width()).arg(size.height()) + source;
}

} // namespace PhotoThumbnailCache
