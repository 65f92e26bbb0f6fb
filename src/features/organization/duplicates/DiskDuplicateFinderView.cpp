/*
 * Builds the screen for finding duplicate files in a folder, ticking copies and moving them to the
 * trash. Clicks and drops are passed to m_state, and its signals come back here to redraw, so the
 * widgets keep no scan or selection data of their own. The folder card is built once, while the
 * results section below it is thrown away and built again by rebuild(). Progress, selection and
 * messages have lighter refresh paths that leave the result cards in place. The refreshers work
 * through pointers that rebuild() resets, so those pointers have to be cleared whenever the
 * section is discarded.
 */
#include "features/organization/duplicates/DiskDuplicateFinderView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/SystemLocale.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PromptDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/SystemColors.h"
#include "shared/components/RowActionName.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/MiddleElidedLabel.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ScreenLabels.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ToolProgressBar.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

// Makes a flat button whose text and icon take the given color, with a faint wash of the same
// color behind them. An empty symbol gives a button with text only. The parent must not be null
// when a symbol is given, because its pixel ratio is read to render the icon sharply.
QPushButton *tintedButton(const QString &symbol, const QString &title, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::sized(11, QFont::Medium));
    if (!symbol.isEmpty())
        button->setIcon(SystemSymbols::tinted(symbol, 12, color, parent->devicePixelRatioF()));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                                         " padding: 5px 10px; }")
                              .arg(color.name(), AppTheme::rgba(color, 31)));
    return button;
}

} // namespace

// Takes over the service by moving it into m_state, which is a child of this view and so is
// destroyed with it. The layout is built first, then the signals are connected, and a first
// rebuild() fills the screen from the initial state.
DiskDuplicateFinderView::DiskDuplicateFinderView(QWidget *parent, DiskDuplicateFinderService service)
    : QWidget(parent)
    , m_state(new DiskDuplicateFinderState(std::move(service), this))
{
    setObjectName(QStringLiteral("duplicate-screen"));
    setWindowTitle(AppLocalization::string(QStringLiteral("tool.disk-duplicate-finder.title")));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {20, 20, 20, 100}, 20, QStringLiteral("duplicate-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("tool.disk-duplicate-finder.title"),
        QStringLiteral("tool.disk-duplicate-finder.subtitle"), QStringLiteral("doc.on.doc.fill"),
        ToolCategory::organization, std::nullopt, content));
    column->addWidget(buildFolderCard(content));
    m_sections = ToolScreenCanvas::addSections(column, 20);
    m_sectionsHost = m_sections->parentWidget();
    auto *messagesHost = new QWidget(content);
    m_messages = ToolScreenCanvas::section(messagesHost, 20);
    // The messages get a host of their own, placed directly after the results. This lets
    // rebuildMessages() clear and hide them without touching the result cards.
    column->insertWidget(column->indexOf(m_sectionsHost) + 1, messagesHost);
    ToolScreenCanvas::fill(this, ToolScreenCanvas::scrollArea(content));
    // The four signals differ in how much they redraw. Only changed discards the result widgets;
    // the other three update existing widgets or the message area, so a progress tick or a ticked
    // box does not recreate every file row.
    connect(m_state, &DiskDuplicateFinderState::changed, this, &DiskDuplicateFinderView::rebuild);
    connect(m_state, &DiskDuplicateFinderState::progressChanged, this, &DiskDuplicateFinderView::refreshProgress);
    connect(m_state, &DiskDuplicateFinderState::selectionChanged, this, &DiskDuplicateFinderView::refreshSelection);
    connect(m_state, &DiskDuplicateFinderState::messagesChanged, this, &DiskDuplicateFinderView::rebuildMessages);
    rebuild();
}

DiskDuplicateFinderView::~DiskDuplicateFinderView() = default;

QColor DiskDuplicateFinderView::trashTint()
{
    return QColor::fromRgbF(0.85f, 0.25f, 0.25f, 1.0f);
}

void DiskDuplicateFinderView::chooseCustomFolder()
{
    FileDialogs::chooseFolder(this, AppLocalization::string(QStringLiteral("duplicate.preset.custom")),
        [self = QPointer<DiskDuplicateFinderView>(this)](const std::optional<QString> &folder) {
            if (self && folder && !folder->isEmpty())
                self->m_state->selectFolder(*folder);
        });
}

