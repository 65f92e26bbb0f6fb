/*
 * Shows a sidebar beside a detail column, whose content follows from the selected destination and
 * the optional open tool. Sidebar signals, window shortcuts and open-tool notifications end in
 * methods that change this state and then call rebuildDetail, which replaces the whole column
 * instead of updating it. While a screen in the column waits for its work, leaving it is refused,
 * the latest notification is kept and the import inbox is held; endHold undoes this afterwards.
 * Since a rebuild discards the control that had the focus, opening and closing a tool also record
 * and restore the keyboard's place.
 */
#include "features/home/MacDesktopRootView.h"

#include "features/home/MacHealthCheckModel.h"

#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/files/MacFileImportInbox.h"
#include "core/services/system/MacUpdateCheckService.h"
#include "features/home/MacLanguageSwitcherMenu.h"
#include "features/home/SidebarView.h"
#include "features/home/ToolCatalog.h"
#include "features/home/MacToolGalleryView.h"
#include "features/home/ScreenHeader.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/ToolRegistry.h"
#include "shared/components/ToolNavigationStack.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolWaitHost.h"
#include "shared/mactasks/MacTaskCenterView.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace {

// The tools the galleries mark as new.
QSet<QString> registeredNewToolIDs()
{
    QSet<QString> ids;
    for (const ToolDescriptor &tool : ToolRegistry::shared().descriptors()) {
        if (tool.isNew)
            ids.insert(tool.id);
    }
    return ids;
}

// A tool screen at most 1100 wide, centred in what the column leaves.
QWidget *centred(QWidget *screen, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    screen->setParent(holder);
    // With a stretch of 1000 against 1 on either side, a 900 wide column gives the screen about
    // 898. In a 1500 wide column the maximum stops it at 1100 and the two sides share the other
    // 400.
    screen->setMaximumWidth(1100);
    // As wide as the column allows up to the maximum, centred in what is left.
    row->addStretch(1);
    row->addWidget(screen, 1000);
    row->addStretch(1);
    return holder;
}

} // namespace

// Delegates with a null history, which tool screens, destination links and the task center then
// receive as null.
MacDesktopRootView::MacDesktopRootView(ToolScreens toolScreens, DestinationScreens destinationScreens, QWidget *parent)
    : MacDesktopRootView(std::move(toolScreens), std::move(destinationScreens), nullptr, parent)
{ }

// The health model becomes a child before any widget does, which is why the destructor has to
// delete the widgets itself. The selected destination comes from the settings, with homeDashboard
// as the fallback, and must be known before the first rebuildDetail.
MacDesktopRootView::MacDesktopRootView(
    ToolScreens toolScreens, DestinationScreens destinationScreens, ProcessingHistoryStore *history, QWidget *parent)
    : QWidget(parent)
    , m_toolScreens(std::move(toolScreens))
    , m_destinationScreens(std::move(destinationScreens))
    , m_history(history)
    , m_healthModel(new MacHealthCheckModel(this))
    , m_selected(MacSidebarDestination::fromRawString(
          Settings::standard().string(MacSidebarDestination::settingKey, QStringLiteral("homeDashboard"))))
{
    setObjectName(QStringLiteral("mac.root"));
    setMinimumSize(minimumWidth, minimumHeight);

    auto *split = new QHBoxLayout(this);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    m_sidebar = new SidebarView(MacUpdateCheckService::shared(), this);
    m_sidebar->setMinimumWidth(240);
    m_sidebar->setMaximumWidth(320);
    m_sidebar->resize(270, m_sidebar->height());
    split->addWidget(m_sidebar, 0);
    auto *separator = new QWidget(this);
    separator->setFixedWidth(1);
    separator->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 20);"));
    split->addWidget(separator);

    auto *detailColumn = new QWidget(this);
    detailColumn->setObjectName(QStringLiteral("mac.detail"));
    ToolScreenCanvas::paint(detailColumn);
    m_detailLayout = new QVBoxLayout(detailColumn);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(0);
    split->addWidget(detailColumn, 1);

    MacTaskCoordinator &tasks = MacTaskCoordinator::shared();
    // Set once by hand, because the signal connected next reports later changes only.
    m_sidebar->setActiveBatchCount(tasks.activeBatchCount());
    connect(&tasks, &MacTaskCoordinator::activeBatchCountChanged, m_sidebar, &SidebarView::setActiveBatchCount);
    connect(m_sidebar, &SidebarView::destinationChosen, this, &MacDesktopRootView::selectDestination);
    connect(m_sidebar, &SidebarView::searchTextChanged, this, &MacDesktopRootView::setSearchText);
    connect(m_sidebar, &SidebarView::tipRequested, this, &MacDesktopRootView::sponsorSheetRequested);

    // Window-wide keys: Ctrl+1 to Ctrl+5, Ctrl+comma, Ctrl+F and Escape.
    using Kind = MacSidebarDestination::Kind;
    const std::pair<QKeySequence, MacSidebarDestination> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_1), Kind::homeDashboard},
        {QKeySequence(Qt::CTRL | Qt::Key_2), Kind::systemMonitor},
        {QKeySequence(Qt::CTRL | Qt::Key_3), Kind::allTools},
        {QKeySequence(Qt::CTRL | Qt::Key_4), Kind::recent},
        {QKeySequence(Qt::CTRL | Qt::Key_5), Kind::tasks},
        {QKeySequence(Qt::CTRL | Qt::Key_Comma), Kind::settings},
    };
    for (const auto &[sequence, destination] : keys) {
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The destination is copied into the lambda, as the array it comes from ends with the
        // constructor.
        connect(shortcut, &QShortcut::activated, this,
            [this, destination = destination] { selectDestination(destination); });
    }
    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, m_sidebar, &SidebarView::focusSearch);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // Without the check, Escape on a destination page would reach closeTool and rebuild the page
    // although no tool is open.
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_activeToolID)
            goBack();
    });

    NotificationCenter::defaultCenter().observe(
        NotificationCenter::openTool, this, [this](const QVariant &object) { handleOpenToolNotification(object); });

    // These come last: rebuildDetail needs the detail layout made above, and its screen may use
    // the links to the health model and history.
    m_sidebar->setSelectedDestination(m_selected);
    rebuildDetail();
}

