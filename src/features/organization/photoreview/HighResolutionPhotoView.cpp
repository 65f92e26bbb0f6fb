#include "features/organization/photoreview/HighResolutionPhotoView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "features/organization/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/HighResolutionPhotoRow.h"
#include "features/organization/photoreview/PhotoReviewFolderLibrary.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoLibraryIndex.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolAutoRefreshModifier.h"
#include "shared/components/ToolRefreshButton.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/ToolWaitRequest.h"

namespace {

using PhotoReviewScreenParts::margin;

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
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    m_model = std::make_unique<HighResolutionPhotoModel>(std::make_unique<PhotoReviewFolderLibrary>(m_environment.root,
        m_environment.indexPath, m_environment.trashRoot, PhotoReviewScreenParts::consentPrompt(this)));
    build();
}

HighResolutionPhotoView::HighResolutionPhotoView(
    BlurPhotoReviewEnvironment environment, std::unique_ptr<HighResolutionPhotoModel> model, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_model(std::move(model))
{
    build();
}

HighResolutionPhotoView::~HighResolutionPhotoView()
{
    PhotoReviewScreenParts::deleteChildren(this);
}

void HighResolutionPhotoView::build()
{
    setObjectName(QStringLiteral("high-resolution-screen"));
    const auto tool = ToolDefinition::lookup(QString::fromLatin1(toolID));
    setWindowTitle(tool ? tool->title() : AppLocalization::string("tool.high-resolution-photos.title"));
    if (!m_index)
        m_index = PhotoReviewScreenParts::openIndex(m_environment.root, m_environment.indexPath);
    const auto [content, column] = ToolScreenCanvas::content(
        this, {margin, margin, margin, margin + 100}, 20, QStringLiteral("high-resolution-content"));
    column->addWidget(new ToolScreenHero(tool ? tool->titleKey : QStringLiteral("high-resolution.title"),
        tool ? tool->subtitleKey : QStringLiteral("high-resolution.subtitle"),
        QStringLiteral("photo.badge.magnifyingglass"), ToolCategory::organization, std::nullopt, content));

    m_access = new QWidget(content);
    m_access->setObjectName(QStringLiteral("high-resolution-access"));
    QVBoxLayout *access = ToolScreenCanvas::section(m_access, 8);
    access->addWidget(new PrimaryToolActionButton(
        QStringLiteral("high-resolution.auth.button"), QStringLiteral("photo.on.rectangle"),
        PhotoReviewScreenParts::accent(), [this] { m_model->requestAccess(); }, m_access));
    access->addWidget(plainTextLabel(AppLocalization::string("high-resolution.auth.hint"), ComponentFont::footnote(),
        AppTheme::mutedInk(), m_access));
    column->addWidget(m_access);

    m_body = new QWidget(content);
    m_body->setObjectName(QStringLiteral("high-resolution-body"));
    QVBoxLayout *body = ToolScreenCanvas::section(m_body, 20);
    body->addWidget(buildSummary(m_body));
    m_empty = PhotoReviewScreenParts::emptyResult(QStringLiteral("high-resolution-empty"),
        AppLocalization::string("high-resolution.empty.title"), AppLocalization::string("high-resolution.empty.desc"),
        m_body);
    body->addWidget(m_empty);
    m_rescan = new QPushButton(
        SystemSymbols::icon(QStringLiteral("arrow.clockwise")), AppLocalization::string("photo.rescan"), m_body);
    m_rescan->setObjectName(QStringLiteral("high-resolution-rescan"));
    m_rescan->setStyleSheet(sortButtonStyle());
    connect(m_rescan, &QPushButton::clicked, this, [this] { m_model->refreshCandidates(true); });
    body->addWidget(m_rescan);
    body->addWidget(buildList(m_body));
    m_delete = new QPushButton(m_body);
    m_delete->setObjectName(QStringLiteral("high-resolution-delete"));
    m_delete->setIcon(SystemSymbols::tinted(QStringLiteral("trash"), 16, QColor(255, 59, 48), devicePixelRatioF()));
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton { color: #FF3B30; background: transparent; border: 1px solid #FF3B30;"
                       " border-radius: 10px; padding: 12px; font-weight: 600; }"
                       "QPushButton:disabled { color: %1; border-color: %1; }")
            .arg(AppTheme::mutedInk().name()));
    connect(m_delete, &QPushButton::clicked, this, [this] { requestDelete(); });
    body->addWidget(m_delete);
    QLabel *tip = plainTextLabel(
        AppLocalization::string("high-resolution.review.tip"), ComponentFont::footnote(), AppTheme::mutedInk(), m_body);
    tip->setObjectName(QStringLiteral("high-resolution-tip"));
    QColor tint = PhotoReviewScreenParts::accent();
    tip->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(%1, %2, %3, 20); border-radius: 18px; padding: 16px; }")
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue()));
    body->addWidget(tip);
    column->addWidget(m_body);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);
    // F5 reloads; the foreground never does.
    ToolAutoRefreshModifier::apply(m_scroll, true, false, [this](std::function<void()> finished) {
        m_model->refreshCandidates(false);
        finished();
    });

    connect(m_model.get(), &HighResolutionPhotoModel::listChanged, this, [this] { refreshList(); });
    connect(m_model.get(), &HighResolutionPhotoModel::selectionChanged, this, [this] { refreshList(); });
    connect(m_model.get(), &HighResolutionPhotoModel::stateChanged, this, [this] { refreshState(); });
    refreshList();
}

