#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/organization/photolibrary/PhotoLibraryActions.h"
#include "features/organization/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/PhotoReviewController.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"

class PhotoLibraryFloatingDeleteBar;
class PhotoLibraryIndex;
class PhotoLibrarySmartSelectionControls;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SimilarGroupList;
class ToolWaitHost;

using SimilarReviewController = PhotoReviewController<SimilarReviewPolicy>;

// The screen of the "similar-photos" tool: analyses the whole library in resumable pages, lists
// groups of look-alike photos, lets the user mark photos one by one, by group or in bulk, and
// moves the marked ones to the trash after a confirmation that never lets a group lose all its
// photos. Leaving the screen pauses the analysis; the next visit continues it.
class SimilarPhotoReviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char toolID[] = "similar-photos";

    explicit SimilarPhotoReviewView(QWidget *parent = nullptr);
    explicit SimilarPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a controller of the caller's (tests give one over a library they answer).
    SimilarPhotoReviewView(BlurPhotoReviewEnvironment environment, std::unique_ptr<SimilarReviewController> controller,
        QWidget *parent = nullptr);
    ~SimilarPhotoReviewView() override;

    SimilarReviewController &controller() const { return *m_controller; }
    const QSet<QString> &collapsedGroupIDs() const { return m_collapsedGroupIDs; }
    // The room kept under the content for the floating bar: 60, or 120 with a selection.
    int bottomSpace() const;
    const std::optional<PhotoLibraryDeleteTarget> &deleteTarget() const { return m_deleteTarget; }
    // The measured size of the pending deletion, shown by its confirmation.
    qint64 deleteTargetBytes() const { return m_deleteTargetBytes; }
    const std::optional<PhotoLibraryPreviewItem> &previewingItem() const { return m_previewingItem; }
    PhotoLibraryAssetPreview *preview() const { return m_preview; }
    SimilarGroupList *groupList() const { return m_groups; }
    PhotoLibraryFloatingDeleteBar *floatingBar() const { return m_floatingBar; }
    // Builds the group cards now in view.
    void buildVisibleCards();

    // The actions of the controls.
    void toggleCollapsed(int group);
    void expandOrCollapseAll();
    void keepFirstOrReset(int group);
    void invert(int group);
    void requestGroupDelete(int group);
    void requestDeleteAll();
    void openPreview(int group, int row);

    // The shown texts, for tests and screenshots.
    QString expandAllTitle() const;
    QString completedSummary() const;
    QString deleteTitle() const;
    QString deleteMessage() const;
    QString deleteButtonTitle() const;
    QString selectionCountText() const;
    QString selectionSizeText() const;
    QString deleteSelectedTitle() const;
    bool isDeleteSelectedEnabled() const;

    QSize sizeHint() const override { return {820, 900}; }

signals:
    // The confirmation opened for `deleteTarget()`.
    void deleteConfirmationShown();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    QWidget *buildBatchActions(QWidget *parent);
    void refreshState();
    void refreshList();
    void placeFloatingBar();
    void requestDelete(PhotoLibraryDeleteTarget target);
    void confirmDelete();
    QSet<QString> groupSelection(int group) const;

    BlurPhotoReviewEnvironment m_environment;
    std::unique_ptr<PhotoLibraryIndex> m_index; // the GUI thread's, for thumbnails and the preview
    std::unique_ptr<SimilarReviewController> m_controller;
    QSet<QString> m_collapsedGroupIDs;
    std::optional<PhotoLibraryDeleteTarget> m_deleteTarget;
    qint64 m_deleteTargetBytes = 0;
    std::optional<PhotoLibraryPreviewItem> m_previewingItem;
    QPointer<PhotoLibraryAssetPreview> m_preview;

    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    PhotoReviewScreenParts::ReviewColumn m_parts;
    QPushButton *m_expandAll = nullptr;
    PhotoLibrarySmartSelectionControls *m_smart = nullptr;
    QWidget *m_selectionBar = nullptr;
    QLabel *m_selectionCount = nullptr;
    QLabel *m_selectionSize = nullptr;
    QPushButton *m_deleteSelected = nullptr;
    SimilarGroupList *m_groups = nullptr;
    QWidget *m_empty = nullptr;
    PhotoLibraryFloatingDeleteBar *m_floatingBar = nullptr;
    std::unique_ptr<PhotoReviewScreenParts::Notices> m_notices;
};
