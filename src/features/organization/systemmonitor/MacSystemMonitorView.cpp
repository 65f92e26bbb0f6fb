/*
 * Joins the monitor's state object to the widgets that display it. User actions travel from the
 * panels through callbacks into the state, some by way of a confirmation dialog, and the state's
 * changed signal leads back to refresh(), which compares what is on screen with what the state now
 * calls for. The column has four fixed positions: main content, process panel, port panel and
 * tail. The two panels live as long as the view, while content and tail are swapped through
 * replaceWidget(). Showing the view starts the state and hiding it stops it.
 */
#include "features/organization/systemmonitor/MacSystemMonitorView.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemmonitor/MacSystemMonitorRegistration.h"
#include "features/organization/systemmonitor/MonitorDashboard.h"
#include "features/organization/systemmonitor/MonitorJunkCleanSheet.h"
#include "features/organization/systemmonitor/MonitorPanels.h"
#include "features/organization/systemmonitor/MonitorPortPanel.h"
#include "features/organization/systemmonitor/MonitorProcessPanel.h"
#include "features/organization/systemmonitor/MonitorTexts.h"
#include "platform/ui/PromptDialogs.h"
#include "shared/components/ToolScreenCanvas.h"

MacSystemMonitorView::MacSystemMonitorView(QWidget *parent, MacSystemMonitorService &service)
    : QWidget(parent)
    , m_state(service)
{
    setObjectName(QString::fromLatin1(MacSystemMonitorRegistration::id));
    setWindowTitle(AppLocalization::string(QStringLiteral("mac.system-monitor.title")));

    const ToolScreenCanvas::Content content
        = ToolScreenCanvas::content(this, QMargins(20, 20, 20, 80), 18, QStringLiteral("monitor.content"));
    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content.widget, this);
    scroll->setObjectName(QStringLiteral("monitor.scroll"));
    ToolScreenCanvas::fill(this, scroll);
    m_column = content.column;

    // Most callbacks go straight to the state. Ending a process, releasing a port and junk
    // cleaning go through the view's own methods, because those open a dialog on top of this
    // widget first.
    MonitorProcessActions processActions;
    processActions.sort = [this](int sortBy) { m_state.sortProcesses(sortBy); };
    processActions.search = [this](const QString &text) { m_state.setProcessSearchText(text); };
    processActions.regularAppsOnly = [this](bool on) { m_state.setRegularAppsOnly(on); };
    processActions.toggle = [this](const ProcessMemoryInfo &process) { m_state.toggleProcessRow(process); };
    processActions.reveal = [this](qint32 pid) { m_state.revealProcessInFinder(pid); };
    processActions.terminate = [this](const ProcessMemoryInfo &process) { setProcessToTerminate(process); };
    processActions.junkClean = [this] { requestJunkClean(); };
    m_processPanel = new MonitorProcessPanel(std::move(processActions), content.widget);
    MonitorPortActions portActions;
    portActions.scan = [this] { m_state.refreshListeningPorts(); };
    portActions.search = [this](const QString &text) { m_state.setPortSearchText(text); };
    portActions.release = [this](const ListeningPortInfo &port) { setPortToTerminate(port); };
    m_portPanel = new MonitorPortPanel(std::move(portActions), content.widget);
    // Empty placeholders hold positions 0 and 3, so replaceWidget() always has an old widget to
    // take out. The order of the addWidget calls fixes the indexes that refresh() passes.
    m_content = new QWidget(content.widget);
    m_tail = new QWidget(content.widget);
    m_column->addWidget(m_content);
    m_column->addWidget(m_processPanel);
    m_column->addWidget(m_portPanel);
    m_column->addWidget(m_tail);
    m_column->addStretch(1);
    connect(&m_state, &SystemMonitorState::changed, this, &MacSystemMonitorView::refresh);
    // The mode starts as none, which no refresh computes, so this first call always builds the
    // content.
    refresh();
}

MacSystemMonitorView::~MacSystemMonitorView() = default;

// The pointer to the sheet clears itself when the sheet is deleted, so without an open sheet the
// answer is false.
bool MacSystemMonitorView::rememberChoice() const
{
    return m_sheet && m_sheet->rememberChoice();
}

void MacSystemMonitorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_state.start();
}

void MacSystemMonitorView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_state.stop();
}

