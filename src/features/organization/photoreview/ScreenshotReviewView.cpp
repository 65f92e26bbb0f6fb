/*
 * Builds the screenshot review screen once, then refills it from the model: build() lays out the
 * cards, refreshList() recreates the month sections, and refreshState() updates the counts,
 * controls and notices around them. User actions run the other way, from a button to the model's
 * selection, filter or deletion. Both directions share m_months, the snapshot that the month
 * buttons index into, so the sections are always recreated together with it. A deletion passes
 * through requestDelete(), which measures the target, asks the user and only then calls
 * executeDelete(). Thumbnails are handled apart from this, from the cells near the viewport,
 * whenever the list, the scroll position or the size changes.
 */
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
#include "shared/photolibraryviews/PhotoLibrarySelectionControls.h"
#include "shared/photoreview/PhotoReviewFolderLibrary.h"
#include "shared/photoreview/PhotoReviewScreenParts.h"
#include "features/organization/photoreview/ScreenshotMonthGrid.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/photos/PhotoImageManager.h"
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

QString borderedStyle()
{
    // A single arg() call replaces every %1, so text, border and checked background share the
    // accent. The :checked rule matters only for the filter segments, the one set of buttons here
    // made checkable.
    const QColor accent = PhotoReviewScreenParts::accent();
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: 8px;"
                          " padding: 4px 10px; }"
                          "QPushButton:checked { color: white; background: %1; font-weight: 600; }")
        .arg(accent.name());
}

} // namespace

ScreenshotReviewView::ScreenshotReviewView(QWidget *parent)
    : PhotoReviewShell(BlurPhotoReviewEnvironment::standard(), parent)
{
    // The base constructor has already taken the environment, so its paths can be read here. The
    // model has to exist before build(), which asks it for the time filter and the month groups.
    m_controller
        = std::make_unique<ScreenshotReviewModel>(std::make_unique<PhotoReviewFolderLibrary>(m_environment.root,
            m_environment.indexPath, m_environment.trashRoot, PhotoReviewScreenParts::consentPrompt(this)));
    build();
}

// The model must not be null: build() dereferences it through model(). The compact flag is set in
// the initializer list because build() already creates grids that receive it.
ScreenshotReviewView::ScreenshotReviewView(
    BlurPhotoReviewEnvironment environment, std::unique_ptr<ScreenshotReviewModel> model, bool compact, QWidget *parent)
    : PhotoReviewShell(std::move(environment), parent)
    , m_isCompact(compact)
{
    m_controller = std::move(model);
    build();
}

