/*
 * Runs the frame that the review screens derive from. A subclass calls beginFrame() first, because
 * the column methods need m_content and m_column, then adds its parts, and calls endFrame() last
 * to put the column into the scroll area. watchController() then lets the controller's signals
 * drive the refresh methods, which read its state and show it, while the buttons call back into
 * the controller. The subclass has to set m_controller before it watches or refreshes.
 */
#include "shared/photoreview/PhotoReviewShell.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "shared/photoreview/PhotoReviewScanController.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolAutoRefreshModifier.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolWaitHost.h"

PhotoReviewShell::PhotoReviewShell(BlurPhotoReviewEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{ }

PhotoReviewShell::~PhotoReviewShell()
{
    // The children read the index and the controller: they go first, and hear nothing more.
    if (m_controller)
        m_controller->disconnect(this);
    // Left to the QWidget destructor, the children would go only after m_index and m_controller,
    // since members are destroyed before the base class. An open preview also resets
    // m_previewingItem as it dies, so that member must still exist.
    PhotoReviewScreenParts::deleteChildren(this);
}

void PhotoReviewShell::watchController()
{
    connect(m_controller.get(), &PhotoReviewControllerBase::listChanged, this, [this] { refreshList(); });
    connect(m_controller.get(), &PhotoReviewControllerBase::selectionChanged, this, [this] { refreshSelection(); });
    connect(m_controller.get(), &PhotoReviewControllerBase::stateChanged, this, [this] { refreshState(); });
}

int PhotoReviewShell::bottomSpace() const
{
    return m_controller->selectedIDs().isEmpty() ? 60 : 120;
}

ToolWaitRequest PhotoReviewShell::waitRequest(
    bool isScanning, const PhotoLibraryScanProgress &progress, std::function<void()> pause)
{
    ToolWaitRequest request;
    request.isAlbum = isScanning;
    // Without a scan the request keeps its defaults and `pause` is dropped, so the overlay offers
    // no pause button.
    if (!isScanning)
        return request;
    // A total of 0 leaves the progress unset and avoids dividing by zero. With 30 of 120
    // processed, the progress is 0.25 and the detail reads "30 / 120".
    if (progress.totalCount >= 1)
        request.progress = double(progress.processedCount) / double(progress.totalCount);
    request.detail
        = QString::number(progress.processedCount) + QStringLiteral(" / ") + QString::number(progress.totalCount);
    request.cancelTitle = ToolWaitRequest::pauseTitle();
    request.cancel = std::move(pause);
    return request;
}

void PhotoReviewShell::beginFrame(
    const QString &objectName, const QString &title, const QString &contentName, int bottomMargin)
{
    setObjectName(objectName);
    setWindowTitle(title);
    // An index already open is kept. A failed opening leaves null, with which the screen still
    // works but showPreview() opens nothing.
    if (!m_index)
        m_index = PhotoReviewScreenParts::openIndex(m_environment.root, m_environment.indexPath);
    const int side = PhotoReviewScreenParts::margin;
    const auto [content, column]
        = ToolScreenCanvas::content(this, {side, side, side, side + bottomMargin}, 20, contentName);
    m_content = content;
    m_column = column;
}

void PhotoReviewShell::addReviewColumn(const QString &prefix, int listSpacing)
{
    // The controller is looked up at the click, not now, so it may be set after the column is
    // built.
    m_parts = PhotoReviewScreenParts::addReviewColumn(
        m_content, m_column, prefix, listSpacing, [this] { m_controller->requestAccess(); });
}

// Fills only the access part. The screen must set m_parts.review itself before endFrame(), and as
// the banner slot stays null, refreshNotices() skips the banner.
void PhotoReviewShell::addAccessPrompt(const QString &titleKey, const QString &hintKey, const QString &objectName)
{
    m_parts.access = new QWidget(m_content);
    if (!objectName.isEmpty())
        m_parts.access->setObjectName(objectName);
    QVBoxLayout *access = ToolScreenCanvas::section(m_parts.access, 8);
    access->addWidget(new PrimaryToolActionButton(
        titleKey, QStringLiteral("photo.on.rectangle"), PhotoReviewScreenParts::accent(),
        [this] { m_controller->requestAccess(); }, m_parts.access));
    access->addWidget(plainTextLabel(
        AppLocalization::string(hintKey), ComponentFont::footnote(), AppTheme::mutedInk(), m_parts.access));
    m_column->addWidget(m_parts.access);
}

void PhotoReviewShell::endFrame(const QString &errorName, bool alwaysShowScrollBar, bool manual, bool foreground,
    std::function<void(std::function<void()>)> refresh)
{
    m_column->addWidget(m_parts.review);
    // The stretch takes up the spare height and keeps the content at the top of a tall window.
    m_column->addStretch(1);
    // Until this point m_error is empty, and refreshNotices() passes over the error alert.
    m_error.emplace(this, errorName, [this] {
        if (m_controller)
            m_controller->dismissError();
    });
    m_scroll = ToolScreenCanvas::scrollArea(m_content);
    if (alwaysShowScrollBar)
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);
    ToolAutoRefreshModifier::apply(m_scroll, manual, foreground, std::move(refresh));
}

