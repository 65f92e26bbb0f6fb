/*
 * Draws the large-file screen from LargeFileDiscoveryState and sends user actions back to it. Data
 * runs in a loop: a control calls the state, the state emits changed or selectionChanged, and the
 * view reads the state again. changed throws the cards away and builds new ones, while
 * selectionChanged goes through the cheaper refreshSelection, which leaves the cards standing.
 * Pointers such as m_summary and m_listModel refer to the current set of cards and are null when
 * those cards are not on screen. Folder picking and deletion pass through dialogs whose callbacks
 * hold the state by QPointer.
 */
#include "features/organization/largefiles/LargeFileDiscoveryView.h"

#include <QFileInfo>
#include <QFrame>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "features/organization/largefiles/LargeFileList.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PromptDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/SystemColors.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/MiddleElidedLabel.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ScreenLabels.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/components/WrappingRowLayout.h"

namespace {

// A chip: filled when chosen, tinted when not.
QPushButton *chip(const QString &text, const QString &symbol, bool chosen, const QColor &fill, const QColor &idleText,
    const QColor &idleFill, int radius, QWidget *parent)
{
    // The look is fixed here from chosen: the style sheet has no rule for the checked state, so a
    // click flips the button's checked flag without recolouring it. A different choice shows only
    // once a new chip is built, which rebuild does through buildFiltersCard.
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setCheckable(true);
    button->setChecked(chosen);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::sized(symbol.isEmpty() ? 10 : 11, chosen ? QFont::DemiBold : QFont::Normal));
    const QColor textColor = chosen ? QColor(Qt::white) : idleText;
    if (!symbol.isEmpty())
        button->setIcon(SystemSymbols::tinted(symbol, 12, textColor, parent->devicePixelRatioF()));
    // QColor::name() gives #rrggbb and drops alpha, which suits the solid chosen fill; the idle
    // fill is translucent and has to go through rgba. The two-argument arg call fills %1 and %2
    // together, and each later call takes the lowest placeholder left, so their order must match
    // %3 and %4.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px;"
                                         " padding: %4; }")
                              .arg(textColor.name(), chosen ? fill.name() : AppTheme::rgba(idleFill, idleFill.alpha()))
                              .arg(radius)
                              .arg(symbol.isEmpty() ? QStringLiteral("4px 9px") : QStringLiteral("5px 10px")));
    return button;
}

QFrame *verticalDivider(int height, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::rgba(AppTheme::mutedInk(), 60)));
    return line;
}

} // namespace

// Builds the permanent frame once and leaves the changing parts to rebuild. The state is a child
// of the view, so Qt destroys it with the view; it is created first because rebuild and the slots
// read it without a null check.
LargeFileDiscoveryView::LargeFileDiscoveryView(QWidget *parent, LargeFileScan::Hooks hooks)
    : QWidget(parent)
    , m_state(new LargeFileDiscoveryState(std::move(hooks), this))
{
    setObjectName(QStringLiteral("large-file-screen"));
    setWindowTitle(AppLocalization::string(QStringLiteral("tool.large-file-discovery.title")));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {20, 20, 20, 40}, 20, QStringLiteral("large-file-content"));
    auto *hero = new ToolScreenHero(QStringLiteral("large-file.hero.title"), QStringLiteral("large-file.hero.subtitle"),
        QStringLiteral("internaldrive.fill"), ToolCategory::organization, std::nullopt, content);
    column->addWidget(hero);
    // The folder card has a host of its own, so it keeps its place above the other sections and
    // stays visible when m_sectionsHost is hidden for being empty.
    m_folderCardHost = new QWidget(content);
    m_folderCardLayout = ToolScreenCanvas::section(m_folderCardHost, 0);
    column->addWidget(m_folderCardHost);
    m_sections = ToolScreenCanvas::addSections(column, 20);
    m_sectionsHost = m_sections->parentWidget();
    m_scroll = ToolScreenCanvas::scrollArea(content);

    // The delete bar sits below the scrolling content, as wide as the screen.
    auto *ground = new QWidget(this);
    // The scroll area takes the spare height through stretch 1 and the delete bar keeps its own
    // height beneath it, so the bar does not scroll away with a long list. When refreshSelection
    // hides the bar, the scroll area gets that room too.
    auto *groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(0, 0, 0, 0);
    groundLayout->setSpacing(0);
    groundLayout->addWidget(m_scroll, 1);
    m_deleteBar = new QPushButton(ground);
    m_deleteBar->setObjectName(QStringLiteral("large-file-delete-bar"));
    m_deleteBar->setCursor(Qt::PointingHandCursor);
    m_deleteBar->setIcon(SystemSymbols::tinted(QStringLiteral("trash"), 16, Qt::white, devicePixelRatioF()));
    m_deleteBar->setFont(ComponentFont::subheadline(QFont::DemiBold));
    m_deleteBar->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                              " border-radius: 14px; padding: 14px; margin: 0 20px 8px 20px; }")
                                   .arg(SystemColors::red().name()));
    connect(m_deleteBar, &QPushButton::clicked, this, &LargeFileDiscoveryView::requestDelete);
    groundLayout->addWidget(m_deleteBar);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, ground);

    // The first rebuild comes last because it reaches into m_folderCardLayout, m_sections,
    // m_deleteBar and m_waitHost, which must exist by then.
    connect(m_state, &LargeFileDiscoveryState::changed, this, &LargeFileDiscoveryView::rebuild);
    connect(m_state, &LargeFileDiscoveryState::selectionChanged, this, &LargeFileDiscoveryView::refreshSelection);
    connect(m_state, &LargeFileDiscoveryState::pickerRequested, this, &LargeFileDiscoveryView::choosePicker);
    rebuild();
}