// Runs once per view, from either constructor. The order matters at the end: refreshList() also
// runs refreshState(), and the two write to labels, buttons and layouts that are created along the
// way here.
void ScreenshotReviewView::build()
{
    // The index is opened first because the thumbnails get only a raw pointer to it; ownership
    // stays with m_index.
    m_index = PhotoReviewScreenParts::openIndex(m_environment.root, m_environment.indexPath);
    m_thumbnails = new ScreenshotThumbnails(m_index.get(), PhotoImageManager::standard(), this);
    beginFrame(QStringLiteral("screenshot-review-screen"),
        AppLocalization::string("screenshot-review.navigation-title"), QStringLiteral("screenshot-review-content"), 60);
    m_column->addWidget(
        new ToolScreenHero(QStringLiteral("screenshot-review.title"), QStringLiteral("screenshot-review.subtitle"),
            QStringLiteral("camera.viewfinder"), ToolCategory::organization, std::nullopt, m_content));
    // The slot starts empty and its host hidden, since a hidden widget takes no room in the column
    // and leaves no gap while there is no banner.
    auto *bannerHost = new QWidget(m_content);
    m_parts.bannerSlot = ToolScreenCanvas::section(bannerHost, 0);
    bannerHost->hide();
    m_column->addWidget(bannerHost);
    addAccessPrompt(QStringLiteral("photo-library.access.title"), QStringLiteral("screenshot-review.access-hint"), {});

    m_parts.review = new QWidget(m_content);
    QVBoxLayout *body = ToolScreenCanvas::section(m_parts.review, 20);
    // m_count is created inside the first callback, so it is set only once summaryCard() has run
    // it; refreshState() relies on that at the end of build().
    const PhotoReviewScreenParts::SummaryCard summary = PhotoReviewScreenParts::summaryCard(
        m_parts.review, QStringLiteral("camera.viewfinder"),
        [this](QVBoxLayout *texts, QWidget *card) {
            texts->addWidget(plainTextLabel(AppLocalization::string("screenshot-review.summary.lead"),
                ComponentFont::subheadline(), AppTheme::mutedInk(), card));
            m_count = plainTextLabel({}, ComponentFont::title3(QFont::Bold), AppTheme::ink(), card);
            m_count->setObjectName(QStringLiteral("screenshot-review-count"));
            texts->addWidget(m_count);
            texts->addWidget(plainTextLabel(AppLocalization::string("screenshot-review.summary.note"),
                ComponentFont::footnote(), AppTheme::mutedInk(), card));
        },
        [this] { model().refreshCount(); });
    m_refresh = summary.refresh;
    body->addWidget(summary.card);

    const QColor tint = PhotoReviewScreenParts::accent();
    auto *list = new ToolSurfaceCard(tint, m_parts.review);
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
    // Each button's id is the enum value as an int, so the chosen id converts straight back to a
    // filter: over3Months, for example, has id 2.
    m_filters = new QButtonGroup(this);
    for (const ScreenshotTimeFilter filter : ScreenshotTimeFilters::allCases) {
        auto *segment = new QPushButton(ScreenshotTimeFilters::title(filter), picker);
        segment->setCheckable(true);
        segment->setChecked(filter == model().timeFilter());
        segment->setStyleSheet(borderedStyle());
        m_filters->addButton(segment, int(filter));
        segments->addWidget(segment, 1);
    }
    // Connected after the loop, so checking the initial segment above does not come back as a
    // filter change.
    onSegmentChosen(m_filters, this, [this](int id) { model().setTimeFilter(ScreenshotTimeFilter(id)); });
    list->contentLayout()->addWidget(picker);
    m_bulk = new PhotoLibraryBulkSelectionControls({}, list);
    list->contentLayout()->addWidget(m_bulk);
    auto *months = new QWidget(list);
    m_monthsLayout = ToolScreenCanvas::section(months, 16);
    list->contentLayout()->addWidget(months);
    body->addWidget(list);

    auto *tip = new ToolSurfaceCard(tint, m_parts.review);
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
    // finished() is called as soon as the load has been asked for, without waiting for its result.
    // The load's progress shows through isLoadingLibrary() in refreshState() instead.
    endFrame(QStringLiteral("screenshot-review-error"), false, true, true, [this](std::function<void()> finished) {
        model().refreshCount();
        finished();
    });
    // Scrolling changes which cells are in view without any change in the model, so no list
    // refresh would pick it up.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadVisibleThumbnails(); });
    addFloatingBar();

    watchController();
    // The first fill uses whatever the model already holds, which matters for a model handed in by
    // the caller with its rows loaded.
    refreshList();
}

void ScreenshotReviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Only a show made by the application reloads the library.
    if (!event->spontaneous())
        model().refreshCount();
}

// A larger viewport uncovers cells whose thumbnails were not wanted before. A resize that arrives
// before the scroll area exists is caught by the null check in loadVisibleThumbnails().
void ScreenshotReviewView::resizeEvent(QResizeEvent *event)
{
    PhotoReviewShell::resizeEvent(event);
    loadVisibleThumbnails();
}

// Counts the rows the age filter lets through, while m_count in the summary card shows the model's
// screenshotCount().
QString ScreenshotReviewView::filteredCountText() const
{
    return AppLocalization::format(
        QStringLiteral("screenshot-review.filtered-count.format"), {qint64(model().filteredCandidates().size())});
}