void PhotoReviewShell::addFloatingBar()
{
    // The parent is the screen and not m_content, so the bar stays in place while the content
    // scrolls.
    m_floatingBar = new PhotoLibraryFloatingDeleteBar({}, this);
    m_floatingBar->hide();
}

void PhotoReviewShell::refreshAccess()
{
    const bool access = m_controller->allowsReading();
    m_parts.access->setVisible(!access);
    m_parts.review->setVisible(access);
}

// Needs the parts made by addReviewColumn() and an m_empty that the screen has set: none of them
// is checked for null.
void PhotoReviewShell::refreshScan(PhotoReviewScanController &c, bool hasItems, const QString &startTitle,
    const QString &startIcon, const QString &completedSummary)
{
    refreshAccess();
    PhotoReviewScreenParts::refreshHeader(*m_parts.header, c, startTitle, startIcon, completedSummary);
    m_parts.listSection->setVisible(hasItems);
    // A finished scan with unreadable items found nothing among the others: that is said too.
    m_empty->setVisible(!hasItems && c.scanProgress().isFinished() && !c.isScanning());
}

void PhotoReviewShell::refreshFloatingBar(bool measuring, std::function<void()> deleteAll)
{
    const PhotoReviewControllerBase &c = *m_controller;
    const bool selected = !c.selectedIDs().isEmpty();
    m_floatingBar->setValues({int(c.selectedIDs().size()), c.estimatedBytes(), measuring, std::move(deleteAll)});
    // This must be read before setVisible() changes it. isVisibleTo() tells whether the bar would
    // show along with the screen; isVisible() is false as long as the screen itself is hidden, so
    // each refresh then would start the entrance again.
    const bool appears = selected && !m_floatingBar->isVisibleTo(this);
    m_floatingBar->setVisible(selected);
    // Placed after the new values, which can change the size hint, and before slideIn(), which
    // takes this position as its goal.
    PhotoReviewScreenParts::placeFloatingBar(this, m_floatingBar, PhotoReviewScreenParts::margin);
    if (appears)
        PhotoReviewScreenParts::slideIn(m_floatingBar);
}

void PhotoReviewShell::refreshBottomSpace()
{
    QMargins margins = m_column->contentsMargins();
    // The same sum as in beginFrame(): 20 + 60 = 80 without a selection, 20 + 120 = 140 with one,
    // so that the last row can scroll clear of the bar.
    margins.setBottom(PhotoReviewScreenParts::margin + bottomSpace());
    m_column->setContentsMargins(margins);
}

