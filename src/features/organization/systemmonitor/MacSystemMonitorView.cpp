#include "features/organization/systemmonitor/MacSystemMonitorView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemmonitor/MonitorJunkCleanSheet.h"
#include "features/organization/systemmonitor/MonitorPanels.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"
#include "platform/ui/PromptDialogs.h"
#include "shared/components/ToolScreenCanvas.h"

MacSystemMonitorView::MacSystemMonitorView(QWidget *parent, MacSystemMonitorService &service)
    : QWidget(parent)
    , m_service(service)
    , m_diagnosticOptions(NetworkDiagnostic::defaultOptions())
{
    setObjectName(QStringLiteral("mac-system-monitor"));
    setWindowTitle(AppLocalization::string(QStringLiteral("mac.system-monitor.title")));
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(pollingIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (m_isPollingActive)
            runCycle(m_generation);
    });

    const ToolScreenCanvas::Content content =
        ToolScreenCanvas::content(this, QMargins(20, 20, 20, 80), 18, QStringLiteral("monitor.content"));
    QScrollArea *scroll = ToolScreenCanvas::scrollArea(content.widget, this);
    scroll->setObjectName(QStringLiteral("monitor.scroll"));
    ToolScreenCanvas::fill(this, scroll);
    m_column = content.column;
    rebuild();
}

MacSystemMonitorView::~MacSystemMonitorView() = default;

bool MacSystemMonitorView::skipJunkCleanConfirmation() const
{
    return Settings::standard().boolean(skipJunkCleanConfirmationKey, false);
}

bool MacSystemMonitorView::rememberChoice() const
{
    return m_sheet && m_sheet->rememberChoice();
}

void MacSystemMonitorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startPolling();
}

void MacSystemMonitorView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A cycle under way still stores its sample; none follows.
    m_isPollingActive = false;
    m_pollTimer.stop();
}

void MacSystemMonitorView::startPolling()
{
    if (m_isPollingActive)
        return;
    m_isPollingActive = true;
    const int generation = ++m_generation;
    ++m_hardwareFetches;
    m_service.fetchHardwareInfo(this, [this, generation](const SystemHardwareInfo &info) {
        m_hardwareInfo = info;
        rebuild();
        if (generation == m_generation && m_isPollingActive)
            runCycle(generation);
    });
}

void MacSystemMonitorView::runCycle(int generation)
{
    ++m_cyclesInFlight;
    m_service.fetchSnapshot(this, [this, generation](const SystemResourceSnapshot &sample) {
        m_service.fetchMountedVolumes(this, [this, generation, sample](const QList<MountedVolumeInfo> &volumes) {
            --m_cyclesInFlight;
            m_snapshot = sample;
            m_isProcessCpuReady = sample.isProcessCpuReady;
            m_mountedVolumes = volumes;
            ++m_cycles;
            rebuild();
            if (generation == m_generation && m_isPollingActive)
                m_pollTimer.start();
        });
    });
}

void MacSystemMonitorView::selectTab(int index)
{
    setSelectedTab(index);
    if (index == 1)
        refreshListeningPorts();
}

void MacSystemMonitorView::setSelectedTab(int index)
{
    m_selectedTab = index;
    rebuild();
}

void MacSystemMonitorView::sortProcesses(int sortBy)
{
    m_selectedTab = 0;
    m_processSortBy = sortBy;
    rebuild();
}

void MacSystemMonitorView::requestJunkClean()
{
    if (skipJunkCleanConfirmation()) {
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, junkCleanerToolID);
        return;
    }
    if (m_sheet)
        return;
    m_activeConfirmation = MonitorActionConfirmationType::junkClean;
    m_sheet = new MonitorJunkCleanSheet(this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_sheet, &QDialog::finished, this, [this](int result) { finishJunkCleanSheet(result == QDialog::Accepted); });
    m_sheet->open();
    Q_EMIT stateChanged();
}

void MacSystemMonitorView::finishJunkCleanSheet(bool confirmed)
{
    const bool remember = rememberChoice();
    m_activeConfirmation.reset();
    m_sheet = nullptr;
    if (confirmed) {
        if (remember)
            Settings::standard().setValue(skipJunkCleanConfirmationKey, true);
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, junkCleanerToolID);
    }
    rebuild();
}

