/*
 * Builds the studio screen around one controller and mirrors that controller's state. Widgets call
 * the controller, its changed signal runs refresh(), and refresh() reads the state back into the
 * widgets before laying them out. Updates made by refresh() must not travel back as user input, so
 * they set values under a signal blocker, or touch buttons wired to clicked, which setChecked()
 * does not emit. Chip rows are rebuilt only when a stored key changes. Stacked pages are selected
 * by index, so the order in which the builders add them matters.
 */
#include "features/enhancement/portraitstudio/PortraitStudioView.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QFileInfo>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QCheckBox>
#include <QGridLayout>
#include <QShortcut>
#include <QSlider>

#include <cmath>
#include <QStackedWidget>
#include <QToolButton>

#include "core/localization/AppLocalization.h"
#include "core/services/files/DesktopImageImportService.h"
#include "features/enhancement/portraitretouch/PortraitRetouchSettings.h"
#include "features/enhancement/portraitstudio/MacPortraitDraftStore.h"
#include "features/enhancement/portraitstudio/PortraitStudioCanvas.h"
#include "features/enhancement/portraitstudio/PortraitStudioBatchPanel.h"
#include "features/enhancement/portraitstudio/PortraitStudioController.h"
#include "features/enhancement/portraitstudio/PortraitStudioPreviewWorker.h"
#include "features/enhancement/portraitstudio/PortraitStudioRecipeSheet.h"
#include "features/enhancement/portraitstudio/PortraitStudioSaveRecipeAlert.h"
#include "features/enhancement/portraitstudio/PortraitStudioScrollCanvas.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/AdaptiveGridLayout.h"
#include "shared/components/MacImageImportCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/SystemColors.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace {

using PortraitStudioText::text;

// Both import cards, on the welcome page and in the column, get this same limit.
constexpr int importLimit = 50;
// Parameter and strength sliders: 1,000 steps over the range.
constexpr int sliderSteps = 1000;
constexpr int faceThumbnailSize = 34;
// Holds a dot 4 pixels wide at the left edge and a lock 9 pixels wide at the right, from 11 to 20,
// with 7 pixels between them.
constexpr int chipMarksWidth = 20;

// A notice of the column: the information symbol beside a plain, muted text. Returns the text's
// label; its parent is the row.
QLabel *noticeRow(const QString &id, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(3, 0, 3, 0);
    layout->setSpacing(6);
    layout->addWidget(tintedSymbolLabel(QStringLiteral("info.circle"), 14, AppTheme::mutedInk(), row), 0, Qt::AlignTop);
    QLabel *label = plainTextLabel(QString(), ComponentFont::sized(10), AppTheme::mutedInk(), row);
    label->setObjectName(id);
    layout->addWidget(label, 1);
    // The row itself is reached through parentWidget(), which callers use to add it to a layout
    // and to show or hide it together with its symbol.
    return label;
}

// The image scaled to fill a circle `side` pixels wide.
QPixmap circularThumbnail(const QImage &image, int side)
{
    QPixmap round(side, side);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    // Expanding fills the circle and lets the longer side overflow. A 100 by 50 image at side 34
    // becomes 68 by 34 and is drawn from x = -17, so its middle shows.
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((side - filled.width()) / 2, (side - filled.height()) / 2), filled);
    return round;
}

// A control chip's marks after its title: the lock of a locked control, then the dot of one
// with an effect (drawn right to left, as the chip lays it out).
QIcon chipMarks(bool locked, bool dot, const QColor &color)
{
    // Without marks the chip gets a null icon instead of a transparent one that would still take
    // up room beside the title.
    if (!locked && !dot)
        return {};
    QPixmap marks(chipMarksWidth, 10);
    marks.fill(Qt::transparent);
    QPainter painter(&marks);
    painter.setRenderHint(QPainter::Antialiasing);
    if (dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, 3, 4, 4));
    }
    if (locked)
        painter.drawPixmap(
            QRect(chipMarksWidth - 9, 0, 9, 9), SystemSymbols::tinted(QStringLiteral("lock.fill"), 9, color));
    return QIcon(marks);
}

// Capsule chips of the column: white on teal while checked, ink on the secondary fill otherwise.
void styleChip(QToolButton *chip, int vertical, int horizontal)
{
    // The font comes first because the corner radius below is computed from its metrics.
    chip->setFont(ComponentFont::sized(11, QFont::DemiBold));
    chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Half the chip's height gives round ends: text height, padding above and below, and two
    // borders of 2 pixels. A text height of 14 with vertical padding 10 gives (14 + 20 + 4) / 2 =
    // 19.
    const int radius = (chip->fontMetrics().height() + 2 * vertical + 4) / 2;
    // The border is there even without focus, only transparent, so gaining focus changes its
    // colour and not the chip's size. Each arg() fills the lowest numbers left, so the calls must
    // follow the order of the placeholders.
    chip->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: 2px solid transparent;"
                                       " border-radius: %3px; padding: %4px %5px; }"
                                       "QToolButton:checked { background: %6; color: white; }"
                                       "QToolButton:focus { border-color: %7; }")
                            .arg(AppTheme::rgba(AppTheme::ink(), 20), AppTheme::ink().name())
                            .arg(radius)
                            .arg(vertical)
                            .arg(horizontal)
                            .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 140)));
}

// A symbol drawn in `off`, and in `on` while its button is checked.
QIcon twoStateSymbol(const QString &symbol, int size, const QColor &off, const QColor &on)
{
    QIcon icon;
    icon.addPixmap(SystemSymbols::tinted(symbol, size, off, 2), QIcon::Normal, QIcon::Off);
    icon.addPixmap(SystemSymbols::tinted(symbol, size, on, 2), QIcon::Normal, QIcon::On);
    return icon;
}

QString groupSymbol(PortraitControlGroup group)
{
    // There is no default label, so a compiler can warn when a new group has no symbol. The empty
    // string after the switch covers a value outside the enumeration.
    switch (group) {
    case PortraitControlGroup::skin:
        return QStringLiteral("sparkles");
    case PortraitControlGroup::face:
        return QStringLiteral("face.smiling");
    case PortraitControlGroup::eyes:
        return QStringLiteral("eye");
    case PortraitControlGroup::nose:
        return QStringLiteral("slider.horizontal.3");
    case PortraitControlGroup::lips:
        return QStringLiteral("mouth");
    case PortraitControlGroup::brows:
        return QStringLiteral("eyebrow");
    case PortraitControlGroup::background:
        return QStringLiteral("sun.max");
    }
    return {};
}

// A group tab: symbol and title over a short bar, all teal while it is the selected group.
class PortraitGroupTab final : public QToolButton
{
public:
    PortraitGroupTab(PortraitControlGroup group, QWidget *parent)
        : QToolButton(parent)
    {
        // A screen reader's toggle selects the group as a click does.
        AccessibleClick::route(this);
        setText(PortraitControlGroups::title(group));
        setCheckable(true);
        // refreshPanel() finds the tabs by this prefix and raw value to check the selected one, so
        // the name is part of how the tab works.
        setObjectName(QStringLiteral("portrait-studio-group-") + PortraitControlGroups::rawValue(group));
        setFont(ComponentFont::subheadline());
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        setFont(bold);
        setIcon(twoStateSymbol(groupSymbol(group), 16, AppTheme::mutedInk(), AppTheme::teal()));
        setIconSize(QSize(16, 16));
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The bottom padding is barHeight + 5 = 8 pixels, which keeps the text clear of the bar
        // that paintEvent() draws from 6 to 3 pixels above the bottom edge.
        setStyleSheet(QStringLiteral("QToolButton { background: transparent; color: %1; border: 2px solid transparent;"
                                     " border-radius: 6px; padding: 2px 2px %2px 2px; }"
                                     "QToolButton:checked { color: %3; }"
                                     "QToolButton:focus { border-color: %4; }")
                          .arg(AppTheme::mutedInk().name())
                          .arg(barHeight + 5)
                          .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 140)));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The button is painted first so that the bar lies on top of it.
        QToolButton::paintEvent(event);
        if (!isChecked())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::teal());
        const int label = fontMetrics().horizontalAdvance(text()) + iconSize().width() + 4;
        // The bar is as wide as icon, gap and text, but stays within the tab. With a tab 100 wide,
        // a text of 60 and an icon of 16, it is min(92, 80) = 80 wide and starts at x = 10.
        const qreal barWidth = std::min(width() - 8, label);
        painter.drawRoundedRect(QRectF((width() - barWidth) / 2, height() - barHeight - 3, barWidth, barHeight),
            barHeight / 2.0, barHeight / 2.0);
    }

