#include "features/organization/photoreview/HighResolutionPhotoView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/HighResolutionPhotoRow.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitRequest.h"

namespace {

QString highResolutionBytesText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

QString sortButtonStyle()
{
    const QColor accent = PhotoReviewScreenParts::accent();
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 8px;"
                          " padding: 6px 12px; }"
                          "QPushButton:checked { color: white; background: %1; font-weight: 600; }"
                          "QPushButton:disabled { color: %2; border-color: %2; }")
        .arg(accent.name(), AppTheme::mutedInk().name());
}

} // namespace

HighResolutionPhotoView::HighResolutionPhotoView(QWidget *parent)
    : HighResolutionPhotoView(BlurPhotoReviewEnvironment::standard(), parent)
{ }

HighResolutionPhotoView::HighResolutionPhotoView(BlurPhotoReviewEnvironment environment, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
{
    m_controller
        = std::make_unique<HighResolutionPhotoModel>(std::make_unique<PhotoReviewFolderLibrary>(m_environment.root,
            m_environment.indexPath, m_environment.trashRoot, PhotoReviewScreenParts::consentPrompt(this)));
    build();
}

HighResolutionPhotoView::HighResolutionPhotoView(
    BlurPhotoReviewEnvironment environment, std::unique_ptr<HighResolutionPhotoModel> model, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
{
    m_controller = std::move(model);
    build();
}

void HighResolutionPhotoView::build()
{
    const auto tool = ToolDefinition::lookup(QString::fromLatin1(toolID));
    beginFrame(QStringLiteral("high-resolution-screen"),
        tool ? tool->title() : AppLocalization::string("tool.high-resolution-photos.title"),
        QStringLiteral("high-resolution-content"), 100);
    m_column->addWidget(new ToolScreenHero(tool ? tool->titleKey : QStringLiteral("high-resolution.title"),
        tool ? tool->subtitleKey : QStringLiteral("high-resolution.subtitle"),
        QStringLiteral("photo.badge.magnifyingglass"), ToolCategory::organization, std::nullopt, m_content));
    addAccessPrompt(QStringLiteral("high-resolution.auth.button"), QStringLiteral("high-resolution.auth.hint"),
        QStringLiteral("high-resolution-access"));

    m_parts.review = new QWidget(m_content);
    m_parts.review->setObjectName(QStringLiteral("high-resolution-body"));
    QVBoxLayout *body = ToolScreenCanvas::section(m_parts.review, 20);
    const PhotoReviewScreenParts::SummaryCard summary = PhotoReviewScreenParts::summaryCard(
        m_parts.review, QStringLiteral("photo.badge.magnifyingglass"),
        [this](QVBoxLayout *texts, QWidget *card) {
            m_count = plainTextLabel({}, ComponentFont::title3(QFont::Bold), AppTheme::ink(), card);
            m_count->setObjectName(QStringLiteral("high-resolution-count"));
            texts->addWidget(m_count);
            m_space = plainTextLabel(
                {}, ComponentFont::subheadline(QFont::DemiBold), PhotoReviewScreenParts::accent(), card);
            m_space->setObjectName(QStringLiteral("high-resolution-space"));
            texts->addWidget(m_space);
            texts->addWidget(plainTextLabel(AppLocalization::string("high-resolution.standard"),
                ComponentFont::footnote(), AppTheme::mutedInk(), card));
            m_scanned = plainTextLabel({}, ComponentFont::footnote(), AppTheme::mutedInk(), card);
            m_scanned->setObjectName(QStringLiteral("high-resolution-scanned"));
            texts->addWidget(m_scanned);
        },
        [this] { model().refreshCandidates(true); });
    summary.card->setObjectName(QStringLiteral("high-resolution-summary"));
    m_refresh = summary.refresh;
    m_refresh->setObjectName(QStringLiteral("high-resolution-refresh"));
    body->addWidget(summary.card);
    m_empty = PhotoReviewScreenParts::emptyResult(QStringLiteral("high-resolution-empty"),
        AppLocalization::string("high-resolution.empty.title"), AppLocalization::string("high-resolution.empty.desc"),
        m_parts.review);
    body->addWidget(m_empty);
    m_rescan = new QPushButton(SystemSymbols::icon(QStringLiteral("arrow.clockwise")),
        AppLocalization::string("photo.rescan"), m_parts.review);
    m_rescan->setObjectName(QStringLiteral("high-resolution-rescan"));
    m_rescan->setStyleSheet(sortButtonStyle());
    connect(m_rescan, &QPushButton::clicked, this, [this] { model().refreshCandidates(true); });
    body->addWidget(m_rescan);
    body->addWidget(buildList(m_parts.review));
    m_delete = new QPushButton(m_parts.review);
    m_delete->setObjectName(QStringLiteral("high-resolution-delete"));
    m_delete->setIcon(SystemSymbols::tinted(QStringLiteral("trash"), 16, QColor(255, 59, 48), devicePixelRatioF()));
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton { color: #FF3B30; background: transparent; border: 1px solid #FF3B30;"
                       " border-radius: 10px; padding: 12px; font-weight: 600; }"
                       "QPushButton:disabled { color: %1; border-color: %1; }")
            .arg(AppTheme::mutedInk().name()));
    connect(m_delete, &QPushButton::clicked, this, [this] { requestDelete(); });
    body->addWidget(m_delete);
    QLabel *tip = plainTextLabel(AppLocalization::string("high-resolution.review.tip"), ComponentFont::footnote(),
        AppTheme::mutedInk(), m_parts.review);
    tip->setObjectName(QStringLiteral("high-resolution-tip"));
    QColor tint = PhotoReviewScreenParts::accent();
    tip->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(%1, %2, %3, 20); border-radius: 18px; padding: 16px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue()));
    body->addWidget(tip);
    // F5 reloads; the foreground never does.
    endFrame(QStringLiteral("high-resolution-error"), false, true, false, [this](std::function<void()> finished) {
        model().refreshCandidates(false);
        finished();
    });

    watchController();
    refreshList();
}

