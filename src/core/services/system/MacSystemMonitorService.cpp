/*
 * Gathers machine, process, port and volume figures and carries out a few system actions away from
 * the calling thread. The fetch and action methods pack their work into a closure and pass it to
 * `run`, which queues it on a pool of one thread and later calls the receiver's callback. The
 * samplers keep values from one fetch to the next, so they may be touched only from inside such a
 * closure. The closures use members of the service, which is why the destructor waits for them.
 */
#include "core/services/system/MacSystemMonitorService.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSysInfo>

#include <exception>

#include "core/localization/AppLocalization.h"
#include "platform/system/SystemStatistics.h"
#include "platform/threading/BackgroundCall.h"

namespace {

// A job's failure, logged where it is made.
struct MonitorJobFailure
{
    // Rethrowing is the way to get at the type behind an exception_ptr, which must not be null
    // here. The returned object carries nothing: the detail goes to the log, and the receiver gets
    // the `failed` value given to `run`.
    static MonitorJobFailure from(const std::exception_ptr &caught)
    {
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception &error) {
            qWarning("A monitor job failed: %s", error.what());
        } catch (...) {
            qWarning("A monitor job failed");
        }
        return {};
    }
};

} // namespace

// The instance is made at the first call, so that call must come after the application object
// exists; before that the parent would be null and nothing would delete the service.
MacSystemMonitorService &MacSystemMonitorService::shared()
{
    // Owned by the application object, so the fetch under way is waited for while the static data it
    // reads still exists, not among the static destructors that run after main returns.
    static MacSystemMonitorService *instance = new MacSystemMonitorService(QCoreApplication::instance());
    return *instance;
}

