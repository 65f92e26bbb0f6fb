#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/organization/photolibrary/PhotoLibraryActions.h"
#include "features/organization/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/ScreenshotReviewModel.h"

class PhotoLibraryBulkSelectionControls;
class PhotoLibraryFloatingDeleteBar;
class PhotoLibraryIndex;
class ProcessingErrorView;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ScreenshotThumbnails;
class ToolRefreshButton;
class ToolWaitHost;

// The screen of the "screenshot-review" tool: counts the library's screenshots, lists them by
// month in a grid or a list with an age filter, and moves the ones the user marks to the trash
// after a confirmation.
class ScreenshotReviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char toolID[] = "screenshot-review";

    explicit ScreenshotReviewView(QWidget *parent = nullptr);
    // A screen over a model of the caller's; `compact` forces three columns.
    ScreenshotReviewView(BlurPhotoReviewEnvironment environment, std::unique_ptr<ScreenshotReviewModel> model,
        bool compact = false, QWidget *parent = nullptr);
    ~ScreenshotReviewView() override;

    ScreenshotReviewModel &model() const { return *m_model; }
    ScreenshotThumbnails &thumbnails() const { return *m_thumbnails; }
    bool isGridView() const { return m_isGridView; }
    const std::optional<PhotoLibraryDeleteTarget> &deleteTarget() const { return m_deleteTarget; }
    const std::optional<PhotoLibraryPreviewItem> &previewingItem() const { return m_previewingItem; }
    int bottomSpace() const;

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

    QSize sizeHint() const override { return {820, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void refreshList();
    void refreshState();
    void requestDelete(PhotoLibraryDeleteTarget target);
    QSet<QString> monthSelection(int month) const;

    BlurPhotoReviewEnvironment m_environment;
    std::unique_ptr<PhotoLibraryIndex> m_index;
    std::unique_ptr<ScreenshotReviewModel> m_model;
    ScreenshotThumbnails *m_thumbnails = nullptr;
    bool m_isCompact = false;
    bool m_isGridView = true;
    std::optional<PhotoLibraryDeleteTarget> m_deleteTarget;
    std::optional<PhotoLibraryPreviewItem> m_previewingItem;
    QPointer<PhotoLibraryAssetPreview> m_preview;
    std::vector<PhotoLibraryMonthGroup> m_months;

    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    QVBoxLayout *m_bannerSlot = nullptr;
    bool m_bannerShown = false;
    QWidget *m_access = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_count = nullptr;
    ToolRefreshButton *m_refresh = nullptr;
    QWidget *m_listCard = nullptr;
    QLabel *m_filteredCount = nullptr;
    QPushButton *m_viewToggle = nullptr;
    QButtonGroup *m_filters = nullptr;
    PhotoLibraryBulkSelectionControls *m_bulk = nullptr;
    QVBoxLayout *m_monthsLayout = nullptr;
    PhotoLibraryFloatingDeleteBar *m_floatingBar = nullptr;
    QPointer<ProcessingErrorView> m_errorView;
    std::optional<ProcessingError> m_shownError;
};
