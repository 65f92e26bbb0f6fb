/*
 * Holds what the system monitor shows and runs its actions, with the slow work done by the
 * service. start() fetches the hardware info, then runs cycles that each fetch a snapshot and the
 * volumes and arm a timer for the next; stop() ends the chain. Results arrive in callbacks that
 * store them and emit changed(), the one signal by which views learn of new state. Generation
 * counters let late answers of an earlier polling run or cache measurement be recognised.
 */
#include "features/organization/systemmonitor/SystemMonitorState.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

#include "platform/threading/BackgroundCall.h"
#include "core/localization/AppLocalization.h"
#include "core/services/system/MacFinderHelper.h"
#include "platform/files/DirectorySize.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/settings/Settings.h"

// The diagnostic options, endpoints included, are read here and not at each speed test.
SystemMonitorState::SystemMonitorState(MacSystemMonitorService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_diagnosticOptions(NetworkDiagnostic::defaultOptions())
{
    // Single shot, because a finished cycle arms the timer again. A slow cycle therefore delays
    // the next one instead of overlapping it.
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(pollingIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (m_isPollingActive)
            runCycle(m_generation);
    });
}

bool SystemMonitorState::skipJunkCleanConfirmation() const
{
    return Settings::standard().boolean(skipJunkCleanConfirmationKey, false);
}

void SystemMonitorState::start()
{
    if (m_isPollingActive)
        return;
    m_isPollingActive = true;
    // Each start gets its own number. After a quick stop and start, the answer to the first start
    // still updates the hardware info but finds a newer number and begins no second chain of
    // cycles.
    const int generation = ++m_generation;
    ++m_hardwareFetches;
    m_service.fetchHardwareInfo(this, [this, generation](const SystemHardwareInfo &info) {
        m_hardwareInfo = info;
        Q_EMIT changed();
        if (generation == m_generation && m_isPollingActive)
            runCycle(generation);
    });
}

// Does not cancel a fetch under way: its result is still stored and announced, but no further
// cycle follows.
void SystemMonitorState::stop()
{
    m_isPollingActive = false;
    m_pollTimer.stop();
}

void SystemMonitorState::runCycle(int generation)
{
    ++m_cyclesInFlight;
    m_service.fetchSnapshot(this, [this, generation](const SystemResourceSnapshot &sample) {
        // The sample is held until the volumes are there, so both are published with one
        // changed().
        m_service.fetchMountedVolumes(this, [this, generation, sample](const QList<MountedVolumeInfo> &volumes) {
            --m_cyclesInFlight;
            m_snapshot = sample;
            m_isProcessCpuReady = sample.isProcessCpuReady;
            m_mountedVolumes = volumes;
            ++m_cycles;
            Q_EMIT changed();
            // Without the generation test, a cycle that outlives a stop and a new start would keep
            // its own chain going beside the new one.
            if (generation == m_generation && m_isPollingActive)
                m_pollTimer.start();
        });
    });
}

void SystemMonitorState::selectTab(int index)
{
    setSelectedTab(index);
    // Each selection of tab 1 scans the ports again; setSelectedTab alone does not.
    if (index == 1)
        refreshListeningPorts();
}

void SystemMonitorState::setSelectedTab(int index)
{
    m_selectedTab = index;
    Q_EMIT changed();
}

void SystemMonitorState::sortProcesses(int sortBy)
{
    // Sorting also brings tab 0 to the front. The field is set directly so that both changes go
    // out with one signal.
    m_selectedTab = 0;
    m_processSortBy = sortBy;
    Q_EMIT changed();
}

// True only when a confirmation was newly opened and has to be shown. False means either that the
// tool was opened at once or that a confirmation is already pending.
bool SystemMonitorState::beginJunkCleanConfirmation()
{
    if (skipJunkCleanConfirmation()) {
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, junkCleanerToolID);
        return false;
    }
    if (m_activeConfirmation)
        return false;
    m_activeConfirmation = Confirmation::junkClean;
    Q_EMIT changed();
    return true;
}

void SystemMonitorState::finishJunkCleanConfirmation(bool confirmed, bool remember)
{
    m_activeConfirmation.reset();
    if (confirmed) {
        // The choice to skip later confirmations is stored only together with a yes; on cancel it
        // is ignored.
        if (remember)
            Settings::standard().setValue(skipJunkCleanConfirmationKey, true);
        NotificationCenter::defaultCenter().post(NotificationCenter::openTool, junkCleanerToolID);
    }
    Q_EMIT changed();
}