QWidget *HighResolutionPhotoView::buildSummary(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(PhotoReviewScreenParts::accent(), parent);
    card->setObjectName(QStringLiteral("high-resolution-summary"));
    card->setContentPadding(18);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *icon = new QLabel(card);
    icon->setFixedSize(68, 68);
    icon->setAlignment(Qt::AlignCenter);
    QColor tile = PhotoReviewScreenParts::accent();
    icon->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 31); border-radius: 22px;")
                            .arg(tile.red())
                            .arg(tile.green())
                            .arg(tile.blue()));
    icon->setPixmap(SystemSymbols::tinted(
        QStringLiteral("photo.badge.magnifyingglass"), 32, PhotoReviewScreenParts::accent(), devicePixelRatioF()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_count = plainTextLabel({}, ComponentFont::title3(QFont::Bold), AppTheme::ink(), card);
    m_count->setObjectName(QStringLiteral("high-resolution-count"));
    texts->addWidget(m_count);
    m_space = plainTextLabel({}, ComponentFont::subheadline(QFont::DemiBold), PhotoReviewScreenParts::accent(), card);
    m_space->setObjectName(QStringLiteral("high-resolution-space"));
    texts->addWidget(m_space);
    texts->addWidget(plainTextLabel(
        AppLocalization::string("high-resolution.standard"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
    m_scanned = plainTextLabel({}, ComponentFont::footnote(), AppTheme::mutedInk(), card);
    m_scanned->setObjectName(QStringLiteral("high-resolution-scanned"));
    texts->addWidget(m_scanned);
    row->addLayout(texts, 1);
    m_refresh = new ToolRefreshButton(
        PhotoReviewScreenParts::accent(), QStringLiteral("photo.rescan"), [this] { m_model->refreshCandidates(true); },
        card);
    m_refresh->setObjectName(QStringLiteral("high-resolution-refresh"));
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    card->contentLayout()->addLayout(row);
    return card;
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
        segment->setChecked(mode == m_model->sortMode());
        segment->setStyleSheet(sortButtonStyle());
        m_sort->addButton(segment, int(mode));
        segments->addWidget(segment, 1);
    }
    onSegmentChosen(m_sort, this, [this](int id) { m_model->setSortMode(HighResolutionPhotoSortMode(id)); });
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
    connect(m_loadMore, &QPushButton::clicked, this, [this] { m_model->loadMore(); });
    card->contentLayout()->addWidget(m_loadMore);
    return card;
}

void HighResolutionPhotoView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_model->refreshCandidates(false);
}

void HighResolutionPhotoView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_model->stopMeasuring();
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
        QStringLiteral("high-resolution.candidate-count.format"), {qint64(m_model->candidates().size())});
}

