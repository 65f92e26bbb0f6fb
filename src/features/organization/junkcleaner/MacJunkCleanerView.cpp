/*
 * Draws the junk cleaner screen from a JunkCleanerState and sends the user's actions back to it.
 * The state's changed signal makes rebuild() discard the sections under the hero and build them
 * again, while progressChanged only makes refreshProgress() write new figures into labels that
 * already stand. The card builders publish those live labels through member pointers, which
 * rebuild() clears first, so a null pointer means the widget is not part of the present layout.
 * Selection, expansion, results and running work are read from the state at each rebuild, so a
 * card must not be relied on to outlive the next changed signal. Removing files starts from here
 * only through the confirmation in requestClean().
 */
#include "features/organization/junkcleaner/MacJunkCleanerView.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/organization/junkcleaner/JunkCleanerState.h"
#include "features/organization/junkcleaner/JunkRowButton.h"
#include "features/organization/junkcleaner/JunkSelectionMark.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/PromptDialogs.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolProgressBar.h"
#include "shared/components/KeyboardRunFocus.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

// Asks the theme at each call instead of holding a constant, so every rebuild picks up what
// AppTheme returns at that time.
QColor accent()
{
    return AppTheme::accent(ToolCategory::organization);
}

// Opaque base tones with a fixed role on this screen: green for safe or finished, orange for items
// to review, red for the clean button and the error's close sign, blue for the custom folder
// badge, gray for a clean button with nothing selected. Paler fills are derived from them with
// withAlpha().
const QColor green(52, 199, 89);
const QColor orange(255, 149, 0);
const QColor red(255, 59, 48);
const QColor blue(0, 122, 255);
const QColor gray(142, 142, 147);

// Formats with the locale selected in the app, so sizes follow the same language as the texts
// around them.
QString sizeText(qint64 bytes)
{
    return ByteCountFormatter::string(bytes, AppLocalization::selectedLocale());
}

QFont caption(QFont::Weight weight = QFont::Normal)
{
    return ComponentFont::sized(12, weight);
}

QFont caption2(QFont::Weight weight = QFont::Normal)
{
    return ComponentFont::sized(11, weight);
}

// With oneLine the label does not wrap, and an unwrapped QLabel asks for the full width of its
// text as its minimum. Callers that show paths or file names in one line therefore also set an
// Ignored horizontal size policy, or a long name would push the whole screen wider.
QLabel *label(const QString &content, const QFont &font, const QColor &color, QWidget *parent, bool oneLine = false)
{
    QLabel *result = plainTextLabel(content, font, color, parent);
    if (oneLine)
        result->setWordWrap(false);
    return result;
}

QLabel *symbol(const QString &name, int size, const QColor &color, QWidget *parent)
{
    auto *icon = new QLabel(parent);
    // The pixmap is made for the parent's device pixel ratio, while the label's fixed size below
    // is in logical pixels, so the layout stays the same on screens of different density.
    icon->setPixmap(SystemSymbols::tinted(name, size, color, parent->devicePixelRatioF()));
    icon->setFixedSize(size, size);
    return icon;
}

// A text button on a capsule.
QPushButton *capsuleButton(const QString &title, const QString &symbolName, const QColor &foreground,
    const QColor &background, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::footnote(QFont::Medium));
    // An empty symbol name gives a button of text alone, as for the button that clears the
    // selection.
    if (!symbolName.isEmpty())
        button->setIcon(QIcon(SystemSymbols::tinted(symbolName, 14, foreground, parent->devicePixelRatioF())));
    // QColor::name() yields #RRGGBB without alpha, which suits the opaque text colour; the
    // background goes through rgba() with its own alpha, since most callers pass a translucent
    // tint. A disabled button keeps its background and only fades its text to alpha 110 of 255.
    // The menu indicator is hidden because the scope button carries its own chevron.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 13px;"
                       " padding: 5px 11px; }"
                       "QPushButton:disabled { color: %3; }"
                       "QPushButton::menu-indicator { image: none; width: 0; }")
            .arg(foreground.name(), AppTheme::rgba(background, background.alpha()), AppTheme::rgba(foreground, 110)));
    return button;
}

// A rounded, filled panel.
QFrame *panel(const QString &objectName, const QColor &fill, int radius, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    // The rule is bound to the object name, so the fill does not spread to child labels and frames
    // as a rule without a selector would. A child panel needs a name of its own for the same
    // reason. The first arg() call fills %1 and %2 together, and the second then fills %3.
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                             .arg(objectName, AppTheme::rgba(fill, fill.alpha()))
                             .arg(radius));
    return frame;
}

// The flat "x" that closes a message card.
QPushButton *junkDismissButton(const QString &objectName, const QColor &tone, QWidget *parent)
{
    auto *close = new QPushButton(parent);
    close->setObjectName(objectName);
    // The button shows only an icon, so this name is all a screen reader has to announce.
    close->setAccessibleName(AppLocalization::string(QStringLiteral("common.close")));
    close->setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("xmark"), 12, tone, parent->devicePixelRatioF())));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 4px; }"));
    return close;
}