LargeFileDiscoveryView::~LargeFileDiscoveryView() = default;

void LargeFileDiscoveryView::choosePicker()
{
    // The answer arrives in a callback, which holds the state through a QPointer: if the view and
    // its state are gone by then, the pointer reads null and the answer is dropped. An empty
    // optional is passed on as it is, leaving the state to deal with a dialog that gave no folder.
    FileDialogs::chooseFolder(this, AppLocalization::string(QStringLiteral("large-file.select-folder")),
        [state = QPointer<LargeFileDiscoveryState>(m_state)](const std::optional<QString> &folder) {
            if (state)
                state->handlePickerResult(folder);
        });
}

void LargeFileDiscoveryView::requestDelete()
{
    // Nothing is asked when nothing is selected or while a deletion is already running.
    if (m_state->selectedIDs().isEmpty() || m_state->isDeleting())
        return;
    PromptDialogs::Confirmation confirmation;
    confirmation.title = AppLocalization::string(QStringLiteral("large-file.confirm-trash"));
    confirmation.message = AppLocalization::string(QStringLiteral("large-file.confirm-trash-desc"));
    // The count goes in twice, as the quantity for plural and as the first value for the text,
    // followed by the formatted size. For three selected files the arguments are 3, then 3 and the
    // size text.
    confirmation.confirm = AppLocalization::plural(QStringLiteral("large-file.confirm-trash-format"),
        m_state->selectedIDs().size(), {qint64(m_state->selectedIDs().size()), fileSizeText(m_state->selectedBytes())});
    confirmation.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    PromptDialogs::confirm(this, confirmation, [state = QPointer<LargeFileDiscoveryState>(m_state)](bool confirmed) {
        if (state && confirmed)
            state->deleteSelected();
    });
}

void LargeFileDiscoveryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBanner();
}

