#include "features/recent/RecentItemsView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/files/ToolInputHandoff.h"
#include "features/recent/FileThumbnailCache.h"
#include "features/recent/RecentCategoryStyle.h"
#include "features/recent/RecentFileDescription.h"
#include "features/recent/RecentFileRow.h"
#include "features/recent/RecentItemsEmptyView.h"
#include "features/recent/RecentStorageCard.h"
#include "features/recent/StoredResultDetailView.h"
#include "platform/ui/DesktopShareMenu.h"
#include "platform/ui/PromptDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "platform/ui/WidgetSwap.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolNavigationStack.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolWaitHost.h"

using AppTheme::rgba;

namespace {

QPushButton *barButton(const QString &objectName, const QString &text, const QString &symbol, QWidget *parent,
    const QColor &color = AppTheme::ink())
{
    return ToolButtonStyle::bordered(objectName, text, color, parent, symbol);
}

} // namespace

RecentItemsView::RecentItemsView(ProcessingHistoryStore &history, OpenTool openTool, QWidget *parent)
    : QWidget(parent)
    , m_state(new RecentItemsState(history, this))
    , m_openTool(std::move(openTool))
    , m_thumbnails(new FileThumbnailCache(this))
{
    setObjectName(QStringLiteral("recent-items"));
    setAutoFillBackground(true);
    QPalette canvas = palette();
    canvas.setColor(QPalette::Window, AppTheme::canvas());
    setPalette(canvas);

    m_pages = new QStackedLayout(this);
    m_listPage = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_listPage);
    m_listLayout->setContentsMargins(0, 8, 0, 0);
    m_listLayout->setSpacing(0);
    m_pages->addWidget(m_listPage);

    // The list scrolls in one lasting area, so its position survives every update.
    m_scroll = new QScrollArea(m_listPage);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setObjectName(QStringLiteral("recent-list-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("recent-list"));
    ToolScreenCanvas::paint(list);
    m_stack = new QVBoxLayout(list);
    m_stack->setContentsMargins(20, 12, 20, 80);
    m_stack->setSpacing(14);
    auto *rows = new QWidget(list);
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(14);
    m_stack->addWidget(rows);
    m_stack->addStretch(1);
    m_scroll->setWidget(list);
    m_listLayout->addWidget(m_scroll, 1);

    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("recent-toast"));
    m_toast->setTextFormat(Qt::PlainText);
    m_toast->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 217); border-radius: 18px;"
                                          " padding: 9px 16px; font-weight: 500; }"));
    m_toast->hide();

    connect(m_state, &RecentItemsState::changed, this, &RecentItemsView::refresh);
    connect(m_state, &RecentItemsState::notice, this, &RecentItemsView::showToast);
    refresh();
}

RecentItemsView::~RecentItemsView() = default;

void RecentItemsView::startRenaming(const ProcessedItem &item)
{
    PromptDialogs::TextPrompt prompt;
    prompt.title = AppLocalization::string(QStringLiteral("recent.rename-title"));
    prompt.placeholder = AppLocalization::string(QStringLiteral("recent.rename-prompt"));
    prompt.text = item.fileName;
    prompt.confirm = AppLocalization::string(QStringLiteral("recent.rename-confirm"));
    prompt.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    QPointer<RecentItemsView> self(this);
    PromptDialogs::askText(this, prompt, [self, item](const std::optional<QString> &text) {
        if (self && text)
            self->m_state->applyRename(item, *text);
    });
}

void RecentItemsView::requestDeletion(const QList<ProcessedItem> &items)
{
    if (items.isEmpty())
        return;
    const qsizetype count = m_state->setPendingDeletion(items);
    PromptDialogs::Confirmation confirmation;
    confirmation.title = AppLocalization::string(QStringLiteral("recent.delete-confirm-title"));
    confirmation.message = AppLocalization::string(QStringLiteral("recent.delete-confirm-msg"));
    confirmation.confirm = AppLocalization::format(QStringLiteral("recent.delete-items.format"), {qlonglong(count)});
    confirmation.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    QPointer<RecentItemsView> self(this);
    PromptDialogs::confirm(this, confirmation, [self](bool confirmed) {
        if (self && confirmed)
            self->m_state->deletePendingItems();
    });
}

