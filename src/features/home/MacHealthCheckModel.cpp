/*
 * Runs the health check in steps: start takes a system snapshot, a short pause follows, runScan
 * searches the folders in the background and finishCheck closes the run. The files the user picks
 * from that report go to the trash in a second background call. m_running and m_cleaning shut each
 * other out, which lets both kinds of work share m_cancel and m_scopes. Live readings are a
 * separate matter, governed by m_hasStarted: they can stop and resume while a scan goes on.
 * Changes reach the outside through the changed signal.
 */
#include "features/home/MacHealthCheckModel.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/files/AuthorizedFolderBookmark.h"
#include "core/services/files/MacSecurityScopedAccess.h"
#include "features/home/diskhealth/HealthPolicy.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "core/services/system/MacSystemMonitorService.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/PercentText.h"
#include "platform/system/UserAccount.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/ContinuousTimer.h"
#include "shared/integration/MacNativeIntegration.h"

namespace {

// Every call of the check: the quit prompt cancels it.
const BackgroundCall::Options healthCheckCalls
    = BackgroundCall::Options::withQuitPrompt(BackgroundCall::QuitPrompt::cancels);

// Works on the text of the path alone: "/home/me/../me/x/" becomes "/home/me/x", but symbolic
// links are not followed, so a link and its target remain two different folders.
QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Security-scoped access on every scope's access path for the life of a scan or cleanup.
struct ScopeAccess
{
    // Must be a named local in the worker, as it is in both background calls; a temporary would be
    // destroyed, and its leases with it, before the scan had begun.
    explicit ScopeAccess(const QList<HealthScanScope> &scopes)
    {
        for (const HealthScanScope &scope : scopes)
            leases.push_back(std::make_unique<MacSecurityScopedAccess>(scope.accessURL));
    }
    std::vector<std::unique_ptr<MacSecurityScopedAccess>> leases;
};

} // namespace

MacHealthCheckModel::MacHealthCheckModel(QObject *parent)
    : MacHealthCheckModel(Environment(), parent)
{ }

// Hooks the caller left empty get the real services, so the other methods can call these without
// testing them. Calling an empty std::function would throw.
MacHealthCheckModel::MacHealthCheckModel(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_pause(new ContinuousTimer(this))
{
    if (!m_environment.fetchSnapshot) {
        m_environment.fetchSnapshot = [](QObject *receiver, std::function<void(const SystemResourceSnapshot &)> done) {
            MacSystemMonitorService::shared().fetchSnapshot(receiver, std::move(done));
        };
    }
    if (!m_environment.protectionNames) {
        // Without an integration the set is empty, which is no error here. install comes before
        // the first request for it.
        m_environment.protectionNames = [] {
            MacNativeIntegration::shared().install();
            QSet<QString> names;
            if (HalvicorAPI *integration = MacNativeIntegration::shared().integration()) {
                for (const QString &name : integration->runningApplicationProtectionNames())
                    names.insert(name);
            }
            return names;
        };
    }
    if (!m_environment.observePath) {
        m_environment.observePath = [](std::function<void(NetworkPathStatus)> report) -> std::unique_ptr<QObject> {
            auto monitor = std::make_unique<NetworkPathMonitor>();
            // The monitor is also the context of its own connection, so deleting it ends the
            // reports. The caller owns it, and resetting m_monitor is all it takes to stop
            // watching the network.
            QObject::connect(monitor.get(), &NetworkPathMonitor::pathChanged, monitor.get(), std::move(report));
            return monitor;
        };
    }
    // This makes readers and is not one itself: each call creates a fresh MemoryPressure that
    // lives as long as the returned function. It is held by shared_ptr because std::function needs
    // something it can copy.
    if (!m_environment.pressureReader) {
        m_environment.pressureReader = [] {
            auto reader = std::make_shared<MemoryPressure>();
            return std::function<std::optional<MemoryPressureLevel>()>([reader] { return reader->poll(); });
        };
    }
    if (!m_environment.loadBookmark)
        m_environment.loadBookmark = &AuthorizedFolderBookmark::loadSavedBookmark;
    if (!m_environment.saveBookmark)
        m_environment.saveBookmark = &AuthorizedFolderBookmark::saveBookmark;
    // Has to follow the defaults above, since loadBookmark may have been empty until then. A
    // folder saved earlier is thus among the scopes from the start.
    m_chosenURL = m_environment.loadBookmark();
    connect(m_pause, &ContinuousTimer::timeout, this, &MacHealthCheckModel::runScan);
}

MacHealthCheckModel::~MacHealthCheckModel()
{
    // A scan of a model that is gone has nobody to report to.
    m_cancel.cancel();
}

MacHealthCheckModel::Folders MacHealthCheckModel::realFolders()
{
    const QString home = UserAccount::realUserHomeURL();
    // An unset and an empty variable are treated alike: with home "/home/me" both give
    // "/home/me/.cache".
    const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    return {home, cacheHome.isEmpty() ? home + QStringLiteral("/.cache") : cacheHome,
        home + QStringLiteral("/.local/state"), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)};
}