// Handles drag and drop for the folder card, on which buildFolderCard() installs this filter.
// Everything else, including other events of the card, falls through to the base class.
bool DiskDuplicateFinderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_folderCard) {
        if (event->type() == QEvent::DragEnter) {
            auto *drag = static_cast<QDragEnterEvent *>(event);
            // Only drags that carry URLs are accepted here. Whether those URLs are usable is
            // decided later, at the drop, by dropUrls().
            m_isDropTargeted = drag->mimeData()->hasUrls();
            if (m_isDropTargeted)
                drag->acceptProposedAction();
            // Returning true keeps the card from handling the event itself, also when the drag has
            // no URLs and stays unaccepted.
            return true;
        }
        if (event->type() == QEvent::DragLeave) {
            m_isDropTargeted = false;
            // Returning false lets the leave event go on to the card, unlike enter and drop, which
            // are fully handled here.
            return false;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            m_isDropTargeted = false;
            // The result of dropUrls() decides the answer to the drag source: accepted when the
            // state took the URLs, ignored when it did not.
            if (m_state->dropUrls(drop->mimeData()->urls()))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Asks for confirmation and then has the state trash the ticked files. It returns without a prompt
// when nothing is ticked or when a scan or an earlier trash run is still going.
void DiskDuplicateFinderView::requestTrash()
{
    if (m_state->selectedFileIDs().isEmpty() || m_state->isTrashing() || m_state->isScanning())
        return;
    PromptDialogs::Confirmation confirmation;
    confirmation.title = AppLocalization::string(QStringLiteral("duplicate.confirm-trash"));
    // The number of files is passed twice: once to pick the plural form, and once as the first
    // value placed in the text. With 3 files ticked, 3 selects the wording and is also the number
    // shown, followed by their total size.
    confirmation.message
        = AppLocalization::plural(QStringLiteral("duplicate.confirm-trash-desc"), m_state->selectedFileIDs().size(),
            {qint64(m_state->selectedFileIDs().size()), fileSizeText(m_state->selectedBytes())});
    confirmation.confirm = AppLocalization::string(QStringLiteral("common.move-to-trash"));
    confirmation.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    // The view can be destroyed while the prompt is open, hence the QPointer. Cancelling passes
    // false and changes nothing.
    PromptDialogs::confirm(this, confirmation, [self = QPointer<DiskDuplicateFinderView>(this)](bool confirmed) {
        if (self && confirmed)
            self->m_state->trashSelectedFiles();
    });
}

// Builds the card for choosing a folder. It is called once, from the constructor, and lies outside
// the rebuilt section, so m_folderPath and m_systemWarning stay valid for the life of the view and
// need no null checks.
QWidget *DiskDuplicateFinderView::buildFolderCard(QWidget *parent)
{
    m_folderCard = new ToolSurfaceCard(AppTheme::teal(), parent);
    m_folderCard->setObjectName(QStringLiteral("duplicate-folder-card"));
    // Both lines are needed for dropping: without accepting drops the card gets no drag events,
    // and without the filter those events would not reach eventFilter().
    m_folderCard->setAcceptDrops(true);
    m_folderCard->installEventFilter(this);
    auto *layout = m_folderCard->contentLayout();
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(oneLineLabel(AppLocalization::string(QStringLiteral("duplicate.select-dir")),
        ComponentFont::sized(13, QFont::DemiBold), AppTheme::ink(), m_folderCard));
    header->addStretch(1);
    // Starts empty; refreshHeader() fills in the path. The middle is elided so that the start and
    // the end of a long path both stay readable.
    m_folderPath = new MiddleElidedLabel(QString(), m_folderCard);
    m_folderPath->setObjectName(QStringLiteral("duplicate-folder-path"));
    m_folderPath->setFont(ComponentFont::sized(11));
    m_folderPath->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    m_folderPath->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 3 against the spacer's 1 gives the path most of the free width in the header:
    // of 400 spare pixels, about 300 go to the path.
    header->addWidget(m_folderPath, 3);
    layout->addLayout(header);
    m_systemWarning = plainTextLabel(AppLocalization::string(QStringLiteral("duplicate.system-folder-warning")),
        ComponentFont::sized(11, QFont::Medium), SystemColors::orange(), m_folderCard);
    m_systemWarning->setObjectName(QStringLiteral("duplicate-system-warning"));
    // Hidden until refreshHeader() finds that the chosen folder counts as a system folder.
    m_systemWarning->setVisible(false);
    layout->addWidget(m_systemWarning);

    auto *presets = new QHBoxLayout;
    presets->setSpacing(10);
    // One table entry per button, so that the loop below styles them all alike. The first two go
    // straight to a standard location, while the last opens the folder dialog.
    const struct
    {
        QString title;
        const char *symbol;
        const char *name;
        std::function<void()> action;
    } buttons[] = {
        {AppLocalization::string(QStringLiteral("duplicate.preset.downloads")), "arrow.down.circle",
            "duplicate-preset-downloads", [this] { m_state->selectPreset(QStandardPaths::DownloadLocation); }},
        {AppLocalization::string(QStringLiteral("duplicate.preset.documents")), "folder", "duplicate-preset-documents",
            [this] { m_state->selectPreset(QStandardPaths::DocumentsLocation); }},
        {AppLocalization::string(QStringLiteral("duplicate.preset.custom")), "ellipsis.circle",
            "duplicate-preset-custom", [this] { chooseCustomFolder(); }},
    };
    for (const auto &entry : buttons) {
        auto *button = new QPushButton(entry.title, m_folderCard);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setAccessibleName(button->text());
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(ComponentFont::sized(12, QFont::Medium));
        button->setIcon(SystemSymbols::tinted(
            QString::fromLatin1(entry.symbol), 14, AppTheme::ink(), m_folderCard->devicePixelRatioF()));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px;"
                           " padding: 8px 12px; }")
                .arg(AppTheme::ink().name(), AppTheme::rgba(AppTheme::mutedInk(), 26)));
        // connect() stores its own copy of the std::function, so the handler goes on working after
        // this local table is gone. Using this as context drops the connection when the view is
        // destroyed.
        connect(button, &QPushButton::clicked, this, entry.action);
        presets->addWidget(button, 1);
    }
    layout->addLayout(presets);

    auto *hint = oneLineLabel(AppLocalization::string(QStringLiteral("duplicate.drop-hint")), ComponentFont::sized(11),
        AppTheme::mutedInk(), m_folderCard);
    hint->setAlignment(Qt::AlignCenter);
    hint->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(hint);
    return m_folderCard;
}