// Runs on each changed signal and replaces the folder card and the sections in full, so the
// builders only need to draw the present state and do not patch older widgets.
void LargeFileDiscoveryView::rebuild()
{
    ToolScreenCanvas::discardSections(m_folderCardLayout);
    m_folderCardLayout->addWidget(buildFolderCard());
    ToolScreenCanvas::discardSections(m_sections);
    // These point into the cards just discarded. They are cleared before anything is built, so
    // that refreshSelection below skips a missing summary or list instead of touching an old one.
    // m_summaryLayout keeps its value, but it is used only after m_summary has been found
    // non-null.
    m_summary = nullptr;
    m_displayCount = nullptr;
    m_list = nullptr;
    m_listModel = nullptr;
    if (m_state->isScanning())
        m_sections->addWidget(buildScanningCard());
    // The test is on items, not on displayed: when the filters match nothing, the filter chips
    // must stay so that the user can widen them again. During a scan these cards are held back
    // even if items is not empty.
    if (!m_state->items().isEmpty() && !m_state->isScanning()) {
        m_sections->addWidget(buildSummaryCard());
        m_sections->addWidget(buildRescanRow());
        m_sections->addWidget(buildFiltersCard());
        m_sections->addWidget(buildQuickSelectBar());
        m_sections->addWidget(buildFileList());
    }
    if (m_state->error()) {
        auto *error = new InlineErrorCard(QStringLiteral("large-file-error"), m_sectionsHost, SystemColors::red());
        error->setError(m_state->error());
        m_sections->addWidget(error);
    }
    // Qt layouts leave out hidden widgets, so an empty host takes no spacing in the column either.
    m_sectionsHost->setVisible(m_sections->count() > 0);

    // The old banner is hidden at once, since deleteLater removes it only when control is back in
    // the event loop. The delay matters if the rebuild was started by the banner's own close
    // button, which is then still inside its click.
    if (m_banner) {
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    if (m_state->showDeleteSuccessBanner()) {
        // A child created after its parent is on screen stays hidden until show is called. It is
        // placed first so that it does not appear at a default position, and raised to lie above
        // the scrolling content.
        m_banner = buildBanner();
        placeBanner();
        m_banner->show();
        m_banner->raise();
    }
    // Has to follow the build steps: a new summary card is empty and a new list model has no
    // selection until refreshSelection fills them.
    refreshSelection();
    refreshWaiting();
}

void LargeFileDiscoveryView::refreshWaiting()
{
    ToolWaitRequest request;
    // Only a scan offers a cancel action; while files are being deleted the request stays at its
    // defaults. The call below is made on each rebuild with the current flag, false included, so
    // the host is told about idle states too.
    if (m_state->isScanning()) {
        request.cancelTitle = QStringLiteral("common.cancel");
        request.cancel = [state = QPointer<LargeFileDiscoveryState>(m_state)] {
            if (state)
                state->cancelScan();
        };
    }
    m_waitHost->toolWaiting(m_state->isScanning() || m_state->isDeleting(), request);
}

// Brings the delete bar, the list marks and the summary numbers in line with the selection without
// rebuilding the cards, so the list and its rows stay in place while files are ticked.
void LargeFileDiscoveryView::refreshSelection()
{
    const bool any = !m_state->selectedIDs().isEmpty();
    m_deleteBar->setVisible(any);
    m_deleteBar->setText(m_state->selectionCountText());
    m_deleteBar->setAccessibleName(m_deleteBar->text());
    if (m_listModel)
        m_listModel->setSelection(m_state->selectedIDs());
    if (!m_summary)
        return;
    // The summary's selected blocks follow the selection.
    QLayout *row = m_summaryLayout;
    // takeAt hands over the layout item but not the widget in it, so both need removing: the item
    // now, the widget through deleteLater. The loop ends when takeAt(0) returns null on an empty
    // layout. Without it the blocks would pile up with each tick.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const auto block = [this](const QString &value, const QString &key, const QString &name) {
        auto *widget = new QWidget(m_summary);
        widget->setObjectName(name);
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        const QFont font = ComponentFont::headline();
        auto *number = oneLineLabel(value, font, AppTheme::ink(), widget);
        number->setObjectName(QStringLiteral("large-file-stat-value"));
        number->setAlignment(Qt::AlignCenter);
        layout->addWidget(number);
        auto *label
            = oneLineLabel(AppLocalization::string(key), ComponentFont::sized(10), AppTheme::mutedInk(), widget);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        // The blocks share the spare width through equal stretch, while the dividers are added
        // without stretch and stay narrow.
        m_summaryLayout->addWidget(widget, 1);
    };
    block(QString::number(m_state->items().size()), QStringLiteral("large-file.stat.total-count"),
        QStringLiteral("large-file-stat-total-count"));
    m_summaryLayout->addWidget(verticalDivider(36, m_summary));
    block(fileSizeText(m_state->totalBytes()), QStringLiteral("large-file.stat.total-size"),
        QStringLiteral("large-file-stat-total-size"));
    // With 12 files and none selected the row is 12, divider, total size. Selecting 3 of them
    // makes it 12, total size, 3, selected size, with three dividers between the four blocks.
    if (any) {
        m_summaryLayout->addWidget(verticalDivider(36, m_summary));
        block(QString::number(m_state->selectedIDs().size()), QStringLiteral("large-file.stat.selected-count"),
            QStringLiteral("large-file-stat-selected-count"));
        m_summaryLayout->addWidget(verticalDivider(36, m_summary));
        block(fileSizeText(m_state->selectedBytes()), QStringLiteral("large-file.stat.selected-size"),
            QStringLiteral("large-file-stat-selected-size"));
    }
}

