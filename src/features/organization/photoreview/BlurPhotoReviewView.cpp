/*
 * Presents the blurry photos found by a scan as a selectable list that can be extended page by
 * page, with preview and deletion. The controller owns the candidates and the selection; this view
 * copies the first part of them into a list model and redraws when told to. Both ways of
 * construction set the controller first and then call build(), which creates the widgets on the
 * frame of PhotoReviewShell and fills them. From then on refreshList(), refreshSelection() and
 * refreshState() bring the widgets in line with the controller.
 */
#include "features/organization/photoreview/BlurPhotoReviewView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "shared/photoreview/QualityCandidateList.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolScreenHero.h"

// The index path is derived from the library folder, so both describe the same library.
BlurPhotoReviewEnvironment BlurPhotoReviewEnvironment::standard()
{
    const QString folder = PhotoLibrary::folder();
    return {folder, PhotoLibraryIndex::standardIndexPath(folder), PhotoLibraryScanProgressStore::standardFolder(),
        FreedesktopTrash::homeTrash()};
}

BlurPhotoReviewView::BlurPhotoReviewView(QWidget *parent)
    : BlurPhotoReviewView(BlurPhotoReviewEnvironment::standard(), parent)
{ }

BlurPhotoReviewView::BlurPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
{
    // Reads the paths from m_environment because the `environment` parameter has already been
    // moved into the base class.
    m_controller = PhotoReviewScreenParts::folderController<BlurReviewController>(this, BlurReviewPolicy {},
        m_environment.root, m_environment.indexPath, m_environment.trashRoot, m_environment.storeFolder);
    build();
}

