/*
 * Builds the photo adjustment screen as two stacked pages, a welcome page with a photo picker and
 * a workbench with preview, tabs, controls and result, and keeps them in step with the view model.
 * User actions go to the model or change the local tab and collapse state; the model's signals
 * come back mostly to refresh(), which works out the visible state afresh. Results and errors have
 * handlers of their own. The control panel and the result card are replaced at run time inside
 * host widgets that stay in place. Both pages must exist before the first refresh.
 */
#include "features/enhancement/imageenhance/ImageEnhancementView.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/imageenhance/EnhancementControlPanels.h"
#include "features/enhancement/imageenhance/EnhancementPreviewSection.h"
#include "features/enhancement/imageenhance/ImageEnhancementViewModel.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"

namespace {

// A capsule button of the header bar: a symbol and a short text.
QToolButton *capsule(const QString &name, const QColor &foreground, const QColor &fill, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ComponentFont::sized(11, QFont::DemiBold));
    // The fill is written with its alpha, which the plain colour name would lose: (120, 120, 128,
    // 41) becomes #29787880, alpha first. The foreground uses the plain name and is drawn opaque.
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none;"
                                         " border-radius: 12px; padding: 5px 9px; }")
                              .arg(foreground.name(), fill.name(QColor::HexArgb)));
    return button;
}

} // namespace

// Makes the model from the history and hands both on to the other constructor, which takes
// ownership of the model.
ImageEnhancementView::ImageEnhancementView(ProcessingHistoryStore &history, QWidget *parent)
    : ImageEnhancementView(history, std::make_unique<ImageEnhancementViewModel>(history), parent)
{ }

ImageEnhancementView::ImageEnhancementView(
    ProcessingHistoryStore &, std::unique_ptr<ImageEnhancementViewModel> model, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
{
    setObjectName(QStringLiteral("image-enhance-screen"));
    setProperty("analyticsToolID", toolID);
    setWindowTitle(AppLocalization::string("tool.image-enhance.title"));
    ToolScreenCanvas::paint(this);

    // Both pages are built before the signals are connected, because refresh() uses widgets from
    // each without checking that they exist.
    m_pages = new QStackedWidget;
    m_welcome = buildWelcome();
    m_workbench = buildWorkbench();
    m_pages->addWidget(m_welcome);
    m_pages->addWidget(m_workbench);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_pages);

    // These four signals share one handler, since refresh() reads everything it needs from the
    // model and does not depend on which change caused it. It may therefore run several times for
    // one action and must stay cheap to repeat.
    connect(m_model.get(), &ImageEnhancementViewModel::stateChanged, this, &ImageEnhancementView::refresh);
    connect(m_model.get(), &ImageEnhancementViewModel::loadFinished, this, &ImageEnhancementView::refresh);
    connect(m_model.get(), &ImageEnhancementViewModel::adjustedPreviewChanged, this, &ImageEnhancementView::refresh);
    connect(m_model.get(), &ImageEnhancementViewModel::processingChanged, this, &ImageEnhancementView::refresh);
    connect(m_model.get(), &ImageEnhancementViewModel::resultURLChanged, this, &ImageEnhancementView::showResult);
    connect(m_model.get(), &ImageEnhancementViewModel::errorChanged, this, &ImageEnhancementView::showError);
    // Shows the model's present state straight away, as a model passed in from outside may already
    // hold a photo.
    refresh();
}

ImageEnhancementView::~ImageEnhancementView() = default;

QWidget *ImageEnhancementView::buildWelcome()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 120);
    column->setSpacing(20);
    column->addWidget(new ToolScreenHero(AppLocalization::string("image-enhancement.welcome.title"),
        AppLocalization::string("image-enhancement.welcome.subtitle"), QStringLiteral("slider.horizontal.3"),
        ToolCategory::enhancement, std::nullopt, content));
    auto *picker = new PhotoPickerCard(AppLocalization::string("image-enhancement.pick.title"),
        AppLocalization::string("image-enhancement.pick.subtitle"), AppTheme::teal(), content);
    picker->setObjectName(QStringLiteral("media-picker-action"));
    picker->setAccessibleName(AppLocalization::string("image-enhancement.pick.title"));
    connect(picker, &QAbstractButton::clicked, this, &ImageEnhancementView::choosePhoto);
    column->addWidget(picker);
    column->addStretch(1);
    return ToolScreenCanvas::scrollArea(content);
}

