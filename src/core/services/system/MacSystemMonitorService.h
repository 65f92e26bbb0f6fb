#pragma once

#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

#include "core/services/system/BatteryReader.h"
#include "core/services/system/MonitorCommands.h"
#include "core/services/system/MountCapacityProbes.h"
#include "core/services/system/ProcessSampler.h"
#include "core/models/SystemHardwareInfo.h"
#include "core/services/system/SystemResourceSampler.h"
#include "core/services/system/SystemResourceSnapshot.h"

// The one sampling service of the application. Fetches run one at a time on
// the service's own thread; each result is handed back on the thread the
// service lives on, and only while the receiver still exists. Every consumer
// shares the same baseline for processor and network rates.
class MacSystemMonitorService final : public QObject
{
    Q_OBJECT

public:
    // The application's instance, a child of the application object (which must exist first).
    static MacSystemMonitorService &shared();

    explicit MacSystemMonitorService(QObject *parent = nullptr);
    // A service reading the trees under `roots` (tests give it trees of their own) that flushes
    // the DNS cache with `dnsFlushCommand` (program, then arguments; empty: the resolver's own)
    // and measures network mounts with `networkCapacity` (empty: statvfs), each through a probe
    // that waits `probeWaitMs` at most.
    explicit MacSystemMonitorService(const SystemResourceSampler::Roots &roots, QStringList dnsFlushCommand = {},
        MountCapacityProbes::Measure networkCapacity = {}, int probeWaitMs = 2'000, QObject *parent = nullptr);
    ~MacSystemMonitorService() override;

    // What a snapshot holds: the monitor's process list too, or the machine's figures alone.
    enum class SnapshotContent { withProcesses, figuresOnly };

    // A snapshot of the machine; `figuresOnly` leaves its process list empty and not ready, and
    // reads no process.
    void fetchSnapshot(QObject *receiver, std::function<void(const SystemResourceSnapshot &)> done,
        SnapshotContent content = SnapshotContent::withProcesses);
    void fetchHardwareInfo(QObject *receiver, std::function<void(const SystemHardwareInfo &)> done);

    // Ends the process `pid` that started at `startTime` (the clicked row's) on the service's
    // thread; `done` gets whether the signal was delivered.
    void terminateProcess(qint32 pid, quint64 startTime, ProcessCategory category, bool force, QObject *receiver,
        std::function<void(const bool &)> done);

    void fetchListeningPorts(QObject *receiver, std::function<void(const QList<ListeningPortInfo> &)> done);
    void fetchMountedVolumes(QObject *receiver, std::function<void(const QList<MountedVolumeInfo> &)> done);
    void ejectVolume(
        const QString &path, QObject *receiver, std::function<void(const ProcessingOutcome<QString> &)> done);
    void flushDNSCache(QObject *receiver, std::function<void(const bool &)> done);

    // The machine's identity from <procRoot> and <sysRoot>; never fails.
    static SystemHardwareInfo readHardwareInfo(
        const QString &procRoot = QStringLiteral("/proc"), const QString &sysRoot = QStringLiteral("/sys"));

    // Waits for the fetches already started; for orderly shutdown and tests.
    void waitForIdle();

private:
    // Runs `work` on the service's thread and hands its result to `done`; a work that throws
    // (a helper that cannot start) hands `failed` instead.
    template <typename T>
    void run(QObject *receiver, std::function<T()> work, std::function<void(const T &)> done, T failed = T {});

    SystemResourceSampler::Roots m_roots;
    QStringList m_dnsFlushCommand;
    QThreadPool m_pool;
    // Network mounts, one probe per mount at a time, on threads of their own.
    std::unique_ptr<MountCapacityProbes> m_networkProbes;
    // Used on the pool's thread only.
    SystemResourceSampler m_sampler;
    BatteryReader m_battery;
    ProcessSampler m_processes;
};
