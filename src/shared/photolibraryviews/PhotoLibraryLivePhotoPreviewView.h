#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

#include "shared/photolibraryviews/PhotoLibraryLivePhotoPreviewState.h"
#include "shared/photolibraryviews/PhotoLibraryThumbnail.h"

class PhotoLibraryIndex;
class QPushButton;
class VideoPlayback;
class ZoomablePhotoLibraryAsset;

// Shows a Live Photo's still; each rise of the play counter plays its movie once over it,
// after which the still shows again.
class LivePhotoRepresentableView final : public QWidget
{
    Q_OBJECT

public:
    explicit LivePhotoRepresentableView(LivePhoto livePhoto, QWidget *parent = nullptr);
    ~LivePhotoRepresentableView() override;

    // Takes the caller's counter: a value other than the last one played plays once.
    void setPlaybackTrigger(int trigger);
    int lastTrigger() const { return m_lastTrigger; }
    int playbackCount() const { return m_playbackCount; }
    const LivePhoto &livePhoto() const { return m_livePhoto; }
    VideoPlayback *playback() const { return m_playback.get(); }
    bool isMoviePlaying() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startPlayback();

    LivePhoto m_livePhoto;
    int m_lastTrigger = 0;
    int m_playbackCount = 0;
    std::unique_ptr<VideoPlayback> m_playback;
};

// One Live Photo on a page of the asset preview: the zoomable still until the Live Photo has
// loaded, then the Live Photo, played once on arrival and again on each tap on it, on the
// "LIVE" badge or on Space. Loading starts when the view is shown and is cancelled when it is
// hidden. What it shows comes from its PhotoLibraryLivePhotoPreviewState.
class PhotoLibraryLivePhotoPreviewView final : public QWidget
{
    Q_OBJECT

public:
    inline static const QString &errorKey = PhotoLibraryLivePhotoPreviewState::errorKey;
    inline static const QString &cancelledKey = PhotoLibraryLivePhotoPreviewState::cancelledKey;
    static constexpr int targetSide = PhotoLibraryLivePhotoPreviewState::targetSide;

    // Requests answer the still; an info may carry `degradedKey`, `errorKey` or `cancelledKey`.
    PhotoLibraryLivePhotoPreviewView(PhotoLibraryIndex &index, const QString &identifier, QWidget *parent = nullptr,
        PhotoLibraryThumbnail::Requests requests = standardRequests());
    ~PhotoLibraryLivePhotoPreviewView() override;

    // The image manager's, with an unreadable final still marked as an error.
    static PhotoLibraryThumbnail::Requests standardRequests()
    {
        return PhotoLibraryLivePhotoPreviewState::standardRequests();
    }

    PhotoLibraryLivePhotoPreviewState &state() const { return *m_state; }
    const QString &identifier() const { return m_state->identifier(); }
    const std::optional<LivePhoto> &livePhoto() const { return m_state->livePhoto(); }
    int playbackTrigger() const { return m_state->playbackTrigger(); }
    bool isWaiting() const { return m_state->isWaiting(); }
    LivePhotoRepresentableView *livePhotoView() const { return m_liveView; }
    ZoomablePhotoLibraryAsset *stillView() const { return m_stillView; }
    QPushButton *badge() const { return m_badge; }

    void loadLivePhoto() { m_state->loadLivePhoto(); }
    // Adds one to the play counter.
    void replay() { m_state->replay(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showLivePhoto();
    void place();

    PhotoLibraryLivePhotoPreviewState *m_state;
    ZoomablePhotoLibraryAsset *m_stillView;
    LivePhotoRepresentableView *m_liveView = nullptr;
    QPushButton *m_badge;
};