// Lays out the workbench from top to bottom, leaving two empty hosts, one for the control panel
// and one for the result card. Those parts come and go later without disturbing the order of the
// column.
QWidget *ImageEnhancementView::buildWorkbench()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 76);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 4, 16, 2);
    auto *title = new QLabel(content);
    title->setObjectName(QStringLiteral("enhancement-workbench-title"));
    title->setText(AppLocalization::string("image-enhancement.workbench"));
    title->setFont(ComponentFont::sized(12, QFont::Bold));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, AppTheme::accent(ToolCategory::enhancement));
    title->setPalette(palette);
    auto *titleIcon = new QLabel(content);
    titleIcon->setPixmap(SystemSymbols::tinted(
        QStringLiteral("slider.horizontal.3"), 14, AppTheme::accent(ToolCategory::enhancement), devicePixelRatioF()));
    header->addWidget(titleIcon);
    header->addWidget(title);
    header->addStretch(1);
    // This translucent grey serves both the panel toggle and the unchecked tab chips below.
    QColor fill(120, 120, 128, 41);
    // The toggle gets no text or icon here, because both depend on the collapsed state and are set
    // in refresh().
    m_panelToggle = capsule(QStringLiteral("enhancement-preview-size"), AppTheme::ink(), fill, content);
    connect(m_panelToggle, &QToolButton::clicked, this, &ImageEnhancementView::toggleControlsPanel);
    header->addWidget(m_panelToggle);
    QColor tealFill = AppTheme::teal();
    tealFill.setAlphaF(0.12F);
    m_changePhoto = capsule(QStringLiteral("enhancement-change-photo"), AppTheme::teal(), tealFill, content);
    m_changePhoto->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("photo.badge.arrow.forward"), 14, AppTheme::teal())));
    m_changePhoto->setText(AppLocalization::string("image-enhancement.change-photo"));
    m_changePhoto->setAccessibleName(m_changePhoto->text());
    connect(m_changePhoto, &QToolButton::clicked, this, &ImageEnhancementView::choosePhoto);
    header->addWidget(m_changePhoto);
    column->addLayout(header);

    // The section keeps a reference to the model, so the model has to stay alive for as long as
    // the section uses it.
    m_preview = new EnhancementPreviewSection(*m_model, m_haptics, content);
    column->addWidget(m_preview);

    m_autoHint = new QLabel(AppLocalization::string("image-enhancement.apple-auto-hint"), content);
    m_autoHint->setObjectName(QStringLiteral("enhancement-auto-hint"));
    m_autoHint->setWordWrap(true);
    palette = m_autoHint->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_autoHint->setPalette(palette);
    column->addWidget(m_autoHint);

    auto *tabContent = new QWidget;
    auto *tabRow = new QHBoxLayout(tabContent);
    tabRow->setContentsMargins(2, 0, 2, 0);
    tabRow->setSpacing(8);
    m_tabs = new QButtonGroup(this);
    m_tabs->setExclusive(true);
    for (const EnhancementControlTab tab : EnhancementControlTabs::allCases()) {
        auto *chip = new QToolButton(tabContent);
        chip->setObjectName(QStringLiteral("enhancement-tab-") + QString::number(static_cast<int>(tab)));
        chip->setText(EnhancementControlTabs::title(tab));
        chip->setIcon(SystemSymbols::icon(EnhancementControlTabs::systemImage(tab)));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFont(ComponentFont::sized(12, QFont::DemiBold));
        chip->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 14px;"
                           " padding: 7px 12px; } QToolButton:checked { color: white; background: %3; }")
                .arg(AppTheme::ink().name(), fill.name(QColor::HexArgb),
                    AppTheme::accent(ToolCategory::enhancement).name()));
        // The enum value serves as the button's id, which lets the click handler cast the id back
        // to a tab and rebuildPanel() find the chip for the current tab.
        m_tabs->addButton(chip, static_cast<int>(tab));
        tabRow->addWidget(chip);
    }
    tabRow->addStretch(1);
    // idClicked reports clicks but not setChecked(), so checking a chip in rebuildPanel() does not
    // lead back into selectTab().
    connect(
        m_tabs, &QButtonGroup::idClicked, this, [this](int id) { selectTab(static_cast<EnhancementControlTab>(id)); });
    auto *tabScroll = new QScrollArea(content);
    tabScroll->setFocusPolicy(Qt::NoFocus);
    tabScroll->setObjectName(QStringLiteral("enhancement-tab-row"));
    tabScroll->setFrameShape(QFrame::NoFrame);
    tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setWidgetResizable(true);
    tabScroll->setWidget(tabContent);
    tabScroll->viewport()->setAutoFillBackground(false);
    tabContent->setAutoFillBackground(false);
    // Measured after the chips are in place, so the row is as tall as they ask for. A row wider
    // than the screen can still scroll sideways, although its scroll bar is hidden.
    tabScroll->setFixedHeight(tabContent->sizeHint().height());
    m_tabRow = tabScroll;
    column->addWidget(tabScroll);

    auto *panelHost = new QWidget(content);
    m_panelSlot = new QVBoxLayout(panelHost);
    m_panelSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(panelHost);

    m_generate = new PrimaryToolActionButton(
        AppLocalization::string("image-enhancement.generate"), QStringLiteral("slider.horizontal.3"), AppTheme::teal(),
        [this] { m_model->enhance(); }, content);
    m_generate->setObjectName(QStringLiteral("enhancement-generate"));
    column->addWidget(m_generate);

    auto *resultHost = new QWidget(content);
    m_resultSlot = new QVBoxLayout(resultHost);
    m_resultSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(resultHost);
    column->addStretch(1);

    m_workbenchScroll = ToolScreenCanvas::scrollArea(content);
    m_workbenchScroll->setObjectName(QStringLiteral("enhancement-workbench-scroll"));
    // The preview's height depends on the visible height of this viewport, so its resize events
    // have to reach eventFilter().
    m_workbenchScroll->viewport()->installEventFilter(this);
    // Comes after the tab group and the panel slot are set up, since it uses both.
    rebuildPanel();
    return m_workbenchScroll;
}

