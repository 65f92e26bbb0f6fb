#pragma once

#include <memory>

#include "features/organization/photoreview/PhotoReviewRegistration.h"
#include "shared/photoreview/BlurPhotoReviewEnvironment.h"
#include "features/organization/photoreview/HighResolutionPhotoModel.h"
#include "shared/photoreview/PhotoReviewShell.h"

class PhotoLibraryBulkSelectionControls;
class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ToolRefreshButton;

// The screen of the "high-resolution-photos" tool: lists the library's images of at least
// 12,000,000 pixels in one of three orders with their measured sizes, and moves the ones the
// user marks to the trash after a confirmation.
class HighResolutionPhotoView final : public PhotoReviewShell
{
    Q_OBJECT

public:
    static constexpr auto toolID = PhotoReviewRegistration::highResolutionPhotosID;

    explicit HighResolutionPhotoView(QWidget *parent = nullptr);
    explicit HighResolutionPhotoView(BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a model of the caller's (tests give one over a library they answer).
    HighResolutionPhotoView(BlurPhotoReviewEnvironment environment, std::unique_ptr<HighResolutionPhotoModel> model,
        QWidget *parent = nullptr);

    HighResolutionPhotoModel &model() const { return static_cast<HighResolutionPhotoModel &>(*m_controller); }
    int shownRowCount() const;
    bool hasLoadMore() const;

    // The actions of the controls.
    void openPreview(const QString &id);
    void requestDelete();

    // The shown texts, for tests and screenshots.
    QString candidateCountText() const;
    QString deleteButtonTitle() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void build();
    QWidget *buildList(QWidget *parent);
    void refreshState() override;
    void refreshList() override;

    bool m_confirming = false;

    QLabel *m_count = nullptr;
    QLabel *m_space = nullptr;
    QLabel *m_scanned = nullptr;
    ToolRefreshButton *m_refresh = nullptr;
    QPushButton *m_rescan = nullptr;
    QWidget *m_listCard = nullptr;
    QLabel *m_selection = nullptr;
    QButtonGroup *m_sort = nullptr;
    PhotoLibraryBulkSelectionControls *m_bulk = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QPushButton *m_loadMore = nullptr;
    QPushButton *m_delete = nullptr;
};