void PhotoReviewShell::refreshNotices(const ToolWaitRequest &wait)
{
    const PhotoReviewControllerBase &c = *m_controller;
    QPointer<PhotoReviewControllerBase> controller(m_controller.get());
    // Only a change of the flag rebuilds the banner; the many refreshes in between leave the
    // present one alone.
    if (m_parts.bannerSlot && c.showSafeDeleteBanner() != m_bannerShown) {
        m_bannerShown = c.showSafeDeleteBanner();
        ToolScreenCanvas::discardSections(m_parts.bannerSlot);
        if (m_bannerShown)
            m_parts.bannerSlot->addWidget(new PhotoLibrarySafeDeleteBanner(
                {c.lastDeletedCount(), c.lastDeletedBytes(), m_environment.root, [controller] {
                     if (controller)
                         controller->dismissBanner();
                 }}));
        m_parts.bannerSlot->parentWidget()->setVisible(m_bannerShown);
    }

    // Busy covers more than scanning, such as a deletion; the overlay then shows a request without
    // progress.
    m_waitHost->toolWaiting(c.isBusy(), wait);

    if (m_error)
        m_error->follow(c.error());
}

void PhotoReviewShell::refreshScanNotices(PhotoReviewScanController &controller)
{
    QPointer<PhotoReviewScanController> c(&controller);
    // When no scan runs, waitRequest() ignores the progress and the pause action given here.
    refreshNotices(waitRequest(controller.isScanning(), controller.scanProgress(), [c] {
        if (c)
            c->pause();
    }));
}

std::function<void()> PhotoReviewShell::whileShown(std::function<void()> action)
{
    // An absent action stays absent. Wrapped, it would look like a real one, and calling it would
    // throw std::bad_function_call.
    if (!action)
        return {};
    QPointer<PhotoReviewShell> self(this);
    return [self, action = std::move(action)] {
        if (self)
            action();
    };
}

PhotoLibraryBulkSelectionControls::Values PhotoReviewShell::bulkValues(
    const QString &selectAllTitle, std::function<void()> deleteAction, std::function<void()> selectAll)
{
    PhotoLibraryBulkSelectionControls::Values values;
    values.selectAllTitle = selectAllTitle;
    values.isSelectionEmpty = m_controller->selectedIDs().isEmpty();
    values.selectedCount = int(m_controller->selectedIDs().size());
    values.deleteAction = whileShown(std::move(deleteAction));
    values.selectAll = whileShown(std::move(selectAll));
    // The lambda can use `this` because whileShown() checks that the screen still exists before
    // running it.
    values.clearSelection = whileShown([this] { m_controller->clearSelection(); });
    return values;
}

PhotoLibrarySmartSelectionControls::Values PhotoReviewShell::smartValues(
    bool isWorking, std::function<void()> smartSelect, std::function<void()> keepFirst)
{
    // The values are matched by position. The two flags, like the three actions, share a type, so
    // swapping them would still compile.
    return {isWorking, m_controller->selectedIDs().isEmpty(), whileShown(std::move(smartSelect)),
        whileShown(std::move(keepFirst)), whileShown([this] { m_controller->clearSelection(); })};
}

void PhotoReviewShell::askDelete(
    const QString &title, const QString &message, const QString &button, std::function<void()> confirmed)
{
    // A second request while the box is open is dropped, and its `confirmed` never runs.
    if (m_showingDeleteConfirmation)
        return;
    m_showingDeleteConfirmation = true;
    QPointer<PhotoReviewShell> self(this);
    MessageBoxes::confirmDestructive(
        this, title, message, button, [self, confirmed](QMessageBox::StandardButton answer) {
            if (!self)
                return;
            // Cleared on every answer, not only Yes, or no later deletion could be asked for. It
            // comes before confirmed(), so that code already sees the question as closed and may
            // ask again.
            self->m_showingDeleteConfirmation = false;
            if (answer == QMessageBox::Yes)
                confirmed();
        });
}

void PhotoReviewShell::showPreview(PhotoLibraryPreviewItem item)
{
    // The sheet deletes itself on closing, and m_preview, a QPointer, then becomes null by itself.
    m_preview
        = PhotoReviewScreenParts::openPreview(this, m_index.get(), std::move(item), *m_controller, m_previewingItem);
}

void PhotoReviewShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout holds the bar, so each resize has to place it again. Before addFloatingBar() the
    // pointer is null and the call does nothing.
    PhotoReviewScreenParts::placeFloatingBar(this, m_floatingBar, PhotoReviewScreenParts::margin);
}