private:
    static constexpr int barHeight = 3;
};

QToolButton *toolbarButton(const QString &title, const QString &symbol, const QString &id, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(SystemSymbols::icon(symbol));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    // The button shows only a symbol, so the title reaches screen readers as its accessible name.
    button->setAccessibleName(title);
    button->setObjectName(id);
    return button;
}

QLabel *capsule(const QString &content, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgba(255,255,255,210); color: %1; border-radius: 12px;"
                                        " padding: 5px 9px; font-weight: 600; }")
                             .arg(AppTheme::ink().name()));
    // Starts hidden and belongs to no layout: refreshCanvas() decides when it shows and relayout()
    // places it.
    label->hide();
    return label;
}

} // namespace

// Makes a controller from the shared engine, runners, task and draft store, then passes it to the
// other constructor, which builds the screen for whichever controller it is given.
PortraitStudioView::PortraitStudioView(ProcessingHistoryStore &history, QWidget *parent)
    : PortraitStudioView(std::make_unique<PortraitStudioController>(PortraitStudioPreviewWorker::engine(),
                             PortraitStudioPreviewWorker::runners(), MacTaskCoordinator::shared().portrait(),
                             MacPortraitDraftStore::shared(), &history),
        parent)
{ }

PortraitStudioView::PortraitStudioView(std::unique_ptr<PortraitStudioController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("portrait-studio"));
    setWindowTitle(text("portrait.studio.title"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, AppTheme::canvas());
    setPalette(background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // refresh() picks these pages by index: 0 is the welcome page and 1 the workbench.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildWelcome());
    m_workbench = buildWorkbench();
    m_pages->addWidget(m_workbench);
    layout->addWidget(m_pages);

    const auto shortcut = [this](const QKeySequence &keys, std::function<void()> action) {
        auto *made = new QShortcut(keys, this);
        // The keys work only while the focus is in this view or one of its children, so other
        // screens can use the same combinations.
        made->setContext(Qt::WidgetWithChildrenShortcut);
        connect(made, &QShortcut::activated, this, std::move(action));
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        // A shortcut does not go through the button, so it checks the button's state, which
        // refresh() keeps in line with the undo stack and with whether editing is allowed.
        if (m_undo->isEnabled())
            m_controller->undo();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] {
        if (m_redo->isEnabled())
            m_controller->redo();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] { m_controller->exportPhoto(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus), [this] { m_controller->zoomOut(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal), [this] { m_controller->zoomIn(); });

    // Both dialogs must exist before the first refresh(), which calls follow() on each of them.
    m_saveRecipeAlert = new PortraitStudioSaveRecipeAlert(*m_controller, this);
    m_recipeSheet = new PortraitStudioRecipeSheet(*m_controller, this);
    // Connected only after the widgets are built, because refresh() uses them without null checks.
    // The direct call that follows brings them to the controller's present state.
    connect(m_controller.get(), &PortraitStudioController::changed, this, &PortraitStudioView::refresh);
    refresh();
}

PortraitStudioView::~PortraitStudioView()
{
    // Disconnected first, so that a change signalled by disappear() does not refresh a view that
    // is being torn down.
    disconnect(m_controller.get(), nullptr, this, nullptr);
    m_controller->disappear();
}

MacImageImportCard *PortraitStudioView::makeImportCard(QWidget *parent)
{
    auto *card = new MacImageImportCard(toolID, importLimit, parent);
    card->setObjectName(QStringLiteral("portrait-studio-import"));
    card->setOnImport([this](std::shared_ptr<DesktopImageImportSession> session, bool append) {
        m_controller->acceptDesktopImport(session, append);
    });
    connect(card, &MacImageImportCard::importingChanged, this,
        [this](bool importing) { m_controller->setDesktopImporting(importing); });
    // Called once for the welcome page and once for the column. The list lets refreshColumn() keep
    // both cards in step with the queue.
    m_importCards.append(card);
    return card;
}

QWidget *PortraitStudioView::buildWelcome()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->addWidget(
        new ToolScreenHero(text("portrait.studio.welcome.title"), text("portrait.studio.welcome.subtitle"),
            QStringLiteral("person.crop.circle.badge.checkmark"), ToolCategory::enhancement, std::nullopt, content));
    column->addWidget(makeImportCard(content));
    auto *footnote = new QLabel(text("portrait.studio.welcome.footnote"), content);
    footnote->setWordWrap(true);
    footnote->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::mutedInk().name()));
    column->addWidget(footnote);
    // Takes up the spare height, so the content stays at the top of a tall window.
    column->addStretch(1);
    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content);
    scroll->setObjectName(QStringLiteral("portrait-studio-welcome"));
    return scroll;
}

QWidget *PortraitStudioView::buildToolbar()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_undo = toolbarButton(text("portrait.studio.undo"), QStringLiteral("arrow.uturn.backward"),
        QStringLiteral("portrait-studio-undo"), row);
    m_undo->setToolTip(text("portrait.studio.undo.help"));
    connect(m_undo, &QToolButton::clicked, this, [this] { m_controller->undo(); });
    m_redo = toolbarButton(text("portrait.studio.redo"), QStringLiteral("arrow.uturn.forward"),
        QStringLiteral("portrait-studio-redo"), row);
    m_redo->setToolTip(text("portrait.studio.redo.help"));
    connect(m_redo, &QToolButton::clicked, this, [this] { m_controller->redo(); });
    m_compare = new QToolButton(row);
    m_compare->setObjectName(QStringLiteral("portrait-studio-compare"));
    m_compare->setCheckable(true);
    m_compare->setText(text("portrait.studio.compare"));
    m_compare->setAccessibleName(text("portrait.studio.compare"));
    m_compare->setIcon(SystemSymbols::icon(QStringLiteral("rectangle.on.rectangle")));
    m_compare->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // toggled fires whatever changed the button, so the comparison drops a state the controller
    // already has. refresh() also sets the button under a signal blocker.
    connect(m_compare, &QToolButton::toggled, this, [this](bool on) {
        if (on != m_controller->comparing())
            m_controller->setComparing(on);
    });
    m_menu = toolbarButton(
        text("portrait.studio.menu"), QStringLiteral("ellipsis.circle"), QStringLiteral("portrait-studio-menu"), row);
    m_menu->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership, so the menu is made a child of its button and goes away
    // with it.
    auto *menu = new QMenu(m_menu);
    QAction *saveRecipe = menu->addAction(
        SystemSymbols::icon(QStringLiteral("square.and.arrow.down")), text("portrait.studio.saveRecipe"));
    saveRecipe->setObjectName(QStringLiteral("portrait-studio-save-recipe"));
    connect(saveRecipe, &QAction::triggered, this, [this] { m_controller->beginSaveRecipe(); });
    QAction *openRecipes
        = menu->addAction(SystemSymbols::icon(QStringLiteral("bookmark")), text("portrait.studio.recipes"));
    openRecipes->setObjectName(QStringLiteral("portrait-studio-open-recipes"));
    connect(openRecipes, &QAction::triggered, this, [this] { m_controller->setShowingRecipes(true); });
    QAction *reset = menu->addAction(
        SystemSymbols::icon(QStringLiteral("arrow.counterclockwise")), text("portrait.studio.resetAll"));
    reset->setObjectName(QStringLiteral("portrait-studio-reset-all"));
    connect(reset, &QAction::triggered, this, [this] { m_controller->resetAllPeople(); });
    // refresh() enables these two only while editing is allowed. Opening the recipe list is left
    // out and stays available.
    m_editActions = {saveRecipe, reset};
    m_menu->setMenu(menu);
    layout->addWidget(m_undo);
    layout->addWidget(m_redo);
    layout->addWidget(m_compare);
    layout->addStretch(1);
    layout->addWidget(m_menu);
    return row;
}