MacDesktopRootView::~MacDesktopRootView()
{
    // Screens first: the home screen stops observing the health model, which is older than it
    // and would otherwise be deleted before it.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // Gives back the hold from waitingChanged when the view goes away during a wait, since endHold
    // can no longer run for it. The inbox is shared and would otherwise stay held.
    if (m_holdsInbox)
        MacFileImportInbox::shared().release();
}

// Shows a destination and closes any open tool, also when the destination is the one already
// selected. During a wait nothing changes except that the sidebar is set back to the page it still
// belongs to.
void MacDesktopRootView::selectDestination(const MacSidebarDestination &destination)
{
    if (isToolWaiting()) {
        m_sidebar->setSelectedDestination(m_selected);
        return;
    }
    // Chosen from the sidebar, the focus stays there; from the screen it leaves, it goes to the new one.
    QWidget *focus = QApplication::focusWidget();
    // Must be read before rebuildDetail, which hides the old screen and so takes the focus from
    // it. Having no focus at all counts as coming from the screen.
    const bool focusesScreen = !focus || !m_sidebar->isAncestorOf(focus);
    m_selected = destination;
    Settings::standard().setValue(MacSidebarDestination::settingKey, destination.rawString());
    // Cleared before the rebuild, because rebuildDetail shows the tool for as long as an
    // identifier is set.
    m_activeToolID.reset();
    m_sidebar->setSelectedDestination(destination);
    rebuildDetail();
    if (focusesScreen)
        focusFirstControlOnceFilled(m_screen);
}

void MacDesktopRootView::openTool(const QString &toolID)
{
    // The open tool stays as it is; it takes handed-over files itself.
    if (m_activeToolID == toolID)
        return;
    // What had the focus is recorded before the rebuild removes it, for focusOpener to use when
    // the tool closes.
    QWidget *opener = QApplication::focusWidget();
    // A row or button of the sidebar; the search field only holds the focus a mouse click on a tile leaves it.
    m_openerInSidebar = m_sidebar->isAncestorOf(opener) ? qobject_cast<QAbstractButton *>(opener) : nullptr;
    // A name is kept instead of a pointer, because the destination screen is built anew on return.
    // When one tool replaces another the name stays empty, so closing the second falls back to its
    // tile. The opener may be null here: isAncestorOf is then false and the name is not read.
    m_openerName = !m_activeToolID && m_screen && m_screen->isAncestorOf(opener) ? opener->objectName() : QString();
    m_activeToolID = toolID;
    rebuildDetail();
    // The keyboard starts on the tool's own first control, not on the sidebar before it.
    focusFirstControlOnceFilled(m_navigation);
}

