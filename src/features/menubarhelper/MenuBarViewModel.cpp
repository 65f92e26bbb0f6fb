#include "features/menubarhelper/MenuBarViewModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <ctime>

#include <unistd.h>
#include <limits>

#include "platform/threading/BackgroundCall.h"
#include "core/localization/AppLocalization.h"
#include "features/menubarhelper/HelperL10n.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/PercentText.h"
#include "platform/settings/Settings.h"
#include "platform/system/RunningProcesses.h"

namespace {

constexpr double bytesPerGB = 1073741824.0;

// Puts `value` in place of the first printf placeholder of a table text.
QString fillFormat(QString format, const QString &value)
{
    static const QRegularExpression placeholder(QStringLiteral("%(?:\\d+\\$)?(?:@|l{0,2}[dis])"));
    const QRegularExpressionMatch match = placeholder.match(format);
    if (match.hasMatch())
        format.replace(match.capturedStart(), match.capturedLength(), value);
    return format.replace(QLatin1String("%%"), QLatin1String("%"));
}

int roundedPercent(double value)
{
    return int(std::lround(value));
}

qint64 bootTimeMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

MenuBarSources MenuBarSources::live(const QString &mainProgramPath)
{
    MenuBarSources sources;
    sources.text = [](const QString &key) { return HelperL10n::shared().string(key); };
    sources.locale = [] { return HelperL10n::shared().locale(); };
    sources.diskFreeBytes = [] { return SystemStats::diskFreeBytes(QDir::homePath()); };
    sources.memoryUsedRatio = [] { return SystemStats::memoryUsedRatio(); };
    sources.cpuTicks = [] { return SystemStats::cpuTicks(); };
    sources.thermalState = [] { return SystemStatistics::readThermalState(); };
    sources.localIP = [] { return SystemStats::localIPAddress(); };
    sources.interfaceCounters = [] { return SystemStatistics::readInterfaceCounters(); };
    sources.residentBytes = [](qint64 pid) { return SystemStats::residentMemoryBytes(pid); };
    const QString mainProgram = QFileInfo(mainProgramPath).canonicalFilePath();
    sources.mainAppPid = [mainProgram]() -> std::optional<qint64> {
        if (mainProgram.isEmpty())
            return std::nullopt;
        const QByteArray pid = RunningProcesses::firstRunning(mainProgram, ::getuid());
        return pid.isEmpty() ? std::nullopt : std::optional<qint64>(pid.toLongLong());
    };
    sources.mainAppPids = [mainProgram] {
        QList<qint64> pids;
        if (mainProgram.isEmpty())
            return pids;
        for (const RunningProcesses::Process &process : RunningProcesses::ofUser(::getuid())) {
            if (process.executablePath == mainProgram)
                pids.append(process.pid.toLongLong());
        }
        return pids;
    };
    sources.ownPid = QCoreApplication::applicationPid();
    sources.nowMs = bootTimeMs;
    sources.scanTrash = [] {
        return SystemStats::scanTrash(
            SystemStats::trashRoot(), MenuBarViewModel::trashMaxEntries, MenuBarViewModel::trashTimeBudgetSeconds);
    };
    sources.emptyTrash = [](const SystemStats::TrashSnapshot &stated) {
        return SystemStats::emptyTrashEntriesMeasured(SystemStats::trashRoot(), stated.entries,
            MenuBarViewModel::trashMaxEntries, MenuBarViewModel::trashTimeBudgetSeconds);
    };
    sources.openWithMainApp = [mainProgram](const QStringList &arguments) {
        return !mainProgram.isEmpty() && QProcess::startDetached(mainProgram, arguments);
    };
    return sources;
}

MenuBarViewModel::MenuBarViewModel(MenuBarSources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_quitTimer(
          this,
          [this] {
              // Which of the user's instances takes the quit is not known here (one of another
              // session may run too): the one that ends is it.
              const QList<qint64> running = runningMainApps();
              if (std::all_of(
                      m_quitPids.begin(), m_quitPids.end(), [&running](qint64 pid) { return running.contains(pid); })) {
                  m_quitTimer.start(quitPollMs);
                  return;
              }
              if (m_sources.terminateHelper)
                  m_sources.terminateHelper();
          },
          *m_sources.clock)
{
    Settings &settings = Settings::standard();
    if (settings.contains(trashEnabledKey))
        trashMonitorEnabled = settings.boolean(trashEnabledKey);
    const double threshold = settings.value(trashThresholdKey).toDouble();
    trashAlertThresholdGB = threshold > 0 ? threshold : 1.0;
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        refresh();
        scheduleRefresh();
    });
    m_trashTimer.setSingleShot(true);
    connect(&m_trashTimer, &QTimer::timeout, this, [this] { refreshTrash(true); });
    refresh();
}

