#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/organization/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/HighResolutionPhotoModel.h"

class PhotoLibraryBulkSelectionControls;
class PhotoLibraryIndex;
class ProcessingErrorView;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ToolRefreshButton;
class ToolWaitHost;

// The screen of the "high-resolution-photos" tool: lists the library's images of at least
// 12,000,000 pixels in one of three orders with their measured sizes, and moves the ones the
// user marks to the trash after a confirmation.
class HighResolutionPhotoView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char toolID[] = "high-resolution-photos";

    explicit HighResolutionPhotoView(QWidget *parent = nullptr);
    explicit HighResolutionPhotoView(BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a model of the caller's (tests give one over a library they answer).
    HighResolutionPhotoView(BlurPhotoReviewEnvironment environment, std::unique_ptr<HighResolutionPhotoModel> model,
        QWidget *parent = nullptr);
    ~HighResolutionPhotoView() override;

    HighResolutionPhotoModel &model() const { return *m_model; }
    const std::optional<PhotoLibraryPreviewItem> &previewingItem() const { return m_previewingItem; }
    PhotoLibraryAssetPreview *preview() const { return m_preview; }
    int shownRowCount() const;
    bool hasLoadMore() const;

    // The actions of the controls.
    void openPreview(const QString &id);
    void requestDelete();

    // The shown texts, for tests and screenshots.
    QString candidateCountText() const;
    QString deleteButtonTitle() const;

    QSize sizeHint() const override { return {820, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void build();
    QWidget *buildSummary(QWidget *parent);
    QWidget *buildList(QWidget *parent);
    void refreshState();
    void refreshList();

    BlurPhotoReviewEnvironment m_environment;
    std::unique_ptr<PhotoLibraryIndex> m_index; // the GUI thread's, for thumbnails and the preview
    std::unique_ptr<HighResolutionPhotoModel> m_model;
    std::optional<PhotoLibraryPreviewItem> m_previewingItem;
    QPointer<PhotoLibraryAssetPreview> m_preview;
    bool m_confirming = false;

    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    QWidget *m_access = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_space = nullptr;
    QLabel *m_scanned = nullptr;
    ToolRefreshButton *m_refresh = nullptr;
    QWidget *m_empty = nullptr;
    QPushButton *m_rescan = nullptr;
    QWidget *m_listCard = nullptr;
    QLabel *m_selection = nullptr;
    QButtonGroup *m_sort = nullptr;
    PhotoLibraryBulkSelectionControls *m_bulk = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QPushButton *m_loadMore = nullptr;
    QPushButton *m_delete = nullptr;
    QPointer<ProcessingErrorView> m_errorView;
    std::optional<ProcessingError> m_shownError;
};
