#include "features/organization/junkcleaner/MacJunkCleanerService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/localization/AppLocalization.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/organization/junkcleaner/JunkScans.h"
#include "platform/desktop/AppBundleLayout.h"
#include "platform/files/DirectorySize.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FolderHandle.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/settings/Settings.h"
#include "platform/system/RunningProcesses.h"
#include "platform/threading/BackgroundCall.h"

namespace {

QString cleaned(const QString &path)
{
    return QDir::cleanPath(path);
}

// Whether `folder` is a home folder of an account: the account's own, or a sibling of it
// whose name begins with the login.
bool isHomeFolder(const QString &folder, const std::optional<JunkAccount> &account)
{
    if (!account || account->login.isEmpty() || account->homeFolder.isEmpty())
        return false;
    const QString home = cleaned(account->homeFolder);
    if (folder == home)
        return true;
    const QFileInfo candidate(folder);
    return cleaned(candidate.path()) == cleaned(QFileInfo(home).path())
        && candidate.fileName().startsWith(account->login);
}

struct BookmarkData
{
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
};

std::optional<BookmarkData> bookmarkOf(const QString &folder)
{
    struct stat info
    {
    };
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return std::nullopt;
    return BookmarkData {cleaned(QFileInfo(folder).absoluteFilePath()), quint64(info.st_dev), quint64(info.st_ino)};
}

// Removes or trashes one item by descriptor, never by its path; `failure` gets the error behind
// a failed one.
ScannedEntry::Outcome clean(
    const JunkItem &item, bool useTrashForFiles, const QString &homeTrash, std::optional<FileOperationError> *failure)
{
    if (!item.origin || item.origin->item.isDirectory() != item.isDirectory)
        return ScannedEntry::Outcome::changed;
    const ScannedEntry &origin = *item.origin;
    if (item.category == JunkCategoryType::leftoverInstallers && useTrashForFiles)
        return origin.moveToTrash(homeTrash, nullptr, failure);
    const ScannedEntry::Outcome outcome = origin.remove(failure);
    // An entry of a trash's files/ folder takes its .trashinfo along.
    if (outcome == ScannedEntry::Outcome::removed && item.category == JunkCategoryType::trashBin
        && origin.steps.size() == 2 && origin.steps.first() == QLatin1String("files")) {
        try {
            const FolderHandle trash = FolderHandle::open(origin.root);
            if (trash.facts().sameFile(origin.folders.first()))
                trash.child(QStringLiteral("info")).removeFile(origin.steps.last() + QStringLiteral(".trashinfo"));
        } catch (const FileOperationError &) {
            // No info to take along.
        }
    }
    return outcome;
}

} // namespace

JunkEnvironment JunkEnvironment::live()
{
    JunkEnvironment environment;
    environment.account = &JunkEnvironment::systemAccount;
    environment.processHome = QDir::homePath();
    environment.systemCaches = QStringLiteral("/var/cache");
    environment.systemLogs = QStringLiteral("/var/log");
    environment.homeTrash = FreedesktopTrash::homeTrash();
    environment.homeDownloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    environment.applicationPrefix = AppBundleLayout::installPrefix();
    environment.runsAsRoot = ::geteuid() == 0;
    return environment;
}

std::optional<JunkAccount> JunkEnvironment::systemAccount()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry
    {
    };
    struct passwd *found = nullptr;
    while (
        ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found)
        return std::nullopt;
    return JunkAccount {QString::fromLocal8Bit(found->pw_name), QFile::decodeName(found->pw_dir)};
}

MacJunkCleanerService::MacJunkCleanerService(JunkEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    m_pool.setObjectName(QStringLiteral("junk-cleaner"));
    m_pool.setMaxThreadCount(1);
}

MacJunkCleanerService::~MacJunkCleanerService()
{
    // Requests not yet begun are dropped; the one under way ends first.
    m_pool.clear();
    m_pool.waitForDone();
}

void MacJunkCleanerService::deleteWhenIdle()
{
    // Queued behind the work already asked for.
    BackgroundCall::Options options;
    options.pool = &m_pool;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [] {}, [this](const ProcessingOutcome<std::monostate> &) { deleteLater(); },
        options);
}

void MacJunkCleanerService::scanJunk(
    const std::optional<QString> &customFolder, QObject *receiver, ScanProgress onProgress, ScanDone done)
{
    const QPointer<QObject> target(receiver);
    const ScanProgress forward = [target, onProgress](double fraction, const QString &status) {
        if (target && onProgress)
            QMetaObject::invokeMethod(
                target, [onProgress, fraction, status] { onProgress(fraction, status); }, Qt::QueuedConnection);
    };
    BackgroundCall::Options options;
    options.pool = &m_pool;
    BackgroundCall::start<ProcessingError>(
        receiver, CancellationToken(),
        [this, customFolder, forward] {
            try {
                return scanJunkNow(customFolder, forward);
            } catch (...) {
                throw ProcessingError::unreadableFile(customFolder.value_or(QString()));
            }
        },
        [done](const ProcessingOutcome<JunkScanResult> &outcome) {
            if (done)
                done(outcome.hasValue() ? std::optional(outcome.value()) : std::nullopt, processingFailure(outcome));
        },
        options);
}

