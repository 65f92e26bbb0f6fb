/*
 * Runs scans and cleanings on a pool of one thread and hands progress and results back to a
 * receiver. The public calls wrap scanJunkNow() and cleanItemsNow(), turning whatever these throw
 * into a ProcessingError. A scan chooses between the full and the custom route by the folder asked
 * for. A cleaning takes the scan's items one by one, skips those of running applications, and acts
 * through each item's origin, so something that changed since the scan is reported instead of
 * removed.
 */
#include "features/organization/junkcleaner/MacJunkCleanerService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/organization/junkcleaner/JunkScans.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/files/DirectorySize.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/system/RunningProcesses.h"
#include "platform/threading/BackgroundCall.h"

namespace {

QString cleaned(const QString &path)
{
    return QDir::cleanPath(path);
}

// Whether `folder` is a home folder of an account: the account's own, or a sibling of it
// whose name begins with the login.
bool isHomeFolder(const QString &folder, const std::optional<UserAccount> &account)
{
    if (!account || account->login.isEmpty() || account->homeFolder.isEmpty())
        return false;
    const QString home = cleaned(account->homeFolder);
    if (folder == home)
        return true;
    // Only siblings count, not folders deeper down. With login "ana" and home "/home/ana",
    // "/home/ana-old" is a home folder, while "/home/ana/work" and "/srv/ana" are not.
    const QFileInfo candidate(folder);
    return cleaned(candidate.path()) == cleaned(QFileInfo(home).path())
        && candidate.fileName().startsWith(account->login);
}

// A scan starts only from a folder it can read: one that is there but cannot be opened fails the
// scan with FileOperationError; a missing one is scanned and yields nothing.
void requireReadable(const QString &folder)
{
    try {
        // The handle is dropped at once; opening it is only a test.
        FolderHandle::open(folder);
    } catch (const FileOperationError &failure) {
        if (failure.errorNumber() != ENOENT)
            throw;
    }
}

// What a failed scan tells the user: the folder that could not be read when the failure names
// one, else that the scan could not be completed.
ProcessingError scanFailure(const std::exception_ptr &caught)
{
    return ProcessingError::from(caught, ProcessingError::localized(QStringLiteral("junk.scan.error.incomplete")),
        QStringLiteral("junk.scan.error.unreadable-folder.format"));
}

// Removes or trashes one item by descriptor, never by its path; `failure` gets the error behind
// a failed one.
ScannedEntry::Outcome clean(
    const JunkItem &item, bool useTrashForFiles, const QString &homeTrash, std::optional<FileOperationError> *failure)
{
    // Without an origin there is no way to reach the item, and a folder that was listed as a file,
    // or the reverse, does not match its own record. In both cases nothing is touched.
    if (!item.origin || item.origin->item.isDirectory() != item.isDirectory)
        return ScannedEntry::Outcome::changed;
    const ScannedEntry &origin = *item.origin;
    // The trash option concerns installers alone; items of all other categories are removed for
    // good, whatever its value.
    if (item.category == JunkCategoryType::leftoverInstallers && useTrashForFiles)
        return origin.moveToTrash(homeTrash, nullptr, failure);
    const ScannedEntry::Outcome outcome = origin.remove(failure);
    // An entry of a trash's files/ folder takes its .trashinfo along.
    if (outcome == ScannedEntry::Outcome::removed && item.category == JunkCategoryType::trashBin
        && origin.steps.size() == 2 && origin.steps.first() == QLatin1String("files")) {
        try {
            const FolderHandle trash = FolderHandle::open(origin.root);
            // The trash folder is opened again by its path, so it is first compared with the
            // folder seen by the scan. For the steps {"files", "a.txt"} the file removed is
            // info/a.txt.trashinfo. A failure here does not change the outcome, as the item itself
            // is already gone.
            if (trash.facts().sameFile(origin.folders.first()))
                trash.child(QStringLiteral("info")).removeFile(origin.steps.last() + QStringLiteral(".trashinfo"));
        } catch (const FileOperationError &) {
            // No info to take along.
        }
    }
    return outcome;
}

// What a removal that failed part-way through a folder freed: the scan's size less what is left,
// when the folder is still the one the scan found.
qint64 freedByFailedRemoval(const JunkItem &item)
{
    if (!item.isDirectory || !item.origin)
        return 0;
    // Measured only if the same folder is still there, since the size of a replacement would say
    // nothing about what was freed. If the scan found 10 MB and 4 MB are left, 6 MB were freed; a
    // folder that has grown meanwhile gives 0, not a negative amount.
    const std::optional<ScannedEntry> now = ScannedEntry::observe(item.origin->root, item.origin->steps);
    if (!now || !now->item.isDirectory() || !now->item.sameFile(item.origin->item))
        return 0;
    return std::max<qint64>(0, item.size - DirectorySize::onDisk(item.origin->path()));
}

} // namespace