QWidget *LargeFileDiscoveryView::buildFolderCard()
{
    auto *card = new QWidget(m_folderCardHost);
    card->setObjectName(QStringLiteral("large-file-folder-card"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const bool chosen = m_state->rootURL().has_value();

    auto *choose = new QPushButton(card);
    choose->setObjectName(QStringLiteral("large-file-choose"));
    choose->setCursor(Qt::PointingHandCursor);
    // QPushButton works out its size from its own text and icon, not from a layout set on it, and
    // this button has neither. The minimum must therefore cover the contents: the icon's 44 plus
    // margins of 14 above and below needs 72, which 76 holds.
    choose->setMinimumHeight(76);
    choose->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 14px; }")
                              .arg(AppTheme::card().name(), AppTheme::rgba(Qt::black, 15)));
    auto *row = new QHBoxLayout(choose);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    auto *icon
        = tintedSymbolLabel(chosen ? QStringLiteral("folder.badge.gearshape") : QStringLiteral("folder.badge.plus"), 24,
            AppTheme::accent(ToolCategory::organization), choose);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                            .arg(AppTheme::rgba(AppTheme::accent(ToolCategory::organization), 31)));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString title = AppLocalization::string(
        chosen ? QStringLiteral("large-file.reselect-folder") : QStringLiteral("large-file.select-folder"));
    texts->addWidget(oneLineLabel(title, ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), choose));
    auto *detail = new MiddleElidedLabel(
        chosen ? *m_state->rootURL() : AppLocalization::string(QStringLiteral("large-file.select-hint")), choose);
    detail->setObjectName(QStringLiteral("large-file-folder-path"));
    detail->setFont(ComponentFont::footnote());
    detail->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(AppTheme::mutedInk().name()));
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    row->addWidget(tintedSymbolLabel(QStringLiteral("chevron.right"), 12, AppTheme::mutedInk(), choose));
    // The labels lie over the button, so they are made transparent to the mouse and the whole
    // surface acts as one control. findChildren sees only what exists at this point; a label added
    // to choose after the loop would be missed.
    for (QWidget *child : choose->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button itself has no text, so screen readers need the title given here.
    choose->setAccessibleName(title);
    connect(choose, &QPushButton::clicked, this, &LargeFileDiscoveryView::choosePicker);
    layout->addWidget(choose);

    auto *quick = new QHBoxLayout;
    quick->setSpacing(8);
    quick->addWidget(oneLineLabel(AppLocalization::string(QStringLiteral("large-file.quick-scan")),
        ComponentFont::sized(10), AppTheme::mutedInk(), card));
    const struct
    {
        QString title;
        const char *name;
        QStandardPaths::StandardLocation location;
    } presets[] = {
        {AppLocalization::string(QStringLiteral("large-file.preset.downloads")), "large-file-preset-downloads",
            QStandardPaths::DownloadLocation},
        {AppLocalization::string(QStringLiteral("large-file.preset.documents")), "large-file-preset-documents",
            QStandardPaths::DocumentsLocation},
        {AppLocalization::string(QStringLiteral("large-file.preset.desktop")), "large-file-preset-desktop",
            QStandardPaths::DesktopLocation},
    };
    for (const auto &preset : presets) {
        auto *button = new QPushButton(preset.title, card);
        button->setObjectName(QString::fromLatin1(preset.name));
        button->setAccessibleName(preset.title);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(ComponentFont::sized(10, QFont::Medium));
        button->setIcon(SystemSymbols::tinted(
            QStringLiteral("folder"), 11, AppTheme::accent(ToolCategory::organization), devicePixelRatioF()));
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 11px;"
                           " padding: 4px 10px; }")
                .arg(AppTheme::accent(ToolCategory::organization).name(),
                    AppTheme::rgba(AppTheme::accent(ToolCategory::organization), 26)));
        // location is copied into the lambda because presets is a local array that is gone once
        // this method returns, before a click can come.
        connect(button, &QPushButton::clicked, this,
            [this, location = preset.location] { m_state->selectQuickTarget(location); });
        quick->addWidget(button);
    }
    quick->addStretch(1);
    layout->addLayout(quick);
    return card;
}