QString ImageEnhancementView::titleDisplayMode() const
{
    return m_model->inputURL().isEmpty() ? QStringLiteral("large") : QStringLiteral("inline");
}

void ImageEnhancementView::selectTab(EnhancementControlTab tab)
{
    // Tapping the tab already chosen keeps its panel, and whatever state the panel's widgets hold,
    // but still plays the haptic.
    const bool changed = tab != m_tab;
    m_tab = tab;
    if (changed)
        rebuildPanel();
    m_haptics.play(HapticFeedback::Event::light);
}

void ImageEnhancementView::toggleControlsPanel()
{
    // Just the flag changes here; refresh() applies it to the tabs, panel, hint, toggle and
    // preview height together.
    m_collapsed = !m_collapsed;
    refresh();
    m_haptics.play(HapticFeedback::Event::light);
}

void ImageEnhancementView::choosePhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        // An empty list means nothing was picked, and the present photo stays.
        if (paths.isEmpty())
            return;
        m_model->load(paths.first());
        // Refreshes at once so that a load already counted as pending shows the waiting state
        // without depending on a signal.
        refresh();
    });
}

void ImageEnhancementView::rebuildPanel()
{
    // The old panel is deleted later, because this call may come from an event still being
    // handled. Until then it is hidden, so it takes no room in the layout, and it loses its object
    // name, so a search by name cannot find it in place of the new panel.
    if (m_panel) {
        m_panel->hide();
        m_panel->setObjectName(QString());
        m_panel->deleteLater();
    }
    m_panel = EnhancementControlPanels::activeControls(m_tab, *m_model, m_haptics, m_panelSlot->parentWidget());
    m_panelSlot->addWidget(m_panel);
    // Also checks the starting tab's chip on the first build, when no click has done so.
    if (QAbstractButton *chip = m_tabs->button(static_cast<int>(m_tab)))
        chip->setChecked(true);
    // A panel built while the controls are collapsed must stay hidden until they are expanded.
    m_panel->setVisible(!m_collapsed);
}