MenuBarViewModel::~MenuBarViewModel()
{
    if (isKeepingAwake && m_sources.keepAwake)
        m_sources.keepAwake(false);
}

QString MenuBarViewModel::filled(const QString &key, const QVariantList &arguments) const
{
    return AppLocalization::substitute(text(key), arguments, locale());
}

void MenuBarViewModel::start()
{
    scheduleRefresh();
    m_monitorRunning = true;
    refreshTrash(true);
}

int MenuBarViewModel::refreshIntervalMs() const
{
    return metric == MacMenuBarMetric::network || metric == MacMenuBarMetric::networkCPU ? 2000 : 5000;
}

void MenuBarViewModel::scheduleRefresh()
{
    m_refreshTimer.start(refreshIntervalMs());
}

void MenuBarViewModel::refresh()
{
    metric = MacMenuBarMetrics::fromRawValue(
        Settings::standard().string(MacMenuBarPreferences::metricKey, QStringLiteral("disk")))
                 .value_or(MacMenuBarMetric::disk);

    QString diskShort = QStringLiteral("—");
    diskLine = QStringLiteral("—");
    if (const auto free = m_sources.diskFreeBytes()) {
        diskShort = ByteCountFormatter::string(*free, locale());
        diskLine = fillFormat(text(QStringLiteral("menubar.status.disk-free.format")), diskShort);
    }

    QString memoryShort = QStringLiteral("—");
    memoryLine = QStringLiteral("—");
    if (const auto ratio = m_sources.memoryUsedRatio()) {
        const int percent = roundedPercent(*ratio * 100.0);
        memoryShort = PercentText::withSign(locale().toString(percent), locale());
        memoryLine = fillFormat(text(QStringLiteral("menubar.status.memory-used.format")), locale().toString(percent));
    }

    int cpuPercent = 0;
    if (const auto ticks = m_sources.cpuTicks()) {
        if (m_previousCPU)
            cpuPercent = roundedPercent(SystemStats::cpuUsagePercent(*m_previousCPU, *ticks));
        m_previousCPU = ticks;
    }
    cpuLine = fillFormat(text(QStringLiteral("menubar.status.cpu.format")), locale().toString(cpuPercent));

    QString thermalKey = QStringLiteral("menubar.status.unavailable");
    if (const auto state = m_sources.thermalState()) {
        switch (*state) {
        case SystemStatistics::ThermalState::nominal:
            thermalKey = QStringLiteral("system-monitor.thermal.nominal");
            break;
        case SystemStatistics::ThermalState::fair:
            thermalKey = QStringLiteral("system-monitor.thermal.fair");
            break;
        case SystemStatistics::ThermalState::serious:
            thermalKey = QStringLiteral("system-monitor.thermal.serious");
            break;
        case SystemStatistics::ThermalState::critical:
            thermalKey = QStringLiteral("system-monitor.thermal.critical");
            break;
        }
    }
    const QString thermalText = text(thermalKey);
    thermalLine = filled(
        QStringLiteral("common.label-value.format"), {text(QStringLiteral("menubar.metric.thermal")), thermalText});

    localIP = m_sources.localIP();

    const qint64 now = m_sources.nowMs();
    const auto counters = m_sources.interfaceCounters();
    std::pair<double, double> rates {0.0, 0.0};
    if (m_previousNetwork)
        rates = SystemStats::networkRates(
            m_previousNetwork->first, counters, double(now - m_previousNetwork->second) / 1000.0);
    m_previousNetwork = std::make_pair(counters, now);
    const QString down = SystemStats::formatCompactSpeed(rates.first, locale());
    const QString up = SystemStats::formatCompactSpeed(rates.second, locale());
    networkLine = filled(QStringLiteral("网速: ↓%1$@/s · ↑%2$@/s"), {down, up});

    const quint64 own = m_sources.residentBytes(m_sources.ownPid).value_or(0);
    auto memoryText = [this](quint64 bytes, const QString &suffix) {
        return filled(QStringLiteral("本软件占用内存: %.1f MB"), {double(bytes) / 1048576.0}) + suffix;
    };
    const QString none = text(QStringLiteral("本软件占用内存: —"));
    if (const auto mainPid = m_sources.mainAppPid()) {
        if (const auto mainBytes = m_sources.residentBytes(*mainPid)) {
            const quint64 total = *mainBytes + own;
            selfMemoryLine = total != 0 ? memoryText(total, {}) : none;
        } else {
            selfMemoryLine = own != 0 ? memoryText(own, {}) : none;
        }
    } else {
        selfMemoryLine = own != 0 ? memoryText(own, text(QStringLiteral("（仅常驻助手）"))) : none;
    }

    const QString cpuText = PercentText::withSign(locale().toString(cpuPercent), locale());
    switch (metric) {
    case MacMenuBarMetric::disk:
        statusText = diskShort;
        break;
    case MacMenuBarMetric::memory:
        statusText = memoryShort;
        break;
    case MacMenuBarMetric::cpu:
        statusText = cpuText;
        break;
    case MacMenuBarMetric::network:
        statusText = QStringLiteral("↓") + down + QStringLiteral(" ↑") + up;
        break;
    case MacMenuBarMetric::cpuMemory:
        statusText = QStringLiteral("C ") + cpuText + QStringLiteral(" · M ") + memoryShort;
        break;
    case MacMenuBarMetric::networkCPU:
        statusText = QStringLiteral("↓") + down + QStringLiteral(" · ") + cpuText;
        break;
    case MacMenuBarMetric::thermal:
        statusText = thermalText;
        break;
    case MacMenuBarMetric::icon:
        statusText.clear();
        break;
    }
    Q_EMIT changed();
}

