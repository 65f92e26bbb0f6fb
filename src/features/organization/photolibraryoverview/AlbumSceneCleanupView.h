#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/organization/photolibrary/AlbumSceneFilter.h"
#include "features/organization/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/PhotoReviewController.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"

class PhotoLibraryBulkSelectionControls;
class PhotoLibraryIndex;
class PhotoLibraryScanControlHeader;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ReviewThumbnailCache;
class SceneAssetList;
class ToolWaitHost;
namespace PhotoReviewScreenParts {
class Notices;
}

// The clean-up screen of one scene of the library (recordings, short videos, codes, documents,
// selfies or recent screenshots): scans for the scene's items in pages, lists them newest first
// and deletes the ones the user picks after a confirmation. Nothing is selected or deleted by
// itself.
class AlbumSceneCleanupView final : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumSceneCleanupView(AlbumSceneFilter filter, QWidget *parent = nullptr);
    AlbumSceneCleanupView(AlbumSceneFilter filter, BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a controller of the caller's (tests give one over a library they answer).
    AlbumSceneCleanupView(AlbumSceneFilter filter, BlurPhotoReviewEnvironment environment,
        std::unique_ptr<SceneReviewController> controller, QWidget *parent = nullptr);
    ~AlbumSceneCleanupView() override;

    AlbumSceneFilter filter() const { return m_filter; }
    SceneReviewController &controller() const { return *m_controller; }
    SceneAssetList *rows() const { return m_rows; }
    bool isShowingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    const std::optional<PhotoLibraryPreviewItem> &previewingItem() const { return m_previewingItem; }
    PhotoLibraryAssetPreview *preview() const { return m_preview; }

    static QString subtitleKey(AlbumSceneFilter filter);

    // The actions of the controls.
    void requestDelete();
    void openPreview(int row);

    // The confirmation's title, button and message.
    static QString deleteTitle();
    QString deleteButtonTitle() const;
    QString deleteMessage() const { return m_controller->deleteMessage(QStringLiteral("album-cleanup")); }

    QSize sizeHint() const override { return {820, 900}; }

signals:
    void backRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refreshState();
    void refreshList();

    AlbumSceneFilter m_filter;
    BlurPhotoReviewEnvironment m_environment;
    std::unique_ptr<PhotoLibraryIndex> m_index;
    std::unique_ptr<SceneReviewController> m_controller;
    bool m_showingDeleteConfirmation = false;
    std::optional<PhotoLibraryPreviewItem> m_previewingItem;
    QPointer<PhotoLibraryAssetPreview> m_preview;

    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    PhotoReviewScreenParts::ReviewColumn m_parts;
    PhotoLibraryBulkSelectionControls *m_bulk = nullptr;
    ReviewThumbnailCache *m_thumbnails = nullptr;
    SceneAssetList *m_rows = nullptr;
    QPushButton *m_delete = nullptr;
    QWidget *m_empty = nullptr;
    std::unique_ptr<PhotoReviewScreenParts::Notices> m_notices;
};