void ImageEnhancementView::refresh()
{
    // Having an input path is what selects the workbench; while a first photo is still loading
    // without one, the welcome page stays up beneath the waiting state.
    const bool hasInput = !m_model->inputURL().isEmpty();
    m_pages->setCurrentWidget(hasInput ? m_workbench : m_welcome);
    setProperty("titleDisplayMode", titleDisplayMode());
    const bool waiting = m_model->pendingInputLoads() > 0 || m_model->isProcessing();
    // The host is told only when the state differs from its own, so repeated refreshes do not
    // announce the same state again.
    if (waiting != m_waitHost->isWaiting())
        m_waitHost->toolWaiting(waiting);

    m_panelToggle->setIcon(QIcon(SystemSymbols::tinted(
        m_collapsed ? QStringLiteral("slider.horizontal.3") : QStringLiteral("arrow.up.left.and.arrow.down.right"), 14,
        AppTheme::ink())));
    m_panelToggle->setText(
        AppLocalization::string(m_collapsed ? "image-enhancement.panel.expand" : "image-enhancement.panel.collapse"));
    m_panelToggle->setAccessibleName(m_panelToggle->text());
    // Without an image to display the whole section is hidden, so no empty card takes up space.
    m_preview->setVisible(!m_preview->displayedImage().isNull());
    // The hint needs both expanded controls and at least one automatic correction in the model.
    m_autoHint->setVisible(!m_collapsed && !m_model->automaticFilters().empty());
    m_tabRow->setVisible(!m_collapsed);
    if (m_panel)
        m_panel->setVisible(!m_collapsed);
    m_generate->setTitle(AppLocalization::string(
        m_model->isProcessing() ? "image-enhancement.generating" : "image-enhancement.generate"));
    // Blocks the button while an export is running, so it cannot start a second one.
    m_generate->setActionDisabled(m_model->isProcessing());
    // Runs last so that the height follows the current collapsed state and preview image,
    // whichever of them caused the refresh.
    layoutPreview();
}

void ImageEnhancementView::layoutPreview()
{
    // The card's height comes from the visible height, the collapsed state and the proportions of
    // the preview image. The cast drops the fraction, so a computed 412.7 becomes 412 pixels.
    const double viewport = m_workbenchScroll->viewport()->height();
    m_preview->setCardHeight(static_cast<int>(
        EnhancementPreviewControl::previewHeight(viewport, m_collapsed, m_model->previewImage().size())));
}

bool ImageEnhancementView::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it goes on to the base class, and the viewport still handles its
    // own resize.
    if (watched == m_workbenchScroll->viewport() && event->type() == QEvent::Resize)
        layoutPreview();
    return QWidget::eventFilter(watched, event);
}

void ImageEnhancementView::showResult()
{
    const QString path = m_model->resultURL();
    // The previous card goes first in either case, so an empty result path clears the display and
    // a new path never leaves two cards. Deletion is deferred because the card's own button may
    // have started the export that leads here.
    if (m_resultCard) {
        m_resultCard->hide();
        m_resultCard->deleteLater();
        m_resultCard = nullptr;
    }
    if (path.isEmpty())
        return;
    // The source photo is passed along when there is one, and the callback exports again with the
    // model's settings at that moment, not those behind this result.
    m_resultCard = new ProcessingResultCard(
        {path}, AppLocalization::string("image-enhancement.done"),
        m_model->inputURL().isEmpty() ? std::nullopt : std::optional<QString>(m_model->inputURL()),
        [this] { m_model->enhance(); }, {}, m_resultSlot->parentWidget());
    m_resultCard->setObjectName(QStringLiteral("enhancement-result"));
    m_resultSlot->addWidget(m_resultCard);
}

void ImageEnhancementView::showError()
{
    // The model's optional error decides both ways: a value is shown, and its absence takes down
    // an error shown earlier.
    if (const std::optional<ProcessingError> &error = m_model->error())
        m_error.show(*error);
    else
        m_error.clear();
}

void ImageEnhancementView::errorDismissed()
{
    // Clears the error at its source; the display follows through errorChanged and showError().
    m_model->clearError();
}

void ImageEnhancementView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asks for the preview again because hiding the screen cancels a pending refresh, which would
    // otherwise leave an outdated picture. With no preview image there is nothing to render.
    if (!m_model->previewImage().isNull())
        m_model->refreshPreview(false);
}

void ImageEnhancementView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden screen needs no new preview, so pending work is dropped; showEvent() requests it
    // again on return.
    m_model->cancelPreviewRefresh();
}

#include "moc_ImageEnhancementView.cpp"
