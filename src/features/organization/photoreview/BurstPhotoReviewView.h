#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/organization/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/PhotoReviewController.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"

class BurstGroupList;
class PhotoLibraryFloatingDeleteBar;
class PhotoLibraryIndex;
class PhotoLibraryScanControlHeader;
class PhotoLibrarySmartSelectionControls;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ReviewThumbnailCache;
class ToolWaitHost;
namespace PhotoReviewScreenParts {
class Notices;
}

// The screen of the "burst-photo-review" tool: finds groups of burst photos (the camera's own
// bursts, or those and photos taken at most 2 seconds apart), marks the photo recommended for
// keeping, and deletes the photos the user picks after a confirmation. Nothing is selected or
// deleted by itself.
class BurstPhotoReviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char toolID[] = "burst-photo-review";

    // What the confirmation would delete: the whole selection, or a group's (titled).
    struct DeleteTarget
    {
        std::optional<QString> groupTitle;
        QSet<QString> ids;
    };

    explicit BurstPhotoReviewView(QWidget *parent = nullptr);
    explicit BurstPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a controller of the caller's (tests give one over a library they answer).
    BurstPhotoReviewView(BlurPhotoReviewEnvironment environment, std::unique_ptr<BurstReviewController> controller,
        QWidget *parent = nullptr);
    ~BurstPhotoReviewView() override;

    BurstReviewController &controller() const { return *m_controller; }
    BurstDiscoveryMode discoveryMode() const { return m_controller->policy().mode; }
    int bottomSpace() const;
    const std::optional<DeleteTarget> &deleteTarget() const { return m_deleteTarget; }
    const std::optional<PhotoLibraryPreviewItem> &previewingItem() const { return m_previewingItem; }
    PhotoLibraryAssetPreview *preview() const { return m_preview; }
    BurstGroupList *groupList() const { return m_groups; }

    // The actions of the controls.
    void setDiscoveryMode(BurstDiscoveryMode mode);
    void keepFirst();
    void selectRestOrReset(int group);
    void requestGroupDelete(int group);
    void requestDeleteAll();
    void openPreview(int group, int row);

    // The shown texts, for tests and screenshots.
    static QString segmentTitle(BurstDiscoveryMode mode);
    static QString explanation(BurstDiscoveryMode mode);
    static QString emptyDescription(BurstDiscoveryMode mode);
    QString groupButtonTitle(int group) const;
    // The confirmation's title, button and message for the current target.
    QString deleteTitle() const;
    QString deleteButtonTitle() const;
    QString deleteMessage() const { return m_controller->deleteMessage(); }

    QSize sizeHint() const override { return {820, 900}; }

signals:
    // The confirmation opened for `deleteTarget()`.
    void deleteConfirmationShown();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void refreshState();
    void refreshList();
    void placeFloatingBar();
    void confirmDelete();

    BlurPhotoReviewEnvironment m_environment;
    std::unique_ptr<PhotoLibraryIndex> m_index; // the GUI thread's, for thumbnails and the preview
    std::unique_ptr<BurstReviewController> m_controller;
    std::optional<DeleteTarget> m_deleteTarget;
    std::optional<PhotoLibraryPreviewItem> m_previewingItem;
    QPointer<PhotoLibraryAssetPreview> m_preview;

    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    QButtonGroup *m_modes = nullptr;
    QLabel *m_explanation = nullptr;
    PhotoReviewScreenParts::ReviewColumn m_parts;
    PhotoLibrarySmartSelectionControls *m_smart = nullptr;
    ReviewThumbnailCache *m_thumbnails = nullptr;
    BurstGroupList *m_groups = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
    PhotoLibraryFloatingDeleteBar *m_floatingBar = nullptr;
    std::unique_ptr<PhotoReviewScreenParts::Notices> m_notices;
};