// Shows the target folder and the system folder warning. With no folder chosen the path is blank
// and the warning hidden; the check before && also keeps the empty optional from being
// dereferenced.
void DiskDuplicateFinderView::refreshHeader()
{
    m_folderPath->setFullText(m_state->targetFolder().value_or(QString()));
    m_systemWarning->setVisible(
        m_state->targetFolder() && DiskDuplicateFinderService::isSystemFolder(*m_state->targetFolder()));
}

// Discards the results section and builds it again from the current state. Progress and groups are
// tested separately, so both can show at once. Without groups, either the clean card, the rescan
// row or neither appears. As these branches exclude each other, there is at most one rescan
// button.
void DiskDuplicateFinderView::rebuild()
{
    refreshHeader();
    ToolScreenCanvas::discardSections(m_sections);
    // These point into the widgets just discarded. Clearing them here lets the refreshers skip
    // parts that are not built this time, where a stale pointer would lead to a deleted widget. A
    // new member that points into the section needs the same reset.
    m_progressBar = nullptr;
    m_statusLabel = nullptr;
    m_selectionStatus = nullptr;
    m_trashButton = nullptr;
    m_checkButtons.clear();
    // While scanning, the progress card comes first, above groups the state may still hold.
    if (m_state->isScanning())
        m_sections->addWidget(buildProgressCard());
    if (!m_state->duplicateGroups().isEmpty()) {
        m_sections->addWidget(buildRescanRow());
        m_sections->addWidget(buildSummaryCard());
        m_sections->addWidget(buildSelectionBar());
        auto *list = new QWidget(m_sectionsHost);
        list->setObjectName(QStringLiteral("duplicate-groups"));
        auto *listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->setSpacing(14);
        for (const DuplicateGroup &group : m_state->duplicateGroups()) {
            QWidget *card = buildGroupCard(group);
            // buildGroupCard() creates the card under m_sectionsHost. Moving it under list makes
            // the list own it, so discarding the list takes its cards along.
            card->setParent(list);
            listLayout->addWidget(card);
        }
        m_sections->addWidget(list);
        // Created with the placeholder title and teal tint of the empty selection. The
        // refreshSelection() call at the end of this method sets the real title, tint and disabled
        // state.
        m_trashButton = new PrimaryToolActionButton(
            QStringLiteral("duplicate.action.placeholder"), QStringLiteral("trash.fill"), AppTheme::teal(),
            [this] { requestTrash(); }, m_sectionsHost);
        m_trashButton->setObjectName(QStringLiteral("duplicate-trash"));
        m_sections->addWidget(m_trashButton);
    } else if (m_state->hasCompletedScan() && !m_state->isScanning() && !m_state->error()
        && !m_state->feedbackMessage()) {
        // Reached only when a finished scan left no groups and there is neither an error nor a
        // feedback message. If the groups are empty but feedback is set, the message stands alone,
        // without a card that says nothing was found.
        m_sections->addWidget(buildCleanCard());
    } else if (m_state->targetFolder() && !m_state->isScanning() && !m_state->hasCompletedScan()) {
        // A cancelled or failed scan keeps its folder a click away from the next one.
        m_sections->addWidget(buildRescanRow());
    }
    // An empty section takes no room, not even the column's spacing.
    m_sectionsHost->setVisible(m_sections->count() > 0);
    // These must come after the widgets are built, since the status labels, tick boxes and trash
    // button are created without their current values.
    refreshProgress();
    refreshSelection();
    rebuildMessages();
}

