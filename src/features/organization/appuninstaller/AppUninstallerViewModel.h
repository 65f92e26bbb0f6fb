#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

#include "features/organization/appuninstaller/AppUninstallerItems.h"
#include "features/organization/appuninstaller/MacAppUninstallerService.h"

// The uninstaller screen's state without widgets: the list and its loading, search and sort,
// the leftover selection, the confirmation and one uninstall run with its result.
class AppUninstallerViewModel final : public QObject
{
    Q_OBJECT

public:
    // What the screen asks of the service. Callbacks may be called on any thread; `done`
    // callbacks are expected on the model's thread. An uninstall that fails gives no result and
    // the error's text.
    struct Backend
    {
        using Progress = MacAppUninstallerService::Progress;
        using ScanProgress = MacAppUninstallerService::ScanProgress;
        using ScanDone = MacAppUninstallerService::ScanDone;
        using UninstallDone = std::function<void(const std::optional<UninstallResult> &result, const QString &error)>;

        std::function<MacAppUninstallerService::RunningApps()> runningApps;
        std::function<void(QObject *receiver, ScanProgress onProgress, ScanDone done)> scan;
        std::function<void(const InstalledAppItem &app, const QSet<QString> &selection, QObject *receiver,
            Progress onProgress, UninstallDone done)>
            uninstall;

        static Backend forService(MacAppUninstallerService *service);
    };

    // The one locate button of a result.
    struct LocateAction
    {
        enum class Kind { none, app, residual } kind = Kind::none;
        QString path;
    };

    explicit AppUninstallerViewModel(Backend backend, QObject *parent = nullptr);

    // State.
    QList<InstalledAppItem> apps;
    bool isLoading = true;
    QString progressText;
    double progressRatio = 0;
    QString searchText;
    bool sortDescendingSize = true;
    std::optional<QString> expandedAppID;
    QHash<QString, QSet<QString>> selectedResidualMap;
    std::optional<InstalledAppItem> appToUninstall;
    bool isUninstalling = false;
    QString uninstallProgressStep;
    std::optional<InstalledAppItem> uninstallingAppTarget;
    std::optional<UninstallResult> uninstallResult;
    QSet<QString> runningBundleIds;
    QSet<QString> runningAppPaths;

    // `finished` runs once the list is in.
    void loadInstalledApps(std::function<void()> finished = {});
    // The reload of the refresh key and of the return to the foreground: none while an
    // uninstall runs, so the selection under the overlay stays.
    void autoRefresh(std::function<void()> finished = {});

    QList<InstalledAppItem> filteredApps() const;
    qint64 totalOccupiedBytes() const;
    bool isAppRunning(const InstalledAppItem &app) const;

    QSet<QString> effectiveSelection(const InstalledAppItem &app) const;
    void toggleResidualSelection(const QString &appID, const QString &residualID);
    void toggleExpanded(const QString &appID);
    // Whether the card's leftovers panel shows.
    bool isExpanded(const InstalledAppItem &app) const;

    static bool shouldShowFileNameTag(const InstalledAppItem &app);
    // The bundle's file name with its own extension (".desktop", ".AppImage"), if it has one.
    static QString fileNameTag(const InstalledAppItem &app);
    QString confirmMessage(const InstalledAppItem &app) const;

    void requestUninstall(const InstalledAppItem &app);
    void cancelUninstall();
    void executeUninstall(const InstalledAppItem &app);
    void closeResult();

    static LocateAction locateAction(const UninstallResult &result);

signals:
    void changed();

private:
    Backend m_backend;
};