// Takes the colour by value, so the shared constants above stay opaque when a tint is made from
// them.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QWidget *safetyBadge(JunkSafetyLevel level, QWidget *parent)
{
    // Only reviewNeeded turns the badge orange; every other level, including one added later,
    // falls to green.
    const QColor tone = level == JunkSafetyLevel::reviewNeeded ? orange : green;
    QFrame *badge = panel(QStringLiteral("junk-safety-badge"), withAlpha(tone, 0.12), 8, parent);
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(3);
    auto *dot = panel(QStringLiteral("junk-safety-dot"), tone, 3, badge);
    // Six pixels square with a corner radius of 3 makes the panel a full circle.
    dot->setFixedSize(6, 6);
    row->addWidget(dot);
    row->addWidget(label(JunkSafetyLevels::title(level), ComponentFont::sized(10, QFont::Medium), tone, badge, true));
    // Maximum keeps the badge from growing beyond its text when the row has spare width.
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return badge;
}

QWidget *statBox(const QString &objectName, const QString &title, const QString &value, const QString &subtitle,
    const QColor &tint, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(objectName);
    auto *column = ToolScreenCanvas::section(box, 4);
    // The order of this list matters: the title, value and subtitle become layout items 0, 1 and
    // 2, and the naming after the loop picks the value by its index.
    for (QLabel *line : {label(title, caption(), AppTheme::mutedInk(), box, true),
             label(value, ComponentFont::title3(QFont::Bold), tint, box, true),
             label(subtitle, caption2(), AppTheme::mutedInk(), box, true)}) {
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    // Gives the figure a name derived from its box, for example junk-stat-total-value inside
    // junk-stat-total. A line inserted before the value would move the name to the wrong label.
    column->itemAt(1)->widget()->setObjectName(objectName + QStringLiteral("-value"));
    return box;
}

} // namespace

MacJunkCleanerView::MacJunkCleanerView(QWidget *parent)
    : MacJunkCleanerView(JunkEnvironment::live(), parent)
{ }

// The state is a child of the view, so Qt deletes it with the view and the raw pointer captured by
// the button handlers below stays valid as long as those buttons exist.
MacJunkCleanerView::MacJunkCleanerView(JunkEnvironment environment, QWidget *parent)
    : QWidget(parent)
    , m_state(new JunkCleanerState(std::move(environment), this))
{
    setObjectName(QStringLiteral("junk-cleaner-screen"));
    setWindowTitle(AppLocalization::string(QStringLiteral("junk.nav.title")));
    const auto [content, column]
        = ToolScreenCanvas::content(this, {20, 20, 20, 100}, 20, QStringLiteral("junk-cleaner-content"));
    column->addWidget(new ToolScreenHero(QStringLiteral("tool.mac-junk-cleaner.title"),
        QStringLiteral("tool.mac-junk-cleaner.subtitle"), QStringLiteral("trash.circle.fill"),
        ToolCategory::organization, std::nullopt, content));
    // Both members serve every later rebuild: the cards are created with the host as parent and
    // added to this layout. The hero sits outside it in the outer column and so survives rebuilds.
    m_sections = ToolScreenCanvas::addSections(column, 20);
    m_sectionsHost = m_sections->parentWidget();

    m_scroll = ToolScreenCanvas::scrollArea(content);
    ToolScreenCanvas::fill(this, m_scroll);
    connect(m_state, &JunkCleanerState::changed, this, &MacJunkCleanerView::rebuild);
    connect(m_state, &JunkCleanerState::progressChanged, this, &MacJunkCleanerView::refreshProgress);
    // Fills the screen once without waiting for a signal. It has to come after m_sections and
    // m_sectionsHost are set, because the card builders use both.
    rebuild();
}

MacJunkCleanerView::~MacJunkCleanerView() = default;

// A show event can arrive many times, for instance when the user comes back to the screen. A
// result already there is kept, and a scan under way is not started twice; with neither, as on the
// first showing or after a scan that left no result, a scan begins by itself.
void MacJunkCleanerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_state->scanResult() && !m_state->isScanning())
        m_state->startScan();
}

// Texts in the sections are looked up when their card is built, so a change of language is met by
// building all the cards again rather than by translating single widgets.
void MacJunkCleanerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The outcome card reads its text again.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void MacJunkCleanerView::showFolderPicker()
{
    // The chosen folder, or the empty optional, is handed on unchanged, so it is
    // handlePickerResult() that decides what having no folder means.
    FileDialogs::chooseFolder(this, AppLocalization::string(QStringLiteral("选择特定文件夹或外接盘…")),
        [state = m_state](const std::optional<QString> &folder) { state->handlePickerResult(folder); });
}

// Stands between the clean button and executeCleaning(). With nothing selected, or while a clean
// is running, it returns before any dialog appears.
void MacJunkCleanerView::requestClean()
{
    if (m_state->selectedItemIDs().isEmpty() || m_state->isCleaning())
        return;
    const qint64 count = m_state->selectedItemIDs().size();
    PromptDialogs::Confirmation confirmation;
    confirmation.title = AppLocalization::string(QStringLiteral("junk.confirm.title"));
    confirmation.message = AppLocalization::string(QStringLiteral("junk.confirm.message"));
    // The count is passed twice: first to choose the plural form, then as the first value in the
    // text, followed by the size. With 3 items selected, 3 picks the form and is also printed.
    confirmation.confirm = AppLocalization::plural(
        QStringLiteral("junk.confirm.action.format"), count, {count, sizeText(m_state->selectedBytes())});
    confirmation.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    // The answer comes through a callback that carries no list of items, so a confirmed clean
    // works on the selection the state holds at that moment, not on a copy taken when the dialog
    // opened.
    PromptDialogs::confirm(this, confirmation, [state = m_state](bool confirmed) {
        if (confirmed)
            state->executeCleaning();
    });
}