QString MenuBarViewModel::statusSymbol() const
{
    if (isKeepingAwake)
        return QStringLiteral("cup.and.saucer.fill");
    switch (metric) {
    case MacMenuBarMetric::disk:
        return QStringLiteral("internaldrive");
    case MacMenuBarMetric::memory:
        return QStringLiteral("memorychip");
    case MacMenuBarMetric::cpu:
        return QStringLiteral("cpu");
    case MacMenuBarMetric::network:
        return QStringLiteral("arrow.up.arrow.down");
    case MacMenuBarMetric::cpuMemory:
        return QStringLiteral("gauge.with.dots.needle.bottom.50percent");
    case MacMenuBarMetric::networkCPU:
        return QStringLiteral("network");
    case MacMenuBarMetric::thermal:
        return QStringLiteral("thermometer.medium");
    case MacMenuBarMetric::icon:
        return QStringLiteral("shippingbox");
    }
    return QStringLiteral("internaldrive");
}

void MenuBarViewModel::toggleKeepAwake()
{
    if (!m_sources.keepAwake)
        return;
    const bool wanted = !isKeepingAwake;
    isKeepingAwake = m_sources.keepAwake(wanted);
    Q_EMIT changed();
    // Without a screen-saver or login service to hold, the switch says so instead of staying off in silence.
    if (wanted && !isKeepingAwake && m_sources.notice)
        m_sources.notice(text(QStringLiteral("menubar.keep-awake.unavailable")));
}

void MenuBarViewModel::copyLocalIP()
{
    if (localIP && !localIP->isEmpty() && m_sources.copyText)
        m_sources.copyText(*localIP);
}

void MenuBarViewModel::selectMetric(MacMenuBarMetric chosen)
{
    Settings::standard().setValue(MacMenuBarPreferences::metricKey, MacMenuBarMetrics::rawValue(chosen));
    refresh();
}

QString MenuBarViewModel::displayTitle(MacMenuBarMetric of) const
{
    return text(MacMenuBarMetrics::titleKey(of));
}

void MenuBarViewModel::openMainWindow()
{
    // A running main program takes the start-up and shows its window; otherwise it starts.
    if (m_sources.openWithMainApp)
        m_sources.openWithMainApp({});
}

QList<qint64> MenuBarViewModel::runningMainApps() const
{
    if (m_sources.mainAppPids)
        return m_sources.mainAppPids();
    const auto pid = m_sources.mainAppPid ? m_sources.mainAppPid() : std::nullopt;
    return pid ? QList<qint64> {*pid} : QList<qint64> {};
}

void MenuBarViewModel::quit()
{
    const QList<qint64> pids = runningMainApps();
    if (pids.isEmpty()) {
        if (m_sources.terminateHelper)
            m_sources.terminateHelper();
        return;
    }
    m_quitTimer.stop();
    if (!m_sources.openWithMainApp || !m_sources.openWithMainApp({QStringLiteral("quorbex://quit")})) {
        if (m_sources.failureAlert)
            m_sources.failureAlert(text(QStringLiteral("menubar.quit.failed")), {});
        return;
    }
    waitForMainAppToEnd(pids);
}

