#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "features/organization/photoreview/PhotoReviewRegistration.h"
#include "shared/photolibrary/PhotoLibraryActions.h"
#include "shared/photoreview/BlurPhotoReviewEnvironment.h"
#include "shared/photoreview/PhotoReviewShell.h"
#include "features/organization/photoreview/ScreenshotReviewModel.h"

class PhotoLibraryBulkSelectionControls;
class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ScreenshotThumbnails;
class ToolRefreshButton;

// The screen of the "screenshot-review" tool: counts the library's screenshots, lists them by
// month in a grid or a list with an age filter, and moves the ones the user marks to the trash
// after a confirmation.
class ScreenshotReviewView final : public PhotoReviewShell
{
    Q_OBJECT

public:
    static constexpr auto toolID = PhotoReviewRegistration::screenshotReviewID;

    explicit ScreenshotReviewView(QWidget *parent = nullptr);
    // A screen over a model of the caller's; `compact` forces three columns.
    ScreenshotReviewView(BlurPhotoReviewEnvironment environment, std::unique_ptr<ScreenshotReviewModel> model,
        bool compact = false, QWidget *parent = nullptr);

    ScreenshotReviewModel &model() const { return static_cast<ScreenshotReviewModel &>(*m_controller); }
    ScreenshotThumbnails &thumbnails() const { return *m_thumbnails; }
    bool isGridView() const { return m_isGridView; }
    const std::optional<PhotoLibraryDeleteTarget> &deleteTarget() const { return m_deleteTarget; }

    // The actions of the controls.
    void toggleGridView();
    void selectAllInFilter();
    void selectOrResetMonth(int month);
    void requestMonthDelete(int month);
    void requestDeleteAll();
    void openPreview(int month, const QString &id);
    // Asks for the thumbnails of the cells in view and cancels the others.
    void loadVisibleThumbnails();

    QString filteredCountText() const;
    QString selectAllTitle() const;
    QString viewToggleTitle() const;
    QString viewToggleSymbol() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void refreshList() override;
    void refreshState() override;
    void requestDelete(PhotoLibraryDeleteTarget target);
    QSet<QString> monthSelection(int month) const;

    ScreenshotThumbnails *m_thumbnails = nullptr;
    bool m_isCompact = false;
    bool m_isGridView = true;
    std::optional<PhotoLibraryDeleteTarget> m_deleteTarget;
    std::vector<PhotoLibraryMonthGroup> m_months;

    QLabel *m_count = nullptr;
    ToolRefreshButton *m_refresh = nullptr;
    QWidget *m_listCard = nullptr;
    QLabel *m_filteredCount = nullptr;
    QPushButton *m_viewToggle = nullptr;
    QButtonGroup *m_filters = nullptr;
    PhotoLibraryBulkSelectionControls *m_bulk = nullptr;
    QVBoxLayout *m_monthsLayout = nullptr;
};
