#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "features/organization/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "features/organization/photoreview/PhotoReviewController.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"
#include "shared/components/ToolWaitRequest.h"

class PhotoLibraryBulkSelectionControls;
class PhotoLibraryFloatingDeleteBar;
class PhotoLibraryIndex;
class PhotoLibraryScanControlHeader;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QualityCandidateDelegate;
class QualityCandidateListModel;
class QualityCandidateListView;
class ToolWaitHost;
namespace PhotoReviewScreenParts {
class Notices;
}

// Where the blur review reads and keeps things (tests bring folders of their own).
struct BlurPhotoReviewEnvironment
{
    QString root;
    QString indexPath;
    QString storeFolder;
    QString trashRoot;

    // The user's library, its index, the saved scans and the home trash.
    static BlurPhotoReviewEnvironment standard();
};

// The screen of the "blur-photo-review" tool: scans the library for clearly blurry, dark or
// overexposed photos, lists them as suggested for review, and deletes the ones the user picks
// after a confirmation. Nothing is selected or deleted by itself.
class BlurPhotoReviewView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char toolID[] = "blur-photo-review";
    static constexpr int pageStep = 60;

    explicit BlurPhotoReviewView(QWidget *parent = nullptr);
    explicit BlurPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent = nullptr);
    // A screen over a controller of the caller's (tests give one over a library they answer).
    BlurPhotoReviewView(BlurPhotoReviewEnvironment environment, std::unique_ptr<BlurReviewController> controller,
        QWidget *parent = nullptr);
    ~BlurPhotoReviewView() override;

    BlurReviewController &controller() const { return *m_controller; }
    int visibleCandidateCount() const { return m_visibleCandidateCount; }
    int shownCount() const;
    int bottomSpace() const;
    bool isShowingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    const std::optional<PhotoLibraryPreviewItem> &previewingItem() const { return m_previewingItem; }
    PhotoLibraryAssetPreview *preview() const { return m_preview; }

    // The actions of the controls.
    void loadMore();
    void requestDelete();
    void openPreview(const QString &assetID);

    // The shown texts, for tests and screenshots.
    QString countText() const;
    std::optional<QString> loadMoreTitle() const;
    // The busy overlay's request: album progress, its "processed / total" detail and the pause
    // button while scanning; nothing of that while only a deletion runs.
    static ToolWaitRequest waitRequest(
        bool isScanning, const PhotoLibraryScanProgress &progress, std::function<void()> pause);

    QSize sizeHint() const override { return {820, 900}; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void refreshState();
    void refreshList();
    void refreshSelection();
    void placeFloatingBar();
    void confirmDelete();

    BlurPhotoReviewEnvironment m_environment;
    std::unique_ptr<PhotoLibraryIndex> m_index; // the GUI thread's, for thumbnails and the preview
    std::unique_ptr<BlurReviewController> m_controller;
    int m_visibleCandidateCount = pageStep;
    bool m_showingDeleteConfirmation = false;
    std::optional<PhotoLibraryPreviewItem> m_previewingItem;
    QPointer<PhotoLibraryAssetPreview> m_preview;

    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    PhotoReviewScreenParts::ReviewColumn m_parts;
    PhotoLibraryBulkSelectionControls *m_bulk = nullptr;
    QualityCandidateListModel *m_model = nullptr;
    QualityCandidateDelegate *m_delegate = nullptr;
    QualityCandidateListView *m_list = nullptr;
    QPushButton *m_loadMore = nullptr;
    QWidget *m_empty = nullptr;
    PhotoLibraryFloatingDeleteBar *m_floatingBar = nullptr;
    std::unique_ptr<PhotoReviewScreenParts::Notices> m_notices;
};
