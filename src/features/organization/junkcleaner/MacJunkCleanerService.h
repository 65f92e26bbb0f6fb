#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

#include "core/services/processing/ProcessingError.h"
#include "features/organization/junkcleaner/JunkEnvironment.h"
#include "features/organization/junkcleaner/JunkScanResult.h"

// Finds and removes junk. Scans and cleans run one at a time on the service's one-thread pool,
// in the order asked; their progress and outcome come back on the receiver's thread, and only
// while the receiver exists. The static helpers serve every system tool from any thread.
class MacJunkCleanerService final : public QObject
{
    Q_OBJECT

public:
    // Identifiers (lower case) and program paths of the user's running applications.
    struct RunningAppSnapshot
    {
        QSet<QString> bundleIds;
        QSet<QString> bundlePaths;
        bool isEmpty() const { return bundleIds.isEmpty() && bundlePaths.isEmpty(); }
    };

    struct CleanOutcome
    {
        qint64 cleanedBytes = 0;
        int successCount = 0;
        int failedCount = 0;
        // Items left alone because what is there is no longer what the scan found; counted in
        // neither count.
        QList<JunkItem> changedItems;
        // The items counted in failedCount, each with the system's error number (0 unknown).
        struct Failure
        {
            JunkItem item;
            int errorNumber = 0;
            bool operator==(const Failure &other) const = default;
        };
        QList<Failure> failedItems;
        // Folders of which only a part could be removed, each with the bytes that went (counted in
        // cleanedBytes) and the error that stopped the rest; counted in neither count.
        struct Partial
        {
            JunkItem item;
            qint64 freedBytes = 0;
            int errorNumber = 0;
            bool operator==(const Partial &other) const = default;
        };
        QList<Partial> partlyRemovedItems;
        bool operator==(const CleanOutcome &other) const = default;
    };

    // A fraction from 0 to 1 and a status text.
    using ScanProgress = std::function<void(double fraction, const QString &status)>;
    // The fraction, the current item's name (or the completion text), the bytes cleaned so
    // far, the 1-based position of the current item and the number of items.
    using CleanProgress
        = std::function<void(double fraction, const QString &name, qint64 cleanedBytes, int index, int count)>;
    using ScanDone
        = std::function<void(const std::optional<JunkScanResult> &result, const std::optional<ProcessingError> &error)>;
    using CleanDone
        = std::function<void(const std::optional<CleanOutcome> &outcome, const std::optional<ProcessingError> &error)>;

    explicit MacJunkCleanerService(JunkEnvironment environment = JunkEnvironment::live(), QObject *parent = nullptr);
    ~MacJunkCleanerService() override;

    // Scans the real home folder (no folder), or the folder given: a home folder gets the full
    // scan from there, any other folder the custom scan. A scan fails when the folder it starts
    // from is there but cannot be read; its error names that folder.
    void scanJunk(
        const std::optional<QString> &customFolder, QObject *receiver, ScanProgress onProgress, ScanDone done);
    // Removes `items` in order; installer images go to the trash when `useTrashForFiles`. Each item
    // is reached again from its scan's root folder by descriptor, and only removed while it and
    // every folder on the way are still what the scan found.
    void cleanItems(const QList<JunkItem> &items, bool useTrashForFiles, QObject *receiver, CleanProgress onProgress,
        CleanDone done);
    // Lets the work already asked for finish, then deletes the service.
    void deleteWhenIdle();

    // The same work, done on the calling thread.
    JunkScanResult scanJunkNow(const std::optional<QString> &customFolder, const ScanProgress &onProgress) const;
    CleanOutcome cleanItemsNow(
        const QList<JunkItem> &items, bool useTrashForFiles, const CleanProgress &onProgress) const;

    const JunkEnvironment &environment() const { return m_environment; }

    // The real home folder of `environment`'s account (UserAccount::realUserHome).
    static QString realUserHome(const JunkEnvironment &environment);

    static RunningAppSnapshot currentRunningApps();
    // Whether `name` is a running application's identifier, or begins with one of at least
    // seven characters (letter case ignored).
    static bool isProtectedByRunningApp(const QString &name, const RunningAppSnapshot &running);

private:
    JunkEnvironment m_environment;
    QThreadPool m_pool;
};
