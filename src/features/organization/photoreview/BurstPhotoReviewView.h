#pragma once

#include <memory>
#include <optional>

#include "features/organization/photoreview/PhotoReviewRegistration.h"
#include "shared/photoreview/BlurPhotoReviewEnvironment.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "shared/photoreview/PhotoReviewShell.h"

class BurstGroupList;
class PhotoLibrarySmartSelectionControls;
class QButtonGroup;
class QLabel;
class ReviewThumbnailCache;

// The screen of the "burst-photo-review" tool: finds groups of burst photos (the camera's own
// bursts, or those and photos taken at most 2 seconds apart), marks the photo recommended for
// keeping, and deletes the photos the user picks after a confirmation. Nothing is selected or
// deleted by itself.
class BurstPhotoReviewView final : public PhotoReviewShell
{
    Q_OBJECT

public:
    static constexpr auto toolID = PhotoReviewRegistration::burstPhotoReviewID;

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

    BurstReviewController &controller() const { return static_cast<BurstReviewController &>(*m_controller); }
    BurstDiscoveryMode discoveryMode() const { return controller().policy().mode; }
    const std::optional<DeleteTarget> &deleteTarget() const { return m_deleteTarget; }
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

signals:
    // The confirmation opened for `deleteTarget()`.
    void deleteConfirmationShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refreshState() override;
    void refreshList() override;
    void confirmDelete();

    std::optional<DeleteTarget> m_deleteTarget;

    QButtonGroup *m_modes = nullptr;
    QLabel *m_explanation = nullptr;
    PhotoLibrarySmartSelectionControls *m_smart = nullptr;
    ReviewThumbnailCache *m_thumbnails = nullptr;
    BurstGroupList *m_groups = nullptr;
    QLabel *m_emptyText = nullptr;
};