void RecentItemsView::openInTool(const ProcessedItem &item, const QString &toolID)
{
    ToolInputHandoff::shared().stage({item.filePath}, toolID);
    showTool(toolID);
}

void RecentItemsView::showTool(const QString &toolID)
{
    closeTool();
    if (m_toolPage)
        return;
    m_activeQuickToolID = toolID;
    if (!m_openTool)
        return;
    // The tool opens on a page of this screen, so the list stays as it was behind it.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("recent-tool-page"));
    QWidget *screen = m_openTool(toolID, page);
    QPushButton *back = showPage(page, screen, QStringLiteral("recent-tool-back"),
        AppLocalization::string(QStringLiteral("mac.back-to.recent")), &RecentItemsView::leaveTool);
    ToolWaitHost::hideWhileWaiting(back, screen);
    if (auto *stack = qobject_cast<ToolNavigationStack *>(screen))
        connect(stack, &ToolNavigationStack::depthChanged, back,
            [back, screen] { ToolWaitHost::hideWhileWaiting(back, screen); });
    m_toolPage = page;
}

void RecentItemsView::leaveTool()
{
    // Nothing is popped or closed while the top screen waits.
    auto *stack = m_toolPage ? m_toolPage->findChild<ToolNavigationStack *>() : nullptr;
    if (!stack || !stack->pop())
        closeTool();
}

void RecentItemsView::closeTool()
{
    // A working tool is not left.
    if (!m_toolPage || ToolWaitHost::anyWaiting(m_toolPage))
        return;
    dropPage(m_toolPage);
    m_toolPage = nullptr;
    m_activeQuickToolID.reset();
}

void RecentItemsView::openDetail(const ProcessedItem &item)
{
    closeDetail();
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("recent-detail-page"));
    showPage(page, new StoredResultDetailView(item, page), QStringLiteral("recent-detail-back"),
        AppLocalization::string(QStringLiteral("recent.title")), &RecentItemsView::closeDetail);
    m_detail = page;
}

void RecentItemsView::closeDetail()
{
    if (!m_detail)
        return;
    dropPage(m_detail);
    m_detail = nullptr;
    m_state->update();
}

QPushButton *RecentItemsView::showPage(
    QWidget *page, QWidget *content, const QString &backName, const QString &backText, void (RecentItemsView::*leave)())
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 10, 20, 0);
    QPushButton *back = barButton(backName, backText, QStringLiteral("chevron.left"), page, AppTheme::teal());
    connect(back, &QPushButton::clicked, this, [this, leave] { QTimer::singleShot(0, this, leave); });
    bar->addWidget(back);
    bar->addStretch(1);
    column->addLayout(bar);
    column->addWidget(content, 1);
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    return back;
}

void RecentItemsView::dropPage(QWidget *page)
{
    m_pages->removeWidget(page);
    discard(page);
    m_pages->setCurrentWidget(m_listPage);
}

void RecentItemsView::showToast(const QString &message)
{
    m_toastMessage = message;
    m_toast->setText(QStringLiteral("✓  ") + message);
    m_toast->adjustSize();
    placeToast();
    m_toast->show();
    m_toast->raise();
    QPointer<RecentItemsView> self(this);
    QTimer::singleShot(2000, this, [self, message] {
        if (self && self->m_toastMessage == message) {
            self->m_toastMessage.reset();
            self->m_toast->hide();
        }
    });
}

void RecentItemsView::placeToast()
{
    m_toast->move((width() - m_toast->width()) / 2, height() - m_toast->height() - 24);
}

void RecentItemsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToast();
}

void RecentItemsView::clearError()
{
    m_state->errors().clear();
}

