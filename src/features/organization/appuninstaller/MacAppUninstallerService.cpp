#include "features/organization/appuninstaller/MacAppUninstallerService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/localization/AppLocalization.h"
#include "core/services/MacFinderHelper.h"
#include "features/organization/systemmonitor/ProcessSampler.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FreedesktopTrash.h"
#include "platform/shell/ProcessRunner.h"
#include "platform/system/RunningProcesses.h"

namespace {

const QString logPrefix = QStringLiteral("[MacAppUninstallerService] ");
constexpr int quitPauseMilliseconds = 600;
constexpr double privilegedTimeoutSeconds = 120;
constexpr double trashTimeoutSeconds = 60;
constexpr double flatpakTimeoutSeconds = 120;

struct Candidate
{
    QString folder;
    QString relative;
    AppResidualType type;
};

struct stat lstatOf(const QString &path, bool *ok)
{
    struct stat info {};
    *ok = !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    return info;
}

bool isInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// The real path of `path` with its last component kept as it is (a link there is not followed).
QString realParentPath(const QString &path)
{
    const QFileInfo info(path);
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    return parent.isEmpty() ? QString() : parent + QLatin1Char('/') + info.fileName();
}

qint64 sizeUnder(int folder, dev_t device)
{
    DIR *listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return 0;
    }
    qint64 total = 0;
    while (const dirent *entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_dev != device)
            continue;
        if (S_ISREG(info.st_mode)) {
            total += info.st_size;
        } else if (S_ISDIR(info.st_mode)) {
            const int inner =
                ::openat(::dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0)
                total += sizeUnder(inner, device);
        }
    }
    ::closedir(listing);
    return total;
}

} // namespace