// Replaces all sections with ones that match the state. The order is fixed: note the scroll
// position, discard, clear the pointers, build, fill in the live figures, then ask for the scroll
// position again.
void MacJunkCleanerView::rebuild()
{
    // Read before the sections go, because a shorter page lowers the scroll bar's maximum and Qt
    // then cuts its value down.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    ToolScreenCanvas::discardSections(m_sections);
    // These seven pointed into the cards just discarded. Builders set only those whose widgets
    // they create, so one left uncleared would have refreshProgress() write to a widget that is
    // gone. A new live label needs the same reset here.
    m_percent = nullptr;
    m_status = nullptr;
    m_bar = nullptr;
    m_freed = nullptr;
    m_stripCount = nullptr;
    m_stripName = nullptr;
    m_stripFreed = nullptr;

    m_sections->addWidget(buildScopeCard());
    // Cleaning is tested first, so at most one of the two progress cards is built. That lets them
    // share m_percent, m_status and m_bar.
    if (m_state->isCleaning())
        m_sections->addWidget(buildCleaningCard());
    else if (m_state->isScanning())
        m_sections->addWidget(buildScanningCard());
    // What a scan or a clean started from the keyboard gives the focus to.
    QWidget *result = nullptr;
    // An earlier result is hidden while a new scan runs but stays visible during a clean, when its
    // controls are disabled and the action bar turns into a progress strip.
    if (m_state->scanResult() && !m_state->isScanning()) {
        m_sections->addWidget(result = buildSummary(*m_state->scanResult()));
        m_sections->addWidget(buildToolbar(*m_state->scanResult()));
        m_sections->addWidget(buildGroups(*m_state->scanResult()));
        m_sections->addWidget(buildActionBar());
    }
    if (m_state->feedbackMessage())
        m_sections->addWidget(result = buildFeedbackCard(*m_state->feedbackMessage()));
    // The feedback card is assigned after the summary and so wins when both exist: after a clean
    // with a message the focus is offered to the message, after a plain scan to the summary.
    // Nothing is offered during a clean, and the error card is never the target.
    if (result && !m_state->isCleaning())
        KeyboardRunFocus::offerTo(result, AppLocalization::string(QStringLiteral("junk.nav.title")));
    if (m_state->error())
        m_sections->addWidget(buildErrorCard());
    // The live labels were created empty, so they are filled here at once instead of staying blank
    // until the next progress signal.
    refreshProgress();
    if (m_scroll)
        m_scroll->verticalScrollBar()->setValue(scrolled);
}