// The count is read once, while the card is built, so it moves on only when the state emits
// changed and rebuild makes a new card. The stop button calls stopScan, a different route from the
// cancelScan offered to the wait host.
QWidget *LargeFileDiscoveryView::buildScanningCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::accent(ToolCategory::organization), m_sectionsHost);
    card->setObjectName(QStringLiteral("large-file-scanning"));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *spinner = new ActivitySpinner(AppTheme::accent(ToolCategory::organization), 18, card);
    row->addWidget(spinner);
    row->addWidget(oneLineLabel(AppLocalization::string(QStringLiteral("large-file.scanning")),
        ComponentFont::subheadline(QFont::Medium), AppTheme::ink(), card));
    row->addStretch(1);
    auto *stop = new QPushButton(AppLocalization::string(QStringLiteral("common.stop")), card);
    stop->setObjectName(QStringLiteral("large-file-stop"));
    stop->setAccessibleName(stop->text());
    stop->setFlat(true);
    stop->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }")
                            .arg(AppTheme::accent(ToolCategory::organization).name()));
    connect(stop, &QPushButton::clicked, m_state, &LargeFileDiscoveryState::stopScan);
    row->addWidget(stop);
    card->contentLayout()->addLayout(row);
    auto *count
        = oneLineLabel(AppLocalization::plural(QStringLiteral("large-file.found-format"), m_state->scanProgress()),
            ComponentFont::footnote(), AppTheme::mutedInk(), card);
    count->setObjectName(QStringLiteral("large-file-found"));
    card->contentLayout()->addWidget(count);
    return card;
}

// Makes only the frame. m_summary and m_summaryLayout are set together, and refreshSelection takes
// a non-null m_summary as proof that the layout is valid; it must run after this method or the
// card stays blank.
QWidget *LargeFileDiscoveryView::buildSummaryCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::accent(ToolCategory::organization), m_sectionsHost);
    card->setObjectName(QStringLiteral("large-file-summary"));
    card->setContentPadding(12);
    m_summary = card;
    m_summaryLayout = new QHBoxLayout;
    m_summaryLayout->setSpacing(0);
    card->contentLayout()->addLayout(m_summaryLayout);
    return card;
}

