/*
 * Builds the review screen for similar photos and connects the group list with the review
 * controller. The controller holds the groups and the marks; the screen itself keeps only the
 * collapsed ids and the pending delete request. Clicks arrive as a group index, looked up in the
 * controller's current items, and changed marks go back as one whole set. `refreshList` hands
 * groups, marks and collapsed ids to the list and then calls `refreshState` for the controls
 * around it. A delete request is measured, confirmed and only then carried out.
 */
#include "features/organization/photoreview/SimilarPhotoReviewView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/SimilarGroupList.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

// Formats with the language chosen in the app, so sizes match the texts around them.
QString bytesText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

} // namespace

SimilarPhotoReviewView::SimilarPhotoReviewView(QWidget *parent)
    : SimilarPhotoReviewView(BlurPhotoReviewEnvironment::standard(), parent)
{ }

SimilarPhotoReviewView::SimilarPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
{
    // The parameter has been moved into the base by now, so the folders are read from
    // `m_environment`.
    m_controller = PhotoReviewScreenParts::folderController<SimilarReviewController>(this, SimilarReviewPolicy {},
        m_environment.root, m_environment.indexPath, m_environment.trashRoot, m_environment.storeFolder);
    build();
}

// Takes over a controller made elsewhere instead of making one from the environment's folders; the
// rest of the screen is built the same way.
SimilarPhotoReviewView::SimilarPhotoReviewView(
    BlurPhotoReviewEnvironment environment, std::unique_ptr<SimilarReviewController> controller, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
{
    m_controller = std::move(controller);
    build();
}

void SimilarPhotoReviewView::build()
{
    beginFrame(QStringLiteral("similar-photos-screen"), AppLocalization::string("tool.similar-photos.title"),
        QStringLiteral("similar-photos-content"), 60);
    m_column->addWidget(
        new ToolScreenHero(QStringLiteral("tool.similar-photos.title"), QStringLiteral("similar-photo.subtitle"),
            QStringLiteral("photo.on.rectangle.angled"), ToolCategory::organization, std::nullopt, m_content));
    QLabel *note = plainTextLabel(
        AppLocalization::string("similar-photo.note"), ComponentFont::footnote(), AppTheme::mutedInk(), m_content);
    note->setObjectName(QStringLiteral("similar-photo-note"));
    m_column->addWidget(note);

    addReviewColumn(QStringLiteral("similar-photo"), 14);

    // The count line gains the expand-or-collapse button at its end.
    auto *countRow = new QHBoxLayout;
    countRow->setContentsMargins(0, 0, 0, 0);
    // A widget belongs to one layout at a time, so the label leaves the list's layout before it
    // joins the row. Its stretch of 1 takes the free width and pushes the button to the end.
    m_parts.list->removeWidget(m_parts.countLabel);
    countRow->addWidget(m_parts.countLabel, 1);
    m_expandAll = new QPushButton(m_parts.listSection);
    m_expandAll->setObjectName(QStringLiteral("similar-photo-expand-all"));
    m_expandAll->setCursor(Qt::PointingHandCursor);
    m_expandAll->setFont(ComponentFont::sized(12, QFont::Medium));
    m_expandAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                              " border-radius: 8px; padding: 3px 10px; }")
                                   .arg(AppTheme::ink().name(), AppTheme::mutedInk().name()));
    connect(m_expandAll, &QPushButton::clicked, this, [this] { expandOrCollapseAll(); });
    countRow->addWidget(m_expandAll);
    m_parts.list->addLayout(countRow);

    // Added before the groups so that it stands above them. It also sets the members
    // `refreshState` writes to, so it has to run before the first refresh.
    m_parts.list->addWidget(buildBatchActions(m_parts.listSection));
    // The callbacks follow the field order of `SimilarGroupList::Actions`. The first four have the
    // same signature, so two of them swapped would still compile and run the wrong action.
    m_groups = new SimilarGroupList(m_index.get(),
        {[this](int group) { toggleCollapsed(group); }, [this](int group) { keepFirstOrReset(group); },
            [this](int group) { invert(group); }, [this](int group) { requestGroupDelete(group); },
            [this](int group, int row) { openPreview(group, row); },
            [this](const QString &id) { m_controller->toggle(id); }},
        m_parts.listSection);
    m_parts.list->addWidget(m_groups);
    m_parts.reviewLayout->addWidget(m_parts.listSection);

    m_empty = PhotoReviewScreenParts::emptyResult(QStringLiteral("similar-photo-empty"),
        AppLocalization::string("similar-photo.empty.title"), AppLocalization::string("photo.analysis.no-similar"),
        m_parts.review);
    m_parts.reviewLayout->addWidget(m_empty);
    // The foreground only counts again; there is no pull to refresh.
    endFrame(QStringLiteral("similar-photo-error"), true, false, true,
        [this](std::function<void()> finished) { controller().refreshCount(std::move(finished)); });
    // The list makes widgets only for the area it is given, so each scroll step has to report the
    // new one.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisibleCards(); });
    addFloatingBar();

    watchController();
    // Comes last, since it writes to the widgets made above.
    refreshList();
}