JunkEnvironment JunkEnvironment::live()
{
    JunkEnvironment environment;
    // The function itself is stored, so the account is looked up each time it is needed and not
    // just once here.
    environment.account = &UserAccount::current;
    environment.processHome = QDir::homePath();
    environment.systemCaches = QStringLiteral("/var/cache");
    environment.systemLogs = QStringLiteral("/var/log");
    environment.homeTrash = FreedesktopTrash::homeTrash();
    environment.homeDownloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    environment.applicationPrefix = AppBundleLayout::installPrefix();
    environment.runsAsRoot = ::geteuid() == 0;
    return environment;
}

MacJunkCleanerService::MacJunkCleanerService(JunkEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    m_pool.setObjectName(QStringLiteral("junk-cleaner"));
    // One thread makes requests run one after another in the order asked, so a scan never overlaps
    // a cleaning. deleteWhenIdle() depends on this too.
    m_pool.setMaxThreadCount(1);
}

MacJunkCleanerService::~MacJunkCleanerService()
{
    // Requests not yet begun are dropped; the one under way ends first.
    m_pool.clear();
    // The jobs use this object, so it must not go before they end. The calling thread blocks here
    // meanwhile.
    m_pool.waitForDone();
}

void MacJunkCleanerService::deleteWhenIdle()
{
    // Queued behind the work already asked for.
    BackgroundCall::Options options;
    options.pool = &m_pool;
    // An empty job on the single thread finishes after all earlier ones, and its completion then
    // deletes the object. Unlike plain deletion, this lets queued requests run instead of dropping
    // them.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [] {}, [this](const ProcessingOutcome<std::monostate> &) { deleteLater(); },
        options);
}

void MacJunkCleanerService::scanJunk(
    const std::optional<QString> &customFolder, QObject *receiver, ScanProgress onProgress, ScanDone done)
{
    const QPointer<QObject> target(receiver);
    // The scan calls this on the pool's thread. It does not run the callback there but posts it
    // towards the receiver, with the status copied into the posted call.
    const ScanProgress forward = [target, onProgress](double fraction, const QString &status) {
        if (onProgress)
            BackgroundCall::postWhileAlive(
                target, [onProgress, fraction, status](QObject &) { onProgress(fraction, status); });
    };
    BackgroundCall::Options options;
    options.pool = &m_pool;
    BackgroundCall::start<ProcessingError>(
        receiver, CancellationToken(),
        [this, customFolder, forward] {
            try {
                return scanJunkNow(customFolder, forward);
            } catch (...) {
                throw scanFailure(std::current_exception());
            }
        },
        [done](const ProcessingOutcome<JunkScanResult> &outcome) {
            // The callback gets a result or an empty optional, with the failure as its second
            // argument.
            if (done)
                done(outcome.hasValue() ? std::optional(outcome.value()) : std::nullopt, processingFailure(outcome));
        },
        options);
}

void MacJunkCleanerService::cleanItems(
    const QList<JunkItem> &items, bool useTrashForFiles, QObject *receiver, CleanProgress onProgress, CleanDone done)
{
    const QPointer<QObject> target(receiver);
    const CleanProgress forward
        = [target, onProgress](double fraction, const QString &name, qint64 bytes, int index, int count) {
              if (onProgress)
                  BackgroundCall::postWhileAlive(target, [onProgress, fraction, name, bytes, index, count](QObject &) {
                      onProgress(fraction, name, bytes, index, count);
                  });
          };
    BackgroundCall::Options options;
    options.pool = &m_pool;
    BackgroundCall::start<ProcessingError>(
        receiver, CancellationToken(),
        [this, items, useTrashForFiles, forward] {
            try {
                return cleanItemsNow(items, useTrashForFiles, forward);
            } catch (...) {
                // A cancellation too becomes the error it always was.
                throw ProcessingError::from(
                    std::current_exception(), ProcessingError(ProcessingError::Kind::unableToWrite));
            }
        },
        [done](const ProcessingOutcome<CleanOutcome> &outcome) {
            if (done)
                done(outcome.hasValue() ? std::optional(outcome.value()) : std::nullopt, processingFailure(outcome));
        },
        options);
}

JunkScanResult MacJunkCleanerService::scanJunkNow(
    const std::optional<QString> &customFolder, const ScanProgress &onProgress) const
{
    const QString realHome = realUserHome(m_environment);
    if (!customFolder) {
        requireReadable(realHome);
        return JunkScans::scanFullSystem(m_environment, realHome, onProgress);
    }
    const QString folder = cleaned(QFileInfo(*customFolder).absoluteFilePath());
    // The scans answer an unreadable folder with an empty result. This check is what makes it an
    // error the user gets to see.
    requireReadable(folder);
    // Homes are compared as text, which is why the folder was made absolute and cleaned first. A
    // home or "/" gets the search of fixed places with that folder as base; any other folder is
    // walked in full.
    if (folder == realHome || folder == QLatin1String("/")
        || isHomeFolder(folder, m_environment.account ? m_environment.account() : std::nullopt))
        return JunkScans::scanFullSystem(m_environment, folder, onProgress);
    return JunkScans::scanCustomFolder(folder, onProgress);
}

