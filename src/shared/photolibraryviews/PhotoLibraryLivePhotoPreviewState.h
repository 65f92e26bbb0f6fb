#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "shared/photolibraryviews/PhotoLibraryImageRequests.h"
#include "platform/photos/PhotoRequestState.h"

class PhotoLibraryIndex;

// A Live Photo: its still and the movie of its pair.
struct LivePhoto
{
    QImage still;
    QString moviePath;
};

// What the Live Photo page of the asset preview knows and does, without widgets: the load of
// the Live Photo (its final still and the movie of its pair), and the play counter that rises
// once on arrival and again on each replay. `leave` cancels a load under way. GUI thread only.
class PhotoLibraryLivePhotoPreviewState final : public QObject
{
    Q_OBJECT

public:
    inline static const QString errorKey = QStringLiteral("PHImageErrorKey");
    inline static const QString cancelledKey = QStringLiteral("PHImageCancelledKey");
    static constexpr int targetSide = 2048;

    // Requests answer the still; an info may carry `degradedKey`, `errorKey` or `cancelledKey`.
    PhotoLibraryLivePhotoPreviewState(PhotoLibraryIndex &index, const QString &identifier,
        PhotoLibraryImageRequests requests = standardRequests(), QObject *parent = nullptr);
    ~PhotoLibraryLivePhotoPreviewState() override;

    // The image manager's, with an unreadable final still marked as an error.
    static PhotoLibraryImageRequests standardRequests();

    const QString &identifier() const { return m_identifier; }
    const std::optional<LivePhoto> &livePhoto() const { return m_livePhoto; }
    int playbackTrigger() const { return m_playbackTrigger; }
    bool isWaiting() const { return m_request != nullptr; }

    void loadLivePhoto();
    // Adds one to the play counter.
    void replay();
    // The page left the screen: a load under way is cancelled.
    void leave();

signals:
    // The Live Photo arrived; the play counter rises right after.
    void livePhotoArrived();
    // The play counter rose.
    void replayed(int trigger);

private:
    using Request = PhotoRequestState<LivePhoto>;

    void arrived(std::optional<LivePhoto> livePhoto);

    PhotoLibraryIndex &m_index;
    QString m_identifier;
    PhotoLibraryImageRequests m_requests;
    std::optional<LivePhoto> m_livePhoto;
    int m_playbackTrigger = 0;
    std::shared_ptr<Request> m_request;
};
