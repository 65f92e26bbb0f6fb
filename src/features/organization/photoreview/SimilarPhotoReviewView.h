#pragma once

#include <memory>
#include <optional>

#include "features/organization/photoreview/PhotoReviewRegistration.h"
#include "shared/photolibrary/PhotoLibraryActions.h"
#include "shared/photoreview/BlurPhotoReviewEnvironment.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "shared/photoreview/PhotoReviewShell.h"

class PhotoLibrarySmartSelectionControls;
class QLabel;
class QPushButton;
class SimilarGroupList;

using SimilarReviewController = PhotoReviewController<SimilarReviewPolicy>;

// The screen of the "similar-photos" tool: analyses the whole library in resumable pages, lists
// groups of look-alike photos, lets the user mark photos one by one, by group or in bulk, and
// moves the marked ones to the trash after a confirmation that never lets a group lose all its
// photos. Leaving the screen pauses the analysis; the next visit continues it.
class SimilarPhotoReviewView final : public PhotoReviewShell
{
    Q_OBJECT

public:
    static constexpr auto toolID = PhotoReviewRegistration::similarPhotosID;

    explicit SimilarPhotoReviewView(QWidget *parent = nullptr);
    explicit SimilarPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a controller of the caller's (tests give one over a library they answer).
    SimilarPhotoReviewView(BlurPhotoReviewEnvironment environment, std::unique_ptr<SimilarReviewController> controller,
        QWidget *parent = nullptr);

    SimilarReviewController &controller() const { return static_cast<SimilarReviewController &>(*m_controller); }
    const QSet<QString> &collapsedGroupIDs() const { return m_collapsedGroupIDs; }
    const std::optional<PhotoLibraryDeleteTarget> &deleteTarget() const { return m_deleteTarget; }
    // The measured size of the pending deletion, shown by its confirmation.
    qint64 deleteTargetBytes() const { return m_deleteTargetBytes; }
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
    void refreshState() override;
    void refreshList() override;
    void requestDelete(PhotoLibraryDeleteTarget target);
    void confirmDelete();
    QSet<QString> groupSelection(int group) const;

    QSet<QString> m_collapsedGroupIDs;
    std::optional<PhotoLibraryDeleteTarget> m_deleteTarget;
    qint64 m_deleteTargetBytes = 0;

    QPushButton *m_expandAll = nullptr;
    PhotoLibrarySmartSelectionControls *m_smart = nullptr;
    QWidget *m_selectionBar = nullptr;
    QLabel *m_selectionCount = nullptr;
    QLabel *m_selectionSize = nullptr;
    QPushButton *m_deleteSelected = nullptr;
    SimilarGroupList *m_groups = nullptr;
};