MacJunkCleanerService::CleanOutcome MacJunkCleanerService::cleanItemsNow(
    const QList<JunkItem> &items, bool useTrashForFiles, const CleanProgress &onProgress) const
{
    const auto report = [&onProgress](double fraction, const QString &name, qint64 bytes, int index, int count) {
        if (onProgress)
            onProgress(fraction, name, bytes, index, count);
    };
    // Taken once for the whole run; an application started during the cleaning is not noticed.
    const RunningAppSnapshot running = currentRunningApps();
    const int count = int(items.size());
    CleanOutcome outcome;
    const QString completed = AppLocalization::string(QStringLiteral("junk.clean.completed"));
    // Returning here also keeps the fractions below from dividing by zero.
    if (count == 0) {
        report(1.0, completed, 0, 0, 0);
        return outcome;
    }
    for (int i = 0; i < count; ++i) {
        const JunkItem &item = items.at(i);
        // Each item is announced before the work and reported again after it: with four items the
        // first goes from 0 to 0.25. Indexes shown to the user start at 1.
        report(double(i) / count, item.name, outcome.cleanedBytes, i + 1, count);
        // A protected item is passed over: it counts neither as a success nor as a failure, and
        // the second report is left out.
        if (isProtectedByRunningApp(QFileInfo(item.path).fileName(), running))
            continue;
        std::optional<FileOperationError> failure;
        switch (clean(item, useTrashForFiles, m_environment.homeTrash, &failure)) {
        case ScannedEntry::Outcome::removed:
            outcome.cleanedBytes += item.size;
            ++outcome.successCount;
            break;
        case ScannedEntry::Outcome::trashed:
            // Moved, not freed.
            ++outcome.successCount;
            break;
        case ScannedEntry::Outcome::changed:
            outcome.changedItems.append(item);
            break;
        case ScannedEntry::Outcome::failed: {
            // Zero stands for a failure that came without an error.
            const int errorNumber = failure ? failure->errorNumber() : 0;
            // A removal that stopped half-way has still freed space. Such an item goes to the
            // partly removed ones with its freed bytes and does not raise the failed count.
            if (const qint64 freed = freedByFailedRemoval(item); freed > 0) {
                outcome.cleanedBytes += freed;
                outcome.partlyRemovedItems.append({item, freed, errorNumber});
            } else {
                ++outcome.failedCount;
                outcome.failedItems.append({item, errorNumber});
            }
            break;
        }
        }
        report(double(i + 1) / count, item.name, outcome.cleanedBytes, i + 1, count);
    }
    report(1.0, completed, outcome.cleanedBytes, count, count);
    return outcome;
}

QString MacJunkCleanerService::realUserHome(const JunkEnvironment &environment)
{
    // An environment without an account function is allowed; the choice then rests on the
    // process's home alone.
    return UserAccount::realUserHome(
        environment.account ? environment.account() : std::nullopt, environment.processHome);
}

MacJunkCleanerService::RunningAppSnapshot MacJunkCleanerService::currentRunningApps()
{
    RunningAppSnapshot snapshot;
    for (const RunningProcesses::Process &process : RunningProcesses::ofCurrentUser()) {
        // Program names and application ids share one set, in lower case, because a cache folder
        // may be named after either. "/usr/bin/Viewer" adds "viewer".
        const QString program = process.executablePath.section(QLatin1Char('/'), -1).toLower();
        if (!program.isEmpty())
            snapshot.bundleIds.insert(program);
        if (!process.applicationId.isEmpty())
            snapshot.bundleIds.insert(process.applicationId.toLower());
        snapshot.bundlePaths.insert(cleaned(process.executablePath));
    }
    return snapshot;
}

bool MacJunkCleanerService::isProtectedByRunningApp(const QString &name, const RunningAppSnapshot &running)
{
    if (running.isEmpty())
        return false;
    const QString lower = name.toLower();
    if (running.bundleIds.contains(lower))
        return true;
    for (const QString &id : running.bundleIds) {
        // A prefix match needs at least seven characters, so that short program names do not
        // protect unrelated folders. A running "browser" protects "browser-cache", while "vim"
        // protects only an entry named exactly "vim", in any case.
        if (id.size() >= 7 && lower.startsWith(id))
            return true;
    }
    return false;
}

#include "moc_MacJunkCleanerService.cpp"