QWidget *LargeFileDiscoveryView::buildRescanRow()
{
    auto *row = new QWidget(m_sectionsHost);
    row->setObjectName(QStringLiteral("large-file-rescan-row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tintedSymbolLabel(QStringLiteral("folder"), 12, AppTheme::mutedInk(), row));
    // Shows the last path component, so /Volumes/Media/Movies appears as Movies. Without a root
    // the label is empty.
    auto *name = new MiddleElidedLabel(m_state->rootURL() ? QFileInfo(*m_state->rootURL()).fileName() : QString(), row);
    name->setObjectName(QStringLiteral("large-file-rescan-folder"));
    name->setFont(ComponentFont::footnote());
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    layout->addWidget(name, 1);
    auto *rescan = new QPushButton(AppLocalization::string(QStringLiteral("photo.rescan")), row);
    rescan->setObjectName(QStringLiteral("large-file-rescan"));
    rescan->setAccessibleName(rescan->text());
    rescan->setFont(ComponentFont::sized(11, QFont::Medium));
    rescan->setIcon(SystemSymbols::tinted(QStringLiteral("arrow.clockwise"), 11, AppTheme::ink(), devicePixelRatioF()));
    connect(rescan, &QPushButton::clicked, this, [this] {
        // The root is read at click time instead of being captured, and it is optional, so it is
        // tested before it is dereferenced.
        if (m_state->rootURL())
            m_state->startScan(*m_state->rootURL());
    });
    layout->addWidget(rescan);
    return row;
}

// In each group the filled chip is the one equal to the state's current value. A click passes the
// chip's own value to the state and changes nothing here; the new look comes with the next
// rebuild.
QWidget *LargeFileDiscoveryView::buildFiltersCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::accent(ToolCategory::organization), m_sectionsHost);
    card->setObjectName(QStringLiteral("large-file-filters"));
    card->setContentPadding(12);
    card->contentLayout()->setSpacing(10);
    auto *kinds = new QWidget(card);
    auto *kindRow = new WrappingRowLayout(kinds, 8);
    QColor idleAccent = AppTheme::accent(ToolCategory::organization);
    idleAccent.setAlpha(31);
    for (const FileKind kind : m_state->visibleKinds()) {
        QPushButton *button = chip(FileKinds::title(kind), FileKinds::systemImage(kind),
            kind == m_state->selectedKind(), AppTheme::accent(ToolCategory::organization),
            AppTheme::accent(ToolCategory::organization), idleAccent, 13, kinds);
        button->setObjectName(QStringLiteral("large-file-kind-") + FileKinds::rawValue(kind));
        connect(button, &QPushButton::clicked, this, [this, kind] { m_state->setSelectedKind(kind); });
        kindRow->addWidget(button);
    }
    card->contentLayout()->addWidget(kinds);

    auto *filters = new QWidget(card);
    // Tiers and ages share one wrapping row, set apart by the divider and by their chosen colour:
    // ink for a tier, orange for an age.
    auto *filterRow = new WrappingRowLayout(filters, 6);
    QColor idle = AppTheme::ink();
    idle.setAlpha(15);
    for (const FileSizeTier tier : FileSizeTiers::allCases()) {
        QPushButton *button = chip(FileSizeTiers::label(tier), {}, tier == m_state->selectedSizeTier(), AppTheme::ink(),
            AppTheme::ink(), idle, 6, filters);
        button->setObjectName(QStringLiteral("large-file-tier-") + FileSizeTiers::rawValue(tier));
        connect(button, &QPushButton::clicked, this, [this, tier] { m_state->setSelectedSizeTier(tier); });
        filterRow->addWidget(button);
    }
    filterRow->addWidget(verticalDivider(18, filters));
    for (const FileAgeFilter filter : FileAgeFilters::allCases()) {
        QPushButton *button = chip(FileAgeFilters::title(filter), {}, filter == m_state->selectedAgeFilter(),
            SystemColors::orange(), AppTheme::ink(), idle, 6, filters);
        button->setObjectName(QStringLiteral("large-file-age-") + FileAgeFilters::rawValue(filter));
        connect(button, &QPushButton::clicked, this, [this, filter] { m_state->setSelectedAgeFilter(filter); });
        filterRow->addWidget(button);
    }
    card->contentLayout()->addWidget(filters);
    return card;
}

// Both buttons go straight to the state, and the list marks follow when selectionChanged reaches
// refreshSelection. The count beside them is the number of files displayed, not the number
// selected, and is read at build time.
QWidget *LargeFileDiscoveryView::buildQuickSelectBar()
{
    auto *bar = new QWidget(m_sectionsHost);
    bar->setObjectName(QStringLiteral("large-file-quick-select"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 4, 0);
    auto *all = new QPushButton(AppLocalization::string(QStringLiteral("large-file.select-all-filtered")), bar);
    all->setObjectName(QStringLiteral("large-file-select-all"));
    all->setAccessibleName(all->text());
    all->setFont(ComponentFont::sized(11));
    all->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; }").arg(AppTheme::accent(ToolCategory::organization).name()));
    connect(all, &QPushButton::clicked, m_state, &LargeFileDiscoveryState::selectAllFiltered);
    layout->addWidget(all);
    auto *none = new QPushButton(AppLocalization::string(QStringLiteral("large-file.deselect-all")), bar);
    none->setObjectName(QStringLiteral("large-file-deselect-all"));
    none->setAccessibleName(none->text());
    none->setFont(ComponentFont::sized(11));
    none->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(AppTheme::mutedInk().name()));
    connect(none, &QPushButton::clicked, m_state, &LargeFileDiscoveryState::deselectAll);
    layout->addWidget(none);
    layout->addStretch(1);
    const QFont font = ComponentFont::sized(11);
    m_displayCount = oneLineLabel(
        AppLocalization::plural(QStringLiteral("large-file.display-count-format"), m_state->displayed().size()), font,
        AppTheme::mutedInk(), bar);
    m_displayCount->setObjectName(QStringLiteral("large-file-display-count"));
    layout->addWidget(m_displayCount);
    return bar;
}