// Makes the card with the smart selection controls and, below them, the bar for the current
// selection. The texts that depend on the selection are left empty here and filled by
// `refreshState`.
QWidget *SimilarPhotoReviewView::buildBatchActions(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(PhotoReviewScreenParts::accent(), parent);
    card->setObjectName(QStringLiteral("similar-photo-batch"));
    card->setContentPadding(14);
    card->contentLayout()->setSpacing(10);
    m_smart = new PhotoLibrarySmartSelectionControls({}, card);
    card->contentLayout()->addWidget(m_smart);

    // A widget of its own, so that divider, texts and button are shown and hidden together.
    m_selectionBar = new QWidget(card);
    m_selectionBar->setObjectName(QStringLiteral("similar-photo-selection-bar"));
    auto *bar = new QVBoxLayout(m_selectionBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(10);
    auto *divider = new QFrame(m_selectionBar);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    bar->addWidget(divider);
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *countLine = new QHBoxLayout;
    countLine->setSpacing(6);
    m_selectionCount = plainTextLabel({}, ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), m_selectionBar);
    m_selectionCount->setObjectName(QStringLiteral("similar-photo-selection-count"));
    m_selectionCount->setWordWrap(false);
    countLine->addWidget(m_selectionCount);
    auto *clear = new QPushButton(AppLocalization::string("similar-photo.clear"), m_selectionBar);
    clear->setObjectName(QStringLiteral("similar-photo-clear"));
    clear->setFlat(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFont(ComponentFont::sized(12));
    clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 0; }")
                             .arg(PhotoReviewScreenParts::accent().name()));
    connect(clear, &QPushButton::clicked, this, [this] { m_controller->clearSelection(); });
    countLine->addWidget(clear);
    countLine->addStretch(1);
    texts->addLayout(countLine);
    m_selectionSize = plainTextLabel({}, ComponentFont::sized(12), AppTheme::mutedInk(), m_selectionBar);
    m_selectionSize->setObjectName(QStringLiteral("similar-photo-selection-size"));
    texts->addWidget(m_selectionSize);
    row->addLayout(texts, 1);
    // Made without a title: it carries the number of marked photos, which `refreshState` sets.
    m_deleteSelected = new QPushButton(m_selectionBar);
    m_deleteSelected->setObjectName(QStringLiteral("similar-photo-delete-selected"));
    m_deleteSelected->setCursor(Qt::PointingHandCursor);
    m_deleteSelected->setFont(ComponentFont::subheadline(QFont::DemiBold));
    m_deleteSelected->setIcon(SystemSymbols::tinted(QStringLiteral("trash.fill"), 14, Qt::white, devicePixelRatioF()));
    m_deleteSelected->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #FF3B30; border: none;"
                                                   " border-radius: 8px; padding: 7px 14px; }"
                                                   "QPushButton:disabled { background: %1; }")
                                        .arg(AppTheme::mutedInk().name()));
    connect(m_deleteSelected, &QPushButton::clicked, this, [this] { requestDeleteAll(); });
    row->addWidget(m_deleteSelected);
    bar->addLayout(row);
    card->contentLayout()->addWidget(m_selectionBar);
    return card;
}

void SimilarPhotoReviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, such as a minimised window being restored;
    // the saved scan is only asked for when the application itself shows the screen.
    if (!event->spontaneous())
        controller().restoreSavedScan();
    // Waits one turn of the event loop, so that pending layout can give the viewport its size
    // first. With `this` as context the call is dropped if the screen is destroyed before then.
    QTimer::singleShot(0, this, [this] { buildVisibleCards(); });
}

// Minimising the window arrives as a spontaneous event and lets the analysis run on.
void SimilarPhotoReviewView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen pauses the analysis; the saved pages stay for the next visit.
    if (!event->spontaneous())
        controller().pause();
}

void SimilarPhotoReviewView::resizeEvent(QResizeEvent *event)
{
    PhotoReviewShell::resizeEvent(event);
    // A taller viewport can uncover cards or rows not made yet, without any scrolling.
    buildVisibleCards();
}

void SimilarPhotoReviewView::buildVisibleCards()
{
    if (!m_groups || !m_scroll || m_groups->groupCount() == 0)
        return;
    const QWidget *viewport = m_scroll->viewport();
    // The viewport's corner in the list's coordinates. With the list's top 500 above the viewport
    // and a viewport 800 high, the area runs from 500 to 1300, and the margin below widens it to
    // -300 to 2100.
    const QRect area(m_groups->mapFrom(viewport, QPoint(0, 0)), viewport->size());
    // A screen's height more on both sides, so a short scroll finds its cards made.
    m_groups->buildCardsIn(area.adjusted(0, -area.height(), 0, area.height()));
}

// The marks of one group, picked from the selection of the whole screen. The index must be valid
// for the controller's current items.
QSet<QString> SimilarPhotoReviewView::groupSelection(int group) const
{
    QSet<QString> marks;
    for (const PhotoLibraryCandidate &candidate : controller().items()[std::size_t(group)].candidates)
        if (m_controller->selectedIDs().contains(candidate.id))
            marks.insert(candidate.id);
    return marks;
}

void SimilarPhotoReviewView::toggleCollapsed(int group)
{
    const QString id = controller().items()[std::size_t(group)].id();
    // `remove` returns false when the id was not there, so one call both tests and expands;
    // otherwise the group is collapsed. Ids are kept instead of indexes, so the state stays with
    // its group when positions change.
    if (!m_collapsedGroupIDs.remove(id))
        m_collapsedGroupIDs.insert(id);
    // Collapsing changes card heights, so the whole list is placed again.
    refreshList();
}

// One collapsed group is enough for "expand all". The test must stay the same as in
// `expandOrCollapseAll`, or the button would do the opposite of its title.
QString SimilarPhotoReviewView::expandAllTitle() const
{
    return m_collapsedGroupIDs.isEmpty() ? AppLocalization::string("similar-photo.collapse-all")
                                         : AppLocalization::string("similar-photo.expand-all");
}

// With one of five groups collapsed a click opens that one; only when none is collapsed does it
// collapse all five.
void SimilarPhotoReviewView::expandOrCollapseAll()
{
    if (!m_collapsedGroupIDs.isEmpty()) {
        m_collapsedGroupIDs.clear();
    } else {
        for (const SimilarPhotoGroup &group : controller().items())
            m_collapsedGroupIDs.insert(group.id());
    }
    refreshList();
}

void SimilarPhotoReviewView::keepFirstOrReset(int index)
{
    const SimilarPhotoGroup &group = controller().items()[std::size_t(index)];
    // Starts from a copy of the whole selection, so the marks of other groups survive when the set
    // is handed back.
    QSet<QString> next = m_controller->selectedIDs();
    // With a, b, c and nothing marked, b and c become marked and a is kept. With any of the three
    // marked, all three are cleared. A group of one photo gains no mark.
    if (groupSelection(index).isEmpty()) {
        for (std::size_t i = 1; i < group.candidates.size(); ++i)
            next.insert(group.candidates[i].id);
    } else {
        for (const PhotoLibraryCandidate &candidate : group.candidates)
            next.remove(candidate.id);
    }
    m_controller->setSelection(std::move(next));
}