// Replaces the success and error cards. Both are tested separately, so a run that leaves feedback
// as well as an error shows the two, with the success card on top.
void DiskDuplicateFinderView::rebuildMessages()
{
    ToolScreenCanvas::discardSections(m_messages);
    if (m_state->feedbackMessage())
        m_messages->addWidget(buildSuccessCard(*m_state->feedbackMessage()));
    if (m_state->error()) {
        // Created under m_sectionsHost, but adding it to m_messages moves it under that layout's
        // own host. It can therefore be seen even when the results section is hidden.
        auto *error = new InlineErrorCard(QStringLiteral("duplicate-error"), m_sectionsHost, AppTheme::teal());
        error->setError(m_state->error());
        m_messages->addWidget(error);
    }
    // With no message the host is hidden, so it takes up no spacing in the column.
    m_messages->parentWidget()->setVisible(m_messages->count() > 0);
}

// Builds the card shown during a scan and sets m_progressBar and m_statusLabel together.
// refreshProgress() relies on that pairing, as it tests only the bar. The card comes up without
// values until that refresh runs.
QWidget *DiskDuplicateFinderView::buildProgressCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), m_sectionsHost);
    card->setObjectName(QStringLiteral("duplicate-progress"));
    auto *layout = card->contentLayout();
    layout->setSpacing(10);
    layout->setContentsMargins(0, 8, 0, 8);
    m_progressBar = toolProgressBar(AppTheme::teal(), card);
    layout->addWidget(m_progressBar);
    m_statusLabel = oneLineLabel(QString(), ComponentFont::sized(12), AppTheme::mutedInk(), card);
    m_statusLabel->setObjectName(QStringLiteral("duplicate-status"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_statusLabel);
    auto *cancel = new QPushButton(AppLocalization::string(QStringLiteral("common.cancel")), card);
    cancel->setObjectName(QStringLiteral("duplicate-cancel-scan"));
    cancel->setAccessibleName(cancel->text());
    cancel->setFont(ComponentFont::sized(11, QFont::Medium));
    // Connected straight to the state; the card goes away at the next rebuild() that finds no scan
    // running.
    connect(cancel, &QPushButton::clicked, m_state, &DiskDuplicateFinderState::cancelScan);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    return card;
}