void MenuBarViewModel::waitForMainAppToEnd(const QList<qint64> &pids)
{
    m_quitPids = pids;
    m_quitTimer.start(quitPollMs);
}

// Trash monitor ---------------------------------------------------------------------------

const QList<double> &MenuBarViewModel::trashThresholdOptionsGB()
{
    static const QList<double> options {0.5, 1.0, 2.0, 5.0};
    return options;
}

quint64 MenuBarViewModel::trashThresholdBytes() const
{
    return quint64(std::llround(trashAlertThresholdGB * bytesPerGB));
}

bool MenuBarViewModel::isTrashOverThreshold() const
{
    return trashStatus != SystemStats::TrashScanStatus::permissionDenied && trashBytes >= trashThresholdBytes();
}

QString MenuBarViewModel::trashFormattedSize() const
{
    return byteText(trashBytes);
}

QString MenuBarViewModel::byteText(quint64 bytes) const
{
    return ByteCountFormatter::string(
        qint64(std::min<quint64>(bytes, quint64(std::numeric_limits<qint64>::max()))), locale());
}

QString MenuBarViewModel::trashThresholdLabel() const
{
    return thresholdText(trashAlertThresholdGB);
}

QString MenuBarViewModel::thresholdText(double gb) const
{
    return gb < 1.0
        ? locale().toString(gb * 1024.0, 'f', 0) + QLatin1Char(' ') + ByteCountFormatter::unitSymbol(1, locale())
        : locale().toString(gb, 'f', 0) + QLatin1Char(' ') + ByteCountFormatter::unitSymbol(2, locale());
}

QString MenuBarViewModel::trashMenuTitle() const
{
    if (isEmptyingTrash)
        return text(QStringLiteral("废纸篓: 正在清空…"));
    if (trashStatus == SystemStats::TrashScanStatus::permissionDenied)
        return text(QStringLiteral("废纸篓: 需完全磁盘访问权限"));
    if (trashItemCount == 0 && trashBytes == 0)
        return text(QStringLiteral("废纸篓: 已清空"));
    const QString size = (trashStatus == SystemStats::TrashScanStatus::truncated ? QStringLiteral("≥") : QString())
        + trashFormattedSize();
    return filled(QStringLiteral("废纸篓: %1$@（%2$lld 项）"), {size, trashItemCount})
        + (isTrashOverThreshold() ? QStringLiteral(" ⚠️") : QString());
}

void MenuBarViewModel::refreshTrash(bool allowAutoAlert)
{
    scanTrashThen([this, allowAutoAlert](const std::optional<SystemStats::TrashSnapshot> &snapshot, bool newest) {
        if (newest)
            publishTrash(snapshot, allowAutoAlert);
        if (m_monitorRunning && allowAutoAlert && !m_trashTimer.isActive())
            m_trashTimer.start(int(trashPeriodMs));
    });
}

void MenuBarViewModel::scanTrashThen(
    std::function<void(const std::optional<SystemStats::TrashSnapshot> &snapshot, bool newest)> done)
{
    if (!m_sources.scanTrash)
        return;
    const quint64 sequence = ++m_scanSequence;
    BackgroundCall::start<BackgroundCall::Thrown>(this, CancellationToken(), m_sources.scanTrash,
        [this, sequence, done = std::move(done)](
            const BackgroundOutcome<std::optional<SystemStats::TrashSnapshot>, BackgroundCall::Thrown> &outcome) {
            // Only the newest scan speaks: an older one may predate an emptying.
            done(outcome.valueOr(std::nullopt), sequence == m_scanSequence);
        });
}

void MenuBarViewModel::publishTrash(const std::optional<SystemStats::TrashSnapshot> &snapshot, bool allowAutoAlert)
{
    if (!snapshot) {
        Q_EMIT trashScanned();
        return;
    }
    trashBytes = snapshot->bytes;
    trashItemCount = snapshot->itemCount;
    trashStatus = snapshot->status;
    Q_EMIT changed();
    const bool mayRemind = trashStatus != SystemStats::TrashScanStatus::permissionDenied;
    if (mayRemind && trashBytes < trashThresholdBytes()) {
        m_lastAlertedTrashBytes = 0;
        m_lastAlertedTrashAt.reset();
    } else if (mayRemind && allowAutoAlert && trashMonitorEnabled && !m_isShowingTrashAlert && !isEmptyingTrash) {
        const qint64 now = m_sources.nowMs();
        const bool due = m_lastAlertedTrashBytes == 0 || !m_lastAlertedTrashAt
            || now - *m_lastAlertedTrashAt >= reminderRepeatMs
            || (trashBytes > m_lastAlertedTrashBytes && trashBytes - m_lastAlertedTrashBytes >= reminderGrowthBytes);
        if (due) {
            m_lastAlertedTrashAt = now;
            m_lastAlertedTrashBytes = trashBytes;
            Q_EMIT trashScanned();
            presentTrashAlert(true, *snapshot);
            return;
        }
    }
    Q_EMIT trashScanned();
}

