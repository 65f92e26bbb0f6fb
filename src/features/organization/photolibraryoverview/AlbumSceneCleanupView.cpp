#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "features/organization/photolibraryviews/PhotoLibraryScanControlHeader.h"
#include "features/organization/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/PhotoReviewFolderLibrary.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/QualityCandidateList.h"
#include "features/organization/photoreview/SceneAssetList.h"
#include "platform/persistence/SqliteDatabase.h"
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

constexpr int margin = 20;

} // namespace

AlbumSceneCleanupView::AlbumSceneCleanupView(AlbumSceneFilter filter, QWidget *parent)
    : AlbumSceneCleanupView(filter, BlurPhotoReviewEnvironment::standard(), parent)
{ }

AlbumSceneCleanupView::AlbumSceneCleanupView(
    AlbumSceneFilter filter, BlurPhotoReviewEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_filter(filter)
    , m_environment(std::move(environment))
    , m_controller(PhotoReviewScreenParts::folderController<SceneReviewController>(this, SceneReviewPolicy {filter},
          m_environment.root, m_environment.indexPath, m_environment.trashRoot, m_environment.storeFolder))
{
    build();
}

AlbumSceneCleanupView::AlbumSceneCleanupView(AlbumSceneFilter filter, BlurPhotoReviewEnvironment environment,
    std::unique_ptr<SceneReviewController> controller, QWidget *parent)
    : QWidget(parent)
    , m_filter(filter)
    , m_environment(std::move(environment))
    , m_controller(std::move(controller))
{
    build();
}

AlbumSceneCleanupView::~AlbumSceneCleanupView()
{
    // Children read the index and the controller: they go first.
    const auto children = findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    for (QObject *child : children)
        delete child;
}

QString AlbumSceneCleanupView::subtitleKey(AlbumSceneFilter filter)
{
    switch (filter) {
    case AlbumSceneFilter::screenRecordings:
        return QStringLiteral("album-cleanup.subtitle.screen-recordings");
    case AlbumSceneFilter::shortVideos:
        return QStringLiteral("album-cleanup.subtitle.short-videos");
    case AlbumSceneFilter::qrCodes:
        return QStringLiteral("album-cleanup.subtitle.qr-codes");
    case AlbumSceneFilter::documents:
        return QStringLiteral("album-cleanup.subtitle.documents");
    case AlbumSceneFilter::selfies:
        return QStringLiteral("album-cleanup.subtitle.selfies");
    case AlbumSceneFilter::recentScreenshots:
        return QStringLiteral("album-cleanup.subtitle.recent-screenshots");
    }
    return {};
}

QString AlbumSceneCleanupView::deleteTitle()
{
    return AppLocalization::string("album-cleanup.delete-title");
}

QString AlbumSceneCleanupView::deleteButtonTitle() const
{
    return AppLocalization::format(
        QStringLiteral("album-cleanup.delete-count.format"), {qint64(m_controller->selectedIDs().size())});
}

void AlbumSceneCleanupView::build()
{
    setObjectName(QStringLiteral("album-scene-cleanup-screen"));
    setWindowTitle(PhotoLibraryOverviewView::sceneTitle(m_filter));
    m_index = PhotoReviewScreenParts::openIndex(m_environment.root, m_environment.indexPath);
    const auto [content, column] = ToolScreenCanvas::content(
        this, {margin, margin, margin, margin + 100}, 20, QStringLiteral("album-scene-content"));
    auto *back = new QPushButton(
        SystemSymbols::icon(QStringLiteral("chevron.left")), AppLocalization::string("common.close"), content);
    back->setObjectName(QStringLiteral("album-scene-back"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, &AlbumSceneCleanupView::backRequested);
    column->addWidget(back, 0, Qt::AlignLeft);
    auto *hero = new ToolScreenHero(PhotoLibraryOverviewView::sceneTitleKey(m_filter), subtitleKey(m_filter),
        PhotoLibraryOverviewView::sceneSymbol(m_filter), ToolCategory::organization, std::nullopt, content);
    hero->setObjectName(QStringLiteral("album-scene-hero"));
    column->addWidget(hero);
    QLabel *explanation = plainTextLabel(
        AppLocalization::string("album-cleanup.explanation"), ComponentFont::footnote(), AppTheme::mutedInk(), content);
    explanation->setObjectName(QStringLiteral("album-scene-explanation"));
    column->addWidget(explanation);

    m_parts = PhotoReviewScreenParts::addReviewColumn(
        content, column, QStringLiteral("album-scene"), 12, [this] { m_controller->requestAccess(); });
    QVBoxLayout *review = m_parts.reviewLayout;
    QVBoxLayout *list = m_parts.list;
    m_bulk = new PhotoLibraryBulkSelectionControls({}, m_parts.listSection);
    list->addWidget(m_bulk);
    m_thumbnails = new ReviewThumbnailCache(m_index.get(), this);
    m_rows = new SceneAssetList(
        *m_thumbnails, [this](int row) { openPreview(row); },
        [this](int row) { m_controller->toggle(m_controller->items()[std::size_t(row)].id); }, m_parts.listSection);
    list->addWidget(m_rows);
    m_delete = new QPushButton(SystemSymbols::icon(QStringLiteral("trash")), {}, m_parts.listSection);
    m_delete->setObjectName(QStringLiteral("album-scene-delete"));
    m_delete->setMinimumHeight(44);
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton { color: #E53935; border: 1px solid #E53935; border-radius: 8px;"
                       " padding: 14px 0; } QPushButton:disabled { color: %1; border-color: %1; }")
            .arg(AppTheme::mutedInk().name()));
    connect(m_delete, &QPushButton::clicked, this, [this] { requestDelete(); });
    list->addWidget(m_delete);
    review->addWidget(m_parts.listSection);

    m_empty = PhotoReviewScreenParts::emptyResult(QStringLiteral("album-scene-empty"),
        AppLocalization::string("album-cleanup.empty.title"),
        AppLocalization::string("album-cleanup.empty.description"), m_parts.review);
    review->addWidget(m_empty);
    column->addWidget(m_parts.review);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);
    m_notices = std::make_unique<PhotoReviewScreenParts::Notices>(
        this, m_parts.bannerSlot, m_waitHost, m_environment.root, QStringLiteral("album-scene-error"));
    ToolAutoRefreshModifier::apply(m_scroll, false, true, [this](std::function<void()> finished) {
        if (m_controller->allowsReading())
            m_controller->refreshCount(std::move(finished));
        else if (finished)
            finished();
    });

    connect(m_controller.get(), &PhotoReviewControllerBase::listChanged, this, [this] { refreshList(); });
    connect(m_controller.get(), &PhotoReviewControllerBase::selectionChanged, this, [this] { refreshList(); });
    connect(m_controller.get(), &PhotoReviewControllerBase::stateChanged, this, [this] { refreshState(); });
    refreshList();
}

