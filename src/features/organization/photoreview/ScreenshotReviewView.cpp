#include "features/organization/photoreview/ScreenshotReviewView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "features/organization/photoreview/PhotoReviewFolderLibrary.h"
#include "features/organization/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/ScreenshotMonthGrid.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoImageManager.h"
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

QString borderedStyle()
{
    const QColor accent = PhotoReviewScreenParts::accent();
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 8px;"
                          " padding: 4px 10px; }"
                          "QPushButton:checked { color: white; background: %1; font-weight: 600; }")
        .arg(accent.name());
}

} // namespace

ScreenshotReviewView::ScreenshotReviewView(QWidget *parent)
    : QWidget(parent)
    , m_environment(BlurPhotoReviewEnvironment::standard())
{
    m_model = std::make_unique<ScreenshotReviewModel>(std::make_unique<PhotoReviewFolderLibrary>(m_environment.root,
        m_environment.indexPath, m_environment.trashRoot, PhotoReviewScreenParts::consentPrompt(this)));
    build();
}

ScreenshotReviewView::ScreenshotReviewView(
    BlurPhotoReviewEnvironment environment, std::unique_ptr<ScreenshotReviewModel> model, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_model(std::move(model))
    , m_isCompact(compact)
{
    build();
}

ScreenshotReviewView::~ScreenshotReviewView()
{
    PhotoReviewScreenParts::deleteChildren(this);
}

int ScreenshotReviewView::bottomSpace() const
{
    return m_model->selectedIDs().isEmpty() ? 60 : 120;
}

void ScreenshotReviewView::build()
{
    setObjectName(QStringLiteral("screenshot-review-screen"));
    setWindowTitle(AppLocalization::string("screenshot-review.navigation-title"));
    m_index = PhotoReviewScreenParts::openIndex(m_environment.root, m_environment.indexPath);
    m_thumbnails = new ScreenshotThumbnails(m_index.get(), PhotoImageManager::standard(), this);
    const auto [content, column] = ToolScreenCanvas::content(
        this, {margin, margin, margin, margin + 60}, 20, QStringLiteral("screenshot-review-content"));
    m_column = column;
    column->addWidget(
        new ToolScreenHero(QStringLiteral("screenshot-review.title"), QStringLiteral("screenshot-review.subtitle"),
            QStringLiteral("camera.viewfinder"), ToolCategory::organization, std::nullopt, content));
    auto *bannerHost = new QWidget(content);
    m_bannerSlot = ToolScreenCanvas::section(bannerHost, 0);
    bannerHost->hide();
    column->addWidget(bannerHost);

    m_access = new QWidget(content);
    QVBoxLayout *access = ToolScreenCanvas::section(m_access, 8);
    access->addWidget(new PrimaryToolActionButton(
        QStringLiteral("允许访问相册"), QStringLiteral("photo.on.rectangle"), PhotoReviewScreenParts::accent(),
        [this] { m_model->requestAccess(); }, m_access));
    access->addWidget(plainTextLabel(AppLocalization::string("screenshot-review.access-hint"),
        ComponentFont::footnote(), AppTheme::mutedInk(), m_access));
    column->addWidget(m_access);

    m_body = new QWidget(content);
    QVBoxLayout *body = ToolScreenCanvas::section(m_body, 20);
    auto *summary = new ToolSurfaceCard(PhotoReviewScreenParts::accent(), m_body);
    summary->setContentPadding(18);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setSpacing(16);
    auto *icon = new QLabel(summary);
    icon->setFixedSize(68, 68);
    icon->setAlignment(Qt::AlignCenter);
    const QColor tint = PhotoReviewScreenParts::accent();
    icon->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 31); border-radius: 22px;")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue()));
    icon->setPixmap(SystemSymbols::tinted(QStringLiteral("camera.viewfinder"), 32, tint, devicePixelRatioF()));
    summaryRow->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(plainTextLabel(AppLocalization::string("screenshot-review.summary.lead"),
        ComponentFont::subheadline(), AppTheme::mutedInk(), summary));
    m_count = plainTextLabel({}, ComponentFont::title3(QFont::Bold), AppTheme::ink(), summary);
    m_count->setObjectName(QStringLiteral("screenshot-review-count"));
    texts->addWidget(m_count);
    texts->addWidget(plainTextLabel(AppLocalization::string("screenshot-review.summary.note"),
        ComponentFont::footnote(), AppTheme::mutedInk(), summary));
    summaryRow->addLayout(texts, 1);
    m_refresh = new ToolRefreshButton(
        tint, QStringLiteral("photo.rescan"), [this] { m_model->refreshCount(); }, summary);
    summaryRow->addWidget(m_refresh, 0, Qt::AlignTop);
    summary->contentLayout()->addLayout(summaryRow);
    body->addWidget(summary);

    auto *list = new ToolSurfaceCard(tint, m_body);
    m_listCard = list;
    list->setObjectName(QStringLiteral("screenshot-review-list"));
    list->setContentPadding(18);
    list->contentLayout()->setSpacing(12);
    auto *header = new QHBoxLayout;
    m_filteredCount = plainTextLabel({}, ComponentFont::headline(), AppTheme::ink(), list);
    m_filteredCount->setObjectName(QStringLiteral("screenshot-review-filtered-count"));
    header->addWidget(m_filteredCount, 1);
    m_viewToggle = new QPushButton(list);
    m_viewToggle->setObjectName(QStringLiteral("screenshot-review-view-toggle"));
    m_viewToggle->setStyleSheet(borderedStyle());
    connect(m_viewToggle, &QPushButton::clicked, this, [this] { toggleGridView(); });
    header->addWidget(m_viewToggle);
    list->contentLayout()->addLayout(header);
    auto *picker = new QWidget(list);
    auto *segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(6);
    m_filters = new QButtonGroup(this);
    for (const ScreenshotTimeFilter filter : ScreenshotTimeFilters::allCases) {
        auto *segment = new QPushButton(ScreenshotTimeFilters::title(filter), picker);
        segment->setCheckable(true);
        segment->setChecked(filter == m_model->timeFilter());
        segment->setStyleSheet(borderedStyle());
        m_filters->addButton(segment, int(filter));
        segments->addWidget(segment, 1);
    }
    onSegmentChosen(m_filters, this, [this](int id) { m_model->setTimeFilter(ScreenshotTimeFilter(id)); });
    list->contentLayout()->addWidget(picker);
    m_bulk = new PhotoLibraryBulkSelectionControls({}, list);
    list->contentLayout()->addWidget(m_bulk);
    auto *months = new QWidget(list);
    m_monthsLayout = ToolScreenCanvas::section(months, 16);
    list->contentLayout()->addWidget(months);
    body->addWidget(list);

    auto *tip = new ToolSurfaceCard(tint, m_body);
    tip->setContentPadding(18);
    tip->contentLayout()->setSpacing(10);
    auto *tipTitle = new QLabel(tip);
    tipTitle->setText(AppLocalization::string("screenshot-review.tip.title"));
    tipTitle->setFont(ComponentFont::headline());
    tipTitle->setStyleSheet(QStringLiteral("color: %1;").arg(tint.name()));
    tip->contentLayout()->addWidget(tipTitle);
    tip->contentLayout()->addWidget(plainTextLabel(
        AppLocalization::string("screenshot-review.tip"), ComponentFont::subheadline(), AppTheme::mutedInk(), tip));
    body->addWidget(tip);
    column->addWidget(m_body);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadVisibleThumbnails(); });
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);
    ToolAutoRefreshModifier::apply(m_scroll, true, true, [this](std::function<void()> finished) {
        m_model->refreshCount();
        finished();
    });
    m_floatingBar = new PhotoLibraryFloatingDeleteBar({}, this);
    m_floatingBar->hide();

    connect(m_model.get(), &ScreenshotReviewModel::listChanged, this, [this] { refreshList(); });
    connect(m_model.get(), &ScreenshotReviewModel::selectionChanged, this, [this] { refreshList(); });
    connect(m_model.get(), &ScreenshotReviewModel::stateChanged, this, [this] { refreshState(); });
    refreshList();
}

void ScreenshotReviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_model->refreshCount();
}

void ScreenshotReviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PhotoReviewScreenParts::placeFloatingBar(this, m_floatingBar, margin);
    loadVisibleThumbnails();
}

QString ScreenshotReviewView::filteredCountText() const
{
    return AppLocalization::format(
        QStringLiteral("screenshot-review.filtered-count.format"), {qint64(m_model->filteredCandidates().size())});
}

QString ScreenshotReviewView::selectAllTitle() const
{
    return AppLocalization::format(
        QStringLiteral("screenshot-review.select-filter.format"), {qint64(m_model->filteredCandidates().size())});
}

QString ScreenshotReviewView::viewToggleTitle() const
{
    return m_isGridView ? AppLocalization::string("screenshot-review.view.list")
                        : AppLocalization::string("screenshot-review.view.grid");
}

QString ScreenshotReviewView::viewToggleSymbol() const
{
    return m_isGridView ? QStringLiteral("list.bullet") : QStringLiteral("square.grid.3x3.fill");
}

void ScreenshotReviewView::toggleGridView()
{
    m_isGridView = !m_isGridView;
    refreshList();
}

void ScreenshotReviewView::selectAllInFilter()
{
    QSet<QString> ids;
    for (const HighResolutionPhoto &row : m_model->filteredCandidates())
        ids.insert(row.id);
    m_model->setSelection(std::move(ids));
}

