#pragma once

#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <optional>

#include "features/menubarhelper/SystemStats.h"
#include "platform/system/SystemStatistics.h"
#include "platform/threading/Clock.h"
#include "platform/threading/ClockTimer.h"
#include "shared/menubar/MacMenuBarConfiguration.h"

// What the view model reads and does outside itself; `live` gives the real ones.
struct MenuBarSources
{
    std::function<QString(const QString &key)> text;
    // The locale of the texts' language, for numbers; the system's when not given.
    std::function<QLocale()> locale;
    std::function<std::optional<qint64>()> diskFreeBytes;
    std::function<std::optional<double>()> memoryUsedRatio;
    std::function<std::optional<SystemStatistics::CpuTicks>()> cpuTicks;
    std::function<std::optional<SystemStatistics::ThermalState>()> thermalState;
    std::function<std::optional<QString>()> localIP;
    std::function<QMap<QString, SystemStatistics::InterfaceCounters>()> interfaceCounters;
    std::function<std::optional<quint64>(qint64 pid)> residentBytes;
    // The running main program's process, when there is one.
    std::function<std::optional<qint64>()> mainAppPid;
    // Every running process of the main program for this user (another session may run one
    // too); when not given, the one of mainAppPid.
    std::function<QList<qint64>()> mainAppPids;
    qint64 ownPid = 0;
    // Milliseconds on a clock that keeps counting while the machine sleeps.
    std::function<qint64()> nowMs;
    // Runs off the GUI thread.
    std::function<std::optional<SystemStats::TrashSnapshot>()> scanTrash;
    // Empties what the box stated, the items of that scan, and nothing trashed since.
    std::function<SystemStats::EmptyResult(const SystemStats::TrashSnapshot &stated)> emptyTrash;
    // Takes (true) or lets go of (false) the keep-awake hold; true when it is held after the call.
    std::function<bool(bool on)> keepAwake;
    // Starts the main program with these arguments (URLs or files); false when it cannot.
    std::function<bool(const QStringList &arguments)> openWithMainApp;
    std::function<void(const QString &text)> copyText;
    std::function<void()> openTrashFolder;
    std::function<void()> terminateHelper;
    // The clock of the wait for the main program to end after a quit.
    Clock *clock = &Clock::system();

    enum class TrashAlertChoice { empty, show, later };
    // Modal; `automatic` for the reminder, else the confirmation. `details` states the count of a
    // scan made as the box opens.
    std::function<TrashAlertChoice(bool automatic, const QString &message, const QString &details)> trashAlert;
    // Modal warning with the failure text; true when the user asked to see the trash.
    std::function<bool(const QString &message, const QString &details)> failureAlert;
    // Says what an action did, or that it is not available here.
    std::function<void(const QString &message)> notice;

    static MenuBarSources live(const QString &mainProgramPath);
};

// The state behind the helper's status icon and menu. GUI thread only.
class MenuBarViewModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr int trashMaxEntries = 20000;
    static constexpr double trashTimeBudgetSeconds = 2.5;
    static constexpr qint64 trashPeriodMs = 60000;
    // How often a quit looks whether the main program has ended.
    static constexpr int quitPollMs = 250;
    static constexpr qint64 reminderRepeatMs = qint64(21600) * 1000;
    static constexpr quint64 reminderGrowthBytes = 536870912ull;
    static inline const QString trashEnabledKey = QStringLiteral("mac.menubar.trash-monitor.enabled");
    static inline const QString trashThresholdKey = QStringLiteral("mac.menubar.trash-monitor.threshold-gb");

    explicit MenuBarViewModel(MenuBarSources sources, QObject *parent = nullptr);
    ~MenuBarViewModel() override;

    // Starts the refresh loop and the trash monitor.
    void start();

    void refresh();
    void toggleKeepAwake();
    void copyLocalIP();
    void selectMetric(MacMenuBarMetric metric);
    QString displayTitle(MacMenuBarMetric metric) const;
    void quit();
    void openMainWindow();

    // Trash monitor.
    void refreshTrash(bool allowAutoAlert);
    void toggleTrashMonitor();
    void setTrashAlertThresholdGB(double gb);
    void triggerTrashRescan() { refreshTrash(false); }
    // Counts the trash again and, when it holds anything, asks with that count.
    void requestEmptyTrashConfirmation();
    void openTrashInFinder();

    static const QList<double> &trashThresholdOptionsGB();
    quint64 trashThresholdBytes() const;
    bool isTrashOverThreshold() const;
    QString trashFormattedSize() const;
    QString trashThresholdLabel() const;
    QString trashMenuTitle() const;

    // The interval before the next refresh.
    int refreshIntervalMs() const;
    // The status symbol: the keep-awake cup over any metric.
    QString statusSymbol() const;
    QString text(const QString &key) const { return m_sources.text(key); }
    QLocale locale() const { return m_sources.locale ? m_sources.locale() : QLocale::system(); }
    // A size in whole megabytes below 1 GB, else in whole gigabytes ("500 MB", "2 GB").
    QString thresholdText(double gb) const;
    // The text of `key` with its placeholders filled as the string tables write them.
    QString filled(const QString &key, const QVariantList &arguments) const;

    QString statusText;
    QString diskLine = QStringLiteral("—");
    QString memoryLine = QStringLiteral("—");
    QString cpuLine = QStringLiteral("—");
    QString networkLine = QStringLiteral("—");
    QString thermalLine = QStringLiteral("—");
    QString selfMemoryLine = QStringLiteral("—");
    quint64 trashBytes = 0;
    int trashItemCount = 0;
    SystemStats::TrashScanStatus trashStatus = SystemStats::TrashScanStatus::ready;
    bool isEmptyingTrash = false;
    bool trashMonitorEnabled = true;
    double trashAlertThresholdGB = 1.0;
    std::optional<QString> localIP;
    bool isKeepingAwake = false;
    MacMenuBarMetric metric = MacMenuBarMetric::disk;

Q_SIGNALS:
    // Any published field may have changed.
    void changed();
    // A trash scan was published (tests and the monitor loop).
    void trashScanned();

private:
    // A size as the menu writes it.
    QString byteText(quint64 bytes) const;
    void scheduleRefresh();
    // Scans the trash off the GUI thread and hands `done` the result, and whether no later scan
    // was started meanwhile.
    void scanTrashThen(
        std::function<void(const std::optional<SystemStats::TrashSnapshot> &snapshot, bool newest)> done);
    void publishTrash(const std::optional<SystemStats::TrashSnapshot> &snapshot, bool allowAutoAlert);
    void presentTrashAlert(bool automatic, const SystemStats::TrashSnapshot &counted);
    void performEmptyTrash(const SystemStats::TrashSnapshot &stated);
    void waitForMainAppToEnd(const QList<qint64> &pids);
    QList<qint64> runningMainApps() const;

    MenuBarSources m_sources;
    QTimer m_refreshTimer;
    QTimer m_trashTimer;
    ClockTimer m_quitTimer;
    QList<qint64> m_quitPids;
    bool m_monitorRunning = false;
    quint64 m_scanSequence = 0;
    quint64 m_lastAlertedTrashBytes = 0;
    std::optional<qint64> m_lastAlertedTrashAt;
    bool m_isShowingTrashAlert = false;
    std::optional<SystemStatistics::CpuTicks> m_previousCPU;
    std::optional<std::pair<QMap<QString, SystemStatistics::InterfaceCounters>, qint64>> m_previousNetwork;
};