// No custom folder means the whole Mac. That one flag chooses the icon, title, badge, description
// and button captions, so the two scopes share a single layout.
QWidget *MacJunkCleanerView::buildScopeCard()
{
    const bool full = !m_state->customFolder().has_value();
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("junk-scope-card"));
    auto *layout = card->contentLayout();
    layout->setSpacing(14);

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    QFrame *tile = panel(QStringLiteral("junk-scope-tile"), withAlpha(accent(), 0.12), 12, card);
    tile->setFixedSize(46, 46);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(
        symbol(full ? QStringLiteral("internaldrive.fill") : QStringLiteral("folder.fill"), 24, accent(), tile), 0,
        Qt::AlignCenter);
    row->addWidget(tile);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    QLabel *title = label((full ? AppLocalization::string(QStringLiteral("扫描范围：整台电脑 (Macintosh HD)"))
                                : AppLocalization::string(QStringLiteral("扫描范围：指定文件夹"))),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card, true);
    title->setObjectName(QStringLiteral("junk-scope-title"));
    titleRow->addWidget(title);
    const QColor badgeTone = full ? green : blue;
    QFrame *badge = panel(QStringLiteral("junk-scope-badge"), badgeTone, 9, card);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(6, 2, 6, 2);
    badgeLayout->addWidget(label((full ? AppLocalization::string(QStringLiteral("系统推荐"))
                                       : AppLocalization::string(QStringLiteral("自定义"))),
        ComponentFont::sized(10, QFont::Bold), Qt::white, badge, true));
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    const QString description = full
        ? AppLocalization::string(
            QStringLiteral("深度覆盖所有应用缓存、系统运行日志、废纸篓未清理文件、下载安装包与开发构建"))
        : AppLocalization::format(QStringLiteral("目标路径: %@"), {*m_state->customFolder()});
    QLabel *descriptionLabel = label(description, ComponentFont::footnote(), AppTheme::mutedInk(), card, true);
    descriptionLabel->setObjectName(QStringLiteral("junk-scope-description"));
    // The target path can be of any length. Ignored lets the layout give the label whatever width
    // is left and clip the text, instead of widening the card to fit it.
    descriptionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(descriptionLabel);
    row->addLayout(texts, 1);

    // A scan and a clean lock the scope alike, and both also take away the scan button further
    // down.
    const bool busy = m_state->isScanning() || m_state->isCleaning();
    // The caption differs with the scope, but the button opens the same menu with the same two
    // entries in both cases.
    QPushButton *menuButton = capsuleButton((full ? AppLocalization::string(QStringLiteral("更改范围"))
                                                  : AppLocalization::string(QStringLiteral("切换为整台电脑"))),
        QStringLiteral("chevron.up.chevron.down"), accent(), withAlpha(accent(), 0.10), card);
    menuButton->setObjectName(QStringLiteral("junk-scope-menu"));
    // Right-to-left layout puts the icon after the text, so the chevron ends up at the trailing
    // edge.
    menuButton->setLayoutDirection(Qt::RightToLeft);
    // QPushButton::setMenu() does not take ownership, so the button is made the menu's parent and
    // the menu goes with it at the next rebuild.
    auto *menu = new QMenu(menuButton);
    QAction *fullAction = menu->addAction(SystemSymbols::icon(QStringLiteral("internaldrive")),
        AppLocalization::string(QStringLiteral("扫描整台电脑 (默认)")));
    fullAction->setObjectName(QStringLiteral("junk-scope-full"));
    connect(fullAction, &QAction::triggered, m_state, &JunkCleanerState::chooseFullMac);
    QAction *folderAction = menu->addAction(SystemSymbols::icon(QStringLiteral("folder.badge.gearshape")),
        AppLocalization::string(QStringLiteral("选择特定文件夹或外接盘…")));
    folderAction->setObjectName(QStringLiteral("junk-scope-folder"));
    connect(folderAction, &QAction::triggered, this, &MacJunkCleanerView::showFolderPicker);
    // The entries and the button are all disabled during work, so the folder cannot be switched
    // from this card under a running scan or clean.
    fullAction->setEnabled(!busy);
    folderAction->setEnabled(!busy);
    menuButton->setMenu(menu);
    menuButton->setEnabled(!busy);
    row->addWidget(menuButton, 0, Qt::AlignVCenter);
    layout->addLayout(row);

    if (!busy) {
        // There are three captions: without a result the scope decides between scanning the whole
        // computer and scanning the folder; with any result the rescan caption is used for either
        // scope.
        auto *scan = new QPushButton(
            (!m_state->scanResult() ? (full ? AppLocalization::string(QStringLiteral("一键全面扫描整台电脑"))
                                            : AppLocalization::string(QStringLiteral("开始扫描指定文件夹")))
                                    : AppLocalization::string(QStringLiteral("重新全面体检"))),
            card);
        scan->setObjectName(QStringLiteral("junk-scan-button"));
        scan->setAccessibleName(scan->text());
        scan->setCursor(Qt::PointingHandCursor);
        scan->setFont(ComponentFont::subheadline(QFont::Bold));
        scan->setIcon(
            QIcon(SystemSymbols::tinted(QStringLiteral("magnifyingglass"), 16, Qt::white, devicePixelRatioF())));
        scan->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 12px;"
                           " padding: 13px; }")
                .arg(accent().name()));
        connect(scan, &QPushButton::clicked, m_state, &JunkCleanerState::startScan);
        layout->addWidget(scan);
    }
    return card;
}

// Leaves the status and percent labels empty on purpose and only stores their pointers;
// refreshProgress() writes them at the end of the rebuild and at each progress signal.
QWidget *MacJunkCleanerView::buildScanningCard()
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("junk-scanning-card"));
    auto *layout = card->contentLayout();
    layout->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->addWidget(new ActivitySpinner(accent(), 16, card));
    m_status = label(QString(), ComponentFont::subheadline(QFont::Medium), AppTheme::ink(), card, true);
    m_status->setObjectName(QStringLiteral("junk-scan-status"));
    // Together with the stretch of 1, this keeps the percent label in place while status texts of
    // changing length pass through.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_status, 1);
    m_percent = label(QString(), ComponentFont::subheadline(QFont::Bold), accent(), card, true);
    m_percent->setObjectName(QStringLiteral("junk-scan-percent"));
    row->addWidget(m_percent);
    layout->addLayout(row);
    m_bar = toolProgressBar(accent(), card);
    layout->addWidget(m_bar);
    return card;
}

// Fills the same three pointers as the scanning card and adds m_freed, which stays null during a
// scan.
QWidget *MacJunkCleanerView::buildCleaningCard()
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("junk-cleaning-card"));
    auto *layout = card->contentLayout();
    layout->setSpacing(14);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new ActivitySpinner(accent(), 20, card));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(label(AppLocalization::string(QStringLiteral("junk.cleaning.title")),
        ComponentFont::subheadline(QFont::Bold), AppTheme::ink(), card, true));
    titles->addWidget(label(AppLocalization::string(QStringLiteral("junk.cleaning.in-progress")), caption(),
        AppTheme::mutedInk(), card, true));
    row->addLayout(titles, 1);
    m_percent = label(QString(), ComponentFont::title3(QFont::Bold), accent(), card, true);
    m_percent->setObjectName(QStringLiteral("junk-clean-percent"));
    row->addWidget(m_percent);
    layout->addLayout(row);
    m_bar = toolProgressBar(accent(), card);
    layout->addWidget(m_bar);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    statusRow->addWidget(symbol(QStringLiteral("trash.circle.fill"), 12, AppTheme::mutedInk(), card));
    QFont mono = caption();
    // The hint asks Qt for a fixed-width substitute where no font family named monospace is
    // installed.
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    m_status = label(QString(), mono, AppTheme::ink(), card, true);
    m_status->setObjectName(QStringLiteral("junk-clean-status"));
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusRow->addWidget(m_status, 1);
    m_freed = label(QString(), caption(QFont::Bold), green, card, true);
    m_freed->setObjectName(QStringLiteral("junk-clean-freed"));
    statusRow->addWidget(m_freed);
    layout->addLayout(statusRow);
    return card;
}

