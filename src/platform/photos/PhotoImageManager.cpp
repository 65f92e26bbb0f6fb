/*
 * Decodes pictures on a thread pool and hands them back on the manager's thread. Each request sits
 * in a map under its id and is shared with its pool job; the job posts results to answer(), which
 * looks the id up again and calls the handler. Cancelling sets the request's flag, which the job
 * tests between its steps and answer() tests again at delivery. thumbnail() turns the same path
 * into a blocking wait.
 */
#include "platform/photos/PhotoImageManager.h"

#include <QMetaObject>
#include <QPointer>
#include <QRunnable>

#include <condition_variable>

#include "platform/image/ImageMetadata.h"
#include "platform/photos/PhotoThumbnails.h"

struct PhotoImageManager::Request
{
    ResultHandler handler;
    std::atomic<bool> cancelled {false};
};

PhotoImageManager::PhotoImageManager(QThreadPool *pool, QObject *parent)
    : QObject(parent)
    , m_pool(pool)
{ }

PhotoImageManager::~PhotoImageManager()
{
    // Jobs still running share ownership of their requests, so they can read the flag after the
    // manager is gone.
    std::lock_guard guard(m_mutex);
    for (const auto &request : std::as_const(m_requests))
        request->cancelled = true;
}

PhotoImageManager &PhotoImageManager::standard()
{
    static PhotoImageManager manager;
    return manager;
}

std::int32_t PhotoImageManager::requestImage(
    const QString &filePath, QSize targetSize, ResultHandler handler, DeliveryMode deliveryMode)
{
    if (filePath.isEmpty() || targetSize.isEmpty() || !handler)
        return invalidRequestID;
    std::int32_t id = m_nextID.fetch_add(1);
    // After 2147483647 the counter wraps to a negative number: this request takes 1 and the next
    // one gets 2.
    if (id <= 0) { // wrapped: ids stay positive
        m_nextID = 2;
        id = 1;
    }
    auto request = std::make_shared<Request>();
    request->handler = std::move(handler);
    {
        std::lock_guard guard(m_mutex);
        m_requests.insert(id, request);
    }
    QPointer<PhotoImageManager> self(this);
    BackgroundCall::detach(
        [self, request, id, filePath, targetSize, deliveryMode] {
            const auto post = [&](const QImage &image, bool degraded) {
                if (request->cancelled)
                    return;
                BackgroundCall::postWhileAlive(
                    self, [id, image, degraded](PhotoImageManager &manager) { manager.answer(id, image, degraded); });
            };
            if (request->cancelled)
                return;
            if (deliveryMode == DeliveryMode::opportunistic) {
                if (const auto metadata = ImageMetadata::read(filePath)) {
                    const QImage embedded = QImage::fromData(metadata->exifThumbnail(), "JPEG");
                    if (!embedded.isNull())
                        post(embedded, true);
                }
            }
            if (request->cancelled)
                return;
            post(PhotoThumbnails::aspectFill(filePath, targetSize), false);
        },
        m_pool);
    return id;
}

void PhotoImageManager::answer(std::int32_t id, const QImage &image, bool degraded)
{
    std::shared_ptr<Request> request;
    {
        std::lock_guard guard(m_mutex);
        request = m_requests.value(id);
        // A degraded answer leaves the entry in place, since the final one has to find it.
        if (!degraded)
            m_requests.remove(id);
    }
    if (!request || request->cancelled)
        return;
    // Called with the mutex released, so a handler may start or cancel requests without
    // deadlocking.
    request->handler(image, QVariantMap {{degradedKey, degraded}});
}

void PhotoImageManager::cancelImageRequest(std::int32_t requestID)
{
    std::lock_guard guard(m_mutex);
    if (const auto request = m_requests.take(requestID))
        request->cancelled = true;
}

bool PhotoImageManager::isDegraded(const QVariantMap &info)
{
    const QVariant value = info.value(degradedKey);
    // The type is tested because a string such as "true" would also convert to true.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

void PhotoImageManager::deliver(PhotoRequestState<QImage> &state, const QImage &image, const QVariantMap &info)
{
    if (!image.isNull())
        state.finish(image);
    else if (!isDegraded(info))
        state.finish(std::nullopt);
}

std::optional<QImage> PhotoImageManager::thumbnail(const QString &filePath, QSize targetSize, std::stop_token stop)
{
    auto state = std::make_shared<PhotoRequestState<QImage>>();
    std::mutex mutex;
    std::condition_variable resumed;
    bool done = false;
    std::optional<QImage> result;
    state->setContinuation([&](std::optional<QImage> value) {
        std::lock_guard guard(mutex);
        result = std::move(value);
        done = true;
        // Notified under the lock, so the waiter cannot return and destroy these locals before the
        // call is done.
        resumed.notify_all();
    });
    {
        // Runs at once on a token already stopped.
        std::stop_callback onStop(stop, [this, state] {
            // A stop may come before requestImage() has returned; there is then no id to cancel
            // here, and the storeRequestID() check below does it.
            if (const std::int32_t id = state->markCancelled(); id != invalidRequestID)
                cancelImageRequest(id);
            state->finish(std::nullopt);
        });
        const std::int32_t id = requestImage(filePath, targetSize,
            [state](const QImage &image, const QVariantMap &info) { deliver(*state, image, info); });
        if (state->storeRequestID(id))
            cancelImageRequest(id);
        // A refused request never calls its handler, so without this the wait would not end.
        if (id == invalidRequestID)
            state->finish(std::nullopt);
        // Declared after onStop and so released first: the destructor of onStop waits for a
        // callback running on another thread, which may need this mutex to finish.
        std::unique_lock lock(mutex);
        resumed.wait(lock, [&] { return done; });
    }
    return result;
}

#include "moc_PhotoImageManager.cpp"