QWidget *LargeFileDiscoveryView::buildFileList()
{
    auto *host = new QWidget(m_sectionsHost);
    host->setObjectName(QStringLiteral("large-file-list"));
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<FileSpaceItem> shown = m_state->displayed();
    // Qt views do not take ownership of a model or a delegate, so each is given a parent: the
    // model goes with host, the delegate with the list.
    m_listModel = new LargeFileListModel(host);
    m_listModel->setFiles(shown, m_state->rootURL().value_or(QString()));
    m_list = new LargeFileListView(host);
    m_list->setObjectName(QStringLiteral("large-file-rows"));
    m_list->setModel(m_listModel);
    auto *delegate = new LargeFileRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    // The height comes from the row count, so the model has to be filled and attached before this
    // line. With its full height fixed, the list has nothing to scroll itself, and the outer
    // scroll area moves it together with the other cards.
    m_list->setFixedHeight(m_list->sizeHint().height());
    // Mouse clicks come through the delegate, the space key and selection changes through the
    // view. Both lead to the same toggleSelection, so one user action must arrive by only one of
    // them or the second toggle would undo the first.
    connect(delegate, &LargeFileRowDelegate::toggled, m_state, &LargeFileDiscoveryState::toggleSelection);
    connect(m_list, &LargeFileListView::toggled, m_state, &LargeFileDiscoveryState::toggleSelection);
    connect(delegate, &LargeFileRowDelegate::revealed, this,
        [](const QString &url) { MacFinderHelper::revealInFinder(url); });
    layout->addWidget(m_list);
    // With no rows the list has zero height, so this label is what fills the area.
    if (shown.isEmpty()) {
        auto *empty = oneLineLabel(AppLocalization::string(QStringLiteral("large-file.empty-filtered")),
            ComponentFont::subheadline(), AppTheme::mutedInk(), host);
        empty->setObjectName(QStringLiteral("large-file-empty-filtered"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 24, 0, 24);
        layout->addWidget(empty);
    }
    return host;
}

// The banner's parent is the view itself, so it floats over the content and neither scrolls nor
// shifts the cards.
QWidget *LargeFileDiscoveryView::buildBanner()
{
    auto *banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("large-file-banner"));
    QColor fill = SystemColors::green();
    // The background is the green mixed into white at 12 percent and made opaque, because content
    // lies beneath the banner. A channel of 0 becomes 0.88 and a channel of 1 stays 1. The object
    // name selector keeps the background and rounded corners off the labels inside.
    banner->setStyleSheet(QStringLiteral("#large-file-banner { background: %1; border-radius: 12px; }")
                              .arg(QColor::fromRgbF(float(0.88 + 0.12 * fill.redF()),
                                  float(0.88 + 0.12 * fill.greenF()), float(0.88 + 0.12 * fill.blueF()))
                                       .name()));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(tintedSymbolLabel(QStringLiteral("checkmark.circle.fill"), 16, fill, banner));
    auto *text = oneLineLabel(
        AppLocalization::plural(QStringLiteral("large-file.success-format"), m_state->lastDeletedCount()),
        ComponentFont::footnote(), AppTheme::ink(), banner);
    text->setObjectName(QStringLiteral("large-file-banner-text"));
    row->addWidget(text, 1);
    auto *close = new QToolButton(banner);
    close->setObjectName(QStringLiteral("large-file-banner-close"));
    close->setAutoRaise(true);
    close->setIcon(SystemSymbols::tinted(QStringLiteral("xmark"), 10, AppTheme::mutedInk(), devicePixelRatioF()));
    close->setAccessibleName(AppLocalization::string(QStringLiteral("large-file.dismiss")));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px; }"));
    connect(close, &QToolButton::clicked, m_state, &LargeFileDiscoveryState::dismissBanner);
    row->addWidget(close);
    return banner;
}

void LargeFileDiscoveryView::placeBanner()
{
    if (!m_banner)
        return;
    // No layout manages the banner, so rebuild and resizeEvent set its geometry through here. It
    // leaves 20 at either side: a view 900 wide gives a banner of 860. Below 40 the difference
    // would be negative, so it is held at zero.
    const int width = std::max(0, this->width() - 40);
    m_banner->setGeometry(20, 8, width, m_banner->sizeHint().height());
}

#include "moc_LargeFileDiscoveryView.cpp"