void MacSystemMonitorView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The feedback card reads its text again.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// The state decides whether an explanation is needed; when it returns false no sheet is created
// and nothing is emitted here.
void MacSystemMonitorView::requestJunkClean()
{
    if (!m_state.beginJunkCleanConfirmation())
        return;
    m_sheet = new MonitorJunkCleanSheet(this);
    // The sheet deletes itself after closing, so the view never deletes it and keeps only a
    // guarded pointer.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        m_sheet, &QDialog::finished, this, [this](int result) { finishJunkCleanSheet(result == QDialog::Accepted); });
    // open() returns at once, so the outcome arrives through the finished signal, where any result
    // but Accepted counts as a refusal.
    m_sheet->open();
    Q_EMIT stateChanged();
}

void MacSystemMonitorView::finishJunkCleanSheet(bool confirmed)
{
    // Read the box before clearing the pointer: rememberChoice() returns false as soon as m_sheet
    // is null.
    const bool remember = rememberChoice();
    m_sheet = nullptr;
    m_state.finishJunkCleanConfirmation(confirmed, remember);
}

// Records the target in the state, then asks. An empty optional only clears the record and opens
// no dialog.
void MacSystemMonitorView::setProcessToTerminate(const std::optional<ProcessMemoryInfo> &process)
{
    m_state.setProcessToTerminate(process);
    if (!process)
        return;
    PromptDialogs::Choice choice;
    choice.title
        = AppLocalization::format(QStringLiteral("monitor.process.terminate.title.format"), {process->displayName});
    choice.message
        = AppLocalization::format(QStringLiteral("monitor.process.terminate.message.format"), {qlonglong(process->id)});
    choice.action = AppLocalization::string(QStringLiteral("monitor.process.terminate.quit"));
    choice.destructiveAction = AppLocalization::string(QStringLiteral("monitor.process.terminate.force"));
    choice.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    // The lambda keeps its own copy of the process, since the answer comes later and the reference
    // passed in may be gone by then. Cancel ends nothing, the plain action calls
    // performTerminate(target, false) and the destructive one performTerminate(target, true).
    PromptDialogs::choose(this, choice, [this, target = *process](PromptDialogs::ChoiceAnswer answer) {
        m_state.setProcessToTerminate(std::nullopt);
        if (answer != PromptDialogs::ChoiceAnswer::cancel)
            m_state.performTerminate(target, answer == PromptDialogs::ChoiceAnswer::destructiveAction);
    });
}

// Follows the same steps as setProcessToTerminate(), but names the port, its address, the owning
// process and the user in the question.
void MacSystemMonitorView::setPortToTerminate(const std::optional<ListeningPortInfo> &port)
{
    m_state.setPortToTerminate(port);
    if (!port)
        return;
    PromptDialogs::Choice choice;
    choice.title = AppLocalization::format(
        QStringLiteral("monitor.port.release.title.format"), {qlonglong(port->port), port->processName});
    choice.message = AppLocalization::format(
        QStringLiteral("monitor.port.release.message.format"), {port->address, qlonglong(port->pid), port->user});
    choice.action = AppLocalization::string(QStringLiteral("monitor.port.release.quit"));
    choice.destructiveAction = AppLocalization::string(QStringLiteral("monitor.port.release.force"));
    choice.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    PromptDialogs::choose(this, choice, [this, target = *port](PromptDialogs::ChoiceAnswer answer) {
        // The pending target is cleared whatever the answer, cancel included, and before the
        // action starts.
        m_state.setPortToTerminate(std::nullopt);
        if (answer != PromptDialogs::ChoiceAnswer::cancel)
            m_state.performTerminatePort(target, answer == PromptDialogs::ChoiceAnswer::destructiveAction);
    });
}

// Swaps the widget at a column position and updates the caller's member through the reference. The
// old widget must not be null. Removing it first moves later items up by one, so inserting at the
// same index restores the order: for the tail, index 3 is then the closing stretch, and the new
// tail lands just before it.
void MacSystemMonitorView::replaceWidget(QWidget *&slot, QWidget *replacement, int index)
{
    m_column->removeWidget(slot);
    slot->hide();
    // Later: the change may come from a button inside the old widget.
    slot->setParent(nullptr);
    slot->deleteLater();
    slot = replacement;
    m_column->insertWidget(index, slot);
}

