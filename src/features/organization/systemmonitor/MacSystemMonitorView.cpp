#include "features/organization/systemmonitor/MacSystemMonitorView.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "features/organization/systemmonitor/MonitorJunkCleanSheet.h"
#include "core/services/MacFinderHelper.h"
#include "features/organization/systemmonitor/MonitorPanels.h"
#include "features/organization/systemmonitor/MonitorPortPanel.h"
#include "features/organization/systemmonitor/MonitorProcessPanel.h"
#include "platform/files/DirectorySize.h"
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

    MonitorProcessActions processActions;
    processActions.sort = [this](int sortBy) { sortProcesses(sortBy); };
    processActions.search = [this](const QString &text) { setProcessSearchText(text); };
    processActions.regularAppsOnly = [this](bool on) { setRegularAppsOnly(on); };
    processActions.toggle = [this](const ProcessMemoryInfo &process) { toggleProcessRow(process); };
    processActions.reveal = [this](qint32 pid) { revealProcessInFinder(pid); };
    processActions.terminate = [this](const ProcessMemoryInfo &process) { setProcessToTerminate(process); };
    processActions.junkClean = [this] { requestJunkClean(); };
    m_processPanel = new MonitorProcessPanel(std::move(processActions), content.widget);
    MonitorPortActions portActions;
    portActions.scan = [this] { refreshListeningPorts(); };
    portActions.search = [this](const QString &text) { setPortSearchText(text); };
    portActions.release = [this](const ListeningPortInfo &port) { setPortToTerminate(port); };
    m_portPanel = new MonitorPortPanel(std::move(portActions), content.widget);
    m_content = new QWidget(content.widget);
    m_tail = new QWidget(content.widget);
    m_column->addWidget(m_content);
    m_column->addWidget(m_processPanel);
    m_column->addWidget(m_portPanel);
    m_column->addWidget(m_tail);
    m_column->addStretch(1);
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

void MacSystemMonitorView::setProcessSearchText(const QString &text)
{
    m_processSearchText = text;
    rebuild();
}

void MacSystemMonitorView::setRegularAppsOnly(bool on)
{
    m_regularAppsOnly = on;
    rebuild();
}

void MacSystemMonitorView::toggleProcessRow(const ProcessMemoryInfo &process)
{
    if (m_expandedProcessID == process.id) {
        m_expandedProcessID.reset();
    } else {
        m_expandedProcessID = process.id;
        checkProcessCache(process);
    }
    rebuild();
}

void MacSystemMonitorView::checkProcessCache(const ProcessMemoryInfo &process)
{
    m_selectedProcessCacheSize.reset();
    const int generation = ++m_cacheGeneration;
    if (!process.associatedCachePath)
        return;
    QPointer<MacSystemMonitorView> guard(this);
    const qint32 pid = process.id;
    QThreadPool::globalInstance()->start([guard, folder = *process.associatedCachePath, pid, generation] {
        const qint64 size = DirectorySize::onDisk(folder);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, pid, generation, size] {
                // A result for a row no longer expanded, or overtaken by a later expansion, is dropped.
                if (!guard || generation != guard->m_cacheGeneration || guard->m_expandedProcessID != pid)
                    return;
                guard->m_selectedProcessCacheSize = size;
                guard->rebuild();
            },
            Qt::QueuedConnection);
    });
}

void MacSystemMonitorView::revealProcessInFinder(qint32 pid)
{
    const QString location = ProcessSampler::executableOrAppURL(pid);
    if (location.isEmpty()) {
        setActionFeedback(AppLocalization::format(QStringLiteral("monitor.process.no-path.format"), {qlonglong(pid)}));
        return;
    }
    MacFinderHelper::revealInFinder(location);
}

void MacSystemMonitorView::setPortSearchText(const QString &text)
{
    m_portSearchText = text;
    rebuild();
}

void MacSystemMonitorView::refreshListeningPorts()
{
    if (m_isLoadingPorts)
        return;
    m_isLoadingPorts = true;
    ++m_portScans;
    rebuild();
    m_service.fetchListeningPorts(this, [this](const QList<ListeningPortInfo> &ports) {
        m_listeningPorts = ports;
        m_isLoadingPorts = false;
        rebuild();
    });
}