// Runs on every progress signal, so it changes texts and the bar's value but creates no widgets.
// Each pointer is tested because which labels exist depends on the phase: none during idle times,
// three in a scan, and with a result on show all seven in a clean.
void MacJunkCleanerView::refreshProgress()
{
    // Cleaning takes precedence here as it does in rebuild(), so the fraction belongs to the card
    // that is showing.
    const double fraction = m_state->isCleaning() ? m_state->cleanProgress() : m_state->scanProgress();
    if (m_percent)
        m_percent->setText(JunkCleanerState::percentText(fraction));
    // The bar is driven in thousandths so that it moves more finely than whole percents: 0.4567
    // becomes 457. Clamping first keeps a fraction of 1.02 at 1000.
    if (m_bar)
        m_bar->setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000)));
    if (m_status) {
        // The status falls through four cases. Outside a clean it is the scan's status, or a
        // general text while that is empty. In a clean it is a preparing text until an item has a
        // name, then the name alone if the total is below 1, otherwise position, total and name,
        // such as (3/12) Caches.
        if (!m_state->isCleaning())
            m_status->setText(m_state->scanStatus().isEmpty()
                    ? AppLocalization::string(QStringLiteral("junk.scanning.in-progress"))
                    : m_state->scanStatus());
        else if (m_state->cleanCurrentItemName().isEmpty())
            m_status->setText(AppLocalization::string(QStringLiteral("正在准备清理…")));
        else if (m_state->cleanTotalCount() < 1)
            m_status->setText(m_state->cleanCurrentItemName());
        else
            m_status->setText(AppLocalization::format(QStringLiteral("(%lld/%lld) %@"),
                {m_state->cleanCurrentIndex(), m_state->cleanTotalCount(), m_state->cleanCurrentItemName()}));
    }
    if (m_freed)
        m_freed->setText(AppLocalization::format(
            QStringLiteral("junk.cleaning.freed.format"), {sizeText(m_state->cleanFreedBytes())}));
    // The strip in the action bar repeats the figures of the cleaning card, so both are written
    // from the same state values in one pass.
    if (m_stripCount)
        m_stripCount->setText(AppLocalization::format(
            QStringLiteral("正在清理第 %lld / %lld 项"), {m_state->cleanCurrentIndex(), m_state->cleanTotalCount()}));
    // An empty name means no item has been reported yet, and a general text keeps the strip's
    // second line from being blank.
    if (m_stripName)
        m_stripName->setText(m_state->cleanCurrentItemName().isEmpty()
                ? AppLocalization::string(QStringLiteral("正在删除…"))
                : m_state->cleanCurrentItemName());
    if (m_stripFreed)
        m_stripFreed->setText(sizeText(m_state->cleanFreedBytes()));
}

// The three boxes show the totals of the scan result, not of the selection, so ticking items
// leaves them as they are. Equal stretch factors share the width among them.
QWidget *MacJunkCleanerView::buildSummary(const JunkScanResult &result)
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("junk-summary"));
    card->setContentPadding(14);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // Makes a new line at each call, because one widget can hold only one place in a layout.
    const auto divider = [card] {
        auto *line = new QFrame(card);
        line->setFrameShape(QFrame::VLine);
        line->setFixedHeight(48);
        line->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
        return line;
    };
    row->addWidget(statBox(QStringLiteral("junk-stat-total"),
                       AppLocalization::string(QStringLiteral("junk.stat.total-found")), sizeText(result.totalBytes),
                       AppLocalization::plural(QStringLiteral("junk.stat.items-count.format"), result.totalItemsCount),
                       AppTheme::ink(), card),
        1);
    row->addWidget(divider());
    row->addWidget(statBox(QStringLiteral("junk-stat-safe"),
                       AppLocalization::string(QStringLiteral("junk.stat.safe-clean")), sizeText(result.safeBytes),
                       AppLocalization::string(QStringLiteral("junk.stat.safe-clean.desc")), green, card),
        1);
    row->addWidget(divider());
    row->addWidget(statBox(QStringLiteral("junk-stat-review"),
                       AppLocalization::string(QStringLiteral("junk.stat.review-needed")), sizeText(result.reviewBytes),
                       AppLocalization::string(QStringLiteral("junk.stat.review-needed.desc")), orange, card),
        1);
    card->contentLayout()->addLayout(row);
    return card;
}

