#pragma once

#include <QSize>
#include <QString>

#include "platform/image/BoundedImageCache.h"

// The small pictures of library photos that the pickers and the review screens show, in one
// byte budget for the whole application: the pictures not shown for longest go first. GUI
// thread only.
namespace PhotoThumbnailCache {

inline constexpr qint64 budgetBytes = qint64(48) << 20;

BoundedImageCache<QString> &shared();

// The key of the picture of `source` (a file's path or an asset's identifier) drawn for `size`.
QString key(const QString &source, QSize size);

} // namespace PhotoThumbnailCache