QWidget *PortraitStudioView::buildPreview()
{
    m_preview = new QWidget;
    auto *layout = new QVBoxLayout(m_preview);
    layout->setContentsMargins(0, 0, 0, 0);
    // refreshCanvas() picks these pages by index: 0 while loading, 1 for the canvas and 2 when
    // there is no picture to show. Adding a page in between would shift them.
    m_previewPages = new QStackedWidget(m_preview);
    layout->addWidget(m_previewPages);

    auto *analyzing = new QWidget;
    analyzing->setObjectName(QStringLiteral("portrait-studio-analyzing"));
    auto *analyzingColumn = new QVBoxLayout(analyzing);
    analyzingColumn->addStretch(1);
    auto *bar = new QProgressBar(analyzing);
    bar->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
    // An empty range makes the bar a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(240);
    analyzingColumn->addWidget(bar, 0, Qt::AlignHCenter);
    auto *analyzingLabel = new QLabel(text("portrait.studio.analyzing"), analyzing);
    analyzingColumn->addWidget(analyzingLabel, 0, Qt::AlignHCenter);
    analyzingColumn->addStretch(1);
    m_previewPages->addWidget(analyzing);

    m_canvasHost = new QWidget;
    auto *canvasColumn = new QVBoxLayout(m_canvasHost);
    canvasColumn->setContentsMargins(0, 0, 0, 0);
    canvasColumn->setSpacing(8);
    // Default inputs are enough to create the canvas; refreshCanvas() sends the real ones before
    // page 1 is of use.
    PortraitStudioCanvas inputs;
    m_canvas = inputs.makeView(m_canvasHost);
    canvasColumn->addWidget(m_canvas, 1);
    // The two capsules are children of the canvas and float over the picture, so showing them does
    // not move anything.
    m_renderingChip = capsule(text("portrait.studio.rendering"), m_canvas);
    m_renderingChip->setObjectName(QStringLiteral("portrait-studio-rendering"));
    m_renderingChip->setAccessibleName(text("portrait.studio.rendering"));
    m_originalBadge = capsule(text("portrait.studio.original"), m_canvas);
    m_originalBadge->setObjectName(QStringLiteral("portrait-studio-original"));

    auto *zoomBar = new QHBoxLayout;
    zoomBar->setSpacing(8);
    for (const int preset : {1, 2, 4}) {
        auto *button = new QToolButton(m_canvasHost);
        button->setText(PortraitStudioText::format(QStringLiteral("portrait.studio.zoom.preset"), {qlonglong(preset)}));
        button->setObjectName(QStringLiteral("portrait-studio-zoom-%1").arg(preset));
        // The preset is captured by value, because the loop variable is gone by the time the
        // button is clicked.
        connect(button, &QToolButton::clicked, this, [this, preset] { m_controller->focusZoom(preset); });
        zoomBar->addWidget(button);
    }
    auto *zoomOut = toolbarButton(text("portrait.studio.zoomOut"), QStringLiteral("minus.magnifyingglass"),
        QStringLiteral("portrait-studio-zoom-out"), m_canvasHost);
    zoomOut->setToolTip(text("portrait.studio.zoomOut.help"));
    connect(zoomOut, &QToolButton::clicked, this, [this] { m_controller->zoomOut(); });
    auto *zoomIn = toolbarButton(text("portrait.studio.zoomIn"), QStringLiteral("plus.magnifyingglass"),
        QStringLiteral("portrait-studio-zoom-in"), m_canvasHost);
    zoomIn->setToolTip(text("portrait.studio.zoomIn.help"));
    connect(zoomIn, &QToolButton::clicked, this, [this] { m_controller->zoomIn(); });
    zoomBar->addWidget(zoomOut);
    zoomBar->addWidget(zoomIn);
    zoomBar->addStretch(1);
    m_fullscreen
        = toolbarButton(text("portrait.studio.fullscreen"), QStringLiteral("arrow.up.left.and.arrow.down.right"),
            QStringLiteral("portrait-studio-fullscreen"), m_canvasHost);
    m_fullscreen->setFixedSize(36, 36);
    // The controller holds the fullscreen flag. This only flips it; the icon and the layout follow
    // in refreshCanvas() and relayout().
    connect(m_fullscreen, &QToolButton::clicked, this,
        [this] { m_controller->setFullscreen(!m_controller->fullscreen()); });
    zoomBar->addWidget(m_fullscreen);
    canvasColumn->addLayout(zoomBar);
    m_previewPages->addWidget(m_canvasHost);

    auto *unavailable = new QWidget;
    unavailable->setObjectName(QStringLiteral("portrait-studio-unavailable"));
    auto *unavailableColumn = new QVBoxLayout(unavailable);
    unavailableColumn->addStretch(1);
    auto *title = new QLabel(text("portrait.studio.unavailable.title"), unavailable);
    title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 16px;"));
    unavailableColumn->addWidget(title, 0, Qt::AlignHCenter);
    auto *detail = new QLabel(text("portrait.studio.unavailable.detail"), unavailable);
    detail->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    unavailableColumn->addWidget(detail, 0, Qt::AlignHCenter);
    unavailableColumn->addStretch(1);
    m_previewPages->addWidget(unavailable);
    return m_preview;
}

QWidget *PortraitStudioView::buildColumn()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildPanel());
    m_export = new PrimaryToolActionButton(
        text("portrait.studio.export"), QStringLiteral("square.and.arrow.up"), AppTheme::teal(),
        [this] { m_controller->exportPhoto(); }, content);
    m_export->setObjectName(QStringLiteral("portrait-studio-export"));
    column->addWidget(m_export);
    auto *resultHost = new QWidget(content);
    // Stays empty until there is a result. refreshColumn() puts the result card here, so the card
    // appears in the same place each time it is replaced.
    m_resultSlot = new QVBoxLayout(resultHost);
    m_resultSlot->setContentsMargins(0, 0, 0, 0);
    m_batchPanel = new PortraitStudioBatchPanel(*m_controller, content);
    column->addWidget(m_batchPanel);
    column->addWidget(resultHost);
    column->addWidget(makeImportCard(content));
    column->addStretch(1);
    m_column = new QScrollArea;
    // The scroll area itself is no stop for the Tab key; the controls inside it still are.
    m_column->setFocusPolicy(Qt::NoFocus);
    m_column->setObjectName(QStringLiteral("portrait-studio-adjustments"));
    // The content takes the width of the scroll area, so it follows the change between the fixed
    // wide column and the flexible narrow one.
    m_column->setWidgetResizable(true);
    m_column->setFrameShape(QFrame::NoFrame);
    m_column->setWidget(content);
    return m_column;
}