// Built only while a scan result exists, which the click handlers below rely on when they
// dereference it.
QWidget *MacJunkCleanerView::buildToolbar(const JunkScanResult &result)
{
    auto *bar = new QWidget(m_sectionsHost);
    bar->setObjectName(QStringLiteral("junk-toolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QColor quiet(0, 0, 0, 15);
    QPushButton *all = capsuleButton(AppLocalization::string(QStringLiteral("junk.select.all")),
        QStringLiteral("checkmark.circle.fill"), Qt::white, accent(), bar);
    all->setObjectName(QStringLiteral("junk-select-all"));
    // Reads the result from the state at the time of the click. Capturing the `result` reference
    // instead would leave it dangling once the state replaces or drops its result.
    connect(all, &QPushButton::clicked, m_state, [state = m_state] { state->selectAll(*state->scanResult()); });
    QPushButton *safe = capsuleButton(AppLocalization::string(QStringLiteral("junk.select.recommended-safe")),
        QStringLiteral("shield.lefthalf.filled"), accent(), withAlpha(accent(), 0.12), bar);
    safe->setObjectName(QStringLiteral("junk-select-safe"));
    connect(safe, &QPushButton::clicked, m_state,
        [state = m_state] { state->selectRecommendedSafe(*state->scanResult()); });
    QPushButton *none = capsuleButton(
        AppLocalization::string(QStringLiteral("junk.select.none")), QString(), AppTheme::mutedInk(), quiet, bar);
    none->setObjectName(QStringLiteral("junk-select-none"));
    connect(none, &QPushButton::clicked, m_state, &JunkCleanerState::clearSelection);
    // Compares numbers only: with 5 groups, 5 expanded IDs turn the button into collapse all, and
    // 4 leave it at expand all. This holds as long as the expanded IDs belong to groups of this
    // result. The first test keeps an empty result, where 0 equals 0, from counting as fully open.
    const bool allOpen = !result.groups.isEmpty() && m_state->expandedGroupIDs().size() == result.groups.size();
    QPushButton *expand = capsuleButton((allOpen ? AppLocalization::string(QStringLiteral("junk.collapse.all"))
                                                 : AppLocalization::string(QStringLiteral("junk.expand.all"))),
        allOpen ? QStringLiteral("chevron.up.circle") : QStringLiteral("chevron.down.circle"), AppTheme::mutedInk(),
        quiet, bar);
    expand->setObjectName(QStringLiteral("junk-expand-all"));
    connect(expand, &QPushButton::clicked, m_state, &JunkCleanerState::toggleExpandAll);
    // Locked during a clean, so the selection shown beside the running work is not changed from
    // here.
    for (QPushButton *button : {all, safe, none, expand}) {
        button->setEnabled(!m_state->isCleaning());
        row->addWidget(button);
    }
    row->addStretch(1);
    const qint64 count = m_state->selectedItemIDs().size();
    QLabel *summary = label(AppLocalization::plural(QStringLiteral("junk.selected.summary.format"), count,
                                {count, sizeText(m_state->selectedBytes())}),
        ComponentFont::footnote(), AppTheme::mutedInk(), bar, true);
    summary->setObjectName(QStringLiteral("junk-selection-summary"));
    row->addWidget(summary);
    return bar;
}

QWidget *MacJunkCleanerView::buildGroups(const JunkScanResult &result)
{
    auto *list = new QWidget(m_sectionsHost);
    list->setObjectName(QStringLiteral("junk-groups"));
    auto *column = ToolScreenCanvas::section(list, 12);
    // A scan that found nothing still gets a card of its own, which tells a finished, empty scan
    // from one that has not run.
    if (result.groups.isEmpty()) {
        auto *card = new ToolSurfaceCard(green, list);
        card->setObjectName(QStringLiteral("junk-empty-state"));
        card->setContentPadding(32);
        auto *layout = card->contentLayout();
        layout->setSpacing(8);
        layout->addWidget(symbol(QStringLiteral("checkmark.shield.fill"), 38, green, card), 0, Qt::AlignHCenter);
        for (QLabel *line : {label(AppLocalization::string(QStringLiteral("当前范围未发现可清理的垃圾缓存")),
                                 ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card),
                 label(AppLocalization::string(QStringLiteral("您的系统或文件夹非常整洁。")), caption(),
                     AppTheme::mutedInk(), card)}) {
            line->setAlignment(Qt::AlignHCenter);
            layout->addWidget(line);
        }
        column->addWidget(card);
        return list;
    }
    for (const JunkGroup &group : result.groups)
        column->addWidget(buildGroupCard(group));
    return list;
}

// Has two separate click areas: the wide toggle selects or clears the group, while the button at
// the right only opens or closes its rows. They are siblings in the header, so expanding never
// touches the selection.
QWidget *MacJunkCleanerView::buildGroupCard(const JunkGroup &group)
{
    auto *card = new ToolSurfaceCard(accent(), m_sectionsHost);
    card->setObjectName(QStringLiteral("junk-group-") + group.id());
    // Without card padding the divider and the shaded rows reach the card's edges; the header
    // brings its own margins of 14 instead.
    card->setContentPadding(0);
    auto *layout = card->contentLayout();
    layout->setSpacing(0);

    int selected = 0;
    for (const JunkItem &item : group.items)
        selected += m_state->selectedItemIDs().contains(item.id) ? 1 : 0;
    // The test for an empty group is needed because 0 selected of 0 items would otherwise count as
    // all chosen and show a tick.
    const bool all = !group.items.isEmpty() && selected == group.items.size();
    const bool expanded = m_state->expandedGroupIDs().contains(group.id());

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 14, 14, 14);
    header->setSpacing(12);
    auto *toggle = new JunkRowButton(card);
    toggle->setObjectName(QStringLiteral("junk-group-toggle-") + group.id());
    toggle->setAccessibleName(JunkCategoryTypes::title(group.category));
    // Ticked for a screen reader as its mark is when all of the group is chosen.
    toggle->setCheckable(true);
    toggle->setChecked(all);
    toggle->setEnabled(!m_state->isCleaning());
    auto *toggleRow = new QHBoxLayout(toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(12);
    auto *mark = new JunkSelectionMark(28, 22, accent(), toggle);
    mark->setObjectName(QStringLiteral("junk-group-mark-") + group.id());
    // With 4 items, 4 selected gives all, 1 to 3 give some and 0 gives none. The button's own
    // checked flag knows just two values, so a partly chosen group is unchecked there and only the
    // mark shows the difference.
    mark->setState(all     ? JunkSelectionMark::State::all
            : selected > 0 ? JunkSelectionMark::State::some
                           : JunkSelectionMark::State::none);
    toggleRow->addWidget(mark);
    QFrame *tile = panel(QStringLiteral("junk-group-tile"), withAlpha(accent(), 0.1), 8, toggle);
    tile->setFixedSize(36, 36);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(
        symbol(JunkCategoryTypes::systemImage(group.category), 20, accent(), tile), 0, Qt::AlignCenter);
    toggleRow->addWidget(tile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(label(JunkCategoryTypes::title(group.category), ComponentFont::subheadline(QFont::DemiBold),
        AppTheme::ink(), toggle, true));
    titleRow->addWidget(safetyBadge(group.safetyLevel, toggle));
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    QLabel *subtitle
        = label(JunkCategoryTypes::subtitle(group.category), caption2(), AppTheme::mutedInk(), toggle, true);
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(subtitle);
    toggleRow->addLayout(titles, 1);
    // Makes clicks on the mark, icon, badge or texts fall through to the button, so the whole area
    // reacts. findChildren() searches all levels but sees only widgets that exist already, so this
    // must stay after the last child is added.
    for (QWidget *child : toggle->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The handler keeps its own copy, because `group` refers into the scan result and the state
    // may have replaced that before the click.
    const JunkGroup copy = group;
    connect(toggle, &QAbstractButton::clicked, m_state, [state = m_state, copy] { state->toggleGroupSelection(copy); });
    header->addWidget(toggle, 1);

    auto *totals = new QVBoxLayout;
    totals->setSpacing(2);
    QLabel *total
        = label(sizeText(group.totalSize()), ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), card, true);
    total->setAlignment(Qt::AlignRight);
    totals->addWidget(total);
    QLabel *count = label(AppLocalization::plural(QStringLiteral("junk.stat.items-count.format"), group.items.size()),
        caption2(), AppTheme::mutedInk(), card, true);
    count->setObjectName(QStringLiteral("junk-group-count"));
    count->setAlignment(Qt::AlignRight);
    totals->addWidget(count);
    header->addLayout(totals);

    QPushButton *expand = capsuleButton((expanded ? AppLocalization::string(QStringLiteral("junk.collapse"))
                                                  : AppLocalization::string(QStringLiteral("junk.expand.detail"))),
        expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), AppTheme::mutedInk(),
        QColor(0, 0, 0, 10), card);
    expand->setObjectName(QStringLiteral("junk-group-expand-") + group.id());
    expand->setFont(caption2());
    expand->setLayoutDirection(Qt::RightToLeft);
    const QString groupID = group.id();
    connect(expand, &QPushButton::clicked, m_state, [state = m_state, groupID] { state->toggleExpanded(groupID); });
    header->addWidget(expand);
    layout->addLayout(header);

    // A closed group builds no row widgets at all, which spares each rebuild the cost of long item
    // lists.
    if (expanded) {
        auto *divider = new QFrame(card);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 15);"));
        layout->addWidget(divider);
        QFrame *rows = panel(QStringLiteral("junk-group-rows"), QColor(0, 0, 0, 5), 0, card);
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 4, 0, 4);
        rowsLayout->setSpacing(0);
        for (const JunkItem &item : group.items)
            rowsLayout->addWidget(buildItemRow(item, rows));
        layout->addWidget(rows);
    }
    return card;
}