// Writes the scan's progress and status into the card, or does nothing when no card is built, as
// progress signals may arrive at such a time.
void DiskDuplicateFinderView::refreshProgress()
{
    if (!m_progressBar)
        return;
    // The fraction is clamped, then turned into whole thousandths. For example, 0.4567 becomes
    // 456.7 and rounds to 457, while 1.2 is held at 1000.
    m_progressBar->setValue(int(std::lround(std::clamp(m_state->scanProgress(), 0.0, 1.0) * 1000)));
    m_statusLabel->setText(m_state->scanStatus());
}

// Makes the button that scans the current folder again, used by both the rescan row and the clean
// card. pointSize sets the icon and the text alike, and parent must not be null.
QAbstractButton *DiskDuplicateFinderView::rescanButton(int pointSize, QWidget *parent)
{
    auto *button = new QPushButton(AppLocalization::string(QStringLiteral("photo.rescan")), parent);
    button->setObjectName(QStringLiteral("duplicate-rescan"));
    button->setAccessibleName(button->text());
    button->setIcon(SystemSymbols::tinted(
        QStringLiteral("arrow.clockwise"), pointSize, AppTheme::ink(), parent->devicePixelRatioF()));
    button->setFont(ComponentFont::sized(pointSize, QFont::Medium));
    // The enabled state is fixed when the button is built. It follows the start or end of a scan
    // only because rebuild() creates a new button.
    button->setEnabled(!m_state->isScanning() && m_state->targetFolder().has_value());
    connect(button, &QPushButton::clicked, this, [this] {
        // The folder is read at the time of the click, not when the button was made, so it is
        // checked again before being dereferenced.
        if (m_state->targetFolder())
            m_state->startScan(*m_state->targetFolder());
    });
    return button;
}

