#include "features/organization/photoreview/BlurPhotoReviewView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "features/organization/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/PhotoReviewFolderLibrary.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/QualityCandidateList.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/persistence/SqliteDatabase.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ToolAutoRefreshModifier.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"

namespace {

using PhotoReviewScreenParts::margin;

QLabel *label(const QString &value, const QColor &colour, const QFont &font, QWidget *parent)
{
    return plainTextLabel(value, font, colour, parent);
}

} // namespace

BlurPhotoReviewEnvironment BlurPhotoReviewEnvironment::standard()
{
    return {PhotoLibrary::folder(), PhotoLibraryIndex::standardIndexPath(),
        PhotoLibraryScanProgressStore::standardFolder(), FreedesktopTrash::homeTrash()};
}

BlurPhotoReviewView::BlurPhotoReviewView(QWidget *parent)
    : BlurPhotoReviewView(BlurPhotoReviewEnvironment::standard(), parent)
{ }

BlurPhotoReviewView::BlurPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    m_controller = PhotoReviewScreenParts::folderController<BlurReviewController>(this, BlurReviewPolicy {},
        m_environment.root, m_environment.indexPath, m_environment.trashRoot, m_environment.storeFolder);
    build();
}

BlurPhotoReviewView::BlurPhotoReviewView(
    BlurPhotoReviewEnvironment environment, std::unique_ptr<BlurReviewController> controller, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_controller(std::move(controller))
{
    build();
}

BlurPhotoReviewView::~BlurPhotoReviewView()
{
    PhotoReviewScreenParts::deleteChildren(this);
}

int BlurPhotoReviewView::shownCount() const
{
    return std::min(m_visibleCandidateCount, int(m_controller->items().size()));
}

int BlurPhotoReviewView::bottomSpace() const
{
    return m_controller->selectedIDs().isEmpty() ? 60 : 120;
}

QString BlurPhotoReviewView::countText() const
{
    return AppLocalization::format(
        QStringLiteral("blur-review.found.format"), {qint64(m_controller->items().size()), qint64(shownCount())});
}

std::optional<QString> BlurPhotoReviewView::loadMoreTitle() const
{
    const int count = int(m_controller->items().size());
    if (m_visibleCandidateCount >= count)
        return std::nullopt;
    return AppLocalization::format(
        QStringLiteral("blur-review.load-more.format"), {qint64(std::min(pageStep, count - m_visibleCandidateCount))});
}

ToolWaitRequest BlurPhotoReviewView::waitRequest(
    bool isScanning, const PhotoLibraryScanProgress &progress, std::function<void()> pause)
{
    ToolWaitRequest request;
    request.isAlbum = isScanning;
    if (!isScanning)
        return request;
    if (progress.totalCount >= 1)
        request.progress = double(progress.processedCount) / double(progress.totalCount);
    request.detail
        = QString::number(progress.processedCount) + QStringLiteral(" / ") + QString::number(progress.totalCount);
    request.cancelTitle = ToolWaitRequest::pauseTitle();
    request.cancel = std::move(pause);
    return request;
}

void BlurPhotoReviewView::build()
{
    setObjectName(QStringLiteral("blur-photo-review-screen"));
    setWindowTitle(AppLocalization::string("blur-review.title"));
    if (!m_index)
        m_index = PhotoReviewScreenParts::openIndex(m_environment.root, m_environment.indexPath);
    const auto [content, column] = ToolScreenCanvas::content(
        this, {margin, margin, margin, margin + 60}, 20, QStringLiteral("blur-photo-review-content"));
    m_content = content;
    m_column = column;
    column->addWidget(new ToolScreenHero(QStringLiteral("blur-review.title"), QStringLiteral("blur-review.subtitle"),
        QStringLiteral("photo.badge.magnifyingglass"), ToolCategory::organization, std::nullopt, content));
    QLabel *explanation = label(
        AppLocalization::string("blur-review.explanation"), AppTheme::mutedInk(), ComponentFont::footnote(), content);
    explanation->setObjectName(QStringLiteral("blur-review-explanation"));
    column->addWidget(explanation);

    m_parts = PhotoReviewScreenParts::addReviewColumn(
        content, column, QStringLiteral("blur-review"), 12, [this] { m_controller->requestAccess(); });
    QVBoxLayout *review = m_parts.reviewLayout;
    QVBoxLayout *list = m_parts.list;
    m_bulk = new PhotoLibraryBulkSelectionControls({}, m_parts.listSection);
    list->addWidget(m_bulk);
    m_model = new QualityCandidateListModel(m_index.get(), this);
    m_list = new QualityCandidateListView(m_parts.listSection);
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
    review->addWidget(m_parts.listSection);

    m_empty = PhotoReviewScreenParts::emptyResult(QStringLiteral("blur-review-empty"),
        AppLocalization::string("blur-review.empty.title"), AppLocalization::string("blur-review.empty.description"),
        m_parts.review);
    review->addWidget(m_empty);
    column->addWidget(m_parts.review);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);
    m_notices = std::make_unique<PhotoReviewScreenParts::Notices>(
        this, m_parts.bannerSlot, m_waitHost, m_environment.root, QStringLiteral("blur-review-error"));
    ToolAutoRefreshModifier::apply(m_scroll, false, true,
        [this](std::function<void()> finished) { m_controller->refreshCount(std::move(finished)); });

    m_floatingBar = new PhotoLibraryFloatingDeleteBar({}, this);
    m_floatingBar->hide();

    connect(m_controller.get(), &PhotoReviewControllerBase::listChanged, this, [this] { refreshList(); });
    connect(m_controller.get(), &PhotoReviewControllerBase::selectionChanged, this, [this] { refreshSelection(); });
    connect(m_controller.get(), &PhotoReviewControllerBase::stateChanged, this, [this] { refreshState(); });
    refreshList();
    refreshSelection();
    refreshState();
}

void BlurPhotoReviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_controller->restoreSavedScan();
}

void BlurPhotoReviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingBar();
}

void BlurPhotoReviewView::placeFloatingBar()
{
    PhotoReviewScreenParts::placeFloatingBar(this, m_floatingBar, margin);
}

void BlurPhotoReviewView::refreshList()
{
    const auto &items = m_controller->items();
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

void BlurPhotoReviewView::refreshSelection()
{
    const auto &items = m_controller->items();
    m_model->setRows(
        std::vector<PhotoQualityCandidate>(items.begin(), items.begin() + shownCount()), m_controller->selectedIDs());
    if (m_column) {
        QMargins margins = m_column->contentsMargins();
        margins.setBottom(margin + bottomSpace());
        m_column->setContentsMargins(margins);
    }
    refreshState();
}

void BlurPhotoReviewView::refreshState()
{
    BlurReviewController &c = *m_controller;
    const bool access = c.allowsReading();
    m_parts.access->setVisible(!access);
    m_parts.review->setVisible(access);

    QPointer<BlurPhotoReviewView> self(this);
    PhotoReviewScreenParts::refreshHeader(*m_parts.header, c, QStringLiteral("blur-review.start"),
        QStringLiteral("magnifyingglass"),
        AppLocalization::format(QStringLiteral("blur-review.completed.format"),
            {qint64(c.scanProgress().totalCount), qint64(c.items().size())}));

    const bool hasItems = !c.items().empty();
    m_parts.listSection->setVisible(hasItems);
    m_empty->setVisible(!hasItems && c.scanProgress().isFinished() && !c.isScanning());

    PhotoLibraryBulkSelectionControls::Values bulk;
    bulk.selectAllTitle = QStringLiteral("blur-review.select-all");
    bulk.isSelectionEmpty = c.selectedIDs().isEmpty();
    bulk.selectedCount = int(c.selectedIDs().size());
    bulk.deleteAction = [self] {
        if (self)
            self->requestDelete();
    };
    bulk.selectAll = [self] {
        if (self)
            self->m_controller->selectAll();
    };
    bulk.clearSelection = [self] {
        if (self)
            self->m_controller->clearSelection();
    };
    m_bulk->setValues(std::move(bulk));

    const bool selected = !c.selectedIDs().isEmpty();
    m_floatingBar->setValues({int(c.selectedIDs().size()), c.estimatedBytes(), false, [self] {
                                  if (self)
                                      self->requestDelete();
                              }});
    const bool appears = selected && !m_floatingBar->isVisibleTo(this);
    m_floatingBar->setVisible(selected);
    placeFloatingBar();
    if (appears)
        PhotoReviewScreenParts::slideIn(m_floatingBar);

    m_notices->refresh(c);
}

void BlurPhotoReviewView::loadMore()
{
    m_visibleCandidateCount += pageStep;
    refreshList();
}

void BlurPhotoReviewView::requestDelete()
{
    if (m_showingDeleteConfirmation)
        return;
    m_showingDeleteConfirmation = true;
    confirmDelete();
}

void BlurPhotoReviewView::confirmDelete()
{
    const QString button = AppLocalization::format(
        QStringLiteral("high-resolution.delete-count.format"), {qint64(m_controller->selectedIDs().size())});
    QPointer<BlurPhotoReviewView> self(this);
    MessageBoxes::show(this, QMessageBox::Warning, AppLocalization::string("blur-review.delete-title"),
        m_controller->deleteMessage(), QMessageBox::Yes | QMessageBox::Cancel, {{QMessageBox::Yes, button}},
        [self](QMessageBox::StandardButton answer) {
            if (!self)
                return;
            self->m_showingDeleteConfirmation = false;
            if (answer == QMessageBox::Yes)
                self->m_controller->deleteSelected();
        });
}

void BlurPhotoReviewView::openPreview(const QString &assetID)
{
    m_preview = PhotoReviewScreenParts::openPreview(
        this, m_index.get(), {assetID, {assetID}}, *m_controller, m_previewingItem);
}

#include "moc_BlurPhotoReviewView.cpp"