// The three standard folders, with the chosen one in front if it adds anything. Home itself and a
// folder equal to a standard one are left out. Only equality is tested, so a folder inside a
// standard one becomes a scope of its own.
QList<HealthScanScope> MacHealthCheckModel::scanScopes(const std::optional<QString> &chosenURL, const Folders &folders)
{
    QList<HealthScanScope> scopes {{folders.caches, HealthScanScope::Kind::caches},
        {folders.logs, HealthScanScope::Kind::logs}, {folders.downloads, HealthScanScope::Kind::downloads}};
    if (!chosenURL)
        return scopes;
    const QString chosen = standardized(*chosenURL);
    if (chosen == standardized(folders.home))
        return scopes;
    for (const HealthScanScope &scope : std::as_const(scopes)) {
        if (chosen == standardized(scope.url))
            return scopes;
    }
    // The last part of the path decides the kind, case included: "/data/Logs" is handled as logs
    // and "/data/Photos" as a chosen folder.
    const QString name = QFileInfo(chosen).fileName();
    const HealthScanScope::Kind kind = name == QLatin1String("Caches") ? HealthScanScope::Kind::caches
        : name == QLatin1String("Logs")                                ? HealthScanScope::Kind::logs
                                                                       : HealthScanScope::Kind::chosen;
    scopes.prepend(HealthScanScope(*chosenURL, kind));
    return scopes;
}

// Worked out anew on each call, so it follows a newly chosen folder at once. m_scopes, by
// contrast, stays as the last scan used it.
QStringList MacHealthCheckModel::scopePaths() const
{
    QStringList paths;
    for (const HealthScanScope &scope : scanScopes(m_chosenURL, m_environment.folders.value_or(realFolders())))
        paths << scope.url;
    return paths;
}

// Rounds to a whole percent with halves going up: 0.874 gives 87 and 0.125 gives 13. The ratio
// must be finite, because NaN has no integer value to convert to.
QString MacHealthCheckModel::percentage(double ratio)
{
    return PercentText::withSign(QString::number(qint64(std::round(ratio * 100))), AppLocalization::selectedLocale());
}

// Asked again before every scan and every cleanup, so an application started in between is taken
// into account when files are moved.
QSet<QString> MacHealthCheckModel::currentProtectionNames() const
{
    return m_environment.protectionNames();
}

// Does nothing while a check or cleanup runs. Otherwise the results of the last run are cleared,
// but the latest snapshot is kept.
void MacHealthCheckModel::start()
{
    if (m_running || m_cleaning)
        return;
    m_readings.clear();
    m_fileReport.reset();
    m_cleanup.reset();
    m_selected.clear();
    m_error.reset();
    m_checkedAt.reset();
    m_monitor.reset();
    m_pressureSource = {};
    m_liveCPU.clear();
    // Must be set before updateLiveReadings is called below, which otherwise stores the snapshot
    // and builds no readings.
    m_hasStarted = true;
    m_running = true;
    m_phase = QStringLiteral("health.phase.system");
    // A cancelled token stays cancelled, so each run needs a new one. Work that still holds a copy
    // of the old token is not revived by this.
    m_cancel = CancellationToken();
    startObserving();
    emit changed();
    // A remembered snapshot fills the tiles at once and saves the fetch; the run goes straight on
    // to its pause.
    if (m_latestSnapshot) {
        updateLiveReadings(*m_latestSnapshot, QDateTime::currentDateTimeUtc());
        beginPause();
        return;
    }
    m_awaitingSnapshot = true;
    m_environment.fetchSnapshot(this, [this, cancel = m_cancel](const SystemResourceSnapshot &snapshot) {
        m_awaitingSnapshot = false;
        // Remembered; with observation off it builds no readings.
        updateLiveReadings(snapshot, QDateTime::currentDateTimeUtc());
        // cancel can't end a run that is still waiting for this snapshot, as no pause is active
        // then, so the run is closed here.
        if (cancel.isCancelled()) {
            finishCheck(std::nullopt, true);
            return;
        }
        beginPause();
    });
}

void MacHealthCheckModel::beginPause()
{
    m_pause->start(m_environment.pauseMilliseconds);
}

