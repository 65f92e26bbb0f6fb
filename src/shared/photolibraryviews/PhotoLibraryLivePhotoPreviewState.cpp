/*
 * Loads a still through the request functions and joins it with its movie's path. The Request
 * object in m_request stands for the load under way: the image handler finishes it, and its
 * continuation passes the result to arrived, which stores it and starts playback. Only the load
 * that m_request still points to may deliver.
 */
#include "shared/photolibraryviews/PhotoLibraryLivePhotoPreviewState.h"

#include <QPointer>

#include "platform/photos/PhotoLibraryIndex.h"

PhotoLibraryLivePhotoPreviewState::PhotoLibraryLivePhotoPreviewState(
    PhotoLibraryIndex &index, const QString &identifier, PhotoLibraryImageRequests requests, QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_identifier(identifier)
    , m_requests(std::move(requests))
{ }

PhotoLibraryLivePhotoPreviewState::~PhotoLibraryLivePhotoPreviewState()
{
    leave();
}

PhotoLibraryImageRequests PhotoLibraryLivePhotoPreviewState::standardRequests()
{
    PhotoLibraryImageRequests requests = PhotoLibraryImageRequests::standard();
    auto request = std::move(requests.request);
    // Wraps the handler so that a final null image carries errorKey. The handler in loadLivePhoto
    // ends the load on that key; a null image without it would leave isWaiting true.
    requests.request = [request](const QString &path, QSize size, PhotoImageManager::ResultHandler handler) {
        return request(path, size, [handler](const QImage &image, const QVariantMap &info) {
            QVariantMap marked = info;
            if (image.isNull() && !PhotoImageManager::isDegraded(info))
                marked.insert(errorKey, QStringLiteral("unreadable"));
            handler(image, marked);
        });
    };
    return requests;
}

void PhotoLibraryLivePhotoPreviewState::replay()
{
    ++m_playbackTrigger;
    emit replayed(m_playbackTrigger);
}

void PhotoLibraryLivePhotoPreviewState::leave()
{
    // Cleared before finish is called below, so the continuation no longer finds its request
    // current and arrived is not run.
    const std::shared_ptr<Request> request = std::exchange(m_request, nullptr);
    if (!request)
        return;
    const std::int32_t requestID = request->markCancelled();
    if (requestID != PhotoImageManager::invalidRequestID && m_requests.cancel)
        m_requests.cancel(requestID);
    request->finish(std::nullopt);
}

void PhotoLibraryLivePhotoPreviewState::loadLivePhoto()
{
    // At most one load is current; starting again drops the earlier one.
    leave();
    const auto asset = m_index.asset(m_identifier);
    const QString stillPath = asset ? m_index.resolve(m_identifier) : QString();
    const QString moviePath
        = asset && asset->livePairIdentifier ? m_index.resolve(*asset->livePairIdentifier) : QString();
    auto request = std::make_shared<Request>();
    // Set before the image is asked for, so an answer that comes during the request call itself is
    // still accepted.
    m_request = request;
    QPointer<PhotoLibraryLivePhotoPreviewState> self(this);
    request->setContinuation([self, request](std::optional<LivePhoto> livePhoto) {
        if (self && self->m_request == request) {
            self->m_request = nullptr;
            self->arrived(std::move(livePhoto));
        }
    });
    // Without both a still and a movie path nothing is requested, and the invalid id leads to the
    // empty finish below.
    const std::int32_t requestID = stillPath.isEmpty() || moviePath.isEmpty()
        ? PhotoImageManager::invalidRequestID
        : m_requests.request(stillPath, QSize(targetSide, targetSide),
            [request, moviePath](const QImage &image, const QVariantMap &info) {
                // Degraded images are interim ones; the load waits for the final still.
                if (PhotoImageManager::isDegraded(info))
                    return;
                if (!image.isNull())
                    request->finish(LivePhoto {image, moviePath});
                else if (info.value(cancelledKey).toBool() || info.contains(errorKey))
                    request->finish(std::nullopt);
            });
    if (request->storeRequestID(requestID) && requestID != PhotoImageManager::invalidRequestID && m_requests.cancel)
        m_requests.cancel(requestID);
    // No image was requested or the request was not taken up, so the load is ended here instead of
    // waiting for an answer.
    if (requestID == PhotoImageManager::invalidRequestID)
        request->finish(std::nullopt);
}

void PhotoLibraryLivePhotoPreviewState::arrived(std::optional<LivePhoto> livePhoto)
{
    // A failed load emits nothing and keeps a Live Photo that arrived earlier.
    if (!livePhoto)
        return;
    m_livePhoto = std::move(livePhoto);
    emit livePhotoArrived();
    // Plays the motion once on arrival.
    replay();
}

#include "moc_PhotoLibraryLivePhotoPreviewState.cpp"