QWidget *HighResolutionPhotoView::buildList(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(PhotoReviewScreenParts::accent(), parent);
    m_listCard = card;
    card->setObjectName(QStringLiteral("high-resolution-list"));
    card->setContentPadding(18);
    card->contentLayout()->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(plainTextLabel(
        AppLocalization::string("high-resolution.list.title"), ComponentFont::headline(), AppTheme::ink(), card));
    header->addStretch(1);
    m_selection = plainTextLabel({}, ComponentFont::footnote(QFont::DemiBold), PhotoReviewScreenParts::accent(), card);
    m_selection->setObjectName(QStringLiteral("high-resolution-selection"));
    m_selection->setWordWrap(false);
    header->addWidget(m_selection);
    card->contentLayout()->addLayout(header);

    auto *picker = new QWidget(card);
    picker->setObjectName(QStringLiteral("high-resolution-sort"));
    picker->setAccessibleName(AppLocalization::string("high-resolution.sort.title"));
    auto *segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(6);
    m_sort = new QButtonGroup(this);
    m_sort->setExclusive(true);
    for (const HighResolutionPhotoSortMode mode : HighResolutionPhotoSortModes::allCases) {
        auto *segment = new QPushButton(AppLocalization::string(HighResolutionPhotoSortModes::titleKey(mode)), picker);
        segment->setObjectName(QStringLiteral("high-resolution-sort-") + HighResolutionPhotoSortModes::rawValue(mode));
        segment->setCheckable(true);
        segment->setChecked(mode == model().sortMode());
        segment->setStyleSheet(sortButtonStyle());
        m_sort->addButton(segment, int(mode));
        segments->addWidget(segment, 1);
    }
    onSegmentChosen(m_sort, this, [this](int id) { model().setSortMode(HighResolutionPhotoSortMode(id)); });
    card->contentLayout()->addWidget(picker);

    m_bulk = new PhotoLibraryBulkSelectionControls({}, card);
    card->contentLayout()->addWidget(m_bulk);
    auto *rows = new QWidget(card);
    rows->setObjectName(QStringLiteral("high-resolution-rows"));
    m_rows = ToolScreenCanvas::section(rows, 12);
    card->contentLayout()->addWidget(rows);
    m_loadMore = new QPushButton(AppLocalization::string("photo.analysis.load-more"), card);
    m_loadMore->setObjectName(QStringLiteral("high-resolution-load-more"));
    m_loadMore->setStyleSheet(sortButtonStyle());
    connect(m_loadMore, &QPushButton::clicked, this, [this] { model().loadMore(); });
    card->contentLayout()->addWidget(m_loadMore);
    return card;
}

