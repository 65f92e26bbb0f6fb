/*
 * Answers requests for facts, pictures and PDF documents through three keyed job caches that share
 * one small thread pool. Each request builds a key from the file's current state on the calling
 * thread and passes a job that does the slow work. A changed file gets a new key and is read
 * again, without any explicit clearing.
 */
#include "shared/components/ResultFileStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "platform/image/SharedImageProcessingContext.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "platform/pdf/PdfViewDocument.h"
#include "platform/threading/WorkerThreads.h"

namespace {

// Decoded pictures kept, in bytes.
constexpr qint64 pictureCacheBytes = 192LL * 1024 * 1024;
// Opened PDF documents kept for the views.
constexpr qint64 documentCacheCount = 6;
constexpr qint64 factsCacheCount = 2048;

// Scales the page so that its longer side equals the bound: a page of 595 by 842 points at 1024
// becomes 724 by 1024 pixels. A document without pages or a page without area gives a null image.
QImage firstPage(const QString &path, int bound)
{
    const PdfPageRenderer renderer(path);
    if (renderer.pageCount() <= 0)
        return {};
    const QSizeF points = renderer.pageSize(0);
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    const double scale = bound / std::max(points.width(), points.height());
    // At least one pixel per side, since the short side of a very narrow page could round to zero.
    const QSize pixels(
        std::max(1, int(std::lround(points.width() * scale))), std::max(1, int(std::lround(points.height() * scale))));
    return renderer.render(0, pixels);
}

} // namespace

ResultFileStore &ResultFileStore::shared()
{
    // The application object owns the store and deletes it. The guarded pointer then turns null,
    // so a later call creates a new store instead of returning a dead one.
    static QPointer<ResultFileStore> store;
    if (!store)
        store = new ResultFileStore(QCoreApplication::instance());
    return *store;
}

// The pool is declared before the three caches, so it exists when they receive its address and is
// destroyed after them. Keep that order.
ResultFileStore::ResultFileStore(QObject *parent)
    : QObject(parent)
    , m_facts(this, &m_pool, factsCacheCount, {})
    , m_pictures(this, &m_pool, pictureCacheBytes, [](const QImage &image) { return qint64(image.sizeInBytes()); })
    , m_documents(this, &m_pool, documentCacheCount, {})
{
    // One ideal thread still gives two, and sixteen give four.
    m_pool.setMaxThreadCount(std::clamp(WorkerThreads::idealCount(), 2, 4));
}

// The absolute path lets relative and full spellings share an entry. A missing file gets -1 for
// time and size, so its key changes once the file appears.
QString ResultFileStore::fileKey(const QString &path)
{
    const QFileInfo info(path);
    const bool present = info.exists();
    return info.absoluteFilePath() + QLatin1Char('\n')
        + QString::number(present ? info.lastModified().toMSecsSinceEpoch() : -1) + QLatin1Char('\n')
        + QString::number(present ? info.size() : -1);
}

// A preview of 100 by 60 points at ratio 2 needs 200 pixels and gets 256. Ratios below 1 count as
// 1, and the bound stops at 8192 even for larger previews.
QSize ResultFileStore::pictureBound(const QSizeF &points, qreal devicePixelRatio)
{
    const double longer = std::max(points.width(), points.height()) * std::max<qreal>(1, devicePixelRatio);
    int bound = 128;
    while (bound < longer && bound < 8192)
        bound *= 2;
    return {bound, bound};
}

void ResultFileStore::facts(const QString &path, QObject *context, FactsHandler done)
{
    m_facts.request(fileKey(path), context, std::move(done), [path] { return ResultFileFacts::read(path); });
}

void ResultFileStore::picture(const QString &path, const QSize &bound, QObject *context, PictureHandler done)
{
    // Only the longer side counts, so bounds of 256 by 100 and 256 by 256 share one decoded
    // picture. The side is part of the key because each size is a separate picture.
    const int side = std::max(bound.width(), bound.height());
    const QString key = fileKey(path) + QLatin1Char('\n') + QString::number(side);
    m_pictures.request(key, context, std::move(done), [path, side]() -> QImage {
        switch (ProcessingResultKinds::of(path)) {
        case ProcessingResultKind::pdf:
            return firstPage(path, side);
        case ProcessingResultKind::video:
        case ProcessingResultKind::audio:
            return {};
        case ProcessingResultKind::image:
        case ProcessingResultKind::other:
            break;
        }
        // Through the decoder the tools read images with, so every image a tool takes (HEIF,
        // WebP, TIFF, ...) has a picture, whatever its name says.
        return SharedImageProcessingContext::downsampledImage(path, side).value_or(QImage());
    });
}

void ResultFileStore::pdfDocument(const QString &path, QObject *context, DocumentHandler done)
{
    // The job captures the path by value because it may run after the caller has returned.
    m_documents.request(fileKey(path), context, std::move(done), [path] { return PdfViewDocument::load(path); });
}

bool ResultFileStore::isIdle() const
{
    // Keys still waiting in any of the three caches count as work under way.
    return m_facts.waitingKeyCount() == 0 && m_pictures.waitingKeyCount() == 0 && m_documents.waitingKeyCount() == 0;
}

int ResultFileStore::startedJobCount() const
{
    return m_facts.startedJobCount() + m_pictures.startedJobCount() + m_documents.startedJobCount();
}

#include "moc_ResultFileStore.cpp"