QWidget *DiskDuplicateFinderView::buildRescanRow()
{
    auto *row = new QWidget(m_sectionsHost);
    row->setObjectName(QStringLiteral("duplicate-rescan-row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(tintedSymbolLabel(QStringLiteral("folder"), 11, AppTheme::mutedInk(), row));
    // Falls back to the full path when the state has no short folder name, and to blank text when
    // there is no folder either.
    auto *name = new MiddleElidedLabel(
        !m_state->folderName().isEmpty() ? m_state->folderName() : m_state->targetFolder().value_or(QString()), row);
    name->setFont(ComponentFont::sized(11));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    layout->addWidget(name, 1);
    layout->addSpacing(8);
    layout->addWidget(rescanButton(11, row));
    return row;
}

// Sums up the result in two lines. The first counts groups, the second counts duplicate files and
// the bytes they waste, so the two numbers usually differ.
QWidget *DiskDuplicateFinderView::buildSummaryCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), m_sectionsHost);
    card->setObjectName(QStringLiteral("duplicate-summary"));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(
        tintedSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 30, SystemColors::orange(), card));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    const qint64 copies = DuplicateSelection::duplicateFileCount(m_state->duplicateGroups());
    auto *found = plainTextLabel(
        AppLocalization::plural(QStringLiteral("duplicate.found-summary"), m_state->duplicateGroups().size()),
        ComponentFont::sized(14, QFont::DemiBold), AppTheme::ink(), card);
    found->setObjectName(QStringLiteral("duplicate-found-summary"));
    texts->addWidget(found);
    auto *wasted
        = plainTextLabel(AppLocalization::plural(QStringLiteral("duplicate.wasted-summary"), copies,
                             {copies, fileSizeText(DuplicateSelection::totalWastedBytes(m_state->duplicateGroups()))}),
            ComponentFont::sized(12), AppTheme::mutedInk(), card);
    wasted->setObjectName(QStringLiteral("duplicate-wasted-summary"));
    texts->addWidget(wasted);
    row->addLayout(texts, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

// Builds the row of selection shortcuts. The buttons change only the state, and the ticks and the
// status text follow when selectionChanged reaches refreshSelection().
QWidget *DiskDuplicateFinderView::buildSelectionBar()
{
    auto *bar = new QWidget(m_sectionsHost);
    bar->setObjectName(QStringLiteral("duplicate-selection-bar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Each strategy names a member function of the state without arguments, so the loop can
    // connect every button directly and the clicked signal's checked flag is dropped.
    const struct
    {
        QString title;
        const char *symbol;
        const char *name;
        QColor color;
        void (DiskDuplicateFinderState::*action)();
    } strategies[] = {
        {AppLocalization::string(QStringLiteral("duplicate.strategy.oldest")), "clock.arrow.circlepath",
            "duplicate-keep-oldest", AppTheme::teal(), &DiskDuplicateFinderState::selectKeepOldest},
        {AppLocalization::string(QStringLiteral("duplicate.strategy.newest")), "clock", "duplicate-keep-newest",
            SystemColors::purple(), &DiskDuplicateFinderState::selectKeepNewest},
        {AppLocalization::string(QStringLiteral("duplicate.strategy.shortest")), "folder.fill",
            "duplicate-keep-shortest", SystemColors::blue(), &DiskDuplicateFinderState::selectKeepShortestPath},
    };
    for (const auto &strategy : strategies) {
        QPushButton *button = tintedButton(QString::fromLatin1(strategy.symbol), strategy.title, strategy.color, bar);
        button->setObjectName(QString::fromLatin1(strategy.name));
        connect(button, &QPushButton::clicked, m_state, strategy.action);
        layout->addWidget(button);
    }
    auto *clear = new QPushButton(AppLocalization::string(QStringLiteral("duplicate.strategy.clear")), bar);
    clear->setObjectName(QStringLiteral("duplicate-clear"));
    clear->setAccessibleName(clear->text());
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFont(ComponentFont::sized(11));
    clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                        " padding: 5px 8px; }")
                             .arg(AppTheme::mutedInk().name()));
    connect(clear, &QPushButton::clicked, m_state, &DiskDuplicateFinderState::clearSelection);
    layout->addWidget(clear);
    layout->addStretch(1);
    // Left blank here; refreshSelection() sets its text and hides it while nothing is ticked.
    m_selectionStatus = oneLineLabel(QString(), ComponentFont::sized(11, QFont::Medium), AppTheme::ink(), bar);
    m_selectionStatus->setObjectName(QStringLiteral("duplicate-selected-status"));
    layout->addWidget(m_selectionStatus);
    return bar;
}

// Builds one card per group: the size of a single file on the left, the bytes the group wastes on
// the right, then a row for each file. The group is only read during the call.
QWidget *DiskDuplicateFinderView::buildGroupCard(const DuplicateGroup &group)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), m_sectionsHost);
    card->setObjectName(QStringLiteral("duplicate-group"));
    auto *layout = card->contentLayout();
    layout->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(
        oneLineLabel(AppLocalization::format(QStringLiteral("duplicate.single-size"), {fileSizeText(group.fileSize)}),
            ComponentFont::sized(12, QFont::DemiBold), AppTheme::ink(), card));
    header->addStretch(1);
    header->addWidget(oneLineLabel(
        AppLocalization::format(QStringLiteral("duplicate.wasted-size"), {fileSizeText(group.wastedBytes())}),
        ComponentFont::sized(11, QFont::Medium), SystemColors::orange(), card));
    layout->addLayout(header);
    auto *divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::rgba(AppTheme::mutedInk(), 60)));
    layout->addWidget(divider);
    // Loops by index because buildFileRow() compares the row's position with the oldest and newest
    // positions in the group.
    for (qsizetype i = 0; i < group.files.size(); ++i)
        layout->addWidget(buildFileRow(group, i, card));
    return card;
}