// Flips the marks within one group and leaves the others alone: of a, b, c with a marked, b and c
// end up marked; with all three marked, none does.
void SimilarPhotoReviewView::invert(int index)
{
    QSet<QString> next = m_controller->selectedIDs();
    // `remove` tells whether the photo was marked, so it is inserted only if it was not.
    for (const PhotoLibraryCandidate &candidate : controller().items()[std::size_t(index)].candidates)
        if (!next.remove(candidate.id))
            next.insert(candidate.id);
    m_controller->setSelection(std::move(next));
}

void SimilarPhotoReviewView::requestGroupDelete(int group)
{
    // The ids are fixed at the click; marks changed later do not alter the request.
    const QSet<QString> ids = groupSelection(group);
    if (!ids.isEmpty())
        requestDelete(PhotoLibraryDeleteTarget::group(AppLocalization::string("similar-photo.this-group"), ids));
}

// Reached from the batch card's button and from the floating bar, so the check for an empty
// selection is made here for both.
void SimilarPhotoReviewView::requestDeleteAll()
{
    if (!m_controller->selectedIDs().isEmpty())
        requestDelete(PhotoLibraryDeleteTarget::all(m_controller->selectedIDs()));
}

void SimilarPhotoReviewView::requestDelete(PhotoLibraryDeleteTarget target)
{
    // One request at a time: the target stays set while its size is measured and until the
    // confirmation is answered, so a second click in that time is ignored.
    if (m_deleteTarget || m_controller->isDeleting())
        return;
    m_deleteTarget = std::move(target);
    // The request's own size, measured from the files before asking: the confirmation and the
    // banner show it.
    QPointer<SimilarPhotoReviewView> self(this);
    // The answer may come after the screen is gone, so the callback holds a guarded pointer. It
    // also checks that the target is still set, because `confirmDelete` reads it without asking.
    m_controller->library().byteCount(m_deleteTarget->ids, [self](qint64 bytes) {
        if (!self || !self->m_deleteTarget)
            return;
        self->m_deleteTargetBytes = bytes;
        self->confirmDelete();
    });
}

// Without a target the title for deleting all is returned.
QString SimilarPhotoReviewView::deleteTitle() const
{
    if (m_deleteTarget && m_deleteTarget->kind == PhotoLibraryDeleteTarget::Kind::group)
        return AppLocalization::string("similar-photo.delete-group-title");
    return AppLocalization::string("similar-photo.delete-all-title");
}

QString SimilarPhotoReviewView::deleteMessage() const
{
    if (!m_deleteTarget)
        return {};
    const bool group = m_deleteTarget->kind == PhotoLibraryDeleteTarget::Kind::group;
    // The count both chooses the plural form and fills the first place of the text; the measured
    // size fills the second.
    const qint64 count = m_deleteTarget->ids.size();
    const QVariantList arguments {count, bytesText(m_deleteTargetBytes)};
    return group
        ? AppLocalization::plural(QStringLiteral("similar-photo.delete-group-confirmation.format"), count, arguments)
        : AppLocalization::plural(QStringLiteral("similar-photo.delete-confirmation.format"), count, arguments);
}

// Like the message, it is empty without a target, and the number comes from the request, not from
// the current selection.
QString SimilarPhotoReviewView::deleteButtonTitle() const
{
    if (!m_deleteTarget)
        return {};
    const bool group = m_deleteTarget->kind == PhotoLibraryDeleteTarget::Kind::group;
    return AppLocalization::format(group ? QStringLiteral("photo-review.delete-group-count.format")
                                         : QStringLiteral("similar-photo.delete-count.format"),
        {qint64(m_deleteTarget->ids.size())});
}

void SimilarPhotoReviewView::confirmDelete()
{
    // Copied into the callback, because the target is cleared before the deletion starts. The
    // target must be set when this is called.
    const QSet<QString> ids = m_deleteTarget->ids;
    const qint64 bytes = m_deleteTargetBytes;
    QPointer<SimilarPhotoReviewView> self(this);
    // The three texts are built from the target, so they are made while it is still set.
    MessageBoxes::confirmDestructive(this, deleteTitle(), deleteMessage(), deleteButtonTitle(),
        [self, ids, bytes](QMessageBox::StandardButton answer) {
            if (!self)
                return;
            // Cleared on every answer, also on a refusal; otherwise `requestDelete` would turn
            // away all later requests.
            self->m_deleteTarget.reset();
            if (answer == QMessageBox::Yes)
                self->controller().executeGroupDelete(ids, bytes);
        });
    emit deleteConfirmationShown();
}

