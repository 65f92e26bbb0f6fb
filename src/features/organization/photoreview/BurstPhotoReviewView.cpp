/*
 * Builds the screen that lists groups of burst photos and turns the user's choices into calls on
 * its controller. The controller supplies the groups, the selection and the discovery mode;
 * refreshList() hands groups and selection to BurstGroupList, then calls refreshState() for the
 * texts and controls around it. The list answers with plain indexes that are used directly on
 * controller().items(), so both must hold the same groups in the same order. A deletion passes
 * through m_deleteTarget, which is set before the question is shown, cleared by the answer, and
 * keeps a second question from opening meanwhile.
 */
#include "features/organization/photoreview/BurstPhotoReviewView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/BurstGroupList.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "shared/photoreview/QualityCandidateList.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"

namespace {

// The outline is spelled out as rgba() because it needs an alpha of 45 out of 255, which
// QColor::name() would leave out. The accent fills both the background and the border of the
// checked segment, so %3 appears twice.
QString capsuleStyle()
{
    const QColor ink = AppTheme::ink();
    const QString outline = QStringLiteral("rgba(%1, %2, %3, 45)").arg(ink.red()).arg(ink.green()).arg(ink.blue());
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2; border-radius: 14px;"
                          " padding: 5px 14px; }"
                          "QPushButton:checked { color: white; background: %3; border-color: %3; font-weight: 600; }"
                          "QPushButton:disabled { color: %4; }")
        .arg(ink.name(), outline, PhotoReviewScreenParts::accent().name(), AppTheme::mutedInk().name());
}

} // namespace

BurstPhotoReviewView::BurstPhotoReviewView(QWidget *parent)
    : BurstPhotoReviewView(BlurPhotoReviewEnvironment::standard(), parent)
{ }

