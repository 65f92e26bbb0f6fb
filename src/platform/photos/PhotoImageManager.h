#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "platform/threading/BackgroundCall.h"
#include "platform/photos/PhotoRequestState.h"

// Image requests for library files: decoded on a thread pool, answered on the thread of the
// manager (the GUI thread) with an info map holding `degradedKey`. Requests have int32 ids
// (0 is invalid); a cancelled request answers nothing.
class PhotoImageManager final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::int32_t invalidRequestID = 0;
    inline static const QString degradedKey = QStringLiteral("PHImageResultIsDegradedKey");

    using ResultHandler = std::function<void(const QImage &image, const QVariantMap &info)>;

    // Opportunistic requests answer an embedded EXIF thumbnail first, marked degraded, when the
    // file has one; high-quality requests answer once.
    enum class DeliveryMode { highQualityFormat, opportunistic };

    explicit PhotoImageManager(QThreadPool *pool = &BackgroundCall::sharedPool(), QObject *parent = nullptr);
    ~PhotoImageManager() override;

    // The manager of the GUI thread.
    static PhotoImageManager &standard();

    // Asks for the image at `filePath` covering `targetSize` (aspect fill). Answers 0 for an
    // empty path or target, and then never calls the handler.
    std::int32_t requestImage(const QString &filePath, QSize targetSize, ResultHandler handler,
        DeliveryMode deliveryMode = DeliveryMode::highQualityFormat);
    // Callable from any thread; an unknown id is ignored.
    void cancelImageRequest(std::int32_t requestID);

    // Whether a result is degraded: the info holds `degradedKey` with a Boolean true.
    static bool isDegraded(const QVariantMap &info);
    // The result handler of one thumbnail wait: a present image or a final result finishes it;
    // a degraded result without an image is ignored.
    static void deliver(PhotoRequestState<QImage> &state, const QImage &image, const QVariantMap &info);

    // One image from a thread other than the manager's: waits for it, cancelled with `stop`.
    // Nothing when no image was delivered, no request was made or the wait was stopped.
    std::optional<QImage> thumbnail(const QString &filePath, QSize targetSize, std::stop_token stop = {});

private:
    struct Request;
    void answer(std::int32_t id, const QImage &image, bool degraded);

    QThreadPool *m_pool;
    std::mutex m_mutex;
    QHash<std::int32_t, std::shared_ptr<Request>> m_requests;
    std::atomic<std::int32_t> m_nextID {1};
};