// The empty arguments select the built-in behaviour: `flushDNSCache` tests for an empty command,
// and the constructor below swaps an empty measure for `MonitorCommands::measureCapacity`.
MacSystemMonitorService::MacSystemMonitorService(QObject *parent)
    : MacSystemMonitorService(SystemResourceSampler::Roots {}, {}, {}, 2'000, parent)
{ }

MacSystemMonitorService::MacSystemMonitorService(const SystemResourceSampler::Roots &roots, QStringList dnsFlushCommand,
    MountCapacityProbes::Measure networkCapacity, int probeWaitMs, QObject *parent)
    : QObject(parent)
    , m_roots(roots)
    , m_dnsFlushCommand(std::move(dnsFlushCommand))
    , m_networkProbes(std::make_unique<MountCapacityProbes>(
          networkCapacity ? std::move(networkCapacity) : MonitorCommands::measureCapacity, probeWaitMs))
    , m_battery(roots.sys)
    , m_processes(roots.proc)
{
    // One thread: fetches never overlap, so the sampler needs no lock.
    m_pool.setMaxThreadCount(1);
    // After 30 idle seconds the worker thread ends and the next job starts a new one. The
    // samplers' baselines are members, not thread data, so they carry over.
    m_pool.setExpiryTimeout(30000);
}

MacSystemMonitorService::~MacSystemMonitorService()
{
    // The wait must be explicit. Members are destroyed in reverse order, so the probes and
    // samplers would go before the pool's own destructor waited, while a job might still be using
    // them.
    m_pool.waitForDone();
}

void MacSystemMonitorService::waitForIdle()
{
    // This covers the work only; the callbacks of the last jobs may still be waiting for delivery
    // when it returns.
    m_pool.waitForDone();
}

void MacSystemMonitorService::fetchSnapshot(
    QObject *receiver, std::function<void(const SystemResourceSnapshot &)> done, SnapshotContent content)
{
    // The home folder is filled in on a copy, so `m_roots` keeps what the constructor was given
    // and the job owns its paths.
    SystemResourceSampler::Roots roots = m_roots;
    if (roots.home.isEmpty())
        roots.home = QDir::homePath();
    run<SystemResourceSnapshot>(
        receiver,
        [this, roots, content] {
            // The machine is read once, and the battery and process readers get the same `now`, so
            // the parts of a snapshot share one time stamp.
            const SystemResourceSampler::Readings readings = SystemResourceSampler::read(roots);
            SystemResourceSnapshot snapshot = m_sampler.sample(readings);
            snapshot.battery = m_battery.fetchBatteryInfoWithTelemetry(readings.now);
            if (content == SnapshotContent::withProcesses) {
                snapshot.topProcesses = m_processes.getTopProcesses(readings.now);
                // Asked after the list is taken and within the same job, so no other fetch can
                // come between the list and its readiness.
                snapshot.isProcessCpuReady = m_processes.isProcessCpuMeasurementReady();
            }
            return snapshot;
        },
        std::move(done));
}

SystemHardwareInfo MacSystemMonitorService::readHardwareInfo(const QString &procRoot, const QString &sysRoot)
{
    const SystemStatistics::Hardware hardware = SystemStatistics::readHardware(procRoot, sysRoot);
    SystemHardwareInfo info;
    // Only the two names have a fallback, the host name and a fixed localized text; the other
    // fields are passed on as they were read.
    info.modelName = hardware.modelName.isEmpty() ? QSysInfo::machineHostName() : hardware.modelName;
    info.chipName = hardware.processorName.isEmpty() ? AppLocalization::string(QStringLiteral("Intel Core 处理器"))
                                                     : hardware.processorName;
    info.coreCount = hardware.processorCount;
    info.physicalMemoryBytes = hardware.physicalMemoryBytes;
    info.osVersion = hardware.osVersion;
    info.storageFileSystem = hardware.rootFileSystem;
    info.storageSolidState = hardware.rootSolidState;
    return info;
}

void MacSystemMonitorService::fetchHardwareInfo(QObject *receiver, std::function<void(const SystemHardwareInfo &)> done)
{
    run<SystemHardwareInfo>(
        receiver, [this] { return readHardwareInfo(m_roots.proc, m_roots.sys); }, std::move(done));
}

void MacSystemMonitorService::terminateProcess(qint32 pid, quint64 startTime, ProcessCategory category, bool force,
    QObject *receiver, std::function<void(const bool &)> done)
{
    run<bool>(
        receiver,
        [this, pid, startTime, category, force] {
            // The system can give a pid to a new process while this job waits in the queue, so the
            // start time travels with it to tell the two apart. If the job throws, `done` gets
            // false.
            return m_processes.terminateProcess(pid, startTime, category, force);
        },
        std::move(done));
}

// Callers name T themselves, because it cannot be deduced from a lambda passed as a std::function.
// The definition stands in this source file, so only code here can use the template.
template <typename T>
void MacSystemMonitorService::run(
    QObject *receiver, std::function<T()> work, std::function<void(const T &)> done, T failed)
{
    // The answer comes back to the service, which outlives the receiver it then tests.
    QPointer<QObject> guard(receiver);
    BackgroundCall::Options options;
    // On another pool two jobs could run at once and change the samplers together.
    options.pool = &m_pool;
    // Nobody keeps the token, so a queued job cannot be cancelled through it. If the receiver goes
    // away, the work still runs to its end and only the answer is dropped.
    BackgroundCall::start<MonitorJobFailure>(
        this, CancellationToken(), std::move(work),
        [guard, done = std::move(done), failed = std::move(failed)](
            const BackgroundOutcome<T, MonitorJobFailure> &outcome) {
            // What escapes a job ends as that job's failure, never as the process's.
            if (guard && done)
                done(outcome.valueOr(failed));
        },
        std::move(options));
}

void MacSystemMonitorService::fetchListeningPorts(
    QObject *receiver, std::function<void(const QList<ListeningPortInfo> &)> done)
{
    run<QList<ListeningPortInfo>>(
        receiver, [] { return MonitorCommands::fetchListeningPorts(); }, std::move(done));
}

void MacSystemMonitorService::fetchMountedVolumes(
    QObject *receiver, std::function<void(const QList<MountedVolumeInfo> &)> done)
{
    run<QList<MountedVolumeInfo>>(
        receiver,
        [proc = m_roots.proc, sys = m_roots.sys, probes = m_networkProbes.get()] {
            // The paths are copies, but `probes` is a plain pointer into the service; it stays
            // valid because the destructor waits for the pool before its members go.
            return MonitorCommands::fetchMountedVolumes(proc, sys, {}, probes);
        },
        std::move(done));
}

void MacSystemMonitorService::ejectVolume(
    const QString &path, QObject *receiver, std::function<void(const ProcessingOutcome<QString> &)> done)
{
    // The last argument replaces the default `failed` value, so a job that throws still answers
    // with an outcome made for this path.
    run<ProcessingOutcome<QString>>(
        receiver, [path] { return MonitorCommands::ejectVolume(path); }, std::move(done),
        MonitorCommands::ejectOutcome(path, {}));
}

void MacSystemMonitorService::flushDNSCache(QObject *receiver, std::function<void(const bool &)> done)
{
    run<bool>(
        receiver,
        [command = m_dnsFlushCommand] {
            return command.isEmpty() ? MonitorCommands::flushDNSCache() : MonitorCommands::runDNSFlush(command);
        },
        std::move(done));
}

#include "moc_MacSystemMonitorService.cpp"
