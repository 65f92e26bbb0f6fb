#pragma once

#include <memory>
#include <optional>

#include "features/organization/photoreview/PhotoReviewRegistration.h"
#include "shared/photoreview/BlurPhotoReviewEnvironment.h"
#include "shared/photoreview/PhotoReviewController.h"
#include "shared/photoreview/PhotoReviewShell.h"

class PhotoLibraryBulkSelectionControls;
class QPushButton;
class QualityCandidateDelegate;
class QualityCandidateListModel;
class QualityCandidateListView;

// The screen of the "blur-photo-review" tool: scans the library for clearly blurry, dark or
// overexposed photos, lists them as suggested for review, and deletes the ones the user picks
// after a confirmation. Nothing is selected or deleted by itself.
class BlurPhotoReviewView final : public PhotoReviewShell
{
    Q_OBJECT

public:
    static constexpr auto toolID = PhotoReviewRegistration::blurPhotoReviewID;
    static constexpr int pageStep = 60;

    explicit BlurPhotoReviewView(QWidget *parent = nullptr);
    explicit BlurPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a controller of the caller's (tests give one over a library they answer).
    BlurPhotoReviewView(BlurPhotoReviewEnvironment environment, std::unique_ptr<BlurReviewController> controller,
        QWidget *parent = nullptr);

    BlurReviewController &controller() const { return static_cast<BlurReviewController &>(*m_controller); }
    int visibleCandidateCount() const { return m_visibleCandidateCount; }
    int shownCount() const;

    // The actions of the controls.
    void loadMore();
    void requestDelete();
    void openPreview(const QString &assetID);

    // The shown texts, for tests and screenshots.
    QString countText() const;
    std::optional<QString> loadMoreTitle() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refreshState() override;
    void refreshList() override;
    void refreshSelection() override;

    int m_visibleCandidateCount = pageStep;

    PhotoLibraryBulkSelectionControls *m_bulk = nullptr;
    QualityCandidateListModel *m_model = nullptr;
    QualityCandidateDelegate *m_delegate = nullptr;
    QualityCandidateListView *m_list = nullptr;
    QPushButton *m_loadMore = nullptr;
};
