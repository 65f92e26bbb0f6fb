#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "shared/photolibrary/PhotoLibraryScanProgressStore.h"
#include "shared/photolibraryviews/PhotoLibraryAssetPreview.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"

class PhotoLibraryIndex;
class QLabel;
class PhotoLibraryScanControlHeader;
class PhotoReviewControllerBase;
class PhotoReviewScanController;
class QVBoxLayout;
class QWidget;
class ToolRefreshButton;
class ToolSurfaceCard;

// The parts the review screens build from: the consent prompt, the index, the review column, the
// empty result, the summary card, the header's actions, the floating bar and the preview sheet.
namespace PhotoReviewScreenParts {

// The review screens' accent: the access button and the chosen mode.
QColor accent();

// The margin around a review screen's content and its floating bar.
inline constexpr int margin = 20;

// The column every review screen opens with, under its hero and explanation.
struct ReviewColumn
{
    QVBoxLayout *bannerSlot = nullptr; // the safe-delete banner's place, hidden until used
    QWidget *access = nullptr;         // the access button
    QWidget *review = nullptr;         // the body shown once access is granted
    QVBoxLayout *reviewLayout = nullptr;
    PhotoLibraryScanControlHeader *header = nullptr;
    QWidget *listSection = nullptr;
    QVBoxLayout *list = nullptr; // the list section's layout, opening with the count line
    QLabel *countLabel = nullptr;
};
// Adds the banner slot, the access button and the review body with its scan header and list section
// to `column`, named "<prefix>-banner", "-access", "-body", "-list-section" and "-count".
ReviewColumn addReviewColumn(
    QWidget *content, QVBoxLayout *column, const QString &prefix, int listSpacing, std::function<void()> requestAccess);

// Asks for access in our own dialog over `screen`.
PhotoReviewFolderLibrary::AskAccess consentPrompt(QWidget *screen);

// A screen's controller over the folder library at `root`, asking for access over `screen`. Scans
// saved for another library folder are forgotten first.
template <typename Controller, typename Policy>
std::unique_ptr<Controller> folderController(QWidget *screen, Policy policy, const QString &root,
    const QString &indexPath, const QString &trashRoot, const QString &storeFolder)
{
    PhotoLibraryScanProgressStore(storeFolder).adopt(root);
    return std::make_unique<Controller>(std::move(policy),
        std::make_unique<PhotoReviewFolderLibrary>(root, indexPath, trashRoot, consentPrompt(screen)), storeFolder);
}
// Deletes the screen's direct children first: they read its index and controller.
void deleteChildren(QWidget *screen);
// The floating delete bar centred at the screen's bottom, at most 560 wide, `sideMargin` from the sides.
void placeFloatingBar(QWidget *screen, QWidget *bar, int sideMargin);
// The library's index, or nothing when it cannot be opened.
std::unique_ptr<PhotoLibraryIndex> openIndex(const QString &root, const QString &indexPath);
// The empty result: a check mark, the title (object name "title") and the description
// (object name "description").
QWidget *emptyResult(const QString &objectName, const QString &title, const QString &description, QWidget *parent);

// The header's values from the controller: start or pause, pause and rescan go to it.
void refreshHeader(PhotoLibraryScanControlHeader &header, PhotoReviewScanController &controller,
    const QString &startTitle, const QString &startIcon, const QString &completedSummary);

// A summary card: `symbol` on a tinted tile, the texts `fillTexts` adds beside it, and a refresh
// button at the top end that runs `refresh`.
struct SummaryCard
{
    ToolSurfaceCard *card = nullptr;
    ToolRefreshButton *refresh = nullptr;
};
SummaryCard summaryCard(QWidget *parent, const QString &symbol,
    const std::function<void(QVBoxLayout *texts, QWidget *card)> &fillTexts, std::function<void()> refresh);

// Opens the preview of `item` over `screen`, bound to the controller's selection; `previewing`
// holds the item while the sheet is open. Nothing opens without an index.
PhotoLibraryAssetPreview *openPreview(QWidget *screen, PhotoLibraryIndex *index, PhotoLibraryPreviewItem item,
    PhotoReviewControllerBase &controller, std::optional<PhotoLibraryPreviewItem> &previewing);
// The same over a selection of the caller's: `apply` gets each edit.
PhotoLibraryAssetPreview *openPreview(QWidget *screen, PhotoLibraryIndex *index, PhotoLibraryPreviewItem item,
    const QSet<QString> &selection, std::function<void(const QSet<QString> &)> apply,
    std::optional<PhotoLibraryPreviewItem> &previewing);

// The floating delete bar's entrance: moving up from the screen's bottom edge while fading in.
void slideIn(QWidget *bar);

} // namespace PhotoReviewScreenParts