// Finds the control by walking the focus chain, so the Tab order decides and not the order of
// creation. The chain is a ring through the whole window: widgets outside the screen are passed
// over, and coming back to the screen ends the search.
bool MacDesktopRootView::focusFirstControl(QWidget *screen)
{
    if (!screen)
        return false;
    // A widget just added to a layout is not visible until it is shown, and the visibility test
    // below would then reject every control.
    m_detail->show();
    for (QWidget *next = screen->nextInFocusChain(); next && next != screen; next = next->nextInFocusChain()) {
        // The bit test accepts any policy that includes Tab: StrongFocus is 3 and passes,
        // ClickFocus is 2 and does not. A widget with a focus proxy is skipped, as it would pass
        // the focus on to another one.
        if (screen->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()
            && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void MacDesktopRootView::focusFirstControlOnceFilled(QWidget *screen)
{
    // An earlier wait is given up first, so at most one screen is waiting for the focus.
    if (m_pendingFocus)
        qApp->removeEventFilter(this);
    m_pendingFocus = nullptr;
    if (focusFirstControl(screen))
        return;
    // Still loading: the first control that shows takes the focus.
    m_pendingFocus = screen;
    // The filter sits on the application because the controls to watch for may not exist yet and
    // so cannot be watched one by one.
    qApp->installEventFilter(this);
}

// Several queued calls may arrive for one screen. The first that succeeds clears the pointer and
// the others return at once; if there is still no usable control, the filter stays for the next
// event.
void MacDesktopRootView::focusPendingScreen()
{
    QWidget *screen = m_pendingFocus;
    if (!screen)
        return;
    // When the focus is already inside the screen it is left where it is, and the wait simply
    // ends.
    if (screen->isAncestorOf(QApplication::focusWidget()) || focusFirstControl(screen)) {
        m_pendingFocus = nullptr;
        qApp->removeEventFilter(this);
    }
}

bool MacDesktopRootView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pendingFocus) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // The user moves on before the screen fills: the focus stays theirs.
            m_pendingFocus = nullptr;
            qApp->removeEventFilter(this);
            break;
        // The attempt is queued because a filter sees an event before its receiver does. By the
        // time it runs, the current showing or enabling is finished.
        case QEvent::Show:
        case QEvent::EnabledChange:
            if (watched->isWidgetType() && m_pendingFocus->isAncestorOf(static_cast<QWidget *>(watched)))
                QMetaObject::invokeMethod(this, &MacDesktopRootView::focusPendingScreen, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    // The event is passed on in every case; this filter only watches and must not swallow input
    // meant for other widgets.
    return QWidget::eventFilter(watched, event);
}

// Must run after rebuildDetail, as the names are looked up in the new m_screen. Each step runs
// only if the one before it found nothing that can take the focus.
void MacDesktopRootView::focusOpener(const QString &toolID)
{
    // Back where the focus was as the tool opened while that is still shown, else on the tool's
    // tile, else on the screen's first control.
    m_detail->show();
    const auto shown = [](QWidget *widget) {
        return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
    };
    const auto named = [this, &shown](const std::function<bool(const QString &)> &matches) -> QWidget * {
        if (m_screen) {
            for (QWidget *widget : m_screen->findChildren<QWidget *>()) {
                if (shown(widget) && matches(widget->objectName()))
                    return widget;
            }
        }
        return nullptr;
    };
    QWidget *opener = m_openerInSidebar;
    if (!shown(opener) && !m_openerName.isEmpty())
        opener = named([this](const QString &name) { return name == m_openerName; });
    // The dot keeps one identifier from matching the end of another: ".crop" fits "tile.crop" but
    // not "tile.autocrop".
    const QString tileSuffix = QLatin1Char('.') + toolID;
    if (!shown(opener) && !toolID.isEmpty())
        opener = named([&tileSuffix](const QString &name) { return name.endsWith(tileSuffix); });
    // Both records are cleared before the focus moves, so they serve one closing and cannot affect
    // the next.
    m_openerInSidebar = nullptr;
    m_openerName.clear();
    if (shown(opener))
        opener->setFocus(Qt::TabFocusReason);
    else
        focusFirstControl(m_screen);
}

void MacDesktopRootView::closeTool()
{
    if (isToolWaiting())
        return;
    // Takes the identifier and clears the member in one step: rebuildDetail must find no tool,
    // while focusOpener still needs to know which one was open. With no tool open the string is
    // empty and the tile search is skipped.
    const QString toolID = std::exchange(m_activeToolID, std::nullopt).value_or(QString());
    rebuildDetail();
    focusOpener(toolID);
}

// If pop returns false, closeTool makes its own check for a waiting screen, so a pop refused
// because of a wait does not close the tool instead.
void MacDesktopRootView::goBack()
{
    // Nothing is popped or closed while the top screen waits.
    if (!m_navigation || !m_navigation->pop())
        closeTool();
}

bool MacDesktopRootView::isToolWaiting() const
{
    // Asked afresh of the whole column on each call, so it also covers a tool shown inside a
    // destination page and no stored flag can go stale.
    return ToolWaitHost::anyWaiting(m_detail);
}

bool MacDesktopRootView::event(QEvent *event)
{
    if (event->type() == ToolWaitHost::waitingChangedEventType()) {
        waitingChanged();
        return true;
    }
    return QWidget::event(event);
}

// Handles both the start and the end of a wait, telling them apart by asking isToolWaiting.
void MacDesktopRootView::waitingChanged()
{
    if (!isToolWaiting()) {
        // Later: the screen that stopped waiting is still finishing its work.
        QTimer::singleShot(0, this, &MacDesktopRootView::endHold);
        return;
    }
    m_sidebar->searchField()->setEnabled(false);
    // The flag pairs each hold with one release, however many notices arrive during a wait.
    if (!m_holdsInbox) {
        m_holdsInbox = true;
        MacFileImportInbox::shared().hold();
    }
}

void MacDesktopRootView::endHold()
{
    // A new wait may have begun since the timer was set; the hold then goes on, and the end of
    // that wait leads here again.
    if (isToolWaiting())
        return;
    m_sidebar->searchField()->setEnabled(true);
    if (m_holdsInbox) {
        m_holdsInbox = false;
        MacFileImportInbox::shared().release();
    }
    // The kept request is taken out before it is handled. Should a screen be waiting again by
    // then, the handler stores the request anew and it is not lost.
    if (const std::optional<QVariant> held = std::exchange(m_heldOpenTool, std::nullopt))
        handleOpenToolNotification(*held);
}

void MacDesktopRootView::setLoadError(const std::optional<ProcessingError> &error)
{
    m_sidebar->setLoadError(error);
}

void MacDesktopRootView::handleOpenToolNotification(const QVariant &object)
{
    // A payload that is not a string names no tool and is dropped, even during a wait, so it
    // cannot replace a request already kept.
    if (object.typeId() != QMetaType::QString)
        return;
    if (isToolWaiting()) {
        // A working tool is never left: the latest request waits for the work to end.
        m_heldOpenTool = object;
        return;
    }
    const QString toolID = object.toString();
    // These two identifiers stand for sidebar destinations, so they select a page where any other
    // identifier opens a tool screen.
    if (toolID == QLatin1String("mac-task-center"))
        selectDestination(MacSidebarDestination::Kind::tasks);
    else if (toolID == QLatin1String("mac-system-monitor"))
        selectDestination(MacSidebarDestination::Kind::systemMonitor);
    else
        openTool(toolID);
}

// Typing closes an open tool to reveal the page below, while clearing the field leaves the tool
// open. The text is stored in either case: typed on the home page it changes nothing there, but a
// gallery selected afterwards is built with it.
void MacDesktopRootView::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    // The field is disabled while a tool waits; a working tool is not closed.
    const bool closesTool = !text.isEmpty() && m_activeToolID && !isToolWaiting();
    if (closesTool)
        m_activeToolID.reset();
    // Only the two gallery kinds are built here with the search text, so a change of text alone
    // rebuilds no other page.
    const auto kind = m_selected.kind();
    if (closesTool
        || (!m_activeToolID
            && (kind == MacSidebarDestination::Kind::allTools || kind == MacSidebarDestination::Kind::category)))
        rebuildDetail();
}

bool MacDesktopRootView::isWideTool(const QString &toolID)
{
    const ToolDescriptor *tool = ToolRegistry::shared().find(toolID);
    // The identifier must match exactly: a descriptor found under a different id counts as not
    // wide, as does finding none.
    return tool && tool->id == toolID && tool->isWide;
}

QString MacDesktopRootView::backButtonLabel() const
{
    // A depth of 1 is the tool's own screen, from which back leads to the destination; anything
    // deeper was pushed on top of it.
    if (m_activeToolID && m_navigation && m_navigation->depth() > 1) {
        // Back to the tool under the pushed screen.
        const auto tool = ToolDefinition::lookup(*m_activeToolID);
        // A tool without a definition is named by its bare identifier.
        return AppLocalization::format(QStringLiteral("mac.back-to.format"), {tool ? tool->title() : *m_activeToolID});
    }
    // A phrase of its own for each page, as a language may need one.
    switch (m_selected.kind()) {
    case MacSidebarDestination::Kind::homeDashboard:
        return AppLocalization::string(QStringLiteral("mac.back-to.home"));
    case MacSidebarDestination::Kind::systemMonitor:
        return AppLocalization::string(QStringLiteral("mac.back-to.system-monitor"));
    case MacSidebarDestination::Kind::allTools:
        return AppLocalization::string(QStringLiteral("mac.back-to.all-tools"));
    case MacSidebarDestination::Kind::category:
        return AppLocalization::format(
            QStringLiteral("mac.back-to.format"), {ToolCategories::title(m_selected.toolCategory())});
    case MacSidebarDestination::Kind::recent:
        return AppLocalization::string(QStringLiteral("mac.back-to.recent"));
    case MacSidebarDestination::Kind::settings:
        return AppLocalization::string(QStringLiteral("mac.back-to.settings"));
    case MacSidebarDestination::Kind::tasks:
        return AppLocalization::string(QStringLiteral("mac-tasks.title"));
    }
    return {};
}

// Replaces everything in the detail column from m_activeToolID, m_selected and m_searchText, so
// callers set these first. It does not place the focus; callers that want it somewhere do that
// afterwards.
void MacDesktopRootView::rebuildDetail()
{
    if (m_detail) {
        // Later: the change may come from a button inside the old screen.
        m_detailLayout->removeWidget(m_detail);
        m_detail->hide();
        // The old screen leaves the column at once and is deleted only when control is back in the
        // event loop.
        m_detail->setParent(nullptr);
        m_detail->deleteLater();
    }
    // The old stack is still alive here, and with pushed screens on it backButtonLabel would give
    // the new button the old tool's title.
    m_navigation = nullptr;
    auto *detail = new QWidget(m_detailLayout->parentWidget());
    auto *column = new QVBoxLayout(detail);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Top bar: the back button while a tool is open, the language menu always.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 14, 6);
    bar->setSpacing(8);
    QPushButton *back = nullptr;
    if (m_activeToolID) {
        back = new QPushButton(
            SystemSymbols::tinted(QStringLiteral("chevron.left"), 12, AppTheme::teal()), backButtonLabel(), detail);
        back->setObjectName(QStringLiteral("mac.back-button"));
        back->setCursor(Qt::PointingHandCursor);
        QColor fill = AppTheme::teal();
        fill.setAlphaF(0.1f);
        // An alpha of 26 out of 255 is about 0.1, a faint tint of the text colour behind the
        // button.
        back->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; font-weight: 500; background: rgba(%2, %3, %4, 26); "
                           "border: none; border-radius: 12px; padding: 5px 10px; }")
                .arg(AppTheme::teal().name())
                .arg(fill.red())
                .arg(fill.green())
                .arg(fill.blue()));
        connect(back, &QPushButton::clicked, this, &MacDesktopRootView::goBack);
        bar->addWidget(back);
    }
    bar->addStretch(1);
    bar->addWidget(new MacLanguageSwitcherMenu(detail));
    column->addLayout(bar);

    QWidget *screen = m_activeToolID ? toolScreen(*m_activeToolID, detail) : destinationScreen(detail);
    // Null for a destination whose screen is not a navigation stack. A tool's screen comes from
    // toolScreen and is one, which is why the connection below, made only when there is a back
    // button, needs no check.
    m_navigation = qobject_cast<ToolNavigationStack *>(screen);
    m_screen = screen;
    column->addWidget(screen, 1);
    if (back) {
        ToolWaitHost::hideWhileWaiting(back, screen);
        // A pushed screen names the tool under it, and hides the button while it waits.
        connect(m_navigation.data(), &ToolNavigationStack::depthChanged, back, [this, back, screen] {
            back->setText(backButtonLabel());
            ToolWaitHost::hideWhileWaiting(back, screen);
        });
    }

    // Until this point m_detail still refers to the previous column, so isToolWaiting answers for
    // that one while a new screen is being built.
    m_detail = detail;
    m_detailLayout->addWidget(detail);
    // Emitted last, so that receivers already find the new detail, screen and navigation in place.
    Q_EMIT detailChanged();
}

