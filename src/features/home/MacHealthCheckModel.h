#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "platform/threading/CancellationToken.h"
#include "features/home/diskhealth/HealthFileScanner.h"
#include "features/home/MacHealthReading.h"
#include "core/services/system/SystemResourceSnapshot.h"
#include "platform/net/NetworkPathMonitor.h"
#include "platform/system/MemoryPressure.h"
#include "platform/threading/CancellationToken.h"

class ContinuousTimer;

// The combined health check of the machine: six live readings from the system snapshots the
// home screen passes in, then, after a pause, a budgeted scan of the caches, logs and downloads
// folders (and one folder the user authorised) for files that may go to the trash, and the move
// of the chosen ones. One check or cleanup at a time; they run off the GUI thread, registered
// with the quit prompt, and end on their own when the screen goes. GUI thread only.
class MacHealthCheckModel final : public QObject
{
    Q_OBJECT

public:
    // The folders a check scans by default.
    struct Folders
    {
        QString home;
        QString caches;
        QString logs;
        QString downloads;
    };

    // What the model reaches outside itself; each empty member takes the real one.
    struct Environment
    {
        std::optional<Folders> folders;
        std::function<void(QObject *receiver, std::function<void(const SystemResourceSnapshot &)> done)> fetchSnapshot;
        std::function<QSet<QString>()> protectionNames;
        // Starts watching the network path; the handle stops it when destroyed.
        std::function<std::unique_ptr<QObject>(std::function<void(NetworkPathStatus)> report)> observePath;
        // A fresh memory-pressure reader; each call of the reader answers a change of level, if any.
        std::function<std::function<std::optional<MemoryPressureLevel>()>()> pressureReader;
        std::function<std::optional<QString>()> loadBookmark;
        std::function<bool(const QString &folder)> saveBookmark;
        HealthFileScanner::Move move;
        HealthFileScanner::Environment scan;
        qint64 pauseMilliseconds = 5000;
    };

    static constexpr int maxEntries = 4000;
    static constexpr double maxSeconds = 5.0;

    explicit MacHealthCheckModel(QObject *parent = nullptr);
    explicit MacHealthCheckModel(Environment environment, QObject *parent = nullptr);
    ~MacHealthCheckModel() override;

    void start();
    // Cancels the running check or cleanup and stops live observation.
    void cancel();
    // Stops live observation only: a running check or cleanup goes on (the card left the screen).
    void stopObserving();
    void resume();
    void authorize(const QString &folder);
    void moveSelectedToTrash();
    void setSelected(const QSet<QString> &selected);
    void setError(const std::optional<ProcessingError> &error);

    void updateLiveReadings(const SystemResourceSnapshot &snapshot, const QDateTime &now);

    const QList<MacHealthReading> &readings() const { return m_readings; }
    bool running() const { return m_running; }
    bool cleaning() const { return m_cleaning; }
    const std::optional<HealthFileReport> &fileReport() const { return m_fileReport; }
    const std::optional<HealthCleanupResult> &cleanup() const { return m_cleanup; }
    const QSet<QString> &selected() const { return m_selected; }
    const std::optional<ProcessingError> &error() const { return m_error; }
    const QString &phase() const { return m_phase; }
    // When the last check finished its scan without being cancelled.
    const std::optional<QDateTime> &checkedAt() const { return m_checkedAt; }
    bool hasStarted() const { return m_hasStarted; }
    const std::optional<QString> &chosenURL() const { return m_chosenURL; }
    const std::optional<SystemResourceSnapshot> &latestSnapshot() const { return m_latestSnapshot; }
    const QList<HealthScanScope> &scopes() const { return m_scopes; }
    // The paths a check started now would scan, in scan order.
    QStringList scopePaths() const;

    // The scopes of a check: the chosen folder first unless it is the home or a default folder
    // (its kind by its exact name: "Caches", "Logs", else chosen), then caches, logs, downloads.
    static QList<HealthScanScope> scanScopes(const std::optional<QString> &chosenURL, const Folders &folders);
    // The folders of the real home: $XDG_CACHE_HOME, ~/.local/state and the download folder.
    static Folders realFolders();
    // A ratio as a whole percentage, halves away from zero ("50%").
    static QString percentage(double ratio);

Q_SIGNALS:
    void changed();

private:
    void startObserving();
    void put(const QString &id, HealthAssessment status, const QString &value, const QString &detailKey,
        const QDateTime &now);
    void beginPause();
    void runScan();
    void finishCheck(const std::optional<HealthFileReport> &report, bool cancelled);
    QSet<QString> currentProtectionNames() const;

    Environment m_environment;
    QList<MacHealthReading> m_readings;
    bool m_running = false;
    bool m_cleaning = false;
    std::optional<HealthFileReport> m_fileReport;
    std::optional<HealthCleanupResult> m_cleanup;
    QSet<QString> m_selected;
    std::optional<ProcessingError> m_error;
    QString m_phase = QStringLiteral("health.phase.ready");
    std::optional<QDateTime> m_checkedAt;
    CancellationToken m_cancel;
    bool m_awaitingSnapshot = false;
    ContinuousTimer *m_pause = nullptr;
    std::unique_ptr<QObject> m_monitor;
    std::optional<NetworkPathStatus> m_pathStatus;
    std::function<std::optional<MemoryPressureLevel>()> m_pressureSource;
    std::optional<HealthAssessment> m_pressure;
    std::optional<QString> m_chosenURL;
    std::optional<SystemResourceSnapshot> m_latestSnapshot;
    QList<std::pair<QDateTime, double>> m_liveCPU;
    bool m_hasStarted = false;
    QList<HealthScanScope> m_scopes;
};