void AlbumSceneCleanupView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_controller->restoreSavedScan();
}

void AlbumSceneCleanupView::requestDelete()
{
    if (m_showingDeleteConfirmation)
        return;
    m_showingDeleteConfirmation = true;
    QPointer<AlbumSceneCleanupView> self(this);
    MessageBoxes::show(this, QMessageBox::Warning, deleteTitle(), deleteMessage(),
        QMessageBox::Yes | QMessageBox::Cancel, {{QMessageBox::Yes, deleteButtonTitle()}},
        [self](QMessageBox::StandardButton answer) {
            if (!self)
                return;
            self->m_showingDeleteConfirmation = false;
            if (answer == QMessageBox::Yes)
                self->m_controller->deleteSelected();
        });
}

void AlbumSceneCleanupView::openPreview(int row)
{
    const QString id = m_controller->items()[std::size_t(row)].id;
    m_preview = PhotoReviewScreenParts::openPreview(this, m_index.get(), {id, {id}}, *m_controller, m_previewingItem);
}

void AlbumSceneCleanupView::refreshList()
{
    m_rows->setAssets(m_controller->items(), m_controller->selectedIDs());
    m_parts.countLabel->setText(AppLocalization::format(
        QStringLiteral("album-cleanup.candidate-count.format"), {qint64(m_controller->items().size())}));
    m_delete->setText(AppLocalization::format(
        QStringLiteral("album-cleanup.delete-selected-count.format"), {qint64(m_controller->selectedIDs().size())}));
    m_delete->setEnabled(!m_controller->selectedIDs().isEmpty());
    refreshState();
}

void AlbumSceneCleanupView::refreshState()
{
    SceneReviewController &c = *m_controller;
    const bool access = c.allowsReading();
    m_parts.access->setVisible(!access);
    m_parts.review->setVisible(access);

    QPointer<AlbumSceneCleanupView> self(this);
    PhotoReviewScreenParts::refreshHeader(*m_parts.header, c, QStringLiteral("album-cleanup.start"),
        QStringLiteral("magnifyingglass"),
        AppLocalization::plural(QStringLiteral("album-cleanup.completed.format"), qint64(c.items().size()),
            {qint64(c.scanProgress().totalCount), qint64(c.items().size())}));

    const bool hasItems = !c.items().empty();
    m_parts.listSection->setVisible(hasItems);
    m_empty->setVisible(!hasItems && c.scanProgress().isFinished() && !c.isScanning());

    PhotoLibraryBulkSelectionControls::Values bulk;
    bulk.selectAllTitle = QStringLiteral("album-cleanup.select-all");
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

    m_notices->refresh(c);
}

#include "moc_AlbumSceneCleanupView.cpp"