// Works down the column from content to panels to tail, and can be called at any time because each
// step starts from the current state.
void MacSystemMonitorView::refresh()
{
    QWidget *host = m_column->parentWidget();
    const bool dashboard = m_state.showsDashboard();
    // Without a snapshot the screen is loading, whatever else holds; with one, the state chooses
    // between the dashboard and the notice.
    const Mode mode = !m_state.snapshot() ? Mode::loading : dashboard ? Mode::dashboard : Mode::unavailable;
    if (mode != m_mode) {
        m_mode = mode;
        // The old dashboard is about to be deleted, so the pointer is dropped first. It stays null
        // in the other modes, which keeps the branch below from refreshing a dashboard that is
        // gone.
        m_dashboard = nullptr;
        QWidget *content = nullptr;
        if (mode == Mode::loading) {
            content = MonitorPanels::loadingCard(host);
        } else if (mode == Mode::unavailable) {
            content = MonitorPanels::unavailableNotice(host);
        } else {
            m_dashboard = new MonitorDashboard(
                m_state, [this] { requestJunkClean(); }, host);
            content = m_dashboard;
        }
        replaceWidget(m_content, content, 0);
        m_content->show();
    } else if (m_dashboard) {
        m_dashboard->refresh();
    }

    const int tab = m_state.selectedTab();
    // Tab 0 is the process list, tab 1 the ports, and any other value a hardware section. The
    // snapshot is dereferenced here, so showsDashboard() must not be true without one.
    if (dashboard && tab == 0) {
        MonitorProcessState state;
        state.processes = m_state.snapshot()->topProcesses;
        state.isProcessCpuReady = m_state.isProcessCpuReady();
        state.sortBy = m_state.processSortBy();
        state.searchText = m_state.processSearchText();
        state.regularAppsOnly = m_state.regularAppsOnly();
        state.expandedProcessID = m_state.expandedProcessID();
        state.cacheSize = m_state.selectedProcessCacheSize();
        m_processPanel->update(state);
    }
    // Panels are updated only while their tab is selected, and before they become visible, so a
    // panel never reappears with the contents it had when it was hidden.
    m_processPanel->setVisible(dashboard && tab == 0);
    if (dashboard && tab == 1)
        m_portPanel->update({m_state.listeningPorts(), m_state.isLoadingPorts(), m_state.portSearchText()});
    m_portPanel->setVisible(dashboard && tab == 1);

    // The tail changes only with the tab, the hardware or the feedback.
    const bool hardwareTab = dashboard && tab != 0 && tab != 1;
    const std::optional<SystemHardwareInfo> &hardware = m_state.hardwareInfo();
    const std::optional<QString> feedback = m_state.actionFeedback();
    QStringList key;
    if (hardwareTab) {
        key << QString::number(tab);
        if (hardware)
            key << hardware->modelName << hardware->chipName << QString::number(hardware->coreCount)
                << QString::number(hardware->physicalMemoryBytes) << hardware->osVersion
                << MonitorTexts::storageKind(*hardware);
    }
    // The prefix tells an empty feedback text from no feedback. On tab 0 the key is
    // "feedback:Done" for the text Done and empty without feedback; on tab 2 with neither hardware
    // nor feedback it is "2" and a line break.
    key << (feedback ? QStringLiteral("feedback:") + *feedback : QString());
    const QString tailKey = key.join(QLatin1Char('\n'));
    // On the first pass the key can be empty and so equal to the initial m_tailKey. The
    // placeholder has no layout, which forces the first build even then.
    if (tailKey != m_tailKey || !m_tail->layout()) {
        m_tailKey = tailKey;
        auto *tail = new QWidget(host);
        auto *tailLayout = new QVBoxLayout(tail);
        tailLayout->setContentsMargins(0, 0, 0, 0);
        tailLayout->setSpacing(18);
        if (hardwareTab)
            tailLayout->addWidget(MonitorPanels::tabSection(tab, hardware, tail));
        // Dismissing the card only clears the feedback in the state; the next refresh finds a
        // different key and builds a tail without it.
        if (feedback)
            tailLayout->addWidget(MonitorPanels::feedbackCard(
                *feedback, [this] { m_state.setActionFeedback(std::nullopt); }, tail));
        replaceWidget(m_tail, tail, 3);
        // An empty tail is hidden so that it takes neither room nor spacing in the column.
        m_tail->setVisible(tailLayout->count() > 0);
    }
    // Emitted last, so listeners find every part already up to date.
    Q_EMIT stateChanged();
}

#include "moc_MacSystemMonitorView.cpp"