QSet<QString> ScreenshotReviewView::monthSelection(int month) const
{
    QSet<QString> ids;
    for (const PhotoLibraryCandidate &member : m_months[std::size_t(month)].candidates)
        if (m_model->selectedIDs().contains(member.id))
            ids.insert(member.id);
    return ids;
}

void ScreenshotReviewView::selectOrResetMonth(int month)
{
    QSet<QString> next = m_model->selectedIDs();
    const bool reset = !monthSelection(month).isEmpty();
    for (const PhotoLibraryCandidate &member : m_months[std::size_t(month)].candidates) {
        if (reset)
            next.remove(member.id);
        else
            next.insert(member.id);
    }
    m_model->setSelection(std::move(next));
}

void ScreenshotReviewView::requestMonthDelete(int month)
{
    const QSet<QString> ids = monthSelection(month);
    if (!ids.isEmpty())
        requestDelete(PhotoLibraryDeleteTarget::group(m_months[std::size_t(month)].title, ids));
}

void ScreenshotReviewView::requestDeleteAll()
{
    if (!m_model->selectedIDs().isEmpty())
        requestDelete(PhotoLibraryDeleteTarget::all(m_model->selectedIDs()));
}

void ScreenshotReviewView::requestDelete(PhotoLibraryDeleteTarget target)
{
    if (m_deleteTarget || m_model->isDeleting())
        return;
    m_deleteTarget = std::move(target);
    // The target's own size, for the confirmation and the banner.
    QPointer<ScreenshotReviewView> self(this);
    m_model->measure(m_deleteTarget->ids, [self](qint64 bytes) {
        if (!self || !self->m_deleteTarget)
            return;
        const PhotoLibraryDeleteTarget pending = *self->m_deleteTarget;
        const bool month = pending.kind == PhotoLibraryDeleteTarget::Kind::group;
        const qint64 count = pending.ids.size();
        MessageBoxes::confirmDestructive(self,
            month ? AppLocalization::string("screenshot-review.delete-month-title")
                  : AppLocalization::string("screenshot-review.delete-all-title"),
            AppLocalization::format(QStringLiteral("screenshot-review.delete-confirmation.format"),
                {count, ByteCountFormatter::string(bytes, AppLocalization::selectedLocale())}),
            AppLocalization::format(month ? QStringLiteral("photo-review.delete-month.format")
                                          : QStringLiteral("screenshot-review.delete-count.format"),
                {count}),
            [self, pending, bytes](QMessageBox::StandardButton answer) {
                if (!self)
                    return;
                self->m_deleteTarget.reset();
                if (answer == QMessageBox::Yes)
                    self->m_model->executeDelete(pending.ids, bytes);
            });
    });
}

void ScreenshotReviewView::openPreview(int month, const QString &id)
{
    QStringList ids;
    for (const PhotoLibraryCandidate &member : m_months[std::size_t(month)].candidates)
        ids.append(member.id);
    QPointer<ScreenshotReviewModel> model(m_model.get());
    m_preview = PhotoReviewScreenParts::openPreview(
        this, m_index.get(), {id, ids}, m_model->selectedIDs(),
        [model](const QSet<QString> &selection) {
            if (model)
                model->setSelection(selection);
        },
        m_previewingItem);
}

void ScreenshotReviewView::loadVisibleThumbnails()
{
    if (!m_scroll)
        return;
    const QWidget *viewport = m_scroll->viewport();
    QSet<QString> wanted;
    for (ScreenshotMonthGrid *grid : findChildren<ScreenshotMonthGrid *>()) {
        if (!grid->isVisibleTo(this))
            continue;
        const QRect area(grid->mapFrom(viewport, QPoint(0, 0)), viewport->size());
        wanted.unite(grid->idsIn(area.adjusted(0, -200, 0, 200)));
    }
    m_thumbnails->keepOnly(wanted);
}