// Takes a ready-made controller instead of creating one from the environment; the widgets are
// built the same way.
BlurPhotoReviewView::BlurPhotoReviewView(
    BlurPhotoReviewEnvironment environment, std::unique_ptr<BlurReviewController> controller, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
{
    m_controller = std::move(controller);
    build();
}

// m_visibleCandidateCount is a limit that can exceed the number of items. Capping it here keeps
// the row copies in refreshList() and refreshSelection() within the controller's items.
int BlurPhotoReviewView::shownCount() const
{
    return std::min(m_visibleCandidateCount, int(controller().items().size()));
}

// The plural form follows the number found, not the number shown; the text receives both.
QString BlurPhotoReviewView::countText() const
{
    const qint64 found = controller().items().size();
    return AppLocalization::plural(QStringLiteral("blur-review.found.format"), found, {found, qint64(shownCount())});
}

// Names the number of rows the next click really adds. With 50 items, a limit of 40 and a page
// step of 20, it offers 10. No value means that everything is shown and the button is hidden.
std::optional<QString> BlurPhotoReviewView::loadMoreTitle() const
{
    const int count = int(controller().items().size());
    if (m_visibleCandidateCount >= count)
        return std::nullopt;
    return AppLocalization::format(
        QStringLiteral("blur-review.load-more.format"), {qint64(std::min(pageStep, count - m_visibleCandidateCount))});
}

// Order matters: beginFrame() comes before widgets are added to m_column, addReviewColumn() before
// m_parts.list is read, and the refreshes come last because they use the model, the list, the
// button and the bulk controls without null checks.
void BlurPhotoReviewView::build()
{
    beginFrame(QStringLiteral("blur-photo-review-screen"), AppLocalization::string("blur-review.title"),
        QStringLiteral("blur-photo-review-content"), 60);
    m_column->addWidget(new ToolScreenHero(QStringLiteral("blur-review.title"), QStringLiteral("blur-review.subtitle"),
        QStringLiteral("photo.badge.magnifyingglass"), ToolCategory::organization, std::nullopt, m_content));
    QLabel *explanation = plainTextLabel(
        AppLocalization::string("blur-review.explanation"), ComponentFont::footnote(), AppTheme::mutedInk(), m_content);
    explanation->setObjectName(QStringLiteral("blur-review-explanation"));
    m_column->addWidget(explanation);

    addReviewColumn(QStringLiteral("blur-review"), 12);
    QVBoxLayout *list = m_parts.list;
    m_bulk = new PhotoLibraryBulkSelectionControls({}, m_parts.listSection);
    list->addWidget(m_bulk);
    m_model = new QualityCandidateListModel(m_index.get(), this);
    m_list = new QualityCandidateListView(m_parts.listSection);
    // The callbacks receive a row and look up its asset id at the time of the click, so they
    // follow the rows the model holds then.
    m_delegate = new QualityCandidateDelegate(
        *m_model, [this](int row) { openPreview(m_model->candidate(row).assetID); },
        [this](int row) { m_controller->toggle(m_model->candidate(row).assetID); }, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    list->addWidget(m_list);
    m_loadMore = new QPushButton(m_parts.listSection);
    m_loadMore->setObjectName(QStringLiteral("blur-review-load-more"));
    m_loadMore->setCursor(Qt::PointingHandCursor);
    m_loadMore->setMinimumHeight(32);
    connect(m_loadMore, &QPushButton::clicked, this, [this] { loadMore(); });
    list->addWidget(m_loadMore);
    m_parts.reviewLayout->addWidget(m_parts.listSection);

    m_empty = PhotoReviewScreenParts::emptyResult(QStringLiteral("blur-review-empty"),
        AppLocalization::string("blur-review.empty.title"), AppLocalization::string("blur-review.empty.description"),
        m_parts.review);
    m_parts.reviewLayout->addWidget(m_empty);
    endFrame(QStringLiteral("blur-review-error"), true, false, true,
        [this](std::function<void()> finished) { controller().refreshCount(std::move(finished)); });
    addFloatingBar();

    // The refreshes after this show whatever the controller already holds, without waiting for its
    // first change.
    watchController();
    refreshList();
    refreshSelection();
    refreshState();
}

// Restoring waits until the screen is shown, so merely constructing the view does not ask for it.
// It is requested again on every show.
void BlurPhotoReviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    controller().restoreSavedScan();
}

// Brings the rows, list height, count text and load-more button up to date together, as all of
// them depend on the number of items shown.
void BlurPhotoReviewView::refreshList()
{
    const auto &items = controller().items();
    const int shown = shownCount();
    m_model->setRows(
        std::vector<PhotoQualityCandidate>(items.begin(), items.begin() + shown), m_controller->selectedIDs());
    m_list->fitRows(shown);
    m_parts.countLabel->setText(countText());
    const std::optional<QString> more = loadMoreTitle();
    m_loadMore->setVisible(more.has_value());
    if (more)
        m_loadMore->setText(*more);
    refreshState();
}

// Hands the model the same leading rows with the new selection. The list height, count text and
// button are left alone, because selecting does not change how many rows there are.
void BlurPhotoReviewView::refreshSelection()
{
    const auto &items = controller().items();
    m_model->setRows(
        std::vector<PhotoQualityCandidate>(items.begin(), items.begin() + shownCount()), m_controller->selectedIDs());
    refreshBottomSpace();
    refreshState();
}

// Updates what depends on the scan or the selection rather than on the rows. Both other refreshes
// end here, so callers of those need not call it as well.
void BlurPhotoReviewView::refreshState()
{
    BlurReviewController &c = controller();
    refreshScan(c, !c.items().empty(), QStringLiteral("blur-review.start"), QStringLiteral("magnifyingglass"),
        AppLocalization::plural(QStringLiteral("blur-review.completed.format"), qint64(c.scanProgress().totalCount),
            {qint64(c.scanProgress().totalCount), qint64(c.items().size())}));

    // The select-all action covers every candidate the controller selects, which is not limited
    // here to the rows shown.
    m_bulk->setValues(bulkValues(
        QStringLiteral("blur-review.select-all"), [this] { requestDelete(); }, [this] { controller().selectAll(); }));
    refreshFloatingBar(false, [this] { requestDelete(); });
    refreshScanNotices(c);
}

// Raises the limit by a full step even if fewer items remain; shownCount() caps it.
void BlurPhotoReviewView::loadMore()
{
    m_visibleCandidateCount += pageStep;
    refreshList();
}

// Passes the deletion as a callback, so asking does not itself delete. The message and the count
// are taken from the selection at the time of asking.
void BlurPhotoReviewView::requestDelete()
{
    askDelete(AppLocalization::string("blur-review.delete-title"), m_controller->deleteMessage(),
        AppLocalization::plural(
            QStringLiteral("high-resolution.delete-count.format"), qint64(m_controller->selectedIDs().size())),
        [this] { controller().deleteSelected(); });
}

// The list handed to the preview holds only this photo, not the other candidates.
void BlurPhotoReviewView::openPreview(const QString &assetID)
{
    showPreview({assetID, {assetID}});
}

#include "moc_BlurPhotoReviewView.cpp"