QWidget *PortraitStudioView::buildWorkbench()
{
    auto *workbench = new QWidget;
    m_workbenchColumn = new QVBoxLayout(workbench);
    m_workbenchColumn->setContentsMargins(16, 16, 16, 16);
    m_workbenchColumn->setSpacing(10);
    m_workbenchColumn->addWidget(buildToolbar());

    m_strip = new QScrollArea(workbench);
    m_strip->setFocusPolicy(Qt::NoFocus);
    m_strip->setObjectName(QStringLiteral("portrait-studio-photos"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(true);
    m_strip->setFixedHeight(40);
    auto *stripContent = new QWidget;
    m_stripRow = new QHBoxLayout(stripContent);
    m_stripRow->setContentsMargins(0, 0, 0, 0);
    m_stripRow->setSpacing(8);
    // This stretch must remain the last item: refreshStrip() inserts chips before it and, when
    // clearing the row, stops once it is the only item left.
    m_stripRow->addStretch(1);
    m_strip->setWidget(stripContent);
    m_workbenchColumn->addWidget(m_strip);

    // A plain QBoxLayout instead of a horizontal or vertical one, because relayout() changes its
    // direction with the window's width.
    m_editingArea = new QBoxLayout(QBoxLayout::LeftToRight);
    m_editingArea->setSpacing(20);
    m_editingArea->addWidget(buildPreview(), 1, Qt::AlignTop);
    m_editingArea->addWidget(buildColumn(), 0);
    m_workbenchColumn->addLayout(m_editingArea, 1);
    return workbench;
}

bool PortraitStudioView::isWide() const
{
    return width() >= PortraitStudioController::wideWidth;
}

int PortraitStudioView::previewHeight() const
{
    // The height is taken from the whole view and not from the preview, whose own height is set
    // from this result; using that would feed the value back into itself.
    return int(PortraitStudioController::previewHeight(height(), isWide(), m_controller->fullscreen()));
}

// Applies everything that depends on the window size or on fullscreen. It runs after each refresh,
// on showing and on resizing, so each branch has to undo what the other one set.
void PortraitStudioView::relayout()
{
    const bool wide = isWide();
    const bool fullscreen = m_controller->fullscreen();
    // Fullscreen hides the photo strip and the adjustment column, which leaves their room to the
    // preview.
    m_strip->setVisible(!fullscreen);
    m_column->setVisible(!fullscreen);
    m_editingArea->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side, the preview takes the spare width and the column keeps its own; stacked, the
    // column takes the spare height under a preview of fixed height.
    m_editingArea->setStretchFactor(m_preview, wide ? 1 : 0);
    m_editingArea->setStretchFactor(m_column, wide ? 0 : 1);
    if (wide) {
        m_column->setFixedWidth(380);
        m_column->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // setFixedWidth() sets both the minimum and the maximum width, so both have to be released
        // when the window becomes narrow, or the column would stay 380 wide.
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_preview->setFixedHeight(previewHeight());
    const QSize chip = m_renderingChip->sizeHint();
    // Placed by hand 8 pixels from the canvas's top right corner: on a canvas 500 wide, a chip 90
    // wide starts at x = 402. The badge below uses the same corner.
    m_renderingChip->setGeometry(m_canvas->width() - chip.width() - 8, 8, chip.width(), chip.height());
    const QSize badge = m_originalBadge->sizeHint();
    m_originalBadge->setGeometry(m_canvas->width() - badge.width() - 8, 8, badge.width(), badge.height());
}

// Brings the photo strip in line with the queue in two steps: the chips are rebuilt when the list
// changes, while the open mark, enabled state and colours are set on every call.
void PortraitStudioView::refreshStrip()
{
    const PortraitStudioController &c = *m_controller;
    const QList<BatchItem> &queue = c.desktopTask().queue();
    QStringList keys;
    // The plus sign records that an item has an output, so finishing a photo changes the key and
    // the rebuilt chip gets its checkmark. Order matters too, as the keys form a list.
    for (const BatchItem &item : queue)
        keys.append(item.id.toString() + (item.output ? QStringLiteral("+") : QString()));
    if (keys != m_stripKeys) {
        m_stripKeys = keys;
        // Stops at one item, which is the trailing stretch. Items taken from a layout belong to
        // the caller, so both the widget and the item are deleted.
        while (m_stripRow->count() > 1) {
            QLayoutItem *item = m_stripRow->takeAt(0);
            delete item->widget();
            delete item;
        }
        for (qsizetype i = 0; i < queue.size(); ++i) {
            const BatchItem &item = queue.at(i);
            auto *chip = new QToolButton(m_strip->widget());
            const QString name = QFileInfo(item.path).fileName();
            chip->setText(name);
            // Qt shows a tooltip that looks like markup as rich text, so the file name is escaped
            // to appear letter for letter.
            chip->setToolTip(name.toHtmlEscaped());
            chip->setIcon(
                SystemSymbols::icon(item.output ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("photo")));
            chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            chip->setCheckable(true);
            AccessibleClick::route(chip);
            chip->setObjectName(QStringLiteral("portrait-studio-photo-%1").arg(i));
            // Kept on the chip so that the loop below can tell which photo it stands for without
            // going back to the queue.
            chip->setProperty("photoPath", item.path);
            // The lambda keeps its own copy of the path, since the queue item it came from may be
            // gone at the time of the click.
            const QString path = item.path;
            connect(chip, &QToolButton::clicked, this, [this, path] {
                m_controller->selectPhoto(path);
                // A click toggles a checkable chip by itself, so clicking the open photo would
                // remove its mark. This refresh sets it again even when the controller reports no
                // change.
                refresh();
            });
            m_stripRow->insertWidget(int(i), chip);
        }
    }
    // Switching photos is held back while one is loading, being exported or being imported.
    const bool disabled = c.isLoading() || c.isExporting() || c.desktopImporting();
    // The last item is the stretch, which has no widget, so the loop leaves it out.
    for (int i = 0; i < m_stripRow->count() - 1; ++i) {
        auto *chip = qobject_cast<QToolButton *>(m_stripRow->itemAt(i)->widget());
        const bool open = c.inputURL() == chip->property("photoPath").toString();
        chip->setChecked(open);
        chip->setEnabled(!disabled);
        chip->setStyleSheet(open
                ? QStringLiteral(
                    "QToolButton { background: %1; color: white; border-radius: 15px; padding: 6px 12px; }")
                      .arg(AppTheme::teal().name())
                : QStringLiteral(
                    "QToolButton { background: rgba(0,0,0,18); color: %1; border-radius: 15px; padding: 6px 12px; }")
                      .arg(AppTheme::ink().name()));
    }
}

// Chooses the preview page and, when there is a picture, sends the canvas a full set of inputs.
// The early returns leave the canvas with its previous inputs, which cannot be seen on the other
// pages.
void PortraitStudioView::refreshCanvas()
{
    PortraitStudioController &c = *m_controller;
    if (c.isLoading()) {
        m_previewPages->setCurrentIndex(0);
        return;
    }
    const QImage image = c.displayedImage();
    // The analysis is needed as well as the image, because it supplies the reference size that the
    // canvas fits to the view.
    if (image.isNull() || !c.analysis()) {
        m_previewPages->setCurrentIndex(2);
        return;
    }
    m_previewPages->setCurrentIndex(1);
    PortraitStudioCanvas inputs;
    inputs.image = image;
    inputs.referenceSize = c.analysis()->referenceSize;
    // A changed session makes the canvas fit the picture again, drop its zoom and forget its last
    // request, whereas the same session keeps the user's zoom through refreshes.
    inputs.sessionID = c.sessionID();
    inputs.zoomRequest = c.zoomRequest();
    // Painting needs all four: the protection panel open, editing allowed, the paint mode chosen
    // and no comparison on screen. Otherwise drags go to panning and a stroke in progress is
    // dropped.
    inputs.drawingEnabled = c.showingProtection() && c.canEdit() && c.desktopBrushActive() && !c.comparing();
    inputs.restoringProtection = c.erasingProtection();
    inputs.brushRadius = c.brushRadius();
    inputs.strokes = c.document().protectionStrokes;
    // The canvas stores these callbacks and, as a child widget, is deleted after the controller
    // member. The QPointer then reads null, where a raw pointer would dangle.
    QPointer<PortraitStudioController> controller(m_controller.get());
    inputs.onZoomSettled = [controller](double scale) {
        if (controller)
            controller->zoomSettled(scale);
    };
    inputs.onCompare = [controller](bool on) {
        if (controller)
            controller->setComparing(on);
    };
    inputs.onStroke = [controller](const QList<QPointF> &points) {
        if (controller)
            controller->addProtectionStroke(points);
    };
    inputs.update(*m_canvas);
    m_renderingChip->setVisible(c.isRendering());
    m_originalBadge->setVisible(c.comparing());
    // The viewport is a child of the canvas too, so the capsules are raised to stay above the
    // picture.
    m_renderingChip->raise();
    m_originalBadge->raise();
    const bool fullscreen = c.fullscreen();
    m_fullscreen->setIcon(SystemSymbols::icon(fullscreen ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                                         : QStringLiteral("arrow.up.left.and.arrow.down.right")));
    m_fullscreen->setAccessibleName(text(fullscreen ? "portrait.studio.exitFullscreen" : "portrait.studio.fullscreen"));
}

void PortraitStudioView::refreshColumn()
{
    const PortraitStudioController &c = *m_controller;
    m_export->setTitle(text(c.isExporting() ? "portrait.studio.exporting" : "portrait.studio.export"));
    m_export->setActionDisabled(c.exportDisabled());
    m_export->setLoading(c.isExporting());
    const QString result = c.resultURL().value_or(QString());
    // The card is replaced only when the result path changes; an ordinary refresh keeps the
    // existing card and whatever state it has.
    if (result != m_resultShown) {
        m_resultShown = result;
        if (m_resultCard) {
            m_resultCard->hide();
            // Deleted later because this refresh may have been started by the card's own export
            // action, and the card must outlive the handling of that click. It is hidden at once
            // so that it does not show beside its successor.
            m_resultCard->deleteLater();
            m_resultCard = nullptr;
        }
        if (!result.isEmpty()) {
            m_resultCard = new ProcessingResultCard(
                {result}, text("portrait.studio.result.title"), c.inputURL(), [this] { m_controller->exportPhoto(); },
                {}, m_resultSlot->parentWidget());
            m_resultCard->setObjectName(QStringLiteral("portrait-studio-result"));
            m_resultSlot->addWidget(m_resultCard);
        }
    }
    if (m_resultCard)
        m_resultCard->setNotice(c.resultNotice());
    // Summed in 64 bits, since the sizes of many photos together can exceed what an int holds.
    qint64 bytes = 0;
    for (const BatchItem &item : c.desktopTask().queue())
        bytes += item.size;
    for (MacImageImportCard *card : std::as_const(m_importCards)) {
        card->setExisting(int(c.desktopTask().queue().size()), bytes);
        card->setDisabledByScreen(c.isExporting() || c.desktopTask().isRunning());
    }
}

// Creates the fixed parts of the adjustment panel and connects them to the controller. The face
// row and the control grid stay empty here, as refreshPanel() fills them from the faces found and
// the selected group.
QWidget *PortraitStudioView::buildPanel()
{
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("portrait-studio-panel"));
    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_faceRow = new QHBoxLayout;
    m_faceRow->setSpacing(10);
    column->addLayout(m_faceRow);
    column->addWidget(
        plainTextLabel(text("portrait.studio.faceHint"), ComponentFont::sized(9), AppTheme::mutedInk(), m_panel));
    m_faceNotice = noticeRow(QStringLiteral("portrait-studio-face-notice"), m_panel);
    // The helper returns the text's label, so the row that holds symbol and text is added through
    // its parent.
    column->addWidget(m_faceNotice->parentWidget());
    m_status = noticeRow(QStringLiteral("portrait-studio-status"), m_panel);
    column->addWidget(m_status->parentWidget());

    auto *styles = new AdaptiveGridLayout(102, QWIDGETSIZE_MAX, 8);
    for (const PortraitStyle style : {PortraitStyle::natural, PortraitStyle::soft, PortraitStyle::clear,
             PortraitStyle::vitality, PortraitStyle::studio}) {
        auto *button = new QToolButton(m_panel);
        button->setText(PortraitStyles::title(style));
        button->setCheckable(true);
        AccessibleClick::route(button);
        // refreshPanel() checks the selected chip by comparing names, so prefix and raw value must
        // match what it puts together there.
        button->setObjectName(QStringLiteral("portrait-studio-style-") + PortraitStyles::rawValue(style));
        // Stretched to the column, the text stays centred; the small side padding keeps "Auto natural" whole.
        styleChip(button, 10, 4);
        if (style == PortraitStyle::natural) {
            button->setIcon(twoStateSymbol(QStringLiteral("sparkles"), 14, AppTheme::ink(), Qt::white));
            button->setIconSize(QSize(14, 14));
        }
        // clicked and not toggled: refreshPanel() checks the chips from code, and with toggled
        // that would apply the style again on each refresh.
        connect(button, &QToolButton::clicked, this, [this, style] { m_controller->applyStyle(style); });
        styles->addWidget(button);
    }
    column->addLayout(styles);

    auto *groups = new AdaptiveGridLayout(96, QWIDGETSIZE_MAX, 12);
    for (const PortraitControlGroup group : PortraitControlGroups::allCases()) {
        auto *button = new PortraitGroupTab(group, m_panel);
        connect(button, &QToolButton::clicked, this, [this, group] { m_controller->selectGroup(group); });
        groups->addWidget(button);
    }
    column->addLayout(groups);
    auto *divider = new QFrame(m_panel);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(AppTheme::rgba(AppTheme::mutedInk(), 60)));
    column->addWidget(divider);

    // Holds the chips of one group at a time; refreshPanel() replaces them when another group is
    // selected.
    m_controlGrid = new AdaptiveGridLayout(96, QWIDGETSIZE_MAX, 8);
    column->addLayout(m_controlGrid);

    // The side picker of two-sided controls.
    m_sidePicker = new QWidget(m_panel);
    m_sidePicker->setObjectName(QStringLiteral("portrait-studio-side"));
    m_sidePicker->setAccessibleName(text("portrait.studio.side"));
    auto *sideRow = new QHBoxLayout(m_sidePicker);
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->setSpacing(0);
    sideRow->addWidget(lineLabel(text("portrait.studio.side"), 10, QFont::Normal, AppTheme::mutedInk(), m_sidePicker));
    sideRow->addSpacing(8);
    m_sideGroup = new QButtonGroup(m_sidePicker);
    m_sideGroup->setExclusive(true);
    const std::pair<PortraitSide, const char *> sides[] = {{PortraitSide::both, "portrait.studio.side.both"},
        {PortraitSide::left, "portrait.studio.side.left"}, {PortraitSide::right, "portrait.studio.side.right"}};
    for (const auto &[side, key] : sides) {
        auto *segment = new QToolButton(m_sidePicker);
        segment->setText(text(key));
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setObjectName(QStringLiteral("portrait-studio-side-") + PortraitSides::rawValue(side));
        // The side's number is the button's id, which lets refreshPanel() find the button for a
        // side and lets the handler below turn an id back into a side.
        m_sideGroup->addButton(segment, int(side));
        sideRow->addWidget(segment, 1);
    }
    onSegmentChosen(m_sideGroup, this, [this](int id) {
        const auto side = PortraitSide(id);
        // Choosing the side that is already selected sends nothing to the controller.
        if (side != m_controller->selectedSide())
            m_controller->setSelectedSide(side);
    });
    column->addWidget(m_sidePicker);

    // The parameter block: header, slider over its zero mark, scale and notes.
    m_parameter = new QWidget(m_panel);
    m_parameter->setObjectName(QStringLiteral("portrait-studio-parameter"));
    auto *parameter = new QVBoxLayout(m_parameter);
    parameter->setContentsMargins(0, 0, 0, 0);
    parameter->setSpacing(6);
    auto *header = new QHBoxLayout;
    m_controlTitle = lineLabel(QString(), 12, QFont::DemiBold, AppTheme::ink(), m_parameter);
    header->addWidget(m_controlTitle);
    header->addStretch(1);
    m_readout = new QLabel(m_parameter);
    m_readout->setObjectName(QStringLiteral("portrait-studio-value"));
    m_readout->setFont(ComponentFont::subheadline());
    m_readout->setTextFormat(Qt::PlainText);
    header->addWidget(m_readout);
    auto *resetControl = new QToolButton(m_parameter);
    resetControl->setObjectName(QStringLiteral("portrait-studio-reset-control"));
    resetControl->setIcon(SystemSymbols::icon(QStringLiteral("arrow.counterclockwise")));
    resetControl->setFixedSize(30, 30);
    resetControl->setAutoRaise(true);
    resetControl->setAccessibleName(text("portrait.studio.resetControl"));
    resetControl->setToolTip(text("portrait.studio.resetControl"));
    connect(resetControl, &QToolButton::clicked, this, [this] { m_controller->resetControl(); });
    header->addWidget(resetControl);
    m_lock = new QToolButton(m_parameter);
    m_lock->setObjectName(QStringLiteral("portrait-studio-lock"));
    m_lock->setFixedSize(30, 30);
    m_lock->setAutoRaise(true);
    connect(m_lock, &QToolButton::clicked, this, [this] { m_controller->toggleLock(); });
    header->addWidget(m_lock);
    parameter->addLayout(header);

    auto *sliderCell = new QGridLayout;
    sliderCell->setContentsMargins(0, 0, 0, 0);
    // Shares a grid cell with the slider and is created first, so the slider is drawn over it. The
    // centre is zero for a control from -1 to 1: step 500 of 1000 gives -1 + 2 * 0.5 = 0.
    m_zeroMark = new QFrame(m_parameter);
    m_zeroMark->setObjectName(QStringLiteral("portrait-studio-zero-mark"));
    m_zeroMark->setFixedSize(1, 14);
    m_zeroMark->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::rgba(AppTheme::mutedInk(), 128)));
    sliderCell->addWidget(m_zeroMark, 0, 0, Qt::AlignCenter);
    m_slider = new QSlider(Qt::Horizontal, m_parameter);
    m_slider->setRange(0, sliderSteps);
    // Press and release enclose a drag, so the controller can take its many values as one edit.
    // Changes from the keyboard or the wheel come without this pair.
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_controller->beginTransaction(); });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { m_controller->endTransaction(); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int step) {
        const float lower = PortraitControls::lowerBound(m_controller->selectedControl());
        // Spreads the steps over the range from the control's lower bound to 1. Step 750 is 0.75
        // for a lower bound of 0, and -1 + 2 * 0.75 = 0.5 for -1. refreshPanel() uses the inverse.
        m_controller->setSliderValue(lower + (1 - lower) * float(step) / float(sliderSteps));
    });
    sliderCell->addWidget(m_slider, 0, 0);
    parameter->addLayout(sliderCell);

    auto *scale = new QHBoxLayout;
    m_scaleLeft = lineLabel(QString(), 9, QFont::Normal, AppTheme::mutedInk(), m_parameter);
    m_scaleMiddle = lineLabel(QString(), 9, QFont::Normal, AppTheme::mutedInk(), m_parameter);
    m_scaleMiddle->setObjectName(QStringLiteral("portrait-studio-scale"));
    auto *scaleRight = lineLabel(QStringLiteral("100"), 9, QFont::Normal, AppTheme::mutedInk(), m_parameter);
    scale->addWidget(m_scaleLeft);
    scale->addStretch(1);
    scale->addWidget(m_scaleMiddle);
    scale->addStretch(1);
    scale->addWidget(scaleRight);
    parameter->addLayout(scale);
    m_blurNote = plainTextLabel(QString(), ComponentFont::sized(10), AppTheme::mutedInk(), m_parameter);
    m_blurNote->setObjectName(QStringLiteral("portrait-studio-blur-note"));
    parameter->addWidget(m_blurNote);
    m_unavailableNote = plainTextLabel(QString(), ComponentFont::sized(10), SystemColors::orange(), m_parameter);
    m_unavailableNote->setObjectName(QStringLiteral("portrait-studio-unavailable-note"));
    parameter->addWidget(m_unavailableNote);
    column->addWidget(m_parameter);

    m_lipRow = new QWidget(m_panel);
    auto *lips = new QHBoxLayout(m_lipRow);
    lips->setContentsMargins(0, 0, 0, 0);
    lips->setSpacing(6);
    for (const PortraitLipShade shade : PortraitLipShades::allCases) {
        auto *chip = new QToolButton(m_lipRow);
        const QString raw = PortraitLipShades::rawValue(shade);
        chip->setText(PortraitLipShades::title(shade));
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setObjectName(QStringLiteral("portrait-studio-lip-") + raw);
        // The raw value is captured because the controller takes a shade by that name, and the
        // chips are later compared with the face's stored shade in the same form.
        connect(chip, &QToolButton::clicked, this, [this, raw] { m_controller->chooseLipShade(raw); });
        lips->addWidget(chip);
    }
    lips->addStretch(1);
    column->addWidget(m_lipRow);

    // Strength, protection and reset group.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    const auto actionButton = [this](const char *key, const QString &symbol, const QString &id) {
        auto *button = new QToolButton(m_panel);
        button->setText(text(key));
        button->setAccessibleName(text(key));
        // Reset group passes an empty symbol and stays a text button without an icon or the gap
        // for one.
        if (!symbol.isEmpty()) {
            button->setIcon(SystemSymbols::icon(symbol));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        button->setObjectName(id);
        button->setAutoRaise(true);
        button->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; font-size: 12px; }").arg(AppTheme::teal().name()));
        return button;
    };
    m_strengthsToggle = actionButton("portrait.studio.strengths", QStringLiteral("slider.horizontal.3"),
        QStringLiteral("portrait-studio-strengths"));
    m_strengthsToggle->setCheckable(true);
    AccessibleClick::route(m_strengthsToggle);
    // Flips the controller's flag instead of passing on the button's checked state; refreshPanel()
    // then sets the button from the flag, so the two cannot drift apart.
    connect(m_strengthsToggle, &QToolButton::clicked, this,
        [this] { m_controller->setShowingStrengths(!m_controller->showingStrengths()); });
    m_protectionToggle = actionButton(
        "portrait.studio.protect", QStringLiteral("hand.draw"), QStringLiteral("portrait-studio-protection"));
    m_protectionToggle->setCheckable(true);
    AccessibleClick::route(m_protectionToggle);
    connect(m_protectionToggle, &QToolButton::clicked, this, [this] {
        // Comparing is ended first because the canvas accepts no strokes while it is on, so an
        // opened panel could not be painted with.
        m_controller->setComparing(false);
        m_controller->setShowingProtection(!m_controller->showingProtection());
    });
    auto *resetGroup
        = actionButton("portrait.studio.resetGroup", QString(), QStringLiteral("portrait-studio-reset-group"));
    connect(resetGroup, &QToolButton::clicked, this, [this] { m_controller->resetGroup(); });
    actions->addWidget(m_strengthsToggle);
    actions->addWidget(m_protectionToggle);
    actions->addStretch(1);
    actions->addWidget(resetGroup);
    column->addLayout(actions);

    m_strengthPanel = new QWidget(m_panel);
    m_strengthPanel->setObjectName(QStringLiteral("portrait-studio-strength-panel"));
    auto *strengthColumn = new QVBoxLayout(m_strengthPanel);
    strengthColumn->setContentsMargins(0, 0, 0, 0);
    strengthColumn->setSpacing(10);
    // One table row per strength, with a pointer to the member it edits, so the three sliders
    // share the code below. The order must match the values array in refreshPanel(), which uses
    // the same index.
    const struct
    {
        const char *title;
        float PortraitFaceEdit::*field;
        const char *id;
    } strengths[] = {
        {"portrait.studio.strength.skin", &PortraitFaceEdit::skinStrength, "skin"},
        {"portrait.studio.strength.shape", &PortraitFaceEdit::shapeStrength, "shape"},
        {"portrait.studio.strength.makeup", &PortraitFaceEdit::makeupStrength, "makeup"},
    };
    for (const auto &row : strengths) {
        auto *line = new QHBoxLayout;
        auto *title = new QLabel(text(row.title), m_strengthPanel);
        title->setFixedWidth(110);
        auto *slider = new QSlider(Qt::Horizontal, m_strengthPanel);
        slider->setRange(0, sliderSteps);
        slider->setObjectName(QStringLiteral("portrait-studio-strength-") + QLatin1String(row.id));
        slider->setAccessibleName(text(row.title));
        // Copied out of the row because the table is local to this method, while the lambda lives
        // as long as the slider.
        const auto field = row.field;
        connect(slider, &QSlider::sliderPressed, this, [this] { m_controller->beginTransaction(); });
        connect(slider, &QSlider::sliderReleased, this, [this] { m_controller->endTransaction(); });
        // Strengths run from 0 to 1, so step 250 of 1000 is sent as 0.25.
        connect(slider, &QSlider::valueChanged, this,
            [this, field](int value) { m_controller->setStrength(field, float(value) / float(sliderSteps)); });
        auto *readout = new QLabel(m_strengthPanel);
        readout->setObjectName(QStringLiteral("portrait-studio-strength-value-") + QLatin1String(row.id));
        readout->setFixedWidth(28);
        line->addWidget(title);
        line->addWidget(slider, 1);
        line->addWidget(readout);
        strengthColumn->addLayout(line);
        // Sliders and readouts are appended together, so one index stands for the same strength in
        // both lists.
        m_strengthSliders.append(slider);
        m_strengthReadouts.append(readout);
    }
    strengthColumn->addWidget(plainTextLabel(
        text("portrait.studio.strengthNote"), ComponentFont::sized(9), AppTheme::mutedInk(), m_strengthPanel));
    column->addWidget(m_strengthPanel);
    column->addWidget(buildProtectionPanel());
    return m_panel;
}