// Both indexes come from the clicked row and are used unchecked, so they must fit the controller's
// current items.
void SimilarPhotoReviewView::openPreview(int index, int row)
{
    const SimilarPhotoGroup &group = controller().items()[std::size_t(index)];
    const QString assetID = group.candidates[std::size_t(row)].id;
    // The preview gets the tapped photo together with the ids of its group. If the policy yields
    // no ids, the tapped photo alone is passed, so the list is never empty.
    QStringList all = SimilarReviewPolicy::assetIDs(group);
    if (all.isEmpty())
        all.append(assetID);
    showPreview({assetID, all});
}

QString SimilarPhotoReviewView::completedSummary() const
{
    // The plural follows the total of the scan; the number of groups is only the second argument.
    const qint64 total = controller().scanProgress().totalCount;
    return AppLocalization::plural(
        QStringLiteral("similar-photo.completed.format"), total, {total, qint64(controller().items().size())});
}

QString SimilarPhotoReviewView::selectionCountText() const
{
    return AppLocalization::format(
        QStringLiteral("similar-photo.selected-count.format"), {qint64(m_controller->selectedIDs().size())});
}

QString SimilarPhotoReviewView::selectionSizeText() const
{
    // While the size is being measured a waiting text stands in for the estimate, so no figure for
    // an earlier selection is shown.
    if (m_controller->isMeasuringSelectedSize())
        return AppLocalization::string("wait.measure");
    return AppLocalization::format(
        QStringLiteral("photo.estimated-free.format"), {bytesText(m_controller->estimatedBytes())});
}

QString SimilarPhotoReviewView::deleteSelectedTitle() const
{
    return AppLocalization::format(
        QStringLiteral("similar-photo.delete-selected.format"), {qint64(m_controller->selectedIDs().size())});
}

// Reads the button itself, so the answer is as of the last `refreshState`. It says nothing about
// whether the bar around it is visible.
bool SimilarPhotoReviewView::isDeleteSelectedEnabled() const
{
    return m_deleteSelected->isEnabled();
}

void SimilarPhotoReviewView::refreshList()
{
    const auto &groups = controller().items();
    // Collapsed marks of groups that left the list stay: "expand all" then clears them.
    m_groups->setGroups(groups, m_controller->selectedIDs(), m_collapsedGroupIDs);
    m_parts.countLabel->setText(
        AppLocalization::format(QStringLiteral("similar-photo.group-count.format"), {qint64(groups.size())}));
    // The title depends on the collapsed set, which changes only in methods that end by calling
    // this one.
    m_expandAll->setText(expandAllTitle());
    refreshBottomSpace();
    refreshState();
    QPointer<SimilarPhotoReviewView> self(this);
    // The new card heights have to pass through the layout before the viewport can be mapped onto
    // the list, so the cards are made one turn later.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->buildVisibleCards();
    });
}

// Renews the controls around the list without touching cards or rows; changed marks reach the rows
// only through `refreshList`.
void SimilarPhotoReviewView::refreshState()
{
    SimilarReviewController &c = controller();
    refreshScan(c, !c.items().empty(), QStringLiteral("similar-photo.start"), QStringLiteral("magnifyingglass"),
        completedSummary());

    m_smart->setValues(smartValues(
        c.isAutoSelecting(), [this] { controller().selectBestPhotos(); }, [this] { controller().keepFirst(); }));

    // The texts below are set even when nothing is marked; they are then hidden with the bar.
    const bool selected = !c.selectedIDs().isEmpty();
    m_selectionBar->setVisible(selected);
    m_selectionCount->setText(selectionCountText());
    m_selectionSize->setText(selectionSizeText());
    m_deleteSelected->setText(deleteSelectedTitle());
    // Deleting from here waits until the size of the selection is known; the same flag is passed
    // to the floating bar.
    m_deleteSelected->setEnabled(!c.isMeasuringSelectedSize());

    refreshFloatingBar(c.isMeasuringSelectedSize(), [this] { requestDeleteAll(); });
    refreshScanNotices(c);
}

#include "moc_SimilarPhotoReviewView.cpp"
