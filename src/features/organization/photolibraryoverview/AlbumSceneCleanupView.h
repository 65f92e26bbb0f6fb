#pragma once

#include <memory>

#include "shared/photolibrary/AlbumSceneFilter.h"
#include "shared/photoreview/BlurPhotoReviewEnvironment.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "shared/photoreview/PhotoReviewShell.h"

class PhotoLibraryBulkSelectionControls;
class QPushButton;
class ReviewThumbnailCache;
class SceneAssetList;

// The clean-up screen of one scene of the library (recordings, short videos, codes, documents,
// selfies or recent screenshots): scans for the scene's items in pages, lists them newest first
// and deletes the ones the user picks after a confirmation. Nothing is selected or deleted by
// itself.
class AlbumSceneCleanupView final : public PhotoReviewShell
{
    Q_OBJECT

public:
    explicit AlbumSceneCleanupView(AlbumSceneFilter filter, QWidget *parent = nullptr);
    AlbumSceneCleanupView(AlbumSceneFilter filter, BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a controller of the caller's (tests give one over a library they answer).
    AlbumSceneCleanupView(AlbumSceneFilter filter, BlurPhotoReviewEnvironment environment,
        std::unique_ptr<SceneReviewController> controller, QWidget *parent = nullptr);

    AlbumSceneFilter filter() const { return m_filter; }
    SceneReviewController &controller() const { return static_cast<SceneReviewController &>(*m_controller); }
    SceneAssetList *rows() const { return m_rows; }

    static QString subtitleKey(AlbumSceneFilter filter);

    // The actions of the controls.
    void requestDelete();
    void openPreview(int row);

    // The confirmation's title, button and message.
    static QString deleteTitle();
    QString deleteButtonTitle() const;
    QString deleteMessage() const { return m_controller->deleteMessage(QStringLiteral("album-cleanup")); }

signals:
    void backRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refreshState() override;
    void refreshList() override;

    AlbumSceneFilter m_filter;

    PhotoLibraryBulkSelectionControls *m_bulk = nullptr;
    ReviewThumbnailCache *m_thumbnails = nullptr;
    SceneAssetList *m_rows = nullptr;
    QPushButton *m_delete = nullptr;
};