QWidget *PortraitStudioView::buildProtectionPanel()
{
    m_protectionPanel = new QWidget(m_panel);
    m_protectionPanel->setObjectName(QStringLiteral("portrait-studio-protection-panel"));
    auto *column = new QVBoxLayout(m_protectionPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *background = new QCheckBox(text("portrait.studio.protectBackground"), m_protectionPanel);
    background->setObjectName(QStringLiteral("portrait-studio-background-protect"));
    AccessibleClick::route(background);
    // clicked fires only for the user's own change, so setting the box from
    // refreshProtectionPanel() does not write to the document.
    connect(background, &QCheckBox::clicked, this, [this](bool on) { m_controller->setProtectBackground(on); });
    m_backgroundSwitch = background;
    column->addWidget(background);
    m_noForeground = new QLabel(text("portrait.studio.noForeground"), m_protectionPanel);
    m_noForeground->setWordWrap(true);
    m_noForeground->setStyleSheet(QStringLiteral("color: #d9822b; font-size: 12px;"));
    column->addWidget(m_noForeground);
    const auto segment = [this](const char *key, QWidget *parent) {
        auto *button = new QToolButton(parent);
        button->setText(text(key));
        button->setCheckable(true);
        // Auto-exclusive buttons exclude each other among the children of one parent. The two
        // pairs therefore get a holder widget each; under a common parent, choosing the eraser
        // would also uncheck the paint mode.
        button->setAutoExclusive(true);
        AccessibleClick::route(button);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return button;
    };
    auto *mode = new QWidget(m_protectionPanel);
    mode->setObjectName(QStringLiteral("portrait-studio-canvas-mode"));
    auto *modeRow = new QHBoxLayout(mode);
    modeRow->setContentsMargins(0, 0, 0, 0);
    m_navigate = segment("portrait.studio.navigate", mode);
    m_navigate->setObjectName(QStringLiteral("portrait-studio-navigate"));
    m_paint = segment("portrait.studio.paint", mode);
    m_paint->setObjectName(QStringLiteral("portrait-studio-paint"));
    connect(m_navigate, &QToolButton::clicked, this, [this] { m_controller->setDesktopBrushActive(false); });
    connect(m_paint, &QToolButton::clicked, this, [this] { m_controller->setDesktopBrushActive(true); });
    modeRow->addWidget(m_navigate);
    modeRow->addWidget(m_paint);
    column->addWidget(mode);
    auto *brush = new QWidget(m_protectionPanel);
    brush->setObjectName(QStringLiteral("portrait-studio-brush-mode"));
    auto *brushRow = new QHBoxLayout(brush);
    brushRow->setContentsMargins(0, 0, 0, 0);
    m_brushProtect = segment("portrait.studio.brushProtect", brush);
    m_brushProtect->setObjectName(QStringLiteral("portrait-studio-brush-protect"));
    m_brushErase = segment("portrait.studio.brushErase", brush);
    m_brushErase->setObjectName(QStringLiteral("portrait-studio-brush-erase"));
    connect(m_brushProtect, &QToolButton::clicked, this, [this] { m_controller->setErasingProtection(false); });
    connect(m_brushErase, &QToolButton::clicked, this, [this] { m_controller->setErasingProtection(true); });
    brushRow->addWidget(m_brushProtect);
    brushRow->addWidget(m_brushErase);
    column->addWidget(brush);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(text("portrait.studio.brushSize"), m_protectionPanel));
    m_brushSize = new QSlider(Qt::Horizontal, m_protectionPanel);
    m_brushSize->setObjectName(QStringLiteral("portrait-studio-brush-size"));
    // Whole thousandths of the picture's shorter side: 5 to 80 stand for a radius of 0.005 to
    // 0.08. The handler divides by 1000 and refreshProtectionPanel() multiplies by it.
    m_brushSize->setRange(5, 80);
    connect(
        m_brushSize, &QSlider::valueChanged, this, [this](int value) { m_controller->setBrushRadius(value / 1000.0); });
    sizeRow->addWidget(m_brushSize, 1);
    auto *clear = new QToolButton(m_protectionPanel);
    clear->setObjectName(QStringLiteral("portrait-studio-clear-protection"));
    clear->setText(text("portrait.studio.clear"));
    connect(clear, &QToolButton::clicked, this, [this] { m_controller->clearProtection(); });
    sizeRow->addWidget(clear);
    column->addLayout(sizeRow);
    auto *help = new QLabel(text("portrait.studio.protectionHelp"), m_protectionPanel);
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::mutedInk().name()));
    column->addWidget(help);
    return m_protectionPanel;
}