// Selection has one source, the state's set of IDs: the checked flag for screen readers and the
// drawn mark are both set from it and must keep agreeing.
QWidget *MacJunkCleanerView::buildItemRow(const JunkItem &item, QWidget *parent)
{
    auto *row = new JunkRowButton(parent);
    row->setObjectName(QStringLiteral("junk-item-row"));
    row->setAccessibleName(item.name);
    row->setCheckable(true);
    row->setChecked(m_state->selectedItemIDs().contains(item.id));
    // The row prints only the name, so the tooltip is what tells apart items of the same name in
    // different folders.
    row->setToolTip(item.path);
    row->setEnabled(!m_state->isCleaning());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(12);
    auto *mark = new JunkSelectionMark(24, 18, accent(), row);
    mark->setState(
        m_state->selectedItemIDs().contains(item.id) ? JunkSelectionMark::State::all : JunkSelectionMark::State::none);
    layout->addWidget(mark);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = label(item.name, caption(QFont::Medium), AppTheme::ink(), row, true);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    // An item without a detail gets no second line, so its row is lower instead of holding an
    // empty label.
    if (item.detail) {
        QLabel *detail = label(*item.detail, ComponentFont::sized(10), AppTheme::mutedInk(), row, true);
        detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(detail);
    }
    layout->addLayout(texts, 1);
    layout->addWidget(label(sizeText(item.size), caption2(), AppTheme::mutedInk(), row, true));
    // As in the group header, this has to follow the last added child, or clicks on a later one
    // would not reach the row.
    for (QWidget *child : row->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Copies the ID so the handler does not depend on the item reference, which is valid only as
    // long as the scan result it lies in.
    const QString id = item.id;
    connect(row, &QAbstractButton::clicked, m_state, [state = m_state, id] { state->toggleItemSelection(id); });
    return row;
}

// Takes one of two forms in the same place: a progress strip during a clean, otherwise the clean
// button. Only the strip sets the three m_strip pointers, so outside a clean they keep the null
// that rebuild() gave them.
QWidget *MacJunkCleanerView::buildActionBar()
{
    if (m_state->isCleaning()) {
        QFrame *strip = panel(QStringLiteral("junk-clean-strip"), accent(), 14, m_sectionsHost);
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(20, 14, 20, 14);
        row->setSpacing(12);
        row->addWidget(new ActivitySpinner(Qt::white, 16, strip));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_stripCount = label(QString(), ComponentFont::subheadline(QFont::Bold), Qt::white, strip, true);
        m_stripCount->setObjectName(QStringLiteral("junk-strip-count"));
        texts->addWidget(m_stripCount);
        m_stripName = label(QString(), caption(), Qt::white, strip, true);
        m_stripName->setObjectName(QStringLiteral("junk-strip-name"));
        m_stripName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(m_stripName);
        row->addLayout(texts, 1);
        m_stripFreed = label(QString(), ComponentFont::headline(QFont::Bold), Qt::white, strip, true);
        row->addWidget(m_stripFreed);
        return strip;
    }
    const qint64 count = m_state->selectedItemIDs().size();
    auto *button = new QPushButton(AppLocalization::plural(QStringLiteral("junk.action.clean-btn.format"), count,
                                       {count, sizeText(m_state->selectedBytes())}),
        m_sectionsHost);
    button->setObjectName(QStringLiteral("junk-clean-button"));
    button->setAccessibleName(button->text());
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::subheadline(QFont::Bold));
    button->setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("trash.fill"), 16, Qt::white, devicePixelRatioF())));
    // With nothing selected the button turns gray and is disabled below; one selected item is
    // enough to make it red and active.
    const QColor fill = count > 0 ? red : gray;
    // Keeps the chosen colour readable as a property, since otherwise it would exist only inside
    // the style sheet text.
    button->setProperty("fillColor", fill);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 14px;"
                       " padding: 14px; }")
            .arg(fill.name()));
    button->setEnabled(count > 0 && !m_state->isCleaning());
    // Connected to the view and not straight to the state, so that the confirmation always comes
    // before the clean.
    connect(button, &QPushButton::clicked, this, &MacJunkCleanerView::requestClean);
    return button;
}