void MacHealthCheckModel::runScan()
{
    // Cancelled before the scan began: the run is closed without a report and no background work
    // is started.
    if (m_cancel.isCancelled()) {
        finishCheck(std::nullopt, true);
        return;
    }
    m_phase = QStringLiteral("health.phase.files");
    // Fixed for this run and kept for the cleanup, which must work within the folders the report
    // came from even if the user has chosen another one since.
    m_scopes = scanScopes(m_chosenURL, m_environment.folders.value_or(realFolders()));
    emit changed();
    const QSet<QString> names = currentProtectionNames();
    const CancellationToken cancel = m_cancel;
    // The worker gets copies of all it needs and never touches the model; only the second lambda,
    // which receives the outcome, changes members.
    BackgroundCall::start<ProcessingError>(
        this, cancel,
        [scopes = m_scopes, names, cancel, scanEnvironment = m_environment.scan] {
            const ScopeAccess access(scopes);
            return HealthFileScanner::scan(
                scopes, QDateTime::currentDateTimeUtc(), maxEntries, maxSeconds, names,
                [cancel] { return cancel.isCancelled(); }, scanEnvironment);
        },
        [this, cancel](const ProcessingOutcome<HealthFileReport> &outcome) {
            // A failure does not pass through finishCheck, so m_checkedAt stays unset and there is
            // no report, just the error and the failed phase.
            if (outcome.isError()) {
                m_error = outcome.error();
                m_phase = QStringLiteral("health.phase.failed");
                m_running = false;
                emit changed();
                return;
            }
            // A scan may return a report although it was cancelled. Both facts are passed on: the
            // report is kept and the phase still says cancelled.
            finishCheck(outcome.hasValue() ? std::optional(outcome.value()) : std::nullopt,
                outcome.isCancelled() || cancel.isCancelled());
        },
        healthCheckCalls);
}

// Ends a run that was completed or cancelled. Without a report m_fileReport is left alone, and
// start has already emptied it. Only a completed check gets a time in m_checkedAt.
void MacHealthCheckModel::finishCheck(const std::optional<HealthFileReport> &report, bool cancelled)
{
    if (report)
        m_fileReport = report;
    if (cancelled) {
        m_phase = QStringLiteral("health.phase.cancelled");
    } else {
        m_checkedAt = QDateTime::currentDateTimeUtc();
        m_phase = QStringLiteral("health.phase.done");
    }
    m_running = false;
    emit changed();
}

// The readings and the last snapshot stay, so the tiles keep their final values. Snapshots that
// come in later are stored but not shown. m_running is untouched, so a scan carries on.
void MacHealthCheckModel::stopObserving()
{
    m_monitor.reset();
    m_pressureSource = {};
    m_hasStarted = false;
    emit changed();
}

void MacHealthCheckModel::cancel()
{
    m_cancel.cancel();
    // A check waiting out its pause ends at once; one fetching its first snapshot ends when it
    // arrives; a scan or cleanup stops at its next check.
    if (m_running && m_pause->isActive()) {
        // The timer is stopped first; if it fired later, runScan would find the token cancelled
        // and finish the same check a second time.
        m_pause->stop();
        stopObserving();
        finishCheck(std::nullopt, true);
        return;
    }
    stopObserving();
}

// Restarts the readings only if they had been stopped and there are some to show, so a model that
// has never been started stays idle.
void MacHealthCheckModel::resume()
{
    if (m_hasStarted || m_readings.isEmpty())
        return;
    m_hasStarted = true;
    // Samples from before the gap would be mixed with new ones, so the CPU verdict has to gather
    // its samples afresh.
    m_liveCPU.clear();
    startObserving();
    if (m_latestSnapshot)
        updateLiveReadings(*m_latestSnapshot, QDateTime::currentDateTimeUtc());
    emit changed();
}

// The folder is set before start so that the new scan includes it. If the model is busy, start
// returns at once and the folder counts from the next scan that begins.
void MacHealthCheckModel::authorize(const QString &folder)
{
    m_chosenURL = folder;
    const bool saved = m_environment.saveBookmark(folder);
    start();
    if (!saved) {
        // Set after start, which clears m_error; the other way round the message would be lost.
        // The folder is still used for this session.
        m_error = ProcessingError::localized(QStringLiteral("health.authorization.session-only"));
        emit changed();
    }
}

// Replaces the whole selection. Paths that are not in the report do no harm, as
// moveSelectedToTrash picks from the report's candidates.
void MacHealthCheckModel::setSelected(const QSet<QString> &selected)
{
    m_selected = selected;
    emit changed();
}