void SystemMonitorState::restoreJunkCleanConfirmation()
{
    Settings::standard().setValue(skipJunkCleanConfirmationKey, false);
    holdActionFeedback(AppLocalization::string(QStringLiteral("monitor.junk.restored")));
    Q_EMIT changed();
}

void SystemMonitorState::runFlushDNS()
{
    // One flush at a time. The callback clears the flag on success and on failure, so the action
    // becomes available again either way.
    if (m_isFlushingDNS)
        return;
    m_isFlushingDNS = true;
    ++m_flushes;
    Q_EMIT changed();
    m_service.flushDNSCache(this, [this](const bool &flushed) {
        m_isFlushingDNS = false;
        holdActionFeedback(AppLocalization::string(
            flushed ? QStringLiteral("monitor.dns.flushed") : QStringLiteral("monitor.dns.failed")));
        Q_EMIT changed();
    });
}

void SystemMonitorState::runQuickSpeedTest()
{
    m_isRunningSpeedTest = true;
    // The old result is cleared first, so it is not shown as the outcome of the running test.
    m_speedTestResult.reset();
    Q_EMIT changed();
    // With this object as receiver, destroying it ends the diagnosis and the callback is not
    // called.
    NetworkDiagnostic::perform(this, m_diagnosticOptions, [this](const NetworkDiagnosticResult &result) {
        m_isRunningSpeedTest = false;
        m_speedTestResult = NetworkDiagnostic::resultText(result);
        Q_EMIT changed();
    });
}

void SystemMonitorState::copyLocalIP()
{
    // Nothing is copied and no feedback is given until a snapshot with a non-empty address is
    // there.
    if (!m_snapshot || !m_snapshot->localIP || m_snapshot->localIP->isEmpty())
        return;
    QGuiApplication::clipboard()->setText(*m_snapshot->localIP);
    holdActionFeedback(
        AppLocalization::format(QStringLiteral("monitor.network.ip-copied.format"), {*m_snapshot->localIP}));
    Q_EMIT changed();
}

void SystemMonitorState::ejectMountedVolume(const MountedVolumeInfo &volume)
{
    m_service.ejectVolume(volume.path, this, [this](const ProcessingOutcome<QString> &outcome) {
        // The volumes are fetched again after a failure as well, and the message appears together
        // with the new list. The outcome is copied into the inner callback because the reference
        // ends with the outer one.
        m_service.fetchMountedVolumes(this, [this, outcome](const QList<MountedVolumeInfo> &volumes) {
            m_mountedVolumes = volumes;
            if (outcome.hasValue()) {
                holdActionFeedback(outcome.value());
            } else {
                m_actionFeedback.reset();
                // Kept as an error rather than as text; actionFeedback() asks it for its
                // description when read.
                m_actionError = ProcessingError::around(
                    QStringLiteral("monitor.volume.eject-failed.format"), *processingFailure(outcome));
            }
            Q_EMIT changed();
        });
    });
}

void SystemMonitorState::setActionFeedback(const std::optional<QString> &message)
{
    holdActionFeedback(message);
    Q_EMIT changed();
}

// Emits nothing, so callers can change more state and announce it all once. Clearing the error is
// needed because actionFeedback() prefers it over the message.
void SystemMonitorState::holdActionFeedback(const std::optional<QString> &message)
{
    m_actionFeedback = message;
    m_actionError.reset();
}

std::optional<QString> SystemMonitorState::actionFeedback() const
{
    if (m_actionError)
        return m_actionError->errorDescription();
    return m_actionFeedback;
}

void SystemMonitorState::setProcessToTerminate(const std::optional<ProcessMemoryInfo> &process)
{
    m_processToTerminate = process;
    Q_EMIT changed();
}

void SystemMonitorState::setPortToTerminate(const std::optional<ListeningPortInfo> &port)
{
    m_portToTerminate = port;
    Q_EMIT changed();
}

void SystemMonitorState::setProcessSearchText(const QString &text)
{
    m_processSearchText = text;
    Q_EMIT changed();
}

void SystemMonitorState::setRegularAppsOnly(bool on)
{
    m_regularAppsOnly = on;
    Q_EMIT changed();
}

void SystemMonitorState::toggleProcessRow(const ProcessMemoryInfo &process)
{
    // At most one row is expanded. The new id is set before checkProcessCache, since its callback
    // compares against it.
    if (m_expandedProcessID == process.id) {
        m_expandedProcessID.reset();
    } else {
        m_expandedProcessID = process.id;
        checkProcessCache(process);
    }
    Q_EMIT changed();
}