void MacSystemMonitorView::restoreJunkCleanConfirmation()
{
    Settings::standard().setValue(skipJunkCleanConfirmationKey, false);
    m_actionFeedback = AppLocalization::string(QStringLiteral("monitor.junk.restored"));
    rebuild();
}

void MacSystemMonitorView::runFlushDNS()
{
    if (m_isFlushingDNS)
        return;
    m_isFlushingDNS = true;
    ++m_flushes;
    rebuild();
    m_service.flushDNSCache(this, [this](const bool &flushed) {
        m_isFlushingDNS = false;
        m_actionFeedback = AppLocalization::string(flushed ? QStringLiteral("monitor.dns.flushed") : QStringLiteral("monitor.dns.failed"));
        rebuild();
    });
}

void MacSystemMonitorView::runQuickSpeedTest()
{
    m_isRunningSpeedTest = true;
    m_speedTestResult.reset();
    rebuild();
    NetworkDiagnostic::perform(this, m_diagnosticOptions, [this](const NetworkDiagnosticResult &result) {
        m_isRunningSpeedTest = false;
        m_speedTestResult = NetworkDiagnostic::resultText(result);
        rebuild();
    });
}

void MacSystemMonitorView::copyLocalIP()
{
    if (!m_snapshot || !m_snapshot->localIP || m_snapshot->localIP->isEmpty())
        return;
    QGuiApplication::clipboard()->setText(*m_snapshot->localIP);
    m_actionFeedback = AppLocalization::format(QStringLiteral("monitor.network.ip-copied.format"), {*m_snapshot->localIP});
    rebuild();
}

void MacSystemMonitorView::ejectMountedVolume(const MountedVolumeInfo &volume)
{
    m_service.ejectVolume(volume.path, this, [this](const std::pair<bool, QString> &outcome) {
        m_service.fetchMountedVolumes(this, [this, outcome](const QList<MountedVolumeInfo> &volumes) {
            m_mountedVolumes = volumes;
            m_actionFeedback = outcome.first
                                   ? outcome.second
                                   : AppLocalization::format(QStringLiteral("monitor.volume.eject-failed.format"), {outcome.second});
            rebuild();
        });
    });
}

void MacSystemMonitorView::setActionFeedback(const std::optional<QString> &message)
{
    m_actionFeedback = message;
    rebuild();
}

void MacSystemMonitorView::setProcessToTerminate(const std::optional<ProcessMemoryInfo> &process)
{
    m_processToTerminate = process;
    Q_EMIT stateChanged();
    if (!process)
        return;
    PromptDialogs::Choice choice;
    choice.title = AppLocalization::format(QStringLiteral("monitor.process.terminate.title.format"), {process->displayName});
    choice.message = AppLocalization::format(QStringLiteral("monitor.process.terminate.message.format"), {qlonglong(process->id)});
    choice.action = AppLocalization::string(QStringLiteral("monitor.process.terminate.quit"));
    choice.destructiveAction = AppLocalization::string(QStringLiteral("monitor.process.terminate.force"));
    choice.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    PromptDialogs::choose(this, choice, [this, target = *process](PromptDialogs::ChoiceAnswer answer) {
        m_processToTerminate.reset();
        Q_EMIT stateChanged();
        if (answer != PromptDialogs::ChoiceAnswer::cancel)
            performTerminate(target, answer == PromptDialogs::ChoiceAnswer::destructiveAction);
    });
}