void MenuBarViewModel::toggleTrashMonitor()
{
    trashMonitorEnabled = !trashMonitorEnabled;
    Settings::standard().setValue(trashEnabledKey, trashMonitorEnabled);
    Q_EMIT changed();
    if (trashMonitorEnabled)
        refreshTrash(true);
}

void MenuBarViewModel::setTrashAlertThresholdGB(double gb)
{
    trashAlertThresholdGB = gb;
    Settings::standard().setValue(trashThresholdKey, gb);
    m_lastAlertedTrashBytes = 0;
    m_lastAlertedTrashAt.reset();
    Q_EMIT changed();
    refreshTrash(true);
}

void MenuBarViewModel::requestEmptyTrashConfirmation()
{
    if (m_isShowingTrashAlert || !m_sources.scanTrash)
        return;
    // Held from the count on, so no reminder opens in between.
    m_isShowingTrashAlert = true;
    scanTrashThen([this](const std::optional<SystemStats::TrashSnapshot> &counted, bool newest) {
        if (newest)
            publishTrash(counted, false);
        m_isShowingTrashAlert = false;
        if (counted && counted->status != SystemStats::TrashScanStatus::permissionDenied
            && (counted->itemCount >= 1 || counted->bytes != 0))
            presentTrashAlert(false, *counted);
    });
}

void MenuBarViewModel::openTrashInFinder()
{
    if (m_sources.openTrashFolder)
        m_sources.openTrashFolder();
}

void MenuBarViewModel::presentTrashAlert(bool automatic, const SystemStats::TrashSnapshot &counted)
{
    if (m_isShowingTrashAlert || !m_sources.trashAlert)
        return;
    m_isShowingTrashAlert = true;
    const QString message = automatic ? filled(QStringLiteral("废纸篓已超过 %@"), {trashThresholdLabel()})
                                      : text(QStringLiteral("确认清空废纸篓？"));
    const QString details = filled(counted.status == SystemStats::TrashScanStatus::truncated
            ? QStringLiteral(
                "当前废纸篓共 %1$lld 项，占用超过 %2$@。是否立即清空以释放磁盘空间？清空后文件将无法恢复。")
            : QStringLiteral("当前废纸篓共 %1$lld 项，占用 %2$@。是否立即清空以释放磁盘空间？清空后文件将无法恢复。"),
        {counted.itemCount, byteText(counted.bytes)});
    const MenuBarSources::TrashAlertChoice choice = m_sources.trashAlert(automatic, message, details);
    m_isShowingTrashAlert = false;
    if (choice == MenuBarSources::TrashAlertChoice::empty)
        performEmptyTrash(counted);
    else if (choice == MenuBarSources::TrashAlertChoice::show)
        openTrashInFinder();
}

void MenuBarViewModel::performEmptyTrash(const SystemStats::TrashSnapshot &stated)
{
    if (isEmptyingTrash || !m_sources.emptyTrash)
        return;
    isEmptyingTrash = true;
    Q_EMIT changed();
    BackgroundCall::start<BackgroundCall::Thrown>(
        this, CancellationToken(), [empty = m_sources.emptyTrash, stated] { return empty(stated); },
        [this, lastScan = stated.bytes](
            const BackgroundOutcome<SystemStats::EmptyResult, BackgroundCall::Thrown> &outcome) {
            const SystemStats::EmptyResult result = outcome.valueOr({});
            isEmptyingTrash = false;
            Q_EMIT changed();
            refreshTrash(false);
            if (result.success) {
                if (m_sources.notice)
                    // What the emptying measured it freed; the stated figure only when it could not.
                    m_sources.notice(filled(QStringLiteral("menubar.trash.emptied.format"),
                        {byteText(result.freedBytes.value_or(lastScan))}));
            } else if (result.message && m_sources.failureAlert
                && m_sources.failureAlert(text(QStringLiteral("menubar.trash.empty.incomplete")),
                    filled(*result.message, {qint64(result.failures)}))) {
                openTrashInFinder();
            }
        });
}

#include "moc_MenuBarViewModel.cpp"