void MacHealthCheckModel::setError(const std::optional<ProcessingError> &error)
{
    m_error = error;
    emit changed();
}

// Needs a report and at least one selected candidate, and does nothing while other work runs. The
// selection is matched against the report, so a path the scan did not offer can't be moved.
void MacHealthCheckModel::moveSelectedToTrash()
{
    if (m_running || m_cleaning || !m_fileReport)
        return;
    QList<HealthCleanupCandidate> chosen;
    for (const HealthCleanupCandidate &candidate : std::as_const(m_fileReport->candidates)) {
        if (m_selected.contains(candidate.url))
            chosen.append(candidate);
    }
    if (chosen.isEmpty())
        return;
    m_cleaning = true;
    m_cleanup.reset();
    m_cancel = CancellationToken();
    emit changed();
    const QSet<QString> names = currentProtectionNames();
    const CancellationToken cancel = m_cancel;
    BackgroundCall::start<ProcessingError>(
        this, cancel,
        [chosen, scopes = m_scopes, names, cancel, move = m_environment.move] {
            const ScopeAccess access(scopes);
            return HealthFileScanner::clean(
                chosen, scopes, names, [cancel] { return cancel.isCancelled(); }, move);
        },
        [this](const ProcessingOutcome<HealthCleanupResult> &outcome) {
            // A failed clean-up reports nothing moved.
            m_cleanup = outcome.valueOr({});
            m_cleaning = false;
            // The report may still list files that have just been moved, so it goes together with
            // the selection; another cleanup needs a new check first.
            m_selected.clear();
            m_fileReport.reset();
            emit changed();
        },
        healthCheckCalls);
}

// Forgets the old network status and pressure level, so values from an earlier session are not
// shown as current. Until something is reported the network counts as unavailable and memory as
// merely observed.
void MacHealthCheckModel::startObserving()
{
    m_pathStatus.reset();
    const QPointer<MacHealthCheckModel> self(this);
    m_monitor = m_environment.observePath([self](NetworkPathStatus status) {
        if (self)
            self->m_pathStatus = status;
    });
    m_pressure.reset();
    m_pressureSource = m_environment.pressureReader();
}

// Keeps one reading per id: a known id is overwritten in its place, a new one is added at the end.
// It emits nothing, leaving that to the caller.
void MacHealthCheckModel::put(
    const QString &id, HealthAssessment status, const QString &value, const QString &detailKey, const QDateTime &now)
{
    const MacHealthReading reading {id, status, value, AppLocalization::string(detailKey), now};
    for (MacHealthReading &existing : m_readings) {
        if (existing.id == id) {
            existing = reading;
            return;
        }
    }
    m_readings.append(reading);
}