void RecentItemsView::share(const QStringList &paths, QWidget *anchor)
{
    auto *menu = new DesktopShareMenu(paths, PlatformTexts::share(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QWidget *origin = anchor ? anchor : this;
    menu->popup(origin->mapToGlobal(QPoint(0, origin->height())));
}

QWidget *RecentItemsView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 4, 24, 4);
    auto *title = new QLabel(AppLocalization::string(QStringLiteral("recent.title")), header);
    title->setObjectName(QStringLiteral("recent-title"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.6);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    row->addWidget(title);
    row->addStretch(1);
    if (!m_state->availableItems().isEmpty() || m_state->isSelecting()) {
        const QString text = AppLocalization::string(
            m_state->isSelecting() ? QStringLiteral("recent.done") : QStringLiteral("recent.select"));
        QPushButton *toggle = barButton(
            QStringLiteral("recent-select-toggle"), text, QString(), header, RecentFileDescription::screenAccent());
        connect(toggle, &QPushButton::clicked, this, [this] { m_state->setSelecting(!m_state->isSelecting()); });
        row->addWidget(toggle);
    }
    return header;
}

QWidget *RecentItemsView::buildChips()
{
    auto *scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("recent-filter-chips"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(8);
    const QColor accent = RecentFileDescription::screenAccent();
    const QList<ProcessedItem> available = m_state->availableItems();
    for (ProcessedFileCategory category : ProcessedFileCategories::allCases()) {
        qsizetype count = 0;
        for (const ProcessedItem &item : available) {
            if (category == ProcessedFileCategory::all || item.category() == category)
                ++count;
        }
        const bool selected = category == m_state->selectedFilter();
        const QColor content = selected ? QColor(Qt::white) : AppTheme::ink();
        auto *chip = new QPushButton(holder);
        chip->setObjectName(QStringLiteral("recent.filter.") + ProcessedFileCategories::rawValue(category));
        const QString title = ProcessedFileCategories::title(category);
        chip->setAccessibleName(count > 0 ? QStringLiteral("%1 %2").arg(title).arg(count) : title);
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setChecked(selected);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(selected
                ? QStringLiteral("QPushButton { background: %1; border: none; border-radius: 16px; }")
                      .arg(accent.name())
                : QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 16px; }")
                      .arg(rgba(AppTheme::ink(), 20)));
        auto *inner = new QHBoxLayout(chip);
        inner->setContentsMargins(12, 7, 12, 7);
        inner->setSpacing(6);
        auto *icon = new QLabel(chip);
        icon->setPixmap(SystemSymbols::tinted(RecentCategoryStyle::symbol(category), 12, content, devicePixelRatioF()));
        icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        inner->addWidget(icon);
        auto *text = new QLabel(title, chip);
        QFont font = text->font();
        font.setWeight(selected ? QFont::DemiBold : QFont::Medium);
        text->setFont(font);
        text->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(content.name()));
        inner->addWidget(text);
        if (count >= 1) {
            auto *badge = new QLabel(QString::number(count), chip);
            badge->setObjectName(QStringLiteral("recent-chip-count"));
            QFont bold = badge->font();
            bold.setBold(true);
            bold.setPointSizeF(bold.pointSizeF() * 0.8);
            badge->setFont(bold);
            badge->setStyleSheet(
                QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 1px 5px; border: none;")
                    .arg(content.name(), selected ? rgba(Qt::white, 64) : rgba(AppTheme::ink(), 15)));
            inner->addWidget(badge);
        }
        for (QLabel *label : chip->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        chip->setMinimumSize(inner->sizeHint());
        connect(chip, &QPushButton::clicked, this, [this, category] {
            QTimer::singleShot(0, this, [this, category] { m_state->setSelectedFilter(category); });
        });
        row->addWidget(chip);
    }
    row->addStretch(1);
    scroll->setWidget(holder);
    scroll->setFixedHeight(holder->sizeHint().height() + 2);
    return scroll;
}

QWidget *RecentItemsView::buildSelectionBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("recent-selection-bar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QList<ProcessedItem> filtered = m_state->filteredItems();
    const QList<ProcessedItem> selected = m_state->selectedItems();
    const QList<ProcessedItem> media = m_state->selectedMediaItems();
    const bool allSelected = m_state->selectedFilePaths().size() == filtered.size();
    const QColor accent = RecentFileDescription::screenAccent();
    QPushButton *toggle = barButton(QStringLiteral("recent-select-all"),
        AppLocalization::string(
            allSelected ? QStringLiteral("recent.deselect-all") : QStringLiteral("recent.select-all")),
        QString(), bar, accent);
    connect(toggle, &QPushButton::clicked, this, [this, allSelected] {
        QTimer::singleShot(0, this, [this, allSelected] { m_state->setAllFilteredSelected(!allSelected); });
    });
    row->addWidget(toggle);
    row->addStretch(1);
    if (!media.isEmpty()) {
        QPushButton *save = barButton(QStringLiteral("recent-save-to-photos"),
            AppLocalization::string(QStringLiteral("recent.save-to-photos")), QStringLiteral("photo.badge.arrow.down"),
            bar, accent);
        connect(save, &QPushButton::clicked, this, [this, media] { m_state->saveToPhotos(media); });
        row->addWidget(save);
    }
    if (!selected.isEmpty()) {
        QStringList paths;
        for (const ProcessedItem &item : selected)
            paths << item.filePath;
        QPushButton *shareButton = barButton(QStringLiteral("recent-batch-share"),
            AppLocalization::string(QStringLiteral("recent.batch-share")), QStringLiteral("square.and.arrow.up"), bar,
            RecentFileDescription::fallbackBlue());
        connect(shareButton, &QPushButton::clicked, this, [this, paths, shareButton] { share(paths, shareButton); });
        row->addWidget(shareButton);
        QPushButton *reveal = barButton(QStringLiteral("recent-batch-reveal"),
            AppLocalization::string(QStringLiteral("result.reveal-finder")), QStringLiteral("folder"), bar, accent);
        const QString first = selected.first().filePath;
        connect(reveal, &QPushButton::clicked, this, [first] { MacFinderHelper::revealInFinder(first); });
        row->addWidget(reveal);
    }
    QPushButton *remove = barButton(QStringLiteral("recent-batch-delete"),
        AppLocalization::format(QStringLiteral("recent.delete-items.format"), {qlonglong(selected.size())}),
        QStringLiteral("trash"), bar, QColor(0xd7, 0x00, 0x15));
    remove->setEnabled(!selected.isEmpty());
    connect(remove, &QPushButton::clicked, this, [this, selected] { requestDeletion(selected); });
    row->addWidget(remove);
    return bar;
}

QWidget *RecentItemsView::buildEmptyFilterState()
{
    auto *state = new QWidget;
    state->setObjectName(QStringLiteral("recent-empty-filter"));
    auto *column = new QVBoxLayout(state);
    column->setContentsMargins(0, 70, 0, 30);
    column->setSpacing(12);
    auto *icon = new QLabel(state);
    icon->setObjectName(QStringLiteral("recent-empty-filter-symbol"));
    icon->setProperty("symbol", RecentCategoryStyle::symbol(m_state->selectedFilter()));
    icon->setPixmap(SystemSymbols::tinted(
        RecentCategoryStyle::symbol(m_state->selectedFilter()), 32, AppTheme::mutedInk(), devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *text = new QLabel(AppLocalization::format(QStringLiteral("recent.empty-filter.format"),
                                {ProcessedFileCategories::title(m_state->selectedFilter())}),
        state);
    text->setObjectName(QStringLiteral("recent-empty-filter-text"));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto *all = new QPushButton(AppLocalization::string(QStringLiteral("recent.view-all-files")), state);
    all->setObjectName(QStringLiteral("recent-view-all"));
    all->setAccessibleName(all->text());
    all->setFlat(true);
    all->setCursor(Qt::PointingHandCursor);
    all->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; }")
                           .arg(RecentFileDescription::screenAccent().name()));
    connect(all, &QPushButton::clicked, this,
        [this] { QTimer::singleShot(0, this, [this] { m_state->setSelectedFilter(ProcessedFileCategory::all); }); });
    column->addWidget(all, 0, Qt::AlignHCenter);
    return state;
}

void RecentItemsView::refresh()
{
    QWidget *header = buildHeader();
    if (m_header) {
        WidgetSwap::replace(*m_listLayout, m_header, header);
    } else {
        m_listLayout->insertWidget(0, header);
    }
    m_header = header;

    if (m_summary) {
        m_stack->removeWidget(m_summary);
        discard(m_summary);
        m_summary = nullptr;
    }
    if (m_state->availableItems().isEmpty()) {
        m_scroll->hide();
        if (!m_emptyView) {
            QPointer<RecentItemsView> self(this);
            m_emptyView = new RecentItemsEmptyView(
                [self](const QString &toolID) {
                    if (self)
                        self->showTool(toolID);
                },
                m_listPage);
            m_listLayout->addWidget(m_emptyView, 1);
        }
    } else {
        if (m_emptyView) {
            m_listLayout->removeWidget(m_emptyView);
            discard(m_emptyView);
            m_emptyView = nullptr;
        }
        m_summary = buildSummary();
        m_stack->insertWidget(0, m_summary);
        m_scroll->show();
    }
    syncRows();
    if (m_toast->isVisible())
        m_toast->raise();
    Q_EMIT contentRebuilt();
}

void RecentItemsView::discard(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QWidget *RecentItemsView::buildSummary()
{
    auto *summary = new QWidget;
    auto *column = new QVBoxLayout(summary);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new RecentStorageCard(int(m_state->availableItems().size()), m_state->storageSizes(), summary));
    column->addWidget(buildChips());
    if (m_state->isSelecting())
        column->addWidget(buildSelectionBar());
    if (m_state->filteredItems().isEmpty())
        column->addWidget(buildEmptyFilterState());
    return summary;
}

void RecentItemsView::syncRows()
{
    QHash<QString, const ProcessedItem *> byPath;
    for (const ProcessedItem &item : m_state->availableItems())
        byPath.insert(item.filePath, &item);
    // Rows of records that went away or changed go; the others stay as they are.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const ProcessedItem *current = byPath.value(it.key());
        const ProcessedItem &shown = it.value()->item();
        if (current && current->id == shown.id && current->fileName == shown.fileName && current->toolID == shown.toolID
            && current->createdAt == shown.createdAt) {
            ++it;
            continue;
        }
        m_rowsLayout->removeWidget(it.value());
        discard(it.value());
        it = m_rows.erase(it);
    }
    int index = 0;
    for (const ProcessedItem &item : m_state->availableItems()) {
        const bool selected = m_state->selectedFilePaths().contains(item.filePath);
        RecentFileRow *row = m_rows.value(item.filePath);
        if (row) {
            row->setSelectionState(m_state->isSelecting(), selected);
        } else {
            row = makeRow(item, selected);
            m_rows.insert(item.filePath, row);
        }
        if (m_rowsLayout->indexOf(row) != index) {
            m_rowsLayout->removeWidget(row);
            m_rowsLayout->insertWidget(index, row);
        }
        row->setVisible(
            m_state->selectedFilter() == ProcessedFileCategory::all || item.category() == m_state->selectedFilter());
        ++index;
    }
}