BurstPhotoReviewView::BurstPhotoReviewView(BlurPhotoReviewEnvironment environment, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
{
    // The environment parameter has been moved into the shell by now, so its paths are read from
    // m_environment. build() needs the controller for the current mode and the first list, so it
    // comes after this.
    m_controller = PhotoReviewScreenParts::folderController<BurstReviewController>(this, BurstReviewPolicy {},
        m_environment.root, m_environment.indexPath, m_environment.trashRoot, m_environment.storeFolder);
    build();
}

BurstPhotoReviewView::BurstPhotoReviewView(
    BlurPhotoReviewEnvironment environment, std::unique_ptr<BurstReviewController> controller, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
{
    m_controller = std::move(controller);
    build();
}

QString BurstPhotoReviewView::segmentTitle(BurstDiscoveryMode mode)
{
    return mode == BurstDiscoveryMode::nativeOnly ? AppLocalization::string("burst-review.mode.native")
                                                  : AppLocalization::string("burst-review.mode.rapid");
}

// The suffix is joined on with nothing between, so any space or punctuation must be part of the
// localized texts.
QString BurstPhotoReviewView::explanation(BurstDiscoveryMode mode)
{
    const QString sentence = mode == BurstDiscoveryMode::nativeOnly
        ? AppLocalization::string("burst-review.mode.native.explanation")
        : AppLocalization::string("burst-review.mode.rapid.explanation");
    return sentence + AppLocalization::string("burst-review.explanation-suffix");
}

QString BurstPhotoReviewView::emptyDescription(BurstDiscoveryMode mode)
{
    return mode == BurstDiscoveryMode::nativeOnly ? AppLocalization::string("burst-review.mode.native.empty")
                                                  : AppLocalization::string("burst-review.mode.rapid.empty");
}

// Follows the same rule as the title BurstGroupList paints: one selected photo is enough to turn
// it into reset. The count comes from the list, so it reflects the last setGroups(); change both
// titles together.
QString BurstPhotoReviewView::groupButtonTitle(int group) const
{
    return m_groups->selectedCount(group) > 0 ? AppLocalization::string("burst-review.reset")
                                              : AppLocalization::string("burst-review.select-rest");
}

// A groupTitle marks the deletion of one group's photos; without it, or with no deletion pending,
// the title is the one for deleting the whole selection.
QString BurstPhotoReviewView::deleteTitle() const
{
    if (m_deleteTarget && m_deleteTarget->groupTitle)
        return AppLocalization::string("burst-review.delete-group-title");
    return AppLocalization::string("burst-review.delete-all-title");
}

// Empty while no deletion is pending. With 3 photos, a group deletion puts 3 into a fixed format,
// while a deletion of the whole selection lets the count choose the plural form.
QString BurstPhotoReviewView::deleteButtonTitle() const
{
    if (!m_deleteTarget)
        return {};
    const qint64 count = m_deleteTarget->ids.size();
    return m_deleteTarget->groupTitle
        ? AppLocalization::format(QStringLiteral("photo-review.delete-group-count.format"), {count})
        : AppLocalization::plural(QStringLiteral("high-resolution.delete-count.format"), count);
}

void BurstPhotoReviewView::build()
{
    // Has to come first, as m_content and m_column are used right after it.
    beginFrame(QStringLiteral("burst-photo-review-screen"), AppLocalization::string("burst-review.title"),
        QStringLiteral("burst-photo-review-content"), 60);
    QWidget *content = m_content;
    QVBoxLayout *column = m_column;
    column->addWidget(new ToolScreenHero(QStringLiteral("burst-review.title"), QStringLiteral("burst-review.subtitle"),
        QStringLiteral("rectangle.stack.badge.play"), ToolCategory::organization, std::nullopt, content));

    auto *picker = new QWidget(content);
    picker->setObjectName(QStringLiteral("burst-discovery-mode"));
    picker->setAccessibleName(AppLocalization::string("burst-review.mode-title"));
    auto *pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(6);
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    for (const BurstDiscoveryMode mode : BurstDiscoveryModes::allCases) {
        auto *segment = new QPushButton(segmentTitle(mode), picker);
        segment->setObjectName(QStringLiteral("burst-mode-") + BurstDiscoveryModes::rawValue(mode));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setStyleSheet(capsuleStyle());
        segment->setChecked(mode == discoveryMode());
        // The mode's number serves as the button's ID, so the handler below can cast the ID back
        // to a mode, and setDiscoveryMode() can find the segment for one. The initial segment is
        // checked before the handler is connected, so building the picker doesn't count as a
        // choice.
        m_modes->addButton(segment, int(mode));
        pickerRow->addWidget(segment, 1);
    }
    onSegmentChosen(m_modes, this, [this](int id) { setDiscoveryMode(BurstDiscoveryMode(id)); });
    column->addWidget(picker);

    m_explanation
        = plainTextLabel(explanation(discoveryMode()), ComponentFont::footnote(), AppTheme::mutedInk(), content);
    m_explanation->setObjectName(QStringLiteral("burst-review-explanation"));
    column->addWidget(m_explanation);

    addReviewColumn(QStringLiteral("burst-review"), 14);
    QVBoxLayout *list = m_parts.list;
    m_smart = new PhotoLibrarySmartSelectionControls({}, m_parts.listSection);
    list->addWidget(m_smart);
    // Created before the list, which keeps a reference to it and connects to its signal in its
    // constructor.
    m_thumbnails = new ReviewThumbnailCache(m_index.get(), this);
    // The callbacks fill BurstGroupList::Actions by position: select rest or reset, delete,
    // preview, toggle. The last two have the same signature, so swapping them would still compile
    // but make a tap on the photo's checkbox open the preview.
    m_groups = new BurstGroupList(*m_thumbnails,
        {[this](int group) { selectRestOrReset(group); }, [this](int group) { requestGroupDelete(group); },
            [this](int group, int row) { openPreview(group, row); },
            [this](int group, int row) {
                m_controller->toggle(controller().items()[std::size_t(group)].candidates[std::size_t(row)].assetID);
            }},
        m_parts.listSection);
    list->addWidget(m_groups);
    m_parts.reviewLayout->addWidget(m_parts.listSection);

    m_empty = PhotoReviewScreenParts::emptyResult(
        QStringLiteral("burst-review-empty"), AppLocalization::string("burst-review.empty.title"), {}, m_parts.review);
    // Found by object name, and refreshState() uses the pointer without a check, so the name must
    // match the label made by emptyResult(). The text is left empty above because refreshState()
    // fills it in for the current mode.
    m_emptyText = m_empty->findChild<QLabel *>(QStringLiteral("description"));
    m_parts.reviewLayout->addWidget(m_empty);
    endFrame(QStringLiteral("burst-review-error"), true, false, true,
        [this](std::function<void()> finished) { controller().refreshCount(std::move(finished)); });
    addFloatingBar();

    watchController();
    // Last, because it reaches through refreshState() to the list, the smart controls, the empty
    // text and the floating bar, which must all exist by then.
    refreshList();
}

// Runs on each show event, so restoreSavedScan() is called again when the screen comes back after
// being hidden.
void BurstPhotoReviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    controller().restoreSavedScan();
}

void BurstPhotoReviewView::setDiscoveryMode(BurstDiscoveryMode mode)
{
    if (mode == discoveryMode())
        return;
    // A click has already checked its segment, but a call from code has not, so the picker is
    // brought in line here. The exclusive button group unchecks the other segment.
    if (QAbstractButton *segment = m_modes->button(int(mode)); segment && !segment->isChecked())
        segment->setChecked(true);
    m_explanation->setText(explanation(mode));
    controller().setDiscoveryMode(mode);
    // Must follow the controller's change, because the empty text is chosen by discoveryMode(),
    // not by the parameter.
    refreshState();
}

// Retains the first photo of each group by position, whether or not it is the recommended one.
// Groups of A, B, C and D, E give the retained IDs A and D. A group without photos is skipped,
// since front() needs an element.
void BurstPhotoReviewView::keepFirst()
{
    QSet<QString> firsts;
    for (const BurstPhotoGroup &group : controller().items())
        if (!group.candidates.empty())
            firsts.insert(group.candidates.front().assetID);
    controller().applyRetainedIDs(firsts);
}

// Works on a copy of the whole selection, so picks in other groups survive. For photos A, B, C
// with B recommended, nothing selected leads to A and C being added; if even one is selected, all
// three are removed instead. The result is set in one call, not one toggle per photo.
void BurstPhotoReviewView::selectRestOrReset(int index)
{
    const BurstPhotoGroup &group = controller().items()[std::size_t(index)];
    QSet<QString> next = m_controller->selectedIDs();
    if (m_groups->selectedCount(index) > 0) {
        for (const PhotoQualityCandidate &candidate : group.candidates)
            next.remove(candidate.assetID);
    } else {
        for (const PhotoQualityCandidate &candidate : group.candidates)
            if (candidate.assetID != group.recommendedAssetID)
                next.insert(candidate.assetID);
    }
    m_controller->setSelection(std::move(next));
}

// Narrows the selection to this group's photos, so picks elsewhere aren't part of the question or
// the deletion.
void BurstPhotoReviewView::requestGroupDelete(int index)
{
    const BurstPhotoGroup &group = controller().items()[std::size_t(index)];
    QSet<QString> ids;
    for (const PhotoQualityCandidate &candidate : group.candidates)
        if (m_controller->selectedIDs().contains(candidate.assetID))
            ids.insert(candidate.assetID);
    // A pending m_deleteTarget means a question is still open. Replacing it would change the texts
    // and the state that belong to that question.
    if (ids.isEmpty() || m_deleteTarget)
        return;
    m_deleteTarget = DeleteTarget {BurstGroupList::sourceLabel(group.source), ids};
    confirmDelete();
}

void BurstPhotoReviewView::requestDeleteAll()
{
    if (m_deleteTarget)
        return;
    // The missing group title is what makes deleteTitle() and deleteButtonTitle() choose the
    // wording for the whole selection.
    m_deleteTarget = DeleteTarget {std::nullopt, m_controller->selectedIDs()};
    confirmDelete();
}

void BurstPhotoReviewView::confirmDelete()
{
    // Copied for the callback, so the answer applies to the photos asked about even if the
    // selection changes while the question is open. The titles below still read m_deleteTarget,
    // which must therefore be set before this method is called.
    const QSet<QString> ids = m_deleteTarget->ids;
    // The answer may come after the screen is gone; the QPointer is null then and the callback
    // does nothing.
    QPointer<BurstPhotoReviewView> self(this);
    MessageBoxes::confirmDestructive(
        this, deleteTitle(), deleteMessage(), deleteButtonTitle(), [self, ids](QMessageBox::StandardButton answer) {
            if (!self)
                return;
            // Cleared for each answer, not only Yes, or a cancelled question would block every
            // later delete request.
            self->m_deleteTarget.reset();
            if (answer == QMessageBox::Yes)
                self->controller().executeDelete(ids);
        });
    emit deleteConfirmationShown();
}

// Hands over the chosen photo along with all IDs of its group in card order, so the preview's list
// stays within that group.
void BurstPhotoReviewView::openPreview(int index, int row)
{
    const BurstPhotoGroup &group = controller().items()[std::size_t(index)];
    const QString assetID = group.candidates[std::size_t(row)].assetID;
    QStringList all;
    for (const PhotoQualityCandidate &candidate : group.candidates)
        all.append(candidate.assetID);
    if (all.isEmpty())
        all.append(assetID);
    showPreview({assetID, all});
}

// Passes groups and selection in one call, so the list doesn't work out buttons and focus from a
// mix of old and new data. The count shown is of groups, not photos.
void BurstPhotoReviewView::refreshList()
{
    m_groups->setGroups(controller().items(), m_controller->selectedIDs());
    m_parts.countLabel->setText(AppLocalization::format(
        QStringLiteral("quality-review.burst-group-count.format"), {qint64(controller().items().size())}));
    refreshBottomSpace();
    refreshState();
}

void BurstPhotoReviewView::refreshState()
{
    BurstReviewController &c = controller();
    // The completed text is built from the inside out: the phrase for the groups found becomes the
    // second argument of the phrase for the photos scanned. With 1200 photos and 8 groups, 8 picks
    // the inner plural form and 1200 the outer one.
    refreshScan(c, !c.items().empty(), QStringLiteral("burst-review.start"),
        QStringLiteral("rectangle.stack.badge.play"),
        AppLocalization::plural(QStringLiteral("burst-review.completed.format"), qint64(c.scanProgress().totalCount),
            {qint64(c.scanProgress().totalCount),
                AppLocalization::plural(QStringLiteral("burst-review.groups-found.format"), qint64(c.items().size()),
                    {qint64(c.items().size())})}));
    m_emptyText->setText(emptyDescription(discoveryMode()));

    // The controls were created with empty values and get their callbacks here. The two choices
    // differ in what they keep: one goes by the recommendation, the other by the first position in
    // each group.
    m_smart->setValues(smartValues(
        false, [this] { controller().selectAllNonRecommended(); }, [this] { keepFirst(); }));
    refreshFloatingBar(false, [this] { requestDeleteAll(); });
    refreshScanNotices(c);
}

#include "moc_BurstPhotoReviewView.cpp"
