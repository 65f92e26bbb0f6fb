#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>

#include "features/organization/appuninstaller/AppUninstallerItems.h"
#include "features/organization/appuninstaller/UninstallerEnvironment.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/BackgroundCall.h"

class QThread;

// Finds installed applications' leftovers, quits running applications and removes an
// application with its chosen leftovers. The work runs one call at a time on the service's own
// thread; the `...Now` forms do the same on the calling thread.
class MacAppUninstallerService final : public QObject
{
    Q_OBJECT

public:
    struct RunningApps
    {
        QSet<QString> bundleIds; // lower case
        QSet<QString> paths;     // desktop entries the processes were launched from
    };
    using Progress = std::function<void(const QString &text)>;
    using ScanProgress = std::function<void(double fraction, const QString &text)>;
    using ScanDone = std::function<void(const QList<InstalledAppItem> &apps)>;
    using UninstallDone = std::function<void(const UninstallResult &result)>;

    explicit MacAppUninstallerService(
        UninstallerEnvironment environment = UninstallerEnvironment::live(), QObject *parent = nullptr);
    ~MacAppUninstallerService() override;

    // Runs the uninstall on the service's thread; `done` is called on `receiver`'s thread while it
    // exists. `onProgress` is called on the service's thread.
    void uninstall(const InstalledAppItem &app, const QSet<QString> &selectedResidualIDs, bool includeMainApp,
        QObject *receiver, Progress onProgress, UninstallDone done);

    // Scans on the service's thread; `done` is called on `receiver`'s thread while it exists.
    void scanInstalledApps(QObject *receiver, ScanProgress onProgress, ScanDone done);
    // The installed applications with their sizes and leftovers, largest total first (equal
    // totals keep the listing order); one report per application before it is measured.
    QList<InstalledAppItem> scanInstalledAppsNow(const ScanProgress &onProgress) const;
    // The display name: in Chinese mode the first candidate with a Han character, else the
    // first that is not blank, else `fileName`.
    static QString chooseDisplayName(const QStringList &candidates, const QString &fileName, bool chinese);

    UninstallResult uninstallNow(const InstalledAppItem &app, const QSet<QString> &selectedResidualIDs,
        bool includeMainApp, const Progress &onProgress) const;

    // Leftovers left under the user's folders by an application of these names and this id.
    QList<AppResidualItem> scanResiduals(const QStringList &names, const std::optional<QString> &bundleId) const;

    RunningApps getRunningAppIdentifiers() const;
    bool isAppRunning(const std::optional<QString> &bundleId, const std::optional<QString> &appPath) const;
    // Asks the application to quit: through its "quit" action when it owns its id's bus name,
    // else every matching process of this user (never this one) with SIGTERM. Whether it was
    // asked; nothing is started for an application that does not run.
    bool terminateRunningApp(const std::optional<QString> &bundleId, const std::optional<QString> &appPath) const;

    // Shows `path` (standardized) in the file manager.
    static void revealInFinder(const QString &path);

    // The folders administrator removal may act inside.
    QStringList privilegedRemovalAllowedRoots() const;
    // The leftover remover's arguments for `entries`, which share their root (the home folder),
    // with the allowed `roots` inside it; each entry is named by its position.
    static QStringList privilegedRemoverArguments(const QStringList &roots, const QList<ScannedEntry> &entries);
    // Whether `path` may be handed to the administrator removal: no unfit character, strictly
    // inside a root, no link on the way below home, and its real path inside the root's.
    bool isPrivilegedCandidate(const QString &path) const;

    // Logical bytes of the non-hidden files under `folder`: links not followed, one file system.
    static qint64 calculateDirectorySize(const QString &folder);
    // Names shared by many programs under the user's folders; never leftovers.
    static bool isSharedName(const QString &name);

    const UninstallerEnvironment &environment() const { return m_environment; }

private:
    // Runs `work` on the service's pool, one request after another, and hands its result to
    // `done` on `receiver`'s thread while the receiver exists. Called from `receiver`'s thread.
    template <typename Work, typename Done> void onWorker(QObject *receiver, Work work, Done done)
    {
        BackgroundCall::Options options;
        options.pool = &m_pool;
        BackgroundCall::start<ProcessingError>(
            receiver, CancellationToken(), std::move(work),
            [done](const auto &outcome) {
                if (outcome.hasValue() && done)
                    done(outcome.value());
            },
            options);
    }

    enum class Removal {
        absent,  // nothing was there
        removed, // trashed or removed
        changed, // no longer what the scan saw: left alone
        failed,
    };
    struct PrivilegedOutcome
    {
        QSet<QString> removed; // ids
        QSet<QString> changed;
    };

    // Where the scan saw `path`, else what is there now, reached from the home folder when it lies
    // inside, else from its own folder; nothing when a link is on the way.
    std::optional<ScannedEntry> entryOf(const QString &path, const std::optional<ScannedEntry> &origin) const;
    // Trash, then removal, of `entry` by descriptor; nothing is done when it is not what was seen.
    Removal safelyRemoveItem(const QString &path, const std::optional<ScannedEntry> &entry) const;
    bool quitOverBus(const QString &id) const;
    bool isFlatpakBundle(const QString &path, bool *user) const;
    bool removeFlatpak(const InstalledAppItem &app) const;
    // Runs the leftover remover once for the leftovers (id, where the scan saw it).
    PrivilegedOutcome performBatchedPrivilegedRemoval(const QList<std::pair<QString, ScannedEntry>> &items) const;
    void log(const QString &line) const;

    UninstallerEnvironment m_environment;
    // One thread: requests run in the order they were made.
    QThreadPool m_pool;
};