void MacSystemMonitorView::performTerminate(const ProcessMemoryInfo &process, bool force)
{
    m_service.terminateProcess(process.id, process.startTime, process.category, force, this, [this, process, force](const bool &sent) {
        if (!sent) {
            setActionFeedback(AppLocalization::format(QStringLiteral("monitor.process.end-failed.format"),
                                                      {process.displayName, qlonglong(process.id)}));
            return;
        }
        QTimer::singleShot(terminationSettleMs, this, [this, process, force] {
            m_service.fetchSnapshot(this, [this, process, force](const SystemResourceSnapshot &sample) {
                if (m_expandedProcessID == process.id)
                    m_expandedProcessID.reset();
                m_snapshot = sample;
                m_isProcessCpuReady = sample.isProcessCpuReady;
                setActionFeedback(AppLocalization::format(force ? QStringLiteral("monitor.process.force-quit.format")
                                                                : QStringLiteral("monitor.process.quit-sent.format"),
                                                          {process.displayName, qlonglong(process.id)}));
            });
        });
    });
}

void MacSystemMonitorView::performTerminatePort(const ListeningPortInfo &port, bool force)
{
    // Only the process that owned the port when it was scanned gets the signal.
    m_service.terminateProcess(port.pid, port.startTime, ProcessCategory::backgroundService, force, this,
                               [this, port](const bool &sent) {
        if (!sent) {
            setActionFeedback(AppLocalization::format(QStringLiteral("monitor.port.end-failed.format"), {qlonglong(port.pid)}));
            return;
        }
        QTimer::singleShot(terminationSettleMs, this, [this, port] {
            m_service.fetchListeningPorts(this, [this, port](const QList<ListeningPortInfo> &ports) {
                m_listeningPorts = ports;
                const bool stillListening = std::any_of(ports.cbegin(), ports.cend(), [&](const ListeningPortInfo &row) {
                    return row.pid == port.pid && row.port == port.port;
                });
                setActionFeedback(stillListening
                                      ? AppLocalization::format(QStringLiteral("monitor.port.still-listening.format"),
                                                                {qlonglong(port.pid), qlonglong(port.port)})
                                      : AppLocalization::format(QStringLiteral("monitor.port.released.format"),
                                                                {qlonglong(port.port), port.processName, qlonglong(port.pid)}));
            });
        });
    });
}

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

void MacSystemMonitorView::rebuild()
{
    QWidget *host = m_column->parentWidget();
    auto *content = new QWidget(host);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    const bool dashboard = m_snapshot && m_snapshot->unavailableMetrics.isEmpty();
    if (!m_snapshot)
        layout->addWidget(MonitorPanels::loadingCard(content));
    else if (!dashboard)
        layout->addWidget(MonitorPanels::unavailableNotice(content));
    else
        layout->addWidget(buildDashboard(content));
    replaceWidget(m_content, content, 0);
    m_content->show();

    if (dashboard && m_selectedTab == 0) {
        MonitorProcessState state;
        state.processes = m_snapshot->topProcesses;
        state.isProcessCpuReady = m_isProcessCpuReady;
        state.sortBy = m_processSortBy;
        state.searchText = m_processSearchText;
        state.regularAppsOnly = m_regularAppsOnly;
        state.expandedProcessID = m_expandedProcessID;
        state.cacheSize = m_selectedProcessCacheSize;
        m_processPanel->update(state);
    }
    m_processPanel->setVisible(dashboard && m_selectedTab == 0);
    if (dashboard && m_selectedTab == 1)
        m_portPanel->update({m_listeningPorts, m_isLoadingPorts, m_portSearchText});
    m_portPanel->setVisible(dashboard && m_selectedTab == 1);

    auto *tail = new QWidget(host);
    auto *tailLayout = new QVBoxLayout(tail);
    tailLayout->setContentsMargins(0, 0, 0, 0);
    tailLayout->setSpacing(18);
    if (dashboard && m_selectedTab != 0 && m_selectedTab != 1)
        tailLayout->addWidget(MonitorPanels::tabSection(m_selectedTab, m_hardwareInfo, tail));
    if (m_actionFeedback)
        tailLayout->addWidget(MonitorPanels::feedbackCard(*m_actionFeedback, [this] { setActionFeedback(std::nullopt); }, tail));
    replaceWidget(m_tail, tail, 3);
    m_tail->setVisible(tailLayout->count() > 0);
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
    return dashboard;
}

#include "moc_MacSystemMonitorView.cpp"