QWidget *MacJunkCleanerView::buildFeedbackCard(const QString &message)
{
    QFrame *card = panel(QStringLiteral("junk-success-card"), withAlpha(green, 0.12), 12, m_sectionsHost);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    row->addWidget(symbol(QStringLiteral("checkmark.circle.fill"), 18, green, card));
    // Not made one-line, unlike most labels here, so a long outcome message is not forced onto a
    // single line.
    QLabel *messageLabel = label(message, ComponentFont::footnote(), AppTheme::ink(), card);
    messageLabel->setObjectName(QStringLiteral("junk-success-text"));
    row->addWidget(messageLabel, 1);
    QPushButton *close = junkDismissButton(QStringLiteral("junk-success-close"), AppTheme::mutedInk(), card);
    // Closing goes through the state and does not hide the card directly; a card merely hidden
    // would return at the next rebuild while the message is still set.
    connect(close, &QPushButton::clicked, m_state, &JunkCleanerState::dismissFeedback);
    row->addWidget(close);
    return card;
}

QWidget *MacJunkCleanerView::buildErrorCard()
{
    auto *card = new InlineErrorCard(QStringLiteral("junk-error-card"), m_sectionsHost, accent());
    card->setError(m_state->error());
    // The card's one row, its sign and text, ends with the button that dismisses the error.
    if (auto *row = card->findChild<QHBoxLayout *>()) {
        QPushButton *close = junkDismissButton(QStringLiteral("junk-error-close"), red, card);
        connect(close, &QPushButton::clicked, m_state, &JunkCleanerState::dismissError);
        row->addWidget(close);
    }
    return card;
}

#include "moc_MacJunkCleanerView.cpp"
