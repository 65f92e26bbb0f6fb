#include "features/recent/FileThumbnailCache.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include "platform/image/SharedImageProcessingContext.h"

FileThumbnailCache::FileThumbnailCache(QObject *parent)
    : QObject(parent)
{
}

QString FileThumbnailCache::keyOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return path + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch())
        + QLatin1Char('\n') + QString::number(info.size());
}

std::optional<QImage> FileThumbnailCache::cached(const QString &path) const
{
    const QString key = keyOf(path);
    const auto found = m_images.constFind(key);
    if (key.isEmpty() || found == m_images.constEnd() || found->isNull())
        return std::nullopt;
    return *found;
}

void FileThumbnailCache::request(const QString &path)
{
    const QString key = keyOf(path);
    if (key.isEmpty() || m_images.contains(key) || m_running.contains(key))
        return;
    m_running.insert(key, true);
    ++m_decodes;
    QPointer<FileThumbnailCache> self(this);
    QThreadPool::globalInstance()->start([self, key, path] {
        QImage image;
        try {
            image = SharedImageProcessingContext::downsampledImage(path, maxPixelSize).value_or(QImage());
        } catch (const std::exception &) {
            image = QImage();
        }
        // The application object outlives every screen; the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, path, image] {
                if (self)
                    self->finished(key, path, image);
            },
            Qt::QueuedConnection);
    });
}

void FileThumbnailCache::finished(const QString &key, const QString &path, const QImage &image)
{
    m_running.remove(key);
    m_images.insert(key, image);
    Q_EMIT thumbnailReady(path, image);
}

#include "moc_FileThumbnailCache.cpp"