// The number is taken from the same filtered rows that selectAllInFilter() marks, so the button
// names exactly what a press will select.
QString ScreenshotReviewView::selectAllTitle() const
{
    return AppLocalization::format(
        QStringLiteral("screenshot-review.select-filter.format"), {qint64(model().filteredCandidates().size())});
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

// The layout choice lives in the view, not in the model, so no model change announces it and the
// list has to be refreshed here. The flag flips first because the button's text and icon are
// derived from it.
void ScreenshotReviewView::toggleGridView()
{
    m_isGridView = !m_isGridView;
    refreshList();
}

// The new set holds the filtered rows alone. Unlike selectOrResetMonth(), it does not start from
// the current selection, so marks on rows outside the filter are not carried over.
void ScreenshotReviewView::selectAllInFilter()
{
    QSet<QString> ids;
    for (const HighResolutionPhoto &row : model().filteredCandidates())
        ids.insert(row.id);
    model().setSelection(std::move(ids));
}

// The marked members of one month: the overlap of its candidates with the model's selection.
// `month` must be a valid index into m_months, as the access is unchecked.
QSet<QString> ScreenshotReviewView::monthSelection(int month) const
{
    QSet<QString> ids;
    for (const PhotoLibraryCandidate &member : m_months[std::size_t(month)].candidates)
        if (model().selectedIDs().contains(member.id))
            ids.insert(member.id);
    return ids;
}

void ScreenshotReviewView::selectOrResetMonth(int month)
{
    QSet<QString> next = model().selectedIDs();
    // One mark is enough to turn the button into a reset. In a month of five with two marked, the
    // first press clears those two and the next marks all five. Working on a copy of the selection
    // keeps the marks of other months.
    const bool reset = !monthSelection(month).isEmpty();
    for (const PhotoLibraryCandidate &member : m_months[std::size_t(month)].candidates) {
        if (reset)
            next.remove(member.id);
        else
            next.insert(member.id);
    }
    model().setSelection(std::move(next));
}

// Targets the marked members of the month, not the whole month, and does nothing when none is
// marked.
void ScreenshotReviewView::requestMonthDelete(int month)
{
    const QSet<QString> ids = monthSelection(month);
    if (!ids.isEmpty())
        requestDelete(PhotoLibraryDeleteTarget::group(m_months[std::size_t(month)].title, ids));
}

// "All" means every marked screenshot across the months, not every screenshot in the library.
void ScreenshotReviewView::requestDeleteAll()
{
    if (!model().selectedIDs().isEmpty())
        requestDelete(PhotoLibraryDeleteTarget::all(model().selectedIDs()));
}

void ScreenshotReviewView::requestDelete(PhotoLibraryDeleteTarget target)
{
    // m_deleteTarget doubles as a lock: it stays set from here until the question is answered, so
    // a second press while the size is measured or the dialog is open is ignored.
    if (m_deleteTarget || model().isDeleting())
        return;
    m_deleteTarget = std::move(target);
    // The target's own size, for the confirmation and the banner.
    QPointer<ScreenshotReviewView> self(this);
    // The size arrives through a callback, by which time the screen may be gone; the guarded
    // pointer then reads as null and no dialog opens.
    model().measure(m_deleteTarget->ids, [self](qint64 bytes) {
        if (!self || !self->m_deleteTarget)
            return;
        // Copied because the answer below clears m_deleteTarget before the identifiers are used.
        const PhotoLibraryDeleteTarget pending = *self->m_deleteTarget;
        const bool month = pending.kind == PhotoLibraryDeleteTarget::Kind::group;
        const qint64 count = pending.ids.size();
        MessageBoxes::confirmDestructive(self,
            month ? AppLocalization::string("screenshot-review.delete-month-title")
                  : AppLocalization::string("screenshot-review.delete-all-title"),
            AppLocalization::plural(QStringLiteral("screenshot-review.delete-confirmation.format"), count,
                {count, ByteCountFormatter::string(bytes, AppLocalization::selectedLocale())}),
            AppLocalization::format(month ? QStringLiteral("photo-review.delete-month.format")
                                          : QStringLiteral("screenshot-review.delete-count.format"),
                {count}),
            [self, pending, bytes](QMessageBox::StandardButton answer) {
                if (!self)
                    return;
                // Cleared for every answer, a refusal included; left set, it would make the check
                // at the top turn down all later requests. While a deletion runs, isDeleting()
                // does the blocking.
                self->m_deleteTarget.reset();
                if (answer == QMessageBox::Yes)
                    self->model().executeDelete(pending.ids, bytes);
            });
    });
}

// Hands the preview the opened photo together with all members of its month, in the month's order,
// so the list it gets ends at the month's borders.
void ScreenshotReviewView::openPreview(int month, const QString &id)
{
    QStringList ids;
    for (const PhotoLibraryCandidate &member : m_months[std::size_t(month)].candidates)
        ids.append(member.id);
    showPreview({id, ids});
}

void ScreenshotReviewView::loadVisibleThumbnails()
{
    if (!m_scroll)
        return;
    const QWidget *viewport = m_scroll->viewport();
    // Collected over all grids before the single keepOnly() call; one call per grid would drop the
    // thumbnails the other grids had just asked for.
    QSet<QString> wanted;
    for (ScreenshotMonthGrid *grid : findChildren<ScreenshotMonthGrid *>()) {
        if (!grid->isVisibleTo(this))
            continue;
        // The viewport expressed in the grid's own coordinates. With a grid scrolled 300 pixels
        // past the top and a viewport 600 high, it covers 300 to 900; the margin below widens that
        // to 100 to 1100, so cells just outside the view load early.
        const QRect area(grid->mapFrom(viewport, QPoint(0, 0)), viewport->size());
        wanted.unite(grid->idsIn(area.adjusted(0, -200, 0, 200)));
    }
    m_thumbnails->keepOnly(wanted);
}

void ScreenshotReviewView::refreshList()
{
    // The snapshot is replaced before the sections are built, because monthSelection() and the
    // index captured by each button refer to it. The old sections go right after, together with
    // the indexes their buttons hold.
    m_months = model().monthGroups();
    ToolScreenCanvas::discardSections(m_monthsLayout);
    const QSet<QString> &selected = model().selectedIDs();
    for (int month = 0; month < int(m_months.size()); ++month) {
        const PhotoLibraryMonthGroup &group = m_months[std::size_t(month)];
        auto *section = new QWidget(m_monthsLayout->parentWidget());
        section->setObjectName(QStringLiteral("screenshot-month"));
        QVBoxLayout *layout = ToolScreenCanvas::section(section, 8);
        auto *header = new QHBoxLayout;
        header->addWidget(
            plainTextLabel(group.title, ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), section), 1);
        // Decides the whole header: with three of ten marked, the button offers a reset and a
        // delete button showing 3 appears; with none marked, it offers to select the month and
        // there is no delete button.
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
        // The groups carry plain library candidates while the grid takes HighResolutionPhoto rows,
        // so each member is looked up by identifier. A member the model does not know is left out
        // of the grid.
        std::vector<HighResolutionPhoto> rows;
        for (const PhotoLibraryCandidate &member : group.candidates)
            if (const auto found = model().candidatesByID().constFind(member.id);
                found != model().candidatesByID().constEnd())
                rows.push_back(*found);
        auto *grid = new ScreenshotMonthGrid(*m_thumbnails,
            {[this](const QString &id) { model().toggle(id); },
                [this, month](const QString &id) { openPreview(month, id); }},
            section);
        grid->setContent(std::move(rows), selected, m_isGridView, m_isCompact);
        layout->addWidget(grid);
        m_monthsLayout->addWidget(section);
    }
    m_filteredCount->setText(filteredCountText());
    m_viewToggle->setText(viewToggleTitle());
    m_viewToggle->setIcon(SystemSymbols::icon(viewToggleSymbol()));
    refreshBottomSpace();
    refreshState();
    QPointer<ScreenshotReviewView> self(this);
    // Waits for the next turn of the event loop, so that the new sections are laid out first.
    // Asked at once, the grids would not yet have the positions that decide which cells are in
    // view.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadVisibleThumbnails();
    });
}

// Updates everything around the month sections and leaves the sections themselves alone, so it can
// run without rebuilding a grid.
void ScreenshotReviewView::refreshState()
{
    ScreenshotReviewModel &m = model();
    refreshAccess();
    m_count->setText(
        AppLocalization::format(QStringLiteral("screenshot-review.count.format"), {qint64(m.screenshotCount())}));
    m_refresh->setRefreshing(m.isLoadingLibrary());
    // Tests the unfiltered candidates on purpose: if a filter matches nothing, the card stays, and
    // with it the segments needed to choose another filter.
    m_listCard->setVisible(!m.candidates().empty());
    m_bulk->setValues(bulkValues(selectAllTitle(), {}, [this] { selectAllInFilter(); }));
    refreshFloatingBar(m.isMeasuringSelectedSize(), [this] { requestDeleteAll(); });
    ToolWaitRequest request;
    request.isAlbum = m.isLoadingLibrary();
    refreshNotices(request);
}

#include "moc_ScreenshotReviewView.cpp"