void SystemMonitorState::checkProcessCache(const ProcessMemoryInfo &process)
{
    m_selectedProcessCacheSize.reset();
    // Counted up before the early return, so a measurement still running for another row is
    // outdated even when this process has no cache path.
    const int generation = ++m_cacheGeneration;
    if (!process.associatedCachePath)
        return;
    const qint32 pid = process.id;
    // The folder is copied into the task, which then needs nothing from this object while it runs.
    BackgroundCall::start<BackgroundCall::Thrown>(
        this, CancellationToken(), [folder = *process.associatedCachePath] { return DirectorySize::onDisk(folder); },
        [this, pid, generation](const BackgroundOutcome<qint64, BackgroundCall::Thrown> &outcome) {
            // A result for a row no longer expanded, or overtaken by a later expansion, is dropped.
            if (!outcome.hasValue() || generation != m_cacheGeneration || m_expandedProcessID != pid)
                return;
            m_selectedProcessCacheSize = outcome.value();
            Q_EMIT changed();
        });
}

void SystemMonitorState::revealProcessInFinder(qint32 pid)
{
    const QString location = ProcessSampler::executableOrAppURL(pid);
    if (location.isEmpty()) {
        setActionFeedback(AppLocalization::format(QStringLiteral("monitor.process.no-path.format"), {qlonglong(pid)}));
        return;
    }
    MacFinderHelper::revealInFinder(location);
}

void SystemMonitorState::setPortSearchText(const QString &text)
{
    m_portSearchText = text;
    Q_EMIT changed();
}

void SystemMonitorState::refreshListeningPorts()
{
    // A request during a running scan is dropped, not queued; the scan under way supplies the
    // list.
    if (m_isLoadingPorts)
        return;
    m_isLoadingPorts = true;
    ++m_portScans;
    Q_EMIT changed();
    m_service.fetchListeningPorts(this, [this](const QList<ListeningPortInfo> &ports) {
        m_listeningPorts = ports;
        m_isLoadingPorts = false;
        Q_EMIT changed();
    });
}

void SystemMonitorState::performTerminate(const ProcessMemoryInfo &process, bool force)
{
    m_service.terminateProcess(
        process.id, process.startTime, process.category, force, this, [this, process, force](const bool &sent) {
            if (!sent) {
                setActionFeedback(AppLocalization::format(
                    QStringLiteral("monitor.process.end-failed.format"), {process.displayName, qlonglong(process.id)}));
                return;
            }
            // The signal is only sent at this point; the pause gives the process time to exit
            // before the new snapshot is taken.
            QTimer::singleShot(terminationSettleMs, this, [this, process, force] {
                m_service.fetchSnapshot(this, [this, process, force](const SystemResourceSnapshot &sample) {
                    // Another row may have been expanded during the wait, and that one stays open.
                    if (m_expandedProcessID == process.id)
                        m_expandedProcessID.reset();
                    m_snapshot = sample;
                    m_isProcessCpuReady = sample.isProcessCpuReady;
                    // Emits changed() for the snapshot and the message together.
                    setActionFeedback(
                        AppLocalization::format(force ? QStringLiteral("monitor.process.force-quit.format")
                                                      : QStringLiteral("monitor.process.quit-sent.format"),
                            {process.displayName, qlonglong(process.id)}));
                });
            });
        });
}

void SystemMonitorState::performTerminatePort(const ListeningPortInfo &port, bool force)
{
    // Only the process that owned the port when it was scanned gets the signal.
    m_service.terminateProcess(
        port.pid, port.startTime, ProcessCategory::backgroundService, force, this, [this, port](const bool &sent) {
            if (!sent) {
                setActionFeedback(
                    AppLocalization::format(QStringLiteral("monitor.port.end-failed.format"), {qlonglong(port.pid)}));
                return;
            }
            QTimer::singleShot(terminationSettleMs, this, [this, port] {
                m_service.fetchListeningPorts(this, [this, port](const QList<ListeningPortInfo> &ports) {
                    m_listeningPorts = ports;
                    // Both pid and port must match. If another process has taken the port by now,
                    // this one's hold on it still counts as released.
                    const bool stillListening = std::any_of(ports.cbegin(), ports.cend(),
                        [&](const ListeningPortInfo &row) { return row.pid == port.pid && row.port == port.port; });
                    setActionFeedback(stillListening
                            ? AppLocalization::format(QStringLiteral("monitor.port.still-listening.format"),
                                {qlonglong(port.pid), qlonglong(port.port)})
                            : AppLocalization::format(QStringLiteral("monitor.port.released.format"),
                                {qlonglong(port.port), port.processName, qlonglong(port.pid)}));
                });
            });
        });
}

#include "moc_SystemMonitorState.cpp"
