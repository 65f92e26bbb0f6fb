/*
 * Builds the clean-up screen for one scene of the album inside the frame that PhotoReviewShell
 * provides. The controller holds the items and the selection: row clicks, select-all and the
 * confirmed deletion go to it, and refreshList and refreshState copy its state back into the
 * widgets. Both working constructors set m_controller before they call build(), because build()
 * ends by reading items and selection from it. Each time the screen is shown, the controller is
 * asked to restore a saved scan.
 */
#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "shared/photoreview/QualityCandidateList.h"
#include "shared/photoreview/SceneAssetList.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"

AlbumSceneCleanupView::AlbumSceneCleanupView(AlbumSceneFilter filter, QWidget *parent)
    : AlbumSceneCleanupView(filter, BlurPhotoReviewEnvironment::standard(), parent)
{ }

AlbumSceneCleanupView::AlbumSceneCleanupView(
    AlbumSceneFilter filter, BlurPhotoReviewEnvironment environment, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
    , m_filter(filter)
{
    // Reads the paths from m_environment, since the parameter was already moved into the base
    // class.
    m_controller = PhotoReviewScreenParts::folderController<SceneReviewController>(this, SceneReviewPolicy {filter},
        m_environment.root, m_environment.indexPath, m_environment.trashRoot, m_environment.storeFolder);
    build();
}

// Takes over the caller's controller, which must not be null because build() uses it straight
// away.
AlbumSceneCleanupView::AlbumSceneCleanupView(AlbumSceneFilter filter, BlurPhotoReviewEnvironment environment,
    std::unique_ptr<SceneReviewController> controller, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
    , m_filter(filter)
{
    m_controller = std::move(controller);
    build();
}

// Gives the localization key and not the text, as the hero is built from keys. A value outside the
// listed cases gives an empty string.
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

// Text for the button of the confirmation; the button on the screen has a key of its own, set in
// refreshList.
QString AlbumSceneCleanupView::deleteButtonTitle() const
{
    return AppLocalization::format(
        QStringLiteral("album-cleanup.delete-count.format"), {qint64(m_controller->selectedIDs().size())});
}

void AlbumSceneCleanupView::build()
{
    // The order of the shell's calls matters: m_content and m_column are read after beginFrame,
    // m_parts after addReviewColumn, and endFrame follows once this screen's own widgets are in
    // place.
    beginFrame(QStringLiteral("album-scene-cleanup-screen"), PhotoLibraryOverviewView::sceneTitle(m_filter),
        QStringLiteral("album-scene-content"), 100);
    QWidget *content = m_content;
    QVBoxLayout *column = m_column;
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

    addReviewColumn(QStringLiteral("album-scene"), 12);
    QVBoxLayout *list = m_parts.list;
    // Starts with empty values; the refreshList call at the end of build() leads to refreshState,
    // which fills them in.
    m_bulk = new PhotoLibraryBulkSelectionControls({}, m_parts.listSection);
    list->addWidget(m_bulk);
    m_thumbnails = new ReviewThumbnailCache(m_index.get(), this);
    // Rows report a position, which is looked up in the controller's items at the moment of the
    // click and not range-checked here. The rows must therefore show the same items in the same
    // order, which is why refreshList passes the whole list on.
    m_rows = new SceneAssetList(
        *m_thumbnails, [this](int row) { openPreview(row); },
        [this](int row) { m_controller->toggle(controller().items()[std::size_t(row)].id); }, m_parts.listSection);
    list->addWidget(m_rows);
    // Has no text yet, because the label carries the selection count that refreshList writes.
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
    m_parts.reviewLayout->addWidget(m_parts.listSection);

    m_empty = PhotoReviewScreenParts::emptyResult(QStringLiteral("album-scene-empty"),
        AppLocalization::string("album-cleanup.empty.title"),
        AppLocalization::string("album-cleanup.empty.description"), m_parts.review);
    m_parts.reviewLayout->addWidget(m_empty);
    // The refresh has to report `finished` on both paths, or whoever waits for it would never be
    // told. With read access refreshCount takes the callback over; without it the callback is
    // called at once, if there is one.
    endFrame(QStringLiteral("album-scene-error"), true, false, true, [this](std::function<void()> finished) {
        if (m_controller->allowsReading())
            controller().refreshCount(std::move(finished));
        else if (finished)
            finished();
    });

    watchController();
    // Fills the widgets from the controller's present state, as one passed in by a caller may
    // already hold items.
    refreshList();
}

void AlbumSceneCleanupView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on every show event and not just the first, so the call is repeated when the user comes
    // back to the screen.
    controller().restoreSavedScan();
}

// Both the delete button and the bulk controls end up here. The texts are made at the moment of
// asking, so they carry the current count, while the deletion itself is handed over as a callback
// and not started here.
void AlbumSceneCleanupView::requestDelete()
{
    askDelete(deleteTitle(), deleteMessage(), deleteButtonTitle(), [this] { controller().deleteSelected(); });
}

// Needs a row within the current items. The identifier is passed once by itself and once as a list
// of one, so the row's neighbours are not handed to the preview.
void AlbumSceneCleanupView::openPreview(int row)
{
    const QString id = controller().items()[std::size_t(row)].id;
    showPreview({id, {id}});
}

// Updates what depends on the items or the selection, then goes on to refreshState, so a caller
// needs just this one call when the list has changed.
void AlbumSceneCleanupView::refreshList()
{
    m_rows->setAssets(controller().items(), m_controller->selectedIDs());
    m_parts.countLabel->setText(AppLocalization::format(
        QStringLiteral("album-cleanup.candidate-count.format"), {qint64(controller().items().size())}));
    m_delete->setText(AppLocalization::format(
        QStringLiteral("album-cleanup.delete-selected-count.format"), {qint64(m_controller->selectedIDs().size())}));
    // With nothing selected the button is off, so it cannot ask about deleting zero items.
    m_delete->setEnabled(!m_controller->selectedIDs().isEmpty());
    refreshState();
}

void AlbumSceneCleanupView::refreshState()
{
    SceneReviewController &c = controller();
    // The number of items found picks the plural form, while the text receives the scanned total
    // first and the items second. With 1200 scanned and 7 found, the form is the one for 7 and the
    // arguments are 1200 and 7.
    refreshScan(c, !c.items().empty(), QStringLiteral("album-cleanup.start"), QStringLiteral("magnifyingglass"),
        AppLocalization::plural(QStringLiteral("album-cleanup.completed.format"), qint64(c.items().size()),
            {qint64(c.scanProgress().totalCount), qint64(c.items().size())}));

    m_bulk->setValues(bulkValues(
        QStringLiteral("album-cleanup.select-all"), [this] { requestDelete(); }, [this] { controller().selectAll(); }));
    refreshScanNotices(c);
}

#include "moc_AlbumSceneCleanupView.cpp"