QWidget *MacDesktopRootView::toolScreen(const QString &toolID, QWidget *parent)
{
    // The builder is called without a check and has to return a screen, because centred uses it
    // straight away. The destination builder, in contrast, may be absent or return null.
    QWidget *screen = m_toolScreens(toolID, m_history, parent);
    // Screens that follow-up links push are framed as the tools other than the wide ones, and
    // other tools' screens among them are built as the window builds them.
    return new ToolNavigationStack(isWideTool(toolID) ? screen : centred(screen, parent), parent, &centred,
        [this](const QString &pushedID, QWidget *pushedParent) {
            return m_toolScreens(pushedID, m_history, pushedParent);
        });
}

// Asks the application's builder first for every kind, the galleries included, and builds a screen
// here only when it gives none. The links call back into this view, so a screen must not use them
// after the view is gone.
QWidget *MacDesktopRootView::destinationScreen(QWidget *parent)
{
    using Kind = MacSidebarDestination::Kind;
    auto onSelectTool = [this](const QString &toolID) { openTool(toolID); };
    DestinationLinks links;
    links.history = m_history;
    links.healthModel = m_healthModel;
    links.openTool = onSelectTool;
    links.selectDestination = [this](const MacSidebarDestination &destination) { selectDestination(destination); };
    // A tool framed this way sits inside the page and leaves m_activeToolID unset, so the top bar
    // shows no back button for it and Escape does nothing here.
    links.toolScreen = [this](const QString &toolID, QWidget *page) { return toolScreen(toolID, page); };
    QWidget *screen = m_destinationScreens ? m_destinationScreens(m_selected.kind(), links, parent) : nullptr;
    if (!screen) {
        switch (m_selected.kind()) {
        case Kind::allTools: {
            const QList<ToolDefinition> tools = ToolCatalog::availableTools();
            screen = new MacToolGalleryView(AppLocalization::string(QStringLiteral("mac.all-tools")),
                AppLocalization::plural(QStringLiteral("mac.all-tools.subtitle"), tools.size()),
                QStringLiteral("square.grid.2x2.fill"),
                AppTheme::iconGradient(QStringLiteral("all-tools"), std::nullopt), tools, m_searchText, onSelectTool,
                registeredNewToolIDs(), parent);
            break;
        }
        case Kind::category: {
            const ToolCategory category = m_selected.toolCategory();
            // Narrowed to one category, unlike the full list above; the search text and the marks
            // for new tools are passed on in the same way.
            const QList<ToolDefinition> tools = ToolCatalog::availableTools(category);
            screen = new MacToolGalleryView(ToolCategories::title(category), ToolCategories::subtitle(category),
                ToolCatalog::categorySymbol(category), AppTheme::iconGradient(std::nullopt, category), tools,
                m_searchText, onSelectTool, registeredNewToolIDs(), parent);
            break;
        }
        case Kind::tasks:
            screen = new MacTaskCenterView(MacTaskCoordinator::shared(), parent, m_history);
            break;
        case Kind::recent:
            // Without a history there is nothing to list yet.
            screen = pendingScreen(AppLocalization::string(QStringLiteral("recent.title")), QString(),
                QStringLiteral("clock.arrow.circlepath"),
                AppTheme::iconGradient(QStringLiteral("recent"), std::nullopt), parent);
            break;
        case Kind::homeDashboard:
        case Kind::systemMonitor:
        case Kind::settings:
            // The application builds these; a view given no builder shows an empty column.
            screen = new QWidget(parent);
            break;
        }
    }
    // Set on whichever screen was chosen, replacing a name its builder may have given it.
    screen->setObjectName(QStringLiteral("destination.") + m_selected.rawString());
    return screen;
}

#include "moc_MacDesktopRootView.cpp"