QString HighResolutionPhotoView::deleteButtonTitle() const
{
    if (m_model->isDeleting())
        return AppLocalization::string("high-resolution.deleting");
    return AppLocalization::format(
        QStringLiteral("high-resolution.delete-selected.format"), {qint64(m_model->selectedIDs().size())});
}

void HighResolutionPhotoView::openPreview(const QString &id)
{
    QStringList ids;
    for (const HighResolutionPhoto &photo : m_model->displayedPhotos())
        ids.append(photo.id);
    if (ids.isEmpty())
        ids.append(id);
    QPointer<HighResolutionPhotoModel> model(m_model.get());
    m_preview = PhotoReviewScreenParts::openPreview(
        this, m_index.get(), {id, ids}, m_model->selectedIDs(),
        [model](const QSet<QString> &selection) {
            if (model)
                model->setSelection(selection);
        },
        m_previewingItem);
}

void HighResolutionPhotoView::requestDelete()
{
    if (m_confirming || m_model->selectedIDs().isEmpty() || m_model->isDeleting())
        return;
    m_confirming = true;
    QPointer<HighResolutionPhotoView> self(this);
    MessageBoxes::confirmDestructive(this, AppLocalization::string("high-resolution.delete.confirm"),
        AppLocalization::string("high-resolution.delete.warning"),
        AppLocalization::format(
            QStringLiteral("high-resolution.delete-count.format"), {qint64(m_model->selectedIDs().size())}),
        [self](QMessageBox::StandardButton answer) {
            if (!self)
                return;
            self->m_confirming = false;
            if (answer == QMessageBox::Yes)
                self->m_model->deleteSelected();
        });
}

void HighResolutionPhotoView::refreshList()
{
    ToolScreenCanvas::discardSections(m_rows);
    const QSet<QString> &selected = m_model->selectedIDs();
    for (const HighResolutionPhoto &photo : m_model->displayedPhotos()) {
        const QString id = photo.id;
        m_rows->addWidget(new HighResolutionPhotoRow(m_index.get(),
            {photo, selected.contains(id), [this, id] { openPreview(id); }, [this, id] { m_model->toggle(id); }},
            m_rows->parentWidget()));
    }
    m_loadMore->setVisible(m_model->visibleCount() < int(m_model->candidates().size()));
    if (QAbstractButton *segment = m_sort->button(int(m_model->sortMode())); segment && !segment->isChecked())
        segment->setChecked(true);
    refreshState();
}

void HighResolutionPhotoView::refreshState()
{
    HighResolutionPhotoModel &m = *m_model;
    const bool access = m.allowsReading();
    m_access->setVisible(!access);
    m_body->setVisible(access);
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
    QPointer<HighResolutionPhotoView> self(this);
    m_bulk->setValues(
        {QStringLiteral("high-resolution.select-all"), m.selectedIDs().isEmpty(), int(m.selectedIDs().size()),
            [self] {
                if (self)
                    self->requestDelete();
            },
            [self] {
                if (self)
                    self->m_model->selectAll();
            },
            [self] {
                if (self)
                    self->m_model->clearSelection();
            }});

    ToolWaitRequest request;
    request.isAlbum = m.isLoadingLibrary();
    m_waitHost->toolWaiting(m.isBusy(), request);

    PhotoReviewScreenParts::showError(
        this, m_errorView, m_shownError, m.error(), QStringLiteral("high-resolution-error"), [self] {
            if (self)
                self->m_model->dismissError();
        });
}

#include "moc_HighResolutionPhotoView.cpp"