// Builds the row for one file: tick box, name with badge and notes, folder, reveal button and
// date. index must lie within group.files, as at() does not accept a position outside the list.
QWidget *DiskDuplicateFinderView::buildFileRow(const DuplicateGroup &group, qsizetype index, QWidget *parent)
{
    const DiskFileItem &file = group.files.at(index);
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("duplicate-file-row"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(10);

    auto *check = new QToolButton(row);
    check->setObjectName(QStringLiteral("duplicate-check"));
    check->setProperty("fileID", file.id);
    check->setCheckable(true);
    AccessibleClick::route(check);
    check->setAutoRaise(true);
    check->setIconSize({16, 16});
    check->setCursor(Qt::PointingHandCursor);
    check->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    check->setAccessibleName(file.name);
    // The two ids are captured by value, since the group and file references need not live as long
    // as the button. The group id goes along so that the state knows which group the file belongs
    // to.
    connect(check, &QToolButton::clicked, this,
        [this, id = file.id, groupID = group.id] { m_state->toggleSelection(id, groupID); });
    // Registers the box under its file id, which is how refreshSelection() finds it. A box that is
    // not registered would never get an icon.
    m_checkButtons.insert(file.id, check);
    layout->addWidget(check);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    auto *name = new MiddleElidedLabel(file.name, row);
    name->setObjectName(QStringLiteral("duplicate-file-name"));
    name->setFont(ComponentFont::sized(13, QFont::Medium));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    nameLine->addWidget(name);
    // The oldest badge takes precedence, so a row never carries two. If both helpers return 0, the
    // row at index 0 is marked oldest and no row is marked newest.
    const bool oldest = DuplicateSelection::oldestIndex(group) == index;
    const bool newest = !oldest && DuplicateSelection::newestIndex(group) == index;
    if (oldest || newest) {
        const QColor tone = oldest ? SystemColors::gray() : SystemColors::purple();
        auto *badge = oneLineLabel(oldest ? AppLocalization::string(QStringLiteral("duplicate.oldest-badge"))
                                          : AppLocalization::string(QStringLiteral("duplicate.newest-badge")),
            ComponentFont::sized(9, QFont::Bold), Qt::white, row);
        badge->setObjectName(
            oldest ? QStringLiteral("duplicate-oldest-badge") : QStringLiteral("duplicate-newest-badge"));
        badge->setStyleSheet(
            QStringLiteral("color: white; background: %1; border-radius: 4px; padding: 2px 4px;").arg(tone.name()));
        nameLine->addWidget(badge);
    }
    // The label is created only when there is something to note, so other rows keep no gap for it.
    if (const QString note = fileNote(file); !note.isEmpty()) {
        auto *noteLabel = oneLineLabel(note, ComponentFont::sized(9, QFont::Medium), SystemColors::orange(), row);
        noteLabel->setObjectName(QStringLiteral("duplicate-file-note"));
        nameLine->addWidget(noteLabel);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    // Shows only the containing folder, as the name is already on the line above: /a/b/c.txt gives
    // /a/b.
    auto *folder = new MiddleElidedLabel(QFileInfo(file.url).path(), row);
    folder->setObjectName(QStringLiteral("duplicate-file-folder"));
    folder->setFont(ComponentFont::sized(10));
    folder->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    texts->addWidget(folder);
    layout->addLayout(texts, 1);

    auto *reveal = new QToolButton(row);
    reveal->setObjectName(QStringLiteral("duplicate-reveal"));
    reveal->setAutoRaise(true);
    reveal->setIcon(SystemSymbols::tinted(
        QStringLiteral("magnifyingglass.circle"), 15, AppTheme::mutedInk(), row->devicePixelRatioF()));
    reveal->setIconSize({15, 15});
    reveal->setToolTip(AppLocalization::string(QStringLiteral("result.reveal-finder")));
    // Copies share a name; the path tells a screen reader which one the button shows.
    reveal->setAccessibleName(rowActionName(reveal->toolTip(), file.url));
    reveal->setCursor(Qt::PointingHandCursor);
    reveal->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // The path is copied into the handler, so the button does not depend on the file item still
    // existing.
    connect(reveal, &QToolButton::clicked, this, [path = file.url] { MacFinderHelper::revealInFinder(path); });
    layout->addWidget(reveal);

    auto *date
        = oneLineLabel(DateFormatter::abbreviatedMonthDayTime(file.modificationDate, SystemLocale::timeLocaleName()),
            ComponentFont::sized(11), AppTheme::mutedInk(), row);
    date->setObjectName(QStringLiteral("duplicate-file-date"));
    layout->addWidget(date);
    return row;
}

// Joins the remarks that apply to a file, in a fixed order: hard-linked, packaged, locked folder.
// Two remarks give one text with a dot between them, and none gives an empty string, which
// buildFileRow() takes as a sign to leave the label out.
QString DiskDuplicateFinderView::fileNote(const DiskFileItem &file)
{
    QStringList notes;
    if (!file.freesSpace())
        notes.append(AppLocalization::string(QStringLiteral("duplicate.note.hard-linked")));
    if (file.packaged)
        notes.append(AppLocalization::string(QStringLiteral("duplicate.note.packaged")));
    if (file.lockedFolder)
        notes.append(AppLocalization::string(QStringLiteral("duplicate.note.locked")));
    return notes.join(QStringLiteral(" · "));
}

// Brings the tick boxes, the status text and the trash button in line with the state's selection.
// It runs on selectionChanged and at the end of rebuild(). The last two parts are skipped when
// there are no groups, since their pointers are then null.
void DiskDuplicateFinderView::refreshSelection()
{
    for (auto it = m_checkButtons.cbegin(); it != m_checkButtons.cend(); ++it) {
        const bool selected = m_state->selectedFileIDs().contains(it.key());
        QAbstractButton *check = it.value();
        // A click has already flipped the box by itself, so the state's answer is written back
        // here. setChecked() does not emit clicked, so this cannot loop back into
        // toggleSelection().
        check->setChecked(selected);
        check->setIcon(
            SystemSymbols::tinted(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 16,
                selected ? AppTheme::teal() : AppTheme::mutedInk(), check->devicePixelRatioF()));
    }
    if (m_selectionStatus) {
        m_selectionStatus->setVisible(!m_state->selectedFileIDs().isEmpty());
        m_selectionStatus->setText(m_state->selectedFileIDs().isEmpty()
                ? QString()
                : AppLocalization::plural(QStringLiteral("duplicate.selected-status"),
                    m_state->selectedFileIDs().size(),
                    {qint64(m_state->selectedFileIDs().size()), fileSizeText(m_state->selectedBytes())}));
    }
    if (m_trashButton) {
        const bool empty = m_state->selectedFileIDs().isEmpty();
        m_trashButton->setTitle(empty ? AppLocalization::string(QStringLiteral("duplicate.action.placeholder"))
                                      : AppLocalization::format(QStringLiteral("duplicate.action.trash"),
                                          {fileSizeText(m_state->selectedBytes())}));
        // The red tint appears only once files are ticked, together with the title that gives the
        // size to be trashed.
        m_trashButton->setTint(empty ? AppTheme::teal() : trashTint());
        // Uses the same three conditions as requestTrash(), so the button is disabled in the cases
        // where that method would return at once. Keep the two in step.
        m_trashButton->setActionDisabled(empty || m_state->isTrashing() || m_state->isScanning());
    }
}

// Builds the card for a completed scan without duplicates; rebuild() decides when it applies.
QWidget *DiskDuplicateFinderView::buildCleanCard()
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), m_sectionsHost);
    card->setObjectName(QStringLiteral("duplicate-clean"));
    auto *layout = card->contentLayout();
    layout->setSpacing(10);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->addWidget(
        tintedSymbolLabel(QStringLiteral("folder.badge.checkmark"), 32, AppTheme::teal(), card), 0, Qt::AlignHCenter);
    auto *title = oneLineLabel(AppLocalization::string(QStringLiteral("duplicate.scan.empty-title")),
        ComponentFont::sized(14, QFont::Medium), AppTheme::ink(), card);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *description = plainTextLabel(AppLocalization::string(QStringLiteral("duplicate.scan.empty-desc")),
        ComponentFont::sized(12), AppTheme::mutedInk(), card);
    description->setAlignment(Qt::AlignCenter);
    layout->addWidget(description);
    // Without a folder there is nothing to scan again, so the button is left out instead of being
    // shown disabled.
    if (m_state->targetFolder()) {
        QAbstractButton *rescan = rescanButton(12, card);
        layout->addSpacing(4);
        layout->addWidget(rescan, 0, Qt::AlignHCenter);
    }
    return card;
}

// Builds the card for a feedback message. Like the error card, it starts under m_sectionsHost and
// moves to the message host when rebuildMessages() adds it to the layout.
QWidget *DiskDuplicateFinderView::buildSuccessCard(const QString &message)
{
    auto *card = new ToolSurfaceCard(AppTheme::teal(), m_sectionsHost);
    card->setObjectName(QStringLiteral("duplicate-success"));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(tintedSymbolLabel(QStringLiteral("checkmark.circle.fill"), 16, AppTheme::teal(), card));
    auto *label = plainTextLabel(message, ComponentFont::sized(13, QFont::Medium), AppTheme::teal(), card);
    label->setObjectName(QStringLiteral("duplicate-message-text"));
    row->addWidget(label, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

#include "moc_DiskDuplicateFinderView.cpp"