void HighResolutionPhotoView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        model().refreshCandidates(false);
}

void HighResolutionPhotoView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        model().stopMeasuring();
}

int HighResolutionPhotoView::shownRowCount() const
{
    int rows = 0;
    for (int i = 0; i < m_rows->count(); ++i)
        rows += qobject_cast<HighResolutionPhotoRow *>(m_rows->itemAt(i)->widget()) ? 1 : 0;
    return rows;
}

bool HighResolutionPhotoView::hasLoadMore() const
{
    return !m_loadMore->isHidden();
}

QString HighResolutionPhotoView::candidateCountText() const
{
    return AppLocalization::format(
        QStringLiteral("high-resolution.candidate-count.format"), {qint64(model().candidates().size())});
}

QString HighResolutionPhotoView::deleteButtonTitle() const
{
    if (model().isDeleting())
        return AppLocalization::string("high-resolution.deleting");
    return AppLocalization::format(
        QStringLiteral("high-resolution.delete-selected.format"), {qint64(model().selectedIDs().size())});
}

void HighResolutionPhotoView::openPreview(const QString &id)
{
    QStringList ids;
    for (const HighResolutionPhoto &photo : model().displayedPhotos())
        ids.append(photo.id);
    if (ids.isEmpty())
        ids.append(id);
    showPreview({id, ids});
}

void HighResolutionPhotoView::requestDelete()
{
    if (m_confirming || model().selectedIDs().isEmpty() || model().isDeleting())
        return;
    m_confirming = true;
    QPointer<HighResolutionPhotoView> self(this);
    MessageBoxes::confirmDestructive(this, AppLocalization::string("high-resolution.delete.confirm"),
        AppLocalization::string("high-resolution.delete.warning"),
        AppLocalization::plural(
            QStringLiteral("high-resolution.delete-count.format"), qint64(model().selectedIDs().size())),
        [self](QMessageBox::StandardButton answer) {
            if (!self)
                return;
            self->m_confirming = false;
            if (answer == QMessageBox::Yes)
                self->model().deleteSelected();
        });
}

void HighResolutionPhotoView::refreshList()
{
    ToolScreenCanvas::discardSections(m_rows);
    const QSet<QString> &selected = model().selectedIDs();
    for (const HighResolutionPhoto &photo : model().displayedPhotos()) {
        const QString id = photo.id;
        m_rows->addWidget(new HighResolutionPhotoRow(m_index.get(),
            {photo, selected.contains(id), [this, id] { openPreview(id); }, [this, id] { model().toggle(id); }},
            m_rows->parentWidget()));
    }
    m_loadMore->setVisible(model().visibleCount() < int(model().candidates().size()));
    if (QAbstractButton *segment = m_sort->button(int(model().sortMode())); segment && !segment->isChecked())
        segment->setChecked(true);
    refreshState();
}

void HighResolutionPhotoView::refreshState()
{
    HighResolutionPhotoModel &m = model();
    refreshAccess();
    m_count->setText(candidateCountText());
    m_space->setVisible(!m.candidates().empty());
    m_space->setText(m.spaceSummary());
    m_scanned->setText(
        AppLocalization::format(QStringLiteral("high-resolution.scanned-count.format"), {qint64(m.scannedCount())}));
    m_refresh->setRefreshing(m.isLoadingLibrary());
    const bool found = !m.candidates().empty();
    m_empty->setVisible(m.hasLoadedLibrary() && !found);
    m_rescan->setVisible(m.hasLoadedLibrary() && !found);
    m_rescan->setEnabled(!m.isLoadingLibrary());
    m_listCard->setVisible(found);
    m_delete->setVisible(found);
    m_delete->setText(deleteButtonTitle());
    m_delete->setEnabled(!m.selectedIDs().isEmpty() && !m.isDeleting());
    m_selection->setVisible(!m.selectedIDs().isEmpty());
    m_selection->setText(AppLocalization::format(QStringLiteral("high-resolution.selection.format"),
        {qint64(m.selectedIDs().size()), highResolutionBytesText(m.selectedBytes())}));
    m_bulk->setValues(bulkValues(
        QStringLiteral("high-resolution.select-all"), [this] { requestDelete(); }, [this] { model().selectAll(); }));

    ToolWaitRequest request;
    request.isAlbum = m.isLoadingLibrary();
    refreshNotices(request);
}

#include "moc_HighResolutionPhotoView.cpp"