MacAppUninstallerService::MacAppUninstallerService(UninstallerEnvironment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_thread(new QThread(this)), m_worker(new QObject)
{
    m_thread->setObjectName(QStringLiteral("app-uninstaller"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

MacAppUninstallerService::~MacAppUninstallerService()
{
    m_thread->quit();
    m_thread->wait();
}

void MacAppUninstallerService::uninstall(const InstalledAppItem &app, const QSet<QString> &selectedResidualIDs,
                                         bool includeMainApp, QObject *receiver, Progress onProgress,
                                         UninstallDone done)
{
    onWorker(receiver, [this, app, selectedResidualIDs, includeMainApp, onProgress] {
        return uninstallNow(app, selectedResidualIDs, includeMainApp, onProgress);
    }, std::move(done));
}

void MacAppUninstallerService::scanInstalledApps(QObject *receiver, ScanProgress onProgress, ScanDone done)
{
    onWorker(receiver, [this, onProgress] { return scanInstalledAppsNow(onProgress); }, std::move(done));
}

QString MacAppUninstallerService::chooseDisplayName(const QStringList &candidates, const QString &fileName,
                                                    bool chinese)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    if (chinese) {
        for (const QString &candidate : candidates) {
            if (candidate.contains(han))
                return candidate;
        }
    }
    for (const QString &candidate : candidates) {
        if (!candidate.trimmed().isEmpty())
            return candidate;
    }
    return fileName;
}

QList<InstalledAppItem> MacAppUninstallerService::scanInstalledAppsNow(const ScanProgress &onProgress) const
{
    const QList<ApplicationCatalog::Application> found =
        ApplicationCatalog::find(m_environment.applications, m_environment.languages, m_environment.chinese);
    QList<InstalledAppItem> apps;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const ApplicationCatalog::Application &app = found[i];
        const QStringList candidates = app.nameCandidates + QStringList{app.fileName};
        const QString name = chooseDisplayName(candidates, app.fileName, m_environment.chinese);
        QStringList aliases;
        for (const QString &alias : candidates + app.extraAliases + QStringList{app.id}) {
            if (!alias.isEmpty() && !aliases.contains(alias))
                aliases << alias;
        }
        if (onProgress)
            onProgress(double(i + 1) / double(found.size()),
                       AppLocalization::format(QStringLiteral("app-uninstaller.scanning-named"), {name}));
        qint64 size = app.packageSize;
        if (size < 0) {
            bool present = false;
            const struct stat info = lstatOf(app.bundlePath, &present);
            size = !present ? 0 : S_ISDIR(info.st_mode) ? calculateDirectorySize(app.bundlePath) : qint64(info.st_size);
        }
        QList<AppResidualItem> residuals = scanResiduals(aliases, app.id.isEmpty() ? std::nullopt : std::optional(app.id));
        // The entry that starts an AppImage goes with it.
        if (app.isAppImage && !app.entryPath.isEmpty()) {
            bool present = false;
            const struct stat info = lstatOf(app.entryPath, &present);
            residuals.prepend(AppResidualItem(app.entryPath, QFileInfo(app.entryPath).fileName(),
                                              present ? qint64(info.st_size) : 0, AppResidualType::applicationSupport,
                                              true));
        }
        apps << InstalledAppItem(name, app.fileName, app.version, app.id.isEmpty() ? std::nullopt : std::optional(app.id),
                                 app.bundlePath, app.iconPath.isEmpty() ? std::nullopt : std::optional(app.iconPath),
                                 aliases, size, residuals, app.isSystem);
    }
    std::stable_sort(apps.begin(), apps.end(), [](const InstalledAppItem &a, const InstalledAppItem &b) {
        return a.totalSize() > b.totalSize();
    });
    return apps;
}

void MacAppUninstallerService::log(const QString &line) const
{
    const QString text = logPrefix + line;
    if (m_environment.log)
        m_environment.log(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Leftovers

bool MacAppUninstallerService::isSharedName(const QString &name)
{
    static const QStringList shared = {
        QStringLiteral("applications"), QStringLiteral("autostart"), QStringLiteral("dconf"),
        QStringLiteral("desktop-directories"), QStringLiteral("environment.d"), QStringLiteral("flatpak"),
        QStringLiteral("fontconfig"), QStringLiteral("fonts"), QStringLiteral("gnome-shell"),
        QStringLiteral("icons"), QStringLiteral("keyrings"), QStringLiteral("menus"), QStringLiteral("mime"),
        QStringLiteral("mimeapps.list"), QStringLiteral("orvanta"), QStringLiteral("pulse"),
        QStringLiteral("recently-used.xbel"), QStringLiteral("sounds"), QStringLiteral("systemd"),
        QStringLiteral("themes"), QStringLiteral("thumbnails"), QStringLiteral("trash"),
        QStringLiteral("user-dirs.dirs"), QStringLiteral("user-dirs.locale"), QStringLiteral("xdg-desktop-portal"),
    };
    const QString first = name.section(QLatin1Char('/'), 0, 0).toLower();
    return first.startsWith(QLatin1String("gtk-")) || shared.contains(first);
}

QList<AppResidualItem> MacAppUninstallerService::scanResiduals(const QStringList &names,
                                                                const std::optional<QString> &bundleId) const
{
    const UninstallerEnvironment &e = m_environment;
    QList<Candidate> candidates;
    for (const QString &raw : names) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            continue;
        candidates.append({e.dataHome, name, AppResidualType::applicationSupport});
        candidates.append({e.cacheHome, name, AppResidualType::caches});
        candidates.append({e.stateHome, name, AppResidualType::logs});
        candidates.append({e.configHome, name, AppResidualType::preferences});
    }
    if (bundleId && !bundleId->isEmpty()) {
        const QString &id = *bundleId;
        candidates.append({e.dataHome, id, AppResidualType::applicationSupport});
        candidates.append({e.cacheHome, id, AppResidualType::caches});
        candidates.append({e.configHome, id, AppResidualType::preferences});
        candidates.append({e.home + QStringLiteral("/.var/app"), id, AppResidualType::container});
        candidates.append({e.stateHome, id, AppResidualType::logs});
    }

    QSet<QString> seen;
    QList<AppResidualItem> found;
    for (const Candidate &candidate : candidates) {
        const QString folder = QDir::cleanPath(candidate.folder);
        const QString path = folder + QLatin1Char('/') + candidate.relative;
        const QString key = QDir::cleanPath(path);
        if (!isInside(key, folder) || isSharedName(QDir(folder).relativeFilePath(key)))
            continue;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        bool present = false;
        const struct stat info = lstatOf(key, &present);
        if (!present)
            continue;
        // What the candidate really is must stay inside the folder's real path.
        const QString realFolder = QFileInfo(folder).canonicalFilePath();
        const QString real = QFileInfo(key).canonicalFilePath();
        if (realFolder.isEmpty() || !isInside(real, realFolder))
            continue;
        qint64 size = 0;
        if (S_ISDIR(info.st_mode))
            size = calculateDirectorySize(key);
        else if (S_ISREG(info.st_mode))
            size = info.st_size;
        if (size <= 0)
            continue;
        found.append(AppResidualItem(path, QFileInfo(path).fileName(), size, candidate.type, true));
    }
    return found;
}

qint64 MacAppUninstallerService::calculateDirectorySize(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        ::close(descriptor);
        return 0;
    }
    return sizeUnder(descriptor, info.st_dev);
}

// Running applications

MacAppUninstallerService::RunningApps MacAppUninstallerService::getRunningAppIdentifiers() const
{
    RunningApps running;
    for (const RunningProcesses::Process &process : RunningProcesses::ofUser(::getuid(), m_environment.procRoot)) {
        if (!process.applicationId.isEmpty())
            running.bundleIds.insert(process.applicationId.toLower());
        if (!process.desktopEntryPath.isEmpty())
            running.paths.insert(QDir::cleanPath(process.desktopEntryPath));
        if (!process.appImagePath.isEmpty())
            running.paths.insert(QDir::cleanPath(process.appImagePath));
    }
    return running;
}

bool MacAppUninstallerService::isAppRunning(const std::optional<QString> &bundleId,
                                            const std::optional<QString> &appPath) const
{
    const RunningApps running = getRunningAppIdentifiers();
    if (bundleId && !bundleId->isEmpty() && running.bundleIds.contains(bundleId->toLower()))
        return true;
    return appPath && !appPath->isEmpty() && running.paths.contains(QDir::cleanPath(*appPath));
}

bool MacAppUninstallerService::quitOverBus(const QString &id) const
{
    const QDBusConnection bus = m_environment.busAddress.isEmpty()
        ? QDBusConnection::sessionBus()
        : QDBusConnection::connectToBus(m_environment.busAddress, QStringLiteral("orvanta-app-uninstaller"));
    // Only a name already owned: a call to an unowned one would start the application.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(id).value())
        return false;
    QString path = QStringLiteral("/") + id;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    QDBusMessage call = QDBusMessage::createMethodCall(id, path, QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("ActivateAction"));
    call << QStringLiteral("quit") << QVariantList() << QVariantMap();
    return bus.send(call);
}

void MacAppUninstallerService::revealInFinder(const QString &path)
{
    MacFinderHelper::revealInFinder(QDir::cleanPath(path));
}

bool MacAppUninstallerService::terminateRunningApp(const std::optional<QString> &bundleId,
                                                   const std::optional<QString> &appPath) const
{
    if (bundleId && !bundleId->isEmpty() && quitOverBus(*bundleId))
        return true;
    const QString id = bundleId ? bundleId->toLower() : QString();
    const QString path = appPath && !appPath->isEmpty() ? QDir::cleanPath(*appPath) : QString();
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    // Start times taken before the processes are read: a pid taken by another process after
    // this point no longer matches its start time and is not signalled.
    QHash<QByteArray, quint64> startTimes;
    for (const QString &entry : QDir(m_environment.procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint32 pid = entry.toInt(&numeric);
        if (const std::optional<ProcessSampler::Stat> stat =
                numeric ? ProcessSampler::readStat(pid, m_environment.procRoot) : std::nullopt)
            startTimes.insert(entry.toLatin1(), stat->startTime);
    }
    bool asked = false;
    for (const RunningProcesses::Process &process : RunningProcesses::ofUser(::getuid(), m_environment.procRoot)) {
        const bool matches = (!id.isEmpty() && process.applicationId.toLower() == id)
            || (!path.isEmpty()
                && (QDir::cleanPath(process.desktopEntryPath) == path
                    || QDir::cleanPath(process.appImagePath) == path));
        if (!matches || process.pid == own)
            continue;
        if (startTimes.contains(process.pid)
            && ProcessSampler::signalIfStartedAt(process.pid.toInt(), startTimes.value(process.pid), SIGTERM,
                                                 m_environment.procRoot))
            asked = true;
    }
    return asked;
}

// Removal

QStringList MacAppUninstallerService::privilegedRemovalAllowedRoots() const
{
    const UninstallerEnvironment &e = m_environment;
    const QString home = QDir::cleanPath(e.home);
    QStringList roots;
    for (const QString &folder : {e.dataHome, e.cacheHome, e.stateHome, e.configHome,
                                  e.home + QStringLiteral("/.var/app")}) {
        const QString root = QDir::cleanPath(folder);
        if (isInside(root, home) && !roots.contains(root))
            roots << root;
    }
    return roots;
}

bool MacAppUninstallerService::isPrivilegedCandidate(const QString &path) const
{
    const QString q = QDir::cleanPath(path);
    static const QString unfit = QStringLiteral("\n\r;|&$`\\\"'");
    for (const QChar c : q) {
        if (unfit.contains(c))
            return false;
    }
    QString root;
    for (const QString &candidate : privilegedRemovalAllowedRoots()) {
        if (isInside(q, candidate))
            root = candidate;
    }
    if (root.isEmpty())
        return false;
    // No link on the way from the home folder down to the item's folder.
    const QString home = QDir::cleanPath(m_environment.home);
    const QStringList steps = q.mid(home.size() + 1).split(QLatin1Char('/'));
    QString walked = home;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        walked += QLatin1Char('/') + steps[i];
        bool present = false;
        const struct stat info = lstatOf(walked, &present);
        if (!present || S_ISLNK(info.st_mode))
            return false;
    }
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    return !realRoot.isEmpty() && isInside(realParentPath(q), realRoot);
}

bool MacAppUninstallerService::safelyRemoveItem(const QString &path) const
{
    const QString p = QDir::cleanPath(path);
    if (!FileOperations::exists(p))
        return true;
    try {
        FreedesktopTrash::moveToTrash(p, m_environment.trash);
    } catch (const FileOperationError &error) {
        log(QStringLiteral("fm.trashItem error for %1: %2").arg(p, error.reason()));
    }
    if (!FileOperations::exists(p))
        return true;

    const ProcessOutcome moved = ProcessRunner::run(m_environment.gioProgram,
                                                    {QStringLiteral("trash"), QStringLiteral("--"), p},
                                                    trashTimeoutSeconds);
    if (!FileOperations::exists(p))
        return true;
    if (!moved.started || moved.exitCode != 0) {
        const QString reason = moved.started ? QString::fromLocal8Bit(moved.standardError).trimmed() : moved.failure;
        log(QStringLiteral("Finder move failed for %1: %2").arg(p, reason));
    }

    try {
        if (m_environment.removeTree)
            m_environment.removeTree(p);
        else
            FileOperations::removeTree(p);
    } catch (const FileOperationError &error) {
        log(QStringLiteral("fm.removeItem error for %1: %2").arg(p, error.reason()));
    }
    return !FileOperations::exists(p);
}

bool MacAppUninstallerService::isFlatpakBundle(const QString &path, bool *user) const
{
    const QString clean = QDir::cleanPath(path);
    for (const QString &root : m_environment.applications.flatpakRoots) {
        const QString apps = QDir::cleanPath(root) + QStringLiteral("/app");
        if (isInside(clean, apps) && !clean.mid(apps.size() + 1).contains(QLatin1Char('/'))) {
            *user = isInside(clean, QDir::cleanPath(m_environment.home));
            return true;
        }
    }
    return false;
}

bool MacAppUninstallerService::removeFlatpak(const InstalledAppItem &app) const
{
    bool user = false;
    isFlatpakBundle(app.appURL, &user);
    const QString id = app.bundleId.value_or(QFileInfo(app.appURL).fileName());
    const ProcessOutcome outcome = ProcessRunner::run(
        m_environment.flatpakProgram,
        {QStringLiteral("uninstall"), user ? QStringLiteral("--user") : QStringLiteral("--system"),
         QStringLiteral("--noninteractive"), QStringLiteral("-y"), QStringLiteral("--"), id},
        flatpakTimeoutSeconds);
    if (!outcome.started || outcome.exitCode != 0)
        log(QStringLiteral("flatpak uninstall failed for %1: %2")
                .arg(id, outcome.started ? QString::fromLocal8Bit(outcome.standardError).trimmed() : outcome.failure));
    return !FileOperations::exists(QDir::cleanPath(app.appURL));
}

QSet<QString> MacAppUninstallerService::performBatchedPrivilegedRemoval(const QStringList &paths) const
{
    QStringList candidates;
    for (const QString &path : paths) {
        if (!FileOperations::exists(path))
            continue;
        if (!isPrivilegedCandidate(path)) {
            log(QStringLiteral("batch privileged removal skipped (out of scope): %1").arg(path));
            continue;
        }
        candidates << QDir::cleanPath(path);
    }
    if (candidates.isEmpty())
        return {};
    const QStringList arguments = QStringList{QStringLiteral("/usr/bin/rm"), QStringLiteral("-rf"),
                                              QStringLiteral("--one-file-system"), QStringLiteral("--")}
        + candidates;
    const ProcessOutcome outcome = ProcessRunner::run(m_environment.pkexecProgram, arguments, privilegedTimeoutSeconds);
    const bool refused = outcome.exitCode == 126 || outcome.exitCode == 127;
    if (!outcome.started || outcome.timedOut || outcome.crashed || refused) {
        QString reason = outcome.started ? QString::fromLocal8Bit(outcome.standardError).trimmed() : outcome.failure;
        if (reason.isEmpty())
            reason = QStringLiteral("exit status %1").arg(outcome.exitCode);
        log(QStringLiteral("batch privileged removal failed: %1").arg(reason));
        return {};
    }
    QSet<QString> removed;
    for (const QString &candidate : candidates) {
        if (!FileOperations::exists(candidate))
            removed.insert(candidate);
    }
    return removed;
}

UninstallResult MacAppUninstallerService::uninstallNow(const InstalledAppItem &app,
                                                        const QSet<QString> &selectedResidualIDs,
                                                        bool includeMainApp, const Progress &onProgress) const
{
    const auto report = [&](const QString &text) {
        if (onProgress)
            onProgress(text);
    };
    UninstallResult result;
    result.appName = app.name;
    result.appURL = app.appURL;

    if (isAppRunning(app.bundleId, app.appURL)) {
        report(AppLocalization::format(QStringLiteral("app-uninstaller.terminating-running-app"), {app.name}));
        terminateRunningApp(app.bundleId, app.appURL);
        if (m_environment.pause)
            m_environment.pause(quitPauseMilliseconds);
        else
            QThread::msleep(quitPauseMilliseconds);
    }

    QStringList privileged;
    for (const AppResidualItem &residual : app.residuals) {
        if (!selectedResidualIDs.contains(residual.id))
            continue;
        report(AppLocalization::format(QStringLiteral("app-uninstaller.cleaning-residual"), {residual.name}));
        // Only what this run removes counts as freed.
        const bool present = FileOperations::exists(QDir::cleanPath(residual.url));
        if (safelyRemoveItem(residual.url)) {
            result.deletedResiduals << residual;
            if (present)
                result.totalFreedBytes += residual.size;
        } else {
            result.failedResiduals << residual;
            if (!residual.url.isEmpty())
                privileged << residual.url;
        }
    }

    if (!privileged.isEmpty()) {
        report(AppLocalization::string(QStringLiteral("app-uninstaller.cleaning-residuals-privileged")));
        const QSet<QString> removed = performBatchedPrivilegedRemoval(privileged);
        if (!removed.isEmpty()) {
            QList<AppResidualItem> stillThere;
            for (const AppResidualItem &residual : std::as_const(result.failedResiduals)) {
                if (removed.contains(QDir::cleanPath(residual.url))) {
                    result.deletedResiduals << residual;
                    result.totalFreedBytes += residual.size;
                } else {
                    stillThere << residual;
                }
            }
            result.failedResiduals = stillThere;
        }
    }

    if (app.isSystemApp) {
        result.errorMessage = AppLocalization::string(QStringLiteral("app-uninstaller.error-system-protected"));
    } else if (includeMainApp) {
        if (!FileOperations::exists(QDir::cleanPath(app.appURL))) {
            result.mainAppDeleted = true;
        } else {
            report(AppLocalization::format(QStringLiteral("app-uninstaller.trashing-app"), {app.name}));
            bool user = false;
            // A flatpak is uninstalled by flatpak, never trashed.
            result.mainAppDeleted = isFlatpakBundle(app.appURL, &user) ? removeFlatpak(app) : safelyRemoveItem(app.appURL);
            if (result.mainAppDeleted)
                result.totalFreedBytes += app.mainSize;
            else
                result.errorMessage = AppLocalization::string(QStringLiteral("app-uninstaller.error-trash-failed"));
        }
    }
    return result;
}

#include "moc_MacAppUninstallerService.cpp"