void MacSystemMonitorView::setPortToTerminate(const std::optional<ListeningPortInfo> &port)
{
    m_portToTerminate = port;
    Q_EMIT stateChanged();
    if (!port)
        return;
    PromptDialogs::Choice choice;
    choice.title = AppLocalization::format(QStringLiteral("monitor.port.release.title.format"), {qlonglong(port->port), port->processName});
    choice.message = AppLocalization::format(QStringLiteral("monitor.port.release.message.format"),
                                             {port->address, qlonglong(port->pid), port->user});
    choice.action = AppLocalization::string(QStringLiteral("monitor.port.release.quit"));
    choice.destructiveAction = AppLocalization::string(QStringLiteral("monitor.port.release.force"));
    choice.cancel = AppLocalization::string(QStringLiteral("common.cancel"));
    PromptDialogs::choose(this, choice, [this, target = *port](PromptDialogs::ChoiceAnswer answer) {
        m_portToTerminate.reset();
        Q_EMIT stateChanged();
        if (answer != PromptDialogs::ChoiceAnswer::cancel)
            performTerminatePort(target, answer == PromptDialogs::ChoiceAnswer::destructiveAction);
    });
}

// The process and port sections and their actions come with the process list.
void MacSystemMonitorView::refreshListeningPorts() {}
void MacSystemMonitorView::performTerminate(const ProcessMemoryInfo &, bool) {}
void MacSystemMonitorView::performTerminatePort(const ListeningPortInfo &, bool) {}

void MacSystemMonitorView::rebuild()
{
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->hide();
        // Later: the change may come from a button inside the old content.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget(m_column->parentWidget());
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    if (!m_snapshot)
        layout->addWidget(MonitorPanels::loadingCard(m_content));
    else if (!m_snapshot->unavailableMetrics.isEmpty())
        layout->addWidget(MonitorPanels::unavailableNotice(m_content));
    else
        layout->addWidget(buildDashboard(m_content));
    if (m_actionFeedback)
        layout->addWidget(MonitorPanels::feedbackCard(*m_actionFeedback, [this] { setActionFeedback(std::nullopt); }, m_content));
    layout->addStretch(1);
    m_column->addWidget(m_content);
    m_content->show();
    Q_EMIT stateChanged();
}

QWidget *MacSystemMonitorView::buildDashboard(QWidget *parent)
{
    const SystemResourceSnapshot &sample = *m_snapshot;
    auto *dashboard = new QWidget(parent);
    dashboard->setObjectName(QStringLiteral("monitor.dashboard"));
    auto *layout = new QVBoxLayout(dashboard);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(MonitorPanels::statusBar(sample, m_hardwareInfo, skipJunkCleanConfirmation(),
                                               [this] { restoreJunkCleanConfirmation(); }, dashboard));

    auto *gauges = new QGridLayout;
    gauges->setSpacing(14);
    int column = 0;
    for (const MonitorGauge &gauge :
         MonitorPanels::gauges(sample, [this](int sortBy) { sortProcesses(sortBy); }, [this] { requestJunkClean(); })) {
        QWidget *card = MonitorPanels::gaugeCard(gauge, dashboard);
        card->setObjectName(QStringLiteral("monitor.gauge.%1").arg(column));
        card->setMinimumWidth(10);
        gauges->addWidget(card, 0, column);
        gauges->setColumnStretch(column, 1);
        ++column;
    }
    layout->addLayout(gauges);

    auto *split = new QHBoxLayout;
    split->setSpacing(14);
    MonitorNetworkActions actions;
    actions.isFlushingDNS = m_isFlushingDNS;
    actions.isRunningSpeedTest = m_isRunningSpeedTest;
    actions.speedTestResult = m_speedTestResult;
    actions.flushDNS = [this] { runFlushDNS(); };
    actions.runSpeedTest = [this] { runQuickSpeedTest(); };
    actions.copyLocalIP = [this] { copyLocalIP(); };
    split->addWidget(MonitorPanels::networkCard(sample, actions, dashboard), 1);
    split->addWidget(MonitorPanels::memoryStorageCard(sample, m_mountedVolumes,
                                                      [this](const MountedVolumeInfo &volume) { ejectMountedVolume(volume); },
                                                      dashboard),
                     1);
    layout->addLayout(split);

    layout->addWidget(MonitorPanels::tabSelector(m_selectedTab, m_listeningPorts.size(), [this](int index) { selectTab(index); },
                                                 dashboard));
    layout->addWidget(MonitorPanels::tabSection(m_selectedTab, m_hardwareInfo, dashboard));
    return dashboard;
}
