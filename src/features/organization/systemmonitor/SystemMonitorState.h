#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "core/services/system/MacSystemMonitorService.h"
#include "features/organization/systemmonitor/NetworkDiagnostic.h"

// The system monitor screen's state without widgets: the latest sample, the hardware, the
// selected tab and the tabs' choices, the actions under way and their outcome. While started it
// samples the service every 1.5 s after each sample is stored; a stop cancels the cycles to come.
// `changed` follows every change of what the screen shows. GUI thread only.
class SystemMonitorState final : public QObject
{
    Q_OBJECT

public:
    enum class Confirmation { junkClean };

    static inline const QString skipJunkCleanConfirmationKey = QStringLiteral("mac.monitor.skipJunkCleanConfirmation");
    static inline const QString junkCleanerToolID = QStringLiteral("mac-junk-cleaner");
    static constexpr int pollingIntervalMs = 1500;
    // Between a delivered end signal and the fresh listing.
    static constexpr int terminationSettleMs = 350;

    explicit SystemMonitorState(MacSystemMonitorService &service, QObject *parent = nullptr);

    // 1.5 s unless changed (tests shorten it).
    void setPollingInterval(int milliseconds) { m_pollTimer.setInterval(milliseconds); }
    // The diagnosis runs with these (tests point them at their own server and clock).
    void setDiagnosticOptions(NetworkDiagnostic::Options options) { m_diagnosticOptions = std::move(options); }

    // Fetches the hardware, then samples until `stop`; a cycle under way still stores its sample.
    void start();
    void stop();

    const std::optional<SystemResourceSnapshot> &snapshot() const { return m_snapshot; }
    const std::optional<SystemHardwareInfo> &hardwareInfo() const { return m_hardwareInfo; }
    // A sample with every figure: the dashboard and the tabs show.
    bool showsDashboard() const { return m_snapshot && m_snapshot->unavailableMetrics.isEmpty(); }
    int selectedTab() const { return m_selectedTab; }
    int processSortBy() const { return m_processSortBy; }
    const QList<ListeningPortInfo> &listeningPorts() const { return m_listeningPorts; }
    bool isLoadingPorts() const { return m_isLoadingPorts; }
    const QList<MountedVolumeInfo> &mountedVolumes() const { return m_mountedVolumes; }
    bool isFlushingDNS() const { return m_isFlushingDNS; }
    // The card of the last action's outcome, in the current language: its failure or its text.
    std::optional<QString> actionFeedback() const;
    // The last action's failure, when it failed (an eject).
    const std::optional<ProcessingError> &actionError() const { return m_actionError; }
    bool isRunningSpeedTest() const { return m_isRunningSpeedTest; }
    const std::optional<QString> &speedTestResult() const { return m_speedTestResult; }
    const std::optional<ProcessMemoryInfo> &processToTerminate() const { return m_processToTerminate; }
    const std::optional<ListeningPortInfo> &portToTerminate() const { return m_portToTerminate; }
    const std::optional<Confirmation> &activeConfirmation() const { return m_activeConfirmation; }
    bool skipJunkCleanConfirmation() const;
    bool isPollingActive() const { return m_isPollingActive; }
    bool isProcessCpuReady() const { return m_isProcessCpuReady; }
    const QString &processSearchText() const { return m_processSearchText; }
    bool regularAppsOnly() const { return m_regularAppsOnly; }
    const std::optional<qint32> &expandedProcessID() const { return m_expandedProcessID; }
    const std::optional<qint64> &selectedProcessCacheSize() const { return m_selectedProcessCacheSize; }
    const QString &portSearchText() const { return m_portSearchText; }

    // Counters for tests: cycles stored, hardware fetches started, DNS flushes started, port scans.
    int cycleCount() const { return m_cycles; }
    int hardwareFetchCount() const { return m_hardwareFetches; }
    int flushCount() const { return m_flushes; }
    int portScanCount() const { return m_portScans; }
    bool isCycleInFlight() const { return m_cyclesInFlight > 0; }
    bool isCycleScheduled() const { return m_pollTimer.isActive(); }

    // The ports tab scans when chosen.
    void selectTab(int index);
    void setSelectedTab(int index);
    void sortProcesses(int sortBy);
    // Opens the junk cleaner at once when its explanation is skipped and answers false; else
    // marks the explanation asked for and answers whether it was not already.
    bool beginJunkCleanConfirmation();
    // The explanation's answer; `remember` skips it from then on when confirmed.
    void finishJunkCleanConfirmation(bool confirmed, bool remember);
    void restoreJunkCleanConfirmation();
    void runFlushDNS();
    void runQuickSpeedTest();
    void copyLocalIP();
    void ejectMountedVolume(const MountedVolumeInfo &volume);
    void setActionFeedback(const std::optional<QString> &message);
    // The process or port whose end is being asked about.
    void setProcessToTerminate(const std::optional<ProcessMemoryInfo> &process);
    void setPortToTerminate(const std::optional<ListeningPortInfo> &port);
    void setProcessSearchText(const QString &text);
    void setRegularAppsOnly(bool on);
    // Expands the row of `process` (and measures its cache folder), or collapses it when expanded.
    void toggleProcessRow(const ProcessMemoryInfo &process);
    void checkProcessCache(const ProcessMemoryInfo &process);
    void revealProcessInFinder(qint32 pid);
    void setPortSearchText(const QString &text);
    void refreshListeningPorts();
    void performTerminate(const ProcessMemoryInfo &process, bool force);
    void performTerminatePort(const ListeningPortInfo &port, bool force);

Q_SIGNALS:
    void changed();

private:
    void runCycle(int generation);
    // Holds `message` as the outcome to tell, in place of any failure.
    void holdActionFeedback(const std::optional<QString> &message);

    MacSystemMonitorService &m_service;
    NetworkDiagnostic::Options m_diagnosticOptions;

    std::optional<SystemResourceSnapshot> m_snapshot;
    std::optional<SystemHardwareInfo> m_hardwareInfo;
    int m_selectedTab = 0;
    int m_processSortBy = 0;
    QList<ListeningPortInfo> m_listeningPorts;
    bool m_isLoadingPorts = false;
    QList<MountedVolumeInfo> m_mountedVolumes;
    bool m_isFlushingDNS = false;
    std::optional<QString> m_actionFeedback;
    std::optional<ProcessingError> m_actionError;
    bool m_isRunningSpeedTest = false;
    std::optional<QString> m_speedTestResult;
    std::optional<ProcessMemoryInfo> m_processToTerminate;
    std::optional<ListeningPortInfo> m_portToTerminate;
    std::optional<Confirmation> m_activeConfirmation;
    bool m_isPollingActive = false;
    bool m_isProcessCpuReady = false;
    QString m_processSearchText;
    bool m_regularAppsOnly = false;
    std::optional<qint32> m_expandedProcessID;
    std::optional<qint64> m_selectedProcessCacheSize;
    // Tells a cache measurement still wanted from one overtaken by a later expansion.
    int m_cacheGeneration = 0;
    QString m_portSearchText;

    QTimer m_pollTimer;
    // A stop or a new start makes the cycles of earlier runs schedule no more.
    int m_generation = 0;
    int m_cycles = 0;
    int m_cyclesInFlight = 0;
    int m_hardwareFetches = 0;
    int m_flushes = 0;
    int m_portScans = 0;
};
