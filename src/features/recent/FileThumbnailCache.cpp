/*
 * Decodes small pictures in the background and remembers the result per file state. A request puts
 * the file's key in m_running, and finished() moves it to m_images before it emits the signal;
 * cached() only looks up. An edited file gets a new key, so its earlier picture is no longer
 * found, though that entry stays in the hash.
 */
#include "features/recent/FileThumbnailCache.h"

#include <QFileInfo>

#include "core/services/processing/ProcessingOutcome.h"
#include "platform/image/SharedImageProcessingContext.h"
#include "platform/threading/BackgroundCall.h"

FileThumbnailCache::FileThumbnailCache(QObject *parent)
    : QObject(parent)
{ }

// Path, modification time in milliseconds and size, joined by line breaks; empty when the file
// does not exist, which callers treat as nothing to do.
QString FileThumbnailCache::keyOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return path + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n')
        + QString::number(info.size());
}

std::optional<QImage> FileThumbnailCache::cached(const QString &path) const
{
    const QString key = keyOf(path);
    const auto found = m_images.constFind(key);
    // A null image records a failed decode: request() counts it as done and does not retry, while
    // callers here get nothing.
    if (key.isEmpty() || found == m_images.constEnd() || found->isNull())
        return std::nullopt;
    return *found;
}

void FileThumbnailCache::request(const QString &path)
{
    const QString key = keyOf(path);
    if (key.isEmpty() || m_images.contains(key) || m_running.contains(key))
        return;
    // Marked before the decode starts, so further requests for the same key are dropped until
    // finished() clears it.
    m_running.insert(key, true);
    ++m_decodes;
    // A file that does not decode shows no thumbnail.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] { return SharedImageProcessingContext::downsampledImage(path, maxPixelSize).value_or(QImage()); },
        [this, key, path](const ProcessingOutcome<QImage> &image) { finished(key, path, image.valueOr(QImage())); });
}

void FileThumbnailCache::finished(const QString &key, const QString &path, const QImage &image)
{
    m_running.remove(key);
    m_images.insert(key, image);
    Q_EMIT thumbnailReady(path, image);
}

#include "moc_FileThumbnailCache.cpp"