RecentFileRow *RecentItemsView::makeRow(const ProcessedItem &item, bool selected)
{
    QPointer<RecentItemsView> self(this);
    RecentFileRow::Actions actions;
    // Deferred: an action may change the list, and with it the row that calls it.
    auto later = [self](std::function<void(RecentItemsView &)> work) {
        if (self)
            QTimer::singleShot(0, self, [self, work] {
                if (self)
                    work(*self);
            });
    };
    actions.toggleSelection
        = [later, item] { later([item](RecentItemsView &view) { view.m_state->toggleSelection(item); }); };
    actions.onRename = [later, item] { later([item](RecentItemsView &view) { view.startRenaming(item); }); };
    actions.onSaveToPhotos = [self, item] {
        if (self)
            self->m_state->saveToPhotos({item});
    };
    actions.onCopied = [self] {
        if (self)
            self->showToast(AppLocalization::string(QStringLiteral("recent.copied-filename")));
    };
    actions.remove = [later, item] { later([item](RecentItemsView &view) { view.requestDeletion({item}); }); };
    actions.onOpenInTool = [later, item](const QString &toolID) {
        later([item, toolID](RecentItemsView &view) { view.openInTool(item, toolID); });
    };
    actions.onOpenDetail = [later, item] { later([item](RecentItemsView &view) { view.openDetail(item); }); };
    actions.onShare = [self](const QStringList &paths, QWidget *anchor) {
        if (self)
            self->share(paths, anchor);
    };
    return new RecentFileRow(item, m_state->sizeOf(item), m_state->isSelecting(), selected, std::move(actions),
        m_thumbnails, m_rowsLayout->parentWidget());
}

#include "moc_RecentItemsView.cpp"
