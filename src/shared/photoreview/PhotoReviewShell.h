#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "shared/photolibrary/PhotoLibraryScanProgress.h"
#include "shared/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "shared/photoreview/BlurPhotoReviewEnvironment.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "shared/components/ToolScreenError.h"
#include "shared/components/ToolWaitRequest.h"

class PhotoLibraryIndex;
class PhotoReviewControllerBase;
class PhotoReviewScanController;
class QScrollArea;
class QVBoxLayout;
class ToolWaitHost;

// The frame every photo review screen shares: the library's index and the screen's controller,
// the scrolling column under a hero, the access prompt or the review body, the wait overlay, the
// safe-delete banner and the error alert, the floating delete bar and the preview sheet.
class PhotoReviewShell : public QWidget
{
public:
    ~PhotoReviewShell() override;

    const std::optional<PhotoLibraryPreviewItem> &previewingItem() const { return m_previewingItem; }
    PhotoLibraryAssetPreview *preview() const { return m_preview; }
    bool isShowingDeleteConfirmation() const { return m_showingDeleteConfirmation; }
    // The room kept under the content for the floating bar: 60, or 120 with a selection.
    int bottomSpace() const;

    // The busy overlay's request: album progress, its "processed / total" detail and the pause
    // button while scanning; nothing of that while only a deletion runs.
    static ToolWaitRequest waitRequest(
        bool isScanning, const PhotoLibraryScanProgress &progress, std::function<void()> pause);

    QSize sizeHint() const override { return {820, 900}; }

protected:
    PhotoReviewShell(BlurPhotoReviewEnvironment environment, QWidget *parent);

    // Lets the controller's three signals reach refreshList, refreshSelection and refreshState.
    void watchController();
    virtual void refreshList() = 0;
    virtual void refreshSelection() { refreshList(); }
    virtual void refreshState() = 0;

    // Names the screen, opens the index and lays the content column (`m_content`, `m_column`),
    // `bottomMargin` over the bottom edge.
    void beginFrame(const QString &objectName, const QString &title, const QString &contentName, int bottomMargin);
    // The scanning screens' column: banner slot, access button, review body with its scan header
    // and the list section (see PhotoReviewScreenParts::addReviewColumn).
    void addReviewColumn(const QString &prefix, int listSpacing);
    // The access button over `hintKey`'s text, in a section named `objectName` (none when empty).
    void addAccessPrompt(const QString &titleKey, const QString &hintKey, const QString &objectName);
    // Ends the column, puts it in the scroll area under the wait overlay and sets up the notices,
    // named `errorName`, and the refresh on F5 (`manual`) and on the return to the foreground.
    void endFrame(const QString &errorName, bool alwaysShowScrollBar, bool manual, bool foreground,
        std::function<void(std::function<void()>)> refresh);
    void addFloatingBar();

    // The access prompt or the review body, by the controller's access.
    void refreshAccess();
    // The scanning screens' access, header, list section (shown with items) and empty result.
    void refreshScan(PhotoReviewScanController &controller, bool hasItems, const QString &startTitle,
        const QString &startIcon, const QString &completedSummary);
    // The floating bar shown with a selection, sliding in as it appears; `deleteAll` is its button.
    void refreshFloatingBar(bool measuring, std::function<void()> deleteAll);
    void refreshBottomSpace();
    // The banner, the wait overlay showing `wait` and the error alert.
    void refreshNotices(const ToolWaitRequest &wait);
    // The same with the scan's wait, whose button pauses it.
    void refreshScanNotices(PhotoReviewScanController &controller);
    // The selection controls' values over the controller's selection; the actions run while
    // the screen lives (`deleteAction` may be absent), clearing empties the selection.
    PhotoLibraryBulkSelectionControls::Values bulkValues(
        const QString &selectAllTitle, std::function<void()> deleteAction, std::function<void()> selectAll);
    PhotoLibrarySmartSelectionControls::Values smartValues(
        bool isWorking, std::function<void()> smartSelect, std::function<void()> keepFirst);

    // Asks before a deletion with a warning box, one at a time; `confirmed` runs on its yes.
    void askDelete(
        const QString &title, const QString &message, const QString &button, std::function<void()> confirmed);
    // Opens the preview of `item`, bound to the controller's selection.
    void showPreview(PhotoLibraryPreviewItem item);

    void resizeEvent(QResizeEvent *event) override;

    BlurPhotoReviewEnvironment m_environment;
    std::unique_ptr<PhotoLibraryIndex> m_index; // the GUI thread's, for thumbnails and the preview
    std::unique_ptr<PhotoReviewControllerBase> m_controller;
    std::optional<PhotoLibraryPreviewItem> m_previewingItem;
    QPointer<PhotoLibraryAssetPreview> m_preview;
    bool m_showingDeleteConfirmation = false;

    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
    ToolWaitHost *m_waitHost = nullptr;
    PhotoReviewScreenParts::ReviewColumn m_parts;
    QWidget *m_empty = nullptr;
    PhotoLibraryFloatingDeleteBar *m_floatingBar = nullptr;

private:
    // `action`, run only while this screen lives.
    std::function<void()> whileShown(std::function<void()> action);

    bool m_bannerShown = false;
    // Named by the screen when its frame ends.
    std::optional<ToolScreenError> m_error;
};