void MacJunkCleanerService::cleanItems(
    const QList<JunkItem> &items, bool useTrashForFiles, QObject *receiver, CleanProgress onProgress, CleanDone done)
{
    const QPointer<QObject> target(receiver);
    const CleanProgress forward = [target, onProgress](
                                      double fraction, const QString &name, qint64 bytes, int index, int count) {
        if (target && onProgress)
            QMetaObject::invokeMethod(
                target,
                [onProgress, fraction, name, bytes, index, count] { onProgress(fraction, name, bytes, index, count); },
                Qt::QueuedConnection);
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
    if (!customFolder)
        return JunkScans::scanFullSystem(m_environment, realHome, onProgress);
    const QString folder = cleaned(QFileInfo(*customFolder).absoluteFilePath());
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
    const RunningAppSnapshot running = currentRunningApps();
    const int count = int(items.size());
    CleanOutcome outcome;
    const QString completed = AppLocalization::string(QStringLiteral("junk.clean.completed"));
    if (count == 0) {
        report(1.0, completed, 0, 0, 0);
        return outcome;
    }
    for (int i = 0; i < count; ++i) {
        const JunkItem &item = items.at(i);
        report(double(i) / count, item.name, outcome.cleanedBytes, i + 1, count);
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
        case ScannedEntry::Outcome::failed:
            ++outcome.failedCount;
            outcome.failedItems.append({item, failure ? failure->errorNumber() : 0});
            break;
        }
        report(double(i + 1) / count, item.name, outcome.cleanedBytes, i + 1, count);
    }
    report(1.0, completed, outcome.cleanedBytes, count, count);
    return outcome;
}

QString MacJunkCleanerService::realUserHomeURL()
{
    return realUserHome(JunkEnvironment::live());
}

QString MacJunkCleanerService::realUserHome(const JunkEnvironment &environment)
{
    const std::optional<JunkAccount> account = environment.account ? environment.account() : std::nullopt;
    if (account && !account->login.isEmpty() && account->login != QLatin1String("root")
        && !account->homeFolder.isEmpty() && FileOperations::exists(account->homeFolder))
        return cleaned(account->homeFolder);
    return cleaned(environment.processHome);
}

std::optional<QString> MacJunkCleanerService::loadSavedBookmark()
{
    const QByteArray data = Settings::standard().value(bookmarkDefaultsKey).toByteArray();
    if (data.isEmpty())
        return std::nullopt;
    const QJsonObject stored = QJsonDocument::fromJson(data).object();
    const QString path = stored.value(QStringLiteral("path")).toString();
    const std::optional<BookmarkData> now = bookmarkOf(path);
    if (!now)
        return std::nullopt;
    const bool stale = QString::number(now->device) != stored.value(QStringLiteral("device")).toString()
        || QString::number(now->inode) != stored.value(QStringLiteral("inode")).toString();
    if (stale)
        saveBookmark(now->path);
    return now->path;
}

bool MacJunkCleanerService::saveBookmark(const QString &folder)
{
    const std::optional<BookmarkData> bookmark = bookmarkOf(folder);
    if (!bookmark)
        return false;
    const QJsonObject data {{QStringLiteral("path"), bookmark->path},
        {QStringLiteral("device"), QString::number(bookmark->device)},
        {QStringLiteral("inode"), QString::number(bookmark->inode)}};
    Settings::standard().setValue(bookmarkDefaultsKey, QJsonDocument(data).toJson(QJsonDocument::Compact));
    Settings::standard().setValue(bookmarkPathKey, bookmark->path);
    return true;
}

void MacJunkCleanerService::clearSavedBookmark()
{
    Settings::standard().remove(bookmarkDefaultsKey);
    Settings::standard().remove(bookmarkPathKey);
}

qint64 MacJunkCleanerService::calculateDirectorySize(const QString &folder)
{
    return DirectorySize::onDisk(folder);
}

MacJunkCleanerService::RunningAppSnapshot MacJunkCleanerService::currentRunningApps()
{
    RunningAppSnapshot snapshot;
    for (const RunningProcesses::Process &process : RunningProcesses::ofCurrentUser()) {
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
        if (id.size() >= 7 && lower.startsWith(id))
            return true;
    }
    return false;
}

#include "moc_MacJunkCleanerService.cpp"