void MacHealthCheckModel::updateLiveReadings(const SystemResourceSnapshot &snapshot, const QDateTime &now)
{
    m_latestSnapshot = snapshot;
    if (!m_hasStarted)
        return;
    // Memory pressure is read with each snapshot; only a change of level is an event.
    if (m_pressureSource) {
        // No level means no change, so the last one stands: after a warning the memory tile stays
        // on attention until a normal level is reported.
        if (const std::optional<MemoryPressureLevel> level = m_pressureSource())
            m_pressure = *level == MemoryPressureLevel::normal ? HealthAssessment::normal : HealthAssessment::attention;
    }
    const QString unavailable = AppLocalization::string(QStringLiteral("health.value.unavailable"));
    const auto missing = [&snapshot](const QString &metric) { return snapshot.unavailableMetrics.contains(metric); };

    if (missing(SystemResourceSnapshot::memoryMetric))
        put(QStringLiteral("memory"), HealthAssessment::unavailable, unavailable,
            QStringLiteral("health.memory.unavailable"), now);
    else if (!m_pressure)
        put(QStringLiteral("memory"), HealthAssessment::observed, percentage(snapshot.memoryUsageRatio),
            QStringLiteral("health.memory.observed"), now);
    else
        put(QStringLiteral("memory"), *m_pressure, percentage(snapshot.memoryUsageRatio),
            QStringLiteral("health.memory.pressure"), now);

    if (missing(SystemResourceSnapshot::diskMetric)) {
        put(QStringLiteral("storage"), HealthAssessment::unavailable, unavailable,
            QStringLiteral("health.storage.unavailable"), now);
    } else {
        // Either limit is enough. 8 GB free of 100 is low by the byte limit although only 92
        // percent is used; 90 GB free of 2000 is low by the ratio, at 95.5 percent. A ratio of
        // exactly 0.95 is not.
        const bool low = snapshot.diskFreeBytes < 10'000'000'000LL || snapshot.diskUsageRatio > 0.95;
        put(QStringLiteral("storage"), low ? HealthAssessment::attention : HealthAssessment::normal,
            ByteCountFormatter::string(snapshot.diskFreeBytes, AppLocalization::selectedLocale()),
            QStringLiteral("health.storage.rule"), now);
    }

    switch (snapshot.thermalLevel) {
    case ThermalPressureLevel::nominal:
        put(QStringLiteral("thermal"), HealthAssessment::normal,
            AppLocalization::string(QStringLiteral("health.thermal.nominal")), QStringLiteral("health.thermal.rule"),
            now);
        break;
    case ThermalPressureLevel::fair:
        put(QStringLiteral("thermal"), HealthAssessment::observed,
            AppLocalization::string(QStringLiteral("health.thermal.fair")), QStringLiteral("health.thermal.rule"), now);
        break;
    case ThermalPressureLevel::serious:
        put(QStringLiteral("thermal"), HealthAssessment::attention,
            AppLocalization::string(QStringLiteral("health.thermal.serious")), QStringLiteral("health.thermal.rule"),
            now);
        break;
    case ThermalPressureLevel::critical:
        put(QStringLiteral("thermal"), HealthAssessment::attention,
            AppLocalization::string(QStringLiteral("health.thermal.critical")), QStringLiteral("health.thermal.rule"),
            now);
        break;
    }

    // A machine without a battery is reported as unsupported, which raises no concern.
    if (!snapshot.battery) {
        put(QStringLiteral("power"), HealthAssessment::unsupported,
            AppLocalization::string(QStringLiteral("health.value.unsupported")),
            QStringLiteral("health.power.unavailable"), now);
    } else {
        const BatteryPowerInfo &battery = *snapshot.battery;
        const QString text = QString::number(battery.capacity) + QStringLiteral("% \u00B7 ")
            + (battery.isACPowered ? AppLocalization::string(QStringLiteral("health.power.ac"))
                                   : AppLocalization::string(QStringLiteral("health.power.battery")));
        // Low charge matters only when unplugged: 15 percent on battery gives attention, 15
        // percent on mains power or 20 percent on battery gives observed.
        put(QStringLiteral("power"),
            battery.capacity >= 20 || battery.isACPowered ? HealthAssessment::observed : HealthAssessment::attention,
            text, QStringLiteral("health.power.rule"), now);
    }

    // Keeps a window of five seconds. With samples at 0, 2, 4 and 6 seconds, the one at 0 is
    // dropped when the last arrives.
    m_liveCPU.removeIf([&now](const std::pair<QDateTime, double> &sample) { return sample.first.msecsTo(now) > 5000; });
    // A gap or a value that is not finite empties the window, so a verdict never spans it.
    if (missing(SystemResourceSnapshot::cpuMetric) || !std::isfinite(snapshot.cpuLoadRatio)) {
        m_liveCPU.clear();
        put(QStringLiteral("cpu"), HealthAssessment::unavailable, unavailable, QStringLiteral("health.cpu.rule"), now);
    } else {
        // Taken before the new sample is added, so a verdict needs at least three in the window:
        // the first two snapshots are only observed and the third goes to cpuAssessment.
        const bool young = m_liveCPU.size() < 2;
        m_liveCPU.append({now, snapshot.cpuLoadRatio});
        QList<double> ratios;
        for (const auto &sample : std::as_const(m_liveCPU))
            ratios << sample.second;
        put(QStringLiteral("cpu"), young ? HealthAssessment::observed : HealthPolicy::cpuAssessment(ratios),
            percentage(snapshot.cpuLoadRatio), QStringLiteral("health.cpu.rule"), now);
    }

    // No report yet is not the same as no connection: the first is unavailable, while any status
    // other than satisfied calls for attention.
    if (!m_pathStatus)
        put(QStringLiteral("network"), HealthAssessment::unavailable, unavailable,
            QStringLiteral("health.network.rule"), now);
    else if (*m_pathStatus == NetworkPathStatus::satisfied)
        put(QStringLiteral("network"), HealthAssessment::observed,
            AppLocalization::string(QStringLiteral("health.network.connected")), QStringLiteral("health.network.rule"),
            now);
    else
        put(QStringLiteral("network"), HealthAssessment::attention,
            AppLocalization::string(QStringLiteral("health.network.disconnected")),
            QStringLiteral("health.network.rule"), now);
    // One signal after all the readings are in place, so a listener redraws once per snapshot and
    // never sees a half-updated set.
    emit changed();
}

#include "moc_MacHealthCheckModel.cpp"