void PortraitStudioView::refreshProtectionPanel()
{
    const PortraitStudioController &c = *m_controller;
    // Both parts are needed: the analysis may not exist yet, and an existing one may have found no
    // foreground.
    const bool foreground = c.analysis() && c.analysis()->foreground.has_value();
    m_protectionToggle->setChecked(c.showingProtection());
    m_protectionPanel->setVisible(c.showingProtection());
    m_backgroundSwitch->setEnabled(foreground);
    // Without a foreground the box shows unchecked even if the document has the setting on. Only
    // the display changes; the document keeps its value.
    m_backgroundSwitch->setChecked(foreground && c.document().protectBackground);
    m_noForeground->setVisible(!foreground);
    (c.desktopBrushActive() ? m_paint : m_navigate)->setChecked(true);
    (c.erasingProtection() ? m_brushErase : m_brushProtect)->setChecked(true);
    // Setting the slider would otherwise write the rounded value back: a radius of 0.0254 shows as
    // 25 and would return to the controller as 0.025.
    const QSignalBlocker block(m_brushSize);
    m_brushSize->setValue(int(std::lround(c.brushRadius() * 1000)));
}

// Brings the panel in line with the controller. Chips are rebuilt first where their key changed,
// then checked by name, and only then are the marks drawn, as their colour depends on the checked
// state.
void PortraitStudioView::refreshPanel()
{
    const PortraitStudioController &c = *m_controller;
    m_panel->setVisible(c.analysis().has_value());
    m_panel->setEnabled(c.canEdit());
    const int faces = int(c.document().faces.size());
    // The session is part of the key because another photo may have the same number of faces, and
    // its thumbnails would otherwise stay those of the previous one.
    const QString faceKey = QStringLiteral("%1/%2").arg(faces).arg(c.sessionID().toString());
    if (faceKey != m_faceKey) {
        m_faceKey = faceKey;
        while (QLayoutItem *item = m_faceRow->takeAt(0)) {
            // The row's final stretch has no widget; deleting the null pointer it returns does
            // nothing.
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < faces; ++i) {
            auto *button = new QToolButton(m_panel);
            // People are counted from 1 on screen, while object names and selectFace() use the
            // index from 0.
            button->setText(PortraitStudioText::format(QStringLiteral("portrait.studio.person"), {qlonglong(i + 1)}));
            button->setCheckable(true);
            AccessibleClick::route(button);
            button->setObjectName(QStringLiteral("portrait-studio-face-%1").arg(i));
            const QImage thumbnail = c.faceThumbnail(i);
            // A face without a thumbnail keeps a button with text only.
            if (!thumbnail.isNull()) {
                button->setIcon(QIcon(circularThumbnail(thumbnail, faceThumbnailSize)));
                button->setIconSize(QSize(faceThumbnailSize, faceThumbnailSize));
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
            connect(button, &QToolButton::clicked, this, [this, i] { m_controller->selectFace(i); });
            m_faceRow->addWidget(button);
        }
        m_faceRow->addStretch(1);
    }
    const QString controlKey = PortraitControlGroups::rawValue(c.selectedGroup());
    // Only a change of group replaces the chips. Selecting another control in the same group keeps
    // them, so the chip just clicked is not deleted during its own click.
    if (controlKey != m_controlKey) {
        m_controlKey = controlKey;
        while (QLayoutItem *item = m_controlGrid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const PortraitControl control : PortraitControlGroups::controls(c.selectedGroup())) {
            auto *button = new QToolButton(m_panel);
            button->setText(PortraitControls::title(control));
            button->setCheckable(true);
            AccessibleClick::route(button);
            button->setObjectName(QStringLiteral("portrait-studio-control-") + PortraitControls::rawValue(control));
            styleChip(button, 8, 11);
            button->setFont(ComponentFont::sized(11, QFont::Medium));
            // The lock and the dot follow the title.
            button->setLayoutDirection(Qt::RightToLeft);
            connect(button, &QToolButton::clicked, this, [this, control] { m_controller->selectControl(control); });
            m_controlGrid->addWidget(button);
        }
    }
    // Checks the one button named prefix plus selected and unchecks the others with that prefix.
    // An empty selection matches no button's full name and so clears the whole set, as when no
    // style applies. Labels that share a prefix are not touched, because only tool buttons are
    // searched.
    const auto checkByName = [this](const QString &prefix, const QString &selected) {
        for (QToolButton *button : m_panel->findChildren<QToolButton *>()) {
            if (button->objectName().startsWith(prefix))
                button->setChecked(button->objectName() == prefix + selected);
        }
    };
    // The index is tested against the analysis before use, since the selection may be negative or
    // beyond the faces found; the notice row is then hidden.
    const std::optional<QString> faceNotice
        = c.analysis() && c.selectedFace() >= 0 && c.selectedFace() < int(c.analysis()->faces.size())
        ? c.analysis()->faces.at(std::size_t(c.selectedFace())).geometry.notice
        : std::nullopt;
    m_faceNotice->setText(faceNotice.value_or(QString()));
    m_faceNotice->parentWidget()->setVisible(faceNotice.has_value());
    m_status->setText(c.statusMessage().value_or(QString()));
    m_status->parentWidget()->setVisible(c.statusMessage().has_value());
    checkByName(QStringLiteral("portrait-studio-face-"), QString::number(c.selectedFace()));
    checkByName(QStringLiteral("portrait-studio-style-"),
        c.selectedStyle() ? PortraitStyles::rawValue(*c.selectedStyle()) : QString());
    checkByName(QStringLiteral("portrait-studio-group-"), PortraitControlGroups::rawValue(c.selectedGroup()));
    checkByName(QStringLiteral("portrait-studio-control-"), PortraitControls::rawValue(c.selectedControl()));
    for (const PortraitControl control : PortraitControlGroups::controls(c.selectedGroup())) {
        auto *chip = m_panel->findChild<QToolButton *>(
            QStringLiteral("portrait-studio-control-") + PortraitControls::rawValue(control));
        if (!chip)
            continue;
        // Global controls have their values and locks in the document's global edit, the others in
        // the edit of the selected face.
        const PortraitFaceEdit edit = PortraitControls::isGlobal(control) ? c.document().global : c.currentFace();
        const bool locked = edit.locks.contains(control);
        // The dot looks at the value for both sides, whichever side is selected in the picker.
        const bool dot = PortraitStudioController::showsEffectDot(edit.rawValue(control, PortraitSide::both));
        // Depends on checkByName() having run above; read any earlier, it would give the previous
        // selection's colour.
        const bool selected = chip->isChecked();
        // The last drawn state is kept in properties on the chip, so icons are made anew only
        // after a change. A new chip has none and reads as false throughout, so the isValid() test
        // sends it through once to get its icon size.
        if (chip->property("locked").toBool() != locked || chip->property("hasEffect").toBool() != dot
            || chip->property("marksSelected").toBool() != selected || !chip->property("locked").isValid()) {
            chip->setProperty("locked", locked);
            chip->setProperty("hasEffect", dot);
            chip->setProperty("marksSelected", selected);
            chip->setIcon(chipMarks(locked, dot, selected ? QColor(Qt::white) : AppTheme::ink()));
            chip->setIconSize(QSize(chipMarksWidth, 10));
        }
    }

    const PortraitControl control = c.selectedControl();
    m_sidePicker->setVisible(PortraitControls::supportsSides(control));
    // button() returns null for an id the group does not have, so the pointer is tested before
    // use.
    if (QAbstractButton *side = m_sideGroup->button(int(c.selectedSide())); side && !side->isChecked()) {
        // Blocking the group keeps this change from being reported as the user's choice; the
        // exclusive group still unchecks the other sides.
        const QSignalBlocker block(m_sideGroup);
        side->setChecked(true);
    }
    const PortraitFaceEdit edit = PortraitControls::isGlobal(control) ? c.document().global : c.currentFace();
    const float value = edit.rawValue(control, c.selectedSide());
    const float lower = PortraitControls::lowerBound(control);
    const bool signedControl = lower < 0;
    {
        // Without the blocker, setValue() would send the value back through setSliderValue(),
        // rounded to a slider step.
        const QSignalBlocker block(m_slider);
        // A handle being dragged is left alone, or it would be moved under the pointer. Otherwise
        // the value becomes a step: 0.5 with a lower bound of -1 gives 1.5 / 2 * 1000 = 750.
        if (!m_slider->isSliderDown())
            m_slider->setValue(int(std::lround((value - lower) / (1 - lower) * sliderSteps)));
    }
    m_parameter->setEnabled(!c.parameterSliderDisabled());
    // One slider serves every control, so its object name and accessible name change with the
    // selection.
    m_slider->setObjectName(QStringLiteral("portrait-studio-slider-") + PortraitControls::rawValue(control));
    m_slider->setAccessibleName(PortraitControls::title(control));
    m_controlTitle->setText(PortraitControls::title(control));
    m_readout->setText(QString::number(PortraitStudioController::parameterReadout(value)));
    // Only a range that begins below zero has its zero in the middle; for the others zero is the
    // left end and the mark would mislead.
    m_zeroMark->setVisible(signedControl);
    // Uses the true minus sign, U+2212, instead of a hyphen.
    m_scaleLeft->setText(signedControl ? QStringLiteral("\u2212100") : QStringLiteral("0"));
    m_scaleMiddle->setText(text(signedControl ? "portrait.studio.scale.signed" : "portrait.studio.scale.unsigned"));
    const bool blur = control == PortraitControl::backgroundBlur;
    m_blurNote->setVisible(blur);
    if (blur) {
        // The blur control explains itself either way: a muted note with a foreground, and an
        // orange one saying it is unavailable without.
        const bool foreground = c.hasForeground();
        m_blurNote->setText(text(foreground ? "portrait.studio.blur.note" : "portrait.studio.blur.unavailable"));
        m_blurNote->setStyleSheet(
            QStringLiteral("color: %1;").arg((foreground ? AppTheme::mutedInk() : SystemColors::orange()).name()));
    }
    m_unavailableNote->setVisible(c.selectedControlUnavailable());
    m_unavailableNote->setText(text(control == PortraitControl::teethWhiten ? "portrait.studio.unavailable.teeth"
                                                                            : "portrait.studio.unavailable.control"));
    const bool locked = edit.locks.contains(control);
    m_lock->setIcon(SystemSymbols::icon(locked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open")));
    m_lock->setAccessibleName(text(locked ? "portrait.studio.unlock" : "portrait.studio.lock"));
    // Runs after the accessible name is set, so the tooltip names the same action, lock or unlock.
    m_lock->setToolTip(m_lock->accessibleName());
    m_lipRow->setVisible(control == PortraitControl::lipTint);
    checkByName(QStringLiteral("portrait-studio-lip-"), c.currentFace().lipShade);
    m_strengthsToggle->setChecked(c.showingStrengths());
    m_strengthPanel->setVisible(c.showingStrengths());
    const PortraitFaceEdit face = c.currentFace();
    // In the order of the strengths table in buildPanel(), because the loop below pairs them by
    // index.
    const float values[] = {face.skinStrength, face.shapeStrength, face.makeupStrength};
    for (int i = 0; i < m_strengthSliders.size(); ++i) {
        const QSignalBlocker block(m_strengthSliders.at(i));
        if (!m_strengthSliders.at(i)->isSliderDown())
            m_strengthSliders.at(i)->setValue(int(std::lround(values[i] * sliderSteps)));
        // The readout is updated during a drag too, when the slider itself is left alone.
        m_strengthReadouts.at(i)->setText(QString::number(PortraitStudioController::strengthReadout(values[i])));
    }
    refreshProtectionPanel();
}

// Reads the whole state again at each change, so no caller has to say what changed. Layout comes
// after the parts, because the capsules are measured by their current content, and the error comes
// last, over a finished screen.
void PortraitStudioView::refresh()
{
    const PortraitStudioController &c = *m_controller;
    // An open photo shows the workbench; without one the welcome page returns.
    m_pages->setCurrentIndex(c.inputURL() ? 1 : 0);
    // The undo and redo shortcuts test these enabled states as well, so the conditions here govern
    // both the buttons and the keys.
    m_undo->setEnabled(!c.undoStack().isEmpty() && c.canEdit());
    m_redo->setEnabled(!c.redoStack().isEmpty() && c.canEdit());
    m_compare->setEnabled(c.analysis().has_value() && !c.isLoading());
    {
        // Keeps the button's toggled handler from treating this update as the user's.
        const QSignalBlocker block(m_compare);
        m_compare->setChecked(c.comparing());
    }
    for (QAction *action : std::as_const(m_editActions))
        action->setEnabled(c.canEdit());
    refreshStrip();
    refreshCanvas();
    refreshColumn();
    refreshPanel();
    m_batchPanel->refresh();
    // The dialogs are never opened directly by the menu actions: those set the controller's state,
    // and follow() shows or hides each dialog to match it.
    m_saveRecipeAlert->follow();
    m_recipeSheet->follow();
    relayout();
    showError();
}

// Matches the error on screen to the controller's. One already showing is left in place, so
// further refreshes do not open it again, and an error gone from the controller is taken down.
void PortraitStudioView::showError()
{
    const std::optional<ProcessingError> &error = m_controller->error();
    if (!error)
        m_error.clear();
    else if (!m_error.view())
        m_error.show(*error);
}

void PortraitStudioView::errorDismissed()
{
    // The error has to be cleared in the controller as well, or the next refresh() would find it
    // there and show it again.
    m_controller->dismissError();
}

void PortraitStudioView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The controller is opened at the first showing only; coming back to a hidden view just lays
    // it out again.
    if (!m_opened) {
        m_opened = true;
        m_controller->open();
    }
    relayout();
}

void PortraitStudioView::hideEvent(QHideEvent *event)
{
    // Hiding does not end the session. The controller's disappear() is called by the destructor,
    // so a view shown again continues where it was.
    QWidget::hideEvent(event);
}

void PortraitStudioView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size can cross the wide limit and also changes the preview's height, so the
    // arrangement is worked out afresh.
    relayout();
}

#include "moc_PortraitStudioView.cpp"