void ScreenshotReviewView::refreshList()
{
    m_months = m_model->monthGroups();
    ToolScreenCanvas::discardSections(m_monthsLayout);
    const QSet<QString> &selected = m_model->selectedIDs();
    for (int month = 0; month < int(m_months.size()); ++month) {
        const PhotoLibraryMonthGroup &group = m_months[std::size_t(month)];
        auto *section = new QWidget(m_monthsLayout->parentWidget());
        section->setObjectName(QStringLiteral("screenshot-month"));
        QVBoxLayout *layout = ToolScreenCanvas::section(section, 8);
        auto *header = new QHBoxLayout;
        header->addWidget(
            plainTextLabel(group.title, ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), section), 1);
        const QSet<QString> marks = monthSelection(month);
        auto *pick = new QPushButton(marks.isEmpty() ? AppLocalization::string("screenshot-review.select-month")
                                                     : AppLocalization::string("similar-photo.reset"),
            section);
        pick->setObjectName(QStringLiteral("screenshot-month-select"));
        pick->setStyleSheet(borderedStyle());
        connect(pick, &QPushButton::clicked, this, [this, month] { selectOrResetMonth(month); });
        header->addWidget(pick);
        if (!marks.isEmpty()) {
            auto *remove = new QPushButton(
                SystemSymbols::tinted(QStringLiteral("trash.fill"), 12, Qt::white, devicePixelRatioF()),
                AppLocalization::format(QStringLiteral("photo-review.delete-month.format"), {qint64(marks.size())}),
                section);
            remove->setObjectName(QStringLiteral("screenshot-month-delete"));
            remove->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #FF3B30; border: none;"
                                                 " border-radius: 8px; padding: 4px 10px; }"));
            connect(remove, &QPushButton::clicked, this, [this, month] { requestMonthDelete(month); });
            header->addWidget(remove);
        }
        layout->addLayout(header);
        std::vector<HighResolutionPhoto> rows;
        for (const PhotoLibraryCandidate &member : group.candidates)
            if (const auto found = m_model->candidatesByID().constFind(member.id);
                found != m_model->candidatesByID().constEnd())
                rows.push_back(*found);
        auto *grid = new ScreenshotMonthGrid(*m_thumbnails,
            {[this](const QString &id) { m_model->toggle(id); },
                [this, month](const QString &id) { openPreview(month, id); }},
            section);
        grid->setContent(std::move(rows), selected, m_isGridView, m_isCompact);
        layout->addWidget(grid);
        m_monthsLayout->addWidget(section);
    }
    m_filteredCount->setText(filteredCountText());
    m_viewToggle->setText(viewToggleTitle());
    m_viewToggle->setIcon(SystemSymbols::icon(viewToggleSymbol()));
    QMargins margins = m_column->contentsMargins();
    margins.setBottom(margin + bottomSpace());
    m_column->setContentsMargins(margins);
    refreshState();
    QPointer<ScreenshotReviewView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadVisibleThumbnails();
    });
}

void ScreenshotReviewView::refreshState()
{
    ScreenshotReviewModel &m = *m_model;
    const bool access = m.allowsReading();
    m_access->setVisible(!access);
    m_body->setVisible(access);
    m_count->setText(
        AppLocalization::format(QStringLiteral("screenshot-review.count.format"), {qint64(m.screenshotCount())}));
    m_refresh->setRefreshing(m.isLoadingLibrary());
    m_listCard->setVisible(!m.candidates().empty());
    QPointer<ScreenshotReviewView> self(this);
    m_bulk->setValues({selectAllTitle(), m.selectedIDs().isEmpty(), int(m.selectedIDs().size()), {},
        [self] {
            if (self)
                self->selectAllInFilter();
        },
        [self] {
            if (self)
                self->m_model->setSelection({});
        }});
    const bool selected = !m.selectedIDs().isEmpty();
    m_floatingBar->setValues({int(m.selectedIDs().size()), m.estimatedBytes(), m.isMeasuringSelectedSize(), [self] {
                                  if (self)
                                      self->requestDeleteAll();
                              }});
    const bool appears = selected && !m_floatingBar->isVisibleTo(this);
    m_floatingBar->setVisible(selected);
    PhotoReviewScreenParts::placeFloatingBar(this, m_floatingBar, margin);
    if (appears)
        PhotoReviewScreenParts::slideIn(m_floatingBar);

    if (m.showSafeDeleteBanner() != m_bannerShown) {
        m_bannerShown = m.showSafeDeleteBanner();
        ToolScreenCanvas::discardSections(m_bannerSlot);
        if (m_bannerShown)
            m_bannerSlot->addWidget(new PhotoLibrarySafeDeleteBanner(
                {m.lastDeletedCount(), m.lastDeletedBytes(), m_environment.root, [self] {
                     if (self)
                         self->m_model->dismissBanner();
                 }}));
        m_bannerSlot->parentWidget()->setVisible(m_bannerShown);
    }
    ToolWaitRequest request;
    request.isAlbum = m.isLoadingLibrary();
    m_waitHost->toolWaiting(m.isBusy(), request);
    PhotoReviewScreenParts::showError(
        this, m_errorView, m_shownError, m.error(), QStringLiteral("screenshot-review-error"), [self] {
            if (self)
                self->m_model->dismissError();
        });
}

#include "moc_ScreenshotReviewView.cpp"
