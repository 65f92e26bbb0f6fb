/*
 * Finds installed applications with their leftovers and uninstalls a chosen one, on a pool of one
 * thread so that requests do not overlap. A scan records, where it can, a ScannedEntry of what it
 * saw at a path. An uninstall asks a running application to quit, removes the selected leftovers,
 * sends those that failed through one privileged batch and takes the bundle last. Removal goes
 * through the recorded entries, not through path strings, so something swapped in since the scan
 * is reported as changed; flatpaks are the exception and are left to the flatpak program.
 */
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
#include "core/services/system/MacFinderHelper.h"
#include "core/services/system/ProcessSampler.h"
#include "platform/files/DirectorySize.h"
#include "platform/files/FileOperations.h"
#include "platform/files/ScannedEntry.h"
#include "platform/shell/ProcessRunner.h"
#include "platform/system/RunningProcesses.h"

namespace {

const QString logPrefix = QStringLiteral("[MacAppUninstallerService] ");
constexpr int quitPauseMilliseconds = 600;
constexpr double privilegedTimeoutSeconds = 120;
constexpr double flatpakTimeoutSeconds = 120;

// A place where a leftover might be: a name below a base folder, not yet known to exist or to be
// acceptable.
struct Candidate
{
    QString folder;
    QString relative;
    AppResidualType type;
};

// Describes a link itself, not its target. The returned data means something only when *ok is
// true; an empty path or a failed call sets it to false.
struct stat lstatOf(const QString &path, bool *ok)
{
    struct stat info
    {
    };
    *ok = !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    return info;
}

// Compares text only, so both paths must be cleaned first. The added slash keeps
// "/home/u/.config-old" out of "/home/u/.config", and a folder is not inside itself.
bool isInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// What is at `path` now, below the first of `roots` it can be reached from without a link.
std::optional<ScannedEntry> observeUnder(const QStringList &roots, const QString &path)
{
    // The order matters: the first root that works becomes the entry's root, and later steps
    // depend on which one it is.
    for (const QString &root : roots) {
        if (std::optional<ScannedEntry> entry = ScannedEntry::observePath(root, path))
            return entry;
    }
    return std::nullopt;
}

QString factsArgument(const EntryFacts &facts)
{
    // The fields are decimal and their order is fixed: device 5, inode 42, mode 33188, owner 1000,
    // length 10 and time 7 give "5:42:33188:1000:10:7".
    return QStringLiteral("%1:%2:%3:%4:%5:%6")
        .arg(facts.device)
        .arg(facts.inode)
        .arg(facts.mode)
        .arg(facts.owner)
        .arg(facts.length)
        .arg(facts.modifiedNanoseconds);
}

// The real path of `path` with its last component kept as it is (a link there is not followed).
QString realParentPath(const QString &path)
{
    const QFileInfo info(path);
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    // A parent that does not exist has no canonical path; the empty result then fails any
    // isInside() test.
    return parent.isEmpty() ? QString() : parent + QLatin1Char('/') + info.fileName();
}

} // namespace

MacAppUninstallerService::MacAppUninstallerService(UninstallerEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    m_pool.setObjectName(QStringLiteral("app-uninstaller"));
    // With one thread, a scan cannot read folders while an uninstall is emptying them.
    m_pool.setMaxThreadCount(1);
}

MacAppUninstallerService::~MacAppUninstallerService()
{
    // Requests not yet begun are dropped; the one under way ends first.
    m_pool.clear();
    // The jobs use this object's members, so they may not be destroyed while one is running.
    m_pool.waitForDone();
}

void MacAppUninstallerService::uninstall(const InstalledAppItem &app, const QSet<QString> &selectedResidualIDs,
    bool includeMainApp, QObject *receiver, Progress onProgress, UninstallDone done)
{
    // The app and the selection are copied into the job; what the caller changes afterwards does
    // not reach it.
    onWorker(
        receiver,
        [this, app, selectedResidualIDs, includeMainApp, onProgress] {
            return uninstallNow(app, selectedResidualIDs, includeMainApp, onProgress);
        },
        std::move(done));
}

void MacAppUninstallerService::scanInstalledApps(QObject *receiver, ScanProgress onProgress, ScanDone done)
{
    onWorker(
        receiver, [this, onProgress] { return scanInstalledAppsNow(onProgress); }, std::move(done));
}

QString MacAppUninstallerService::chooseDisplayName(
    const QStringList &candidates, const QString &fileName, bool chinese)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // A candidate with a Han character wins even when it is not the first: {"Files", "文件"} gives
    // "文件" here and "Files" otherwise. Without one, the first name that is not blank is taken, and
    // the file name is the last resort.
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
    const QList<ApplicationCatalog::Application> found
        = ApplicationCatalog::find(m_environment.applications, m_environment.languages, m_environment.chinese);
    QList<InstalledAppItem> apps;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const ApplicationCatalog::Application &app = found[i];
        const QStringList candidates = app.nameCandidates + QStringList {app.fileName};
        const QString name = chooseDisplayName(candidates, app.fileName, m_environment.chinese);
        QStringList aliases;
        // These aliases are also the folder names that scanResiduals() looks for, so a name added
        // here widens what can be offered for removal. Duplicates are dropped by exact spelling
        // and the order is kept.
        for (const QString &alias : candidates + app.extraAliases + QStringList {app.id}) {
            if (!alias.isEmpty() && !aliases.contains(alias))
                aliases << alias;
        }
        // Reported before the app is measured: the first of four gives 0.25, and the last gives
        // 1.0 while its sizes are still being added up.
        if (onProgress)
            onProgress(double(i + 1) / double(found.size()),
                AppLocalization::format(QStringLiteral("app-uninstaller.scanning-named"), {name}));
        qint64 size = app.packageSize;
        // A negative package size means it has to be measured: a folder by its files, anything
        // else by its own length, and a missing bundle as 0.
        if (size < 0) {
            bool present = false;
            const struct stat info = lstatOf(app.bundlePath, &present);
            size = !present ? 0 : S_ISDIR(info.st_mode) ? calculateDirectorySize(app.bundlePath) : qint64(info.st_size);
        }
        QList<AppResidualItem> residuals
            = scanResiduals(aliases, app.id.isEmpty() ? std::nullopt : std::optional(app.id));
        // The entry that starts an AppImage goes with it.
        if (app.isAppImage && !app.entryPath.isEmpty()) {
            // This entry is listed even when it is missing or empty, with size 0, whereas
            // scanResiduals() would leave it out.
            bool present = false;
            const struct stat info = lstatOf(app.entryPath, &present);
            AppResidualItem entry(app.entryPath, QFileInfo(app.entryPath).fileName(),
                present ? qint64(info.st_size) : 0, AppResidualType::applicationSupport, true);
            entry.origin = entryOf(app.entryPath, std::nullopt);
            residuals.prepend(entry);
        }
        InstalledAppItem item(name, app.fileName, app.version, app.id.isEmpty() ? std::nullopt : std::optional(app.id),
            app.bundlePath, app.iconPath.isEmpty() ? std::nullopt : std::optional(app.iconPath), aliases, size,
            residuals, app.isSystem);
        bool userFlatpak = false;
        // System apps and flatpaks get no origin because uninstallNow() does not remove their
        // bundles through an entry. The flag is only needed as an output argument here.
        if (!app.isSystem && !isFlatpakBundle(app.bundlePath, &userFlatpak))
            item.bundleOrigin = entryOf(app.bundlePath, std::nullopt);
        apps << item;
    }
    std::stable_sort(apps.begin(), apps.end(),
        [](const InstalledAppItem &a, const InstalledAppItem &b) { return a.totalSize() > b.totalSize(); });
    return apps;
}

void MacAppUninstallerService::log(const QString &line) const
{
    const QString text = logPrefix + line;
    // A log function in the environment replaces the output to stderr.
    if (m_environment.log)
        m_environment.log(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Leftovers

bool MacAppUninstallerService::isSharedName(const QString &name)
{
    // Names that belong to the desktop or to many applications at once and so are not offered as
    // one app's leftover. The lookup uses lower case, so a new name must be written that way.
    static const QStringList shared = {
        QStringLiteral("applications"),
        QStringLiteral("autostart"),
        QStringLiteral("dconf"),
        QStringLiteral("desktop-directories"),
        QStringLiteral("environment.d"),
        QStringLiteral("flatpak"),
        QStringLiteral("fontconfig"),
        QStringLiteral("fonts"),
        QStringLiteral("gnome-shell"),
        QStringLiteral("icons"),
        QStringLiteral("keyrings"),
        QStringLiteral("menus"),
        QStringLiteral("mime"),
        QStringLiteral("mimeapps.list"),
        QStringLiteral("orvanta"),
        QStringLiteral("pulse"),
        QStringLiteral("recently-used.xbel"),
        QStringLiteral("sounds"),
        QStringLiteral("systemd"),
        QStringLiteral("themes"),
        QStringLiteral("thumbnails"),
        QStringLiteral("trash"),
        QStringLiteral("user-dirs.dirs"),
        QStringLiteral("user-dirs.locale"),
        QStringLiteral("xdg-desktop-portal"),
    };
    // Only the first component decides: "Fonts/foo" is shared because of "fonts", and
    // "gtk-3.0/foo" because of its prefix.
    const QString first = name.section(QLatin1Char('/'), 0, 0).toLower();
    return first.startsWith(QLatin1String("gtk-")) || shared.contains(first);
}

// Collects every name and folder pair first, then drops those that are outside the folder, shared,
// repeated, absent, empty or reached through a link. The filters matter because a name is used as
// a relative path and may contain slashes or dots.
QList<AppResidualItem> MacAppUninstallerService::scanResiduals(
    const QStringList &names, const std::optional<QString> &bundleId) const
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
    // The id adds the sandbox folder, which plain names are not tried in. Its other four places
    // may repeat ones from the names; the check on seen paths drops the repeats.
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
        // Cleaning resolves the dots before the test: "../.ssh" below "/home/u/.config" becomes
        // "/home/u/.ssh" and is refused, and "." becomes the folder itself and is refused too. The
        // shared test uses the cleaned relative path, so "foo/../fonts" counts as "fonts".
        if (!isInside(key, folder) || isSharedName(QDir(folder).relativeFilePath(key)))
            continue;
        // The first candidate for a path decides its type, so if two base folders are the same the
        // earlier one wins.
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
        // A link to "/opt/foo" resolves outside the folder and is dropped, and so is a dangling
        // link, whose canonical path is empty.
        if (realFolder.isEmpty() || !isInside(real, realFolder))
            continue;
        // A link or special file matches neither branch and keeps size 0, so it is not listed, and
        // neither is an empty file.
        qint64 size = 0;
        if (S_ISDIR(info.st_mode))
            size = calculateDirectorySize(key);
        else if (S_ISREG(info.st_mode))
            size = info.st_size;
        if (size <= 0)
            continue;
        // The home folder is tried as root before the base folder, because the privileged batch
        // accepts only entries rooted at home. The base folder serves when it lies outside home.
        AppResidualItem item(path, QFileInfo(path).fileName(), size, candidate.type, true);
        // Removal acts only on what is here now; what only a link reaches is not listed.
        item.origin = observeUnder({QDir::cleanPath(e.home), folder}, key);
        if (item.origin)
            found.append(item);
    }
    return found;
}

qint64 MacAppUninstallerService::calculateDirectorySize(const QString &folder)
{
    return DirectorySize::ofFiles(folder);
}

// Running applications

MacAppUninstallerService::RunningApps MacAppUninstallerService::getRunningAppIdentifiers() const
{
    RunningApps running;
    // Looks at this user's processes only. Ids are stored in lower case and paths cleaned, and
    // code that compares against these sets has to do the same.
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

bool MacAppUninstallerService::isAppRunning(
    const std::optional<QString> &bundleId, const std::optional<QString> &appPath) const
{
    // Reads the processes anew at each call. A missing or empty id or path matches nothing.
    const RunningApps running = getRunningAppIdentifiers();
    if (bundleId && !bundleId->isEmpty() && running.bundleIds.contains(bundleId->toLower()))
        return true;
    return appPath && !appPath->isEmpty() && running.paths.contains(QDir::cleanPath(*appPath));
}

bool MacAppUninstallerService::quitOverBus(const QString &id) const
{
    // A bus address in the environment selects a private, named connection; without one the
    // session bus is used.
    const QDBusConnection bus = m_environment.busAddress.isEmpty()
        ? QDBusConnection::sessionBus()
        : QDBusConnection::connectToBus(m_environment.busAddress, QStringLiteral("orvanta-app-uninstaller"));
    // Only a name already owned: a call to an unowned one would start the application.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(id).value())
        return false;
    // The object path follows from the id by the desktop convention: "org.foo.My-App" gives
    // "/org/foo/My_App".
    QString path = QStringLiteral("/") + id;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    QDBusMessage call = QDBusMessage::createMethodCall(
        id, path, QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
    call << QStringLiteral("quit") << QVariantList() << QVariantMap();
    // Sending does not wait for an answer, so true means that the request went out, not that the
    // application has quit.
    return bus.send(call);
}

void MacAppUninstallerService::revealInFinder(const QString &path)
{
    MacFinderHelper::revealInFinder(QDir::cleanPath(path));
}

bool MacAppUninstallerService::terminateRunningApp(
    const std::optional<QString> &bundleId, const std::optional<QString> &appPath) const
{
    // A request sent over the bus ends the matter here; signals are used only when that way is not
    // open.
    if (bundleId && !bundleId->isEmpty() && quitOverBus(*bundleId))
        return true;
    const QString id = bundleId ? bundleId->toLower() : QString();
    const QString path = appPath && !appPath->isEmpty() ? QDir::cleanPath(*appPath) : QString();
    // This program may match the id or path as well and must not signal itself.
    const QByteArray own = QByteArray::number(qint64(::getpid()));
    // Start times taken before the processes are read: a pid taken by another process after
    // this point no longer matches its start time and is not signalled.
    QHash<QByteArray, quint64> startTimes;
    for (const QString &entry : QDir(m_environment.procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        // Entries that are not numbers are not processes and get no start time.
        const qint32 pid = entry.toInt(&numeric);
        if (const std::optional<ProcessSampler::Stat> stat
            = numeric ? ProcessSampler::readStat(pid, m_environment.procRoot) : std::nullopt)
            startTimes.insert(entry.toLatin1(), stat->startTime);
    }
    bool asked = false;
    for (const RunningProcesses::Process &process : RunningProcesses::ofUser(::getuid(), m_environment.procRoot)) {
        // The tests for empty values are needed because a process without an id or path has empty
        // fields, which would equal an empty wanted value and match it.
        const bool matches = (!id.isEmpty() && process.applicationId.toLower() == id)
            || (!path.isEmpty()
                && (QDir::cleanPath(process.desktopEntryPath) == path
                    || QDir::cleanPath(process.appImagePath) == path));
        if (!matches || process.pid == own)
            continue;
        // A process that started between the two readings has no recorded time and is not
        // signalled. One successful signal is enough for the result to be true.
        if (startTimes.contains(process.pid)
            && ProcessSampler::signalIfStartedAt(
                process.pid.toInt(), startTimes.value(process.pid), SIGTERM, m_environment.procRoot))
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
    for (const QString &folder :
        {e.dataHome, e.cacheHome, e.stateHome, e.configHome, e.home + QStringLiteral("/.var/app")}) {
        const QString root = QDir::cleanPath(folder);
        // A base folder that is home itself or lies outside it is left out: with home "/home/u",
        // "/srv/data" is no root but "/home/u/.cache" is.
        if (isInside(root, home) && !roots.contains(root))
            roots << root;
    }
    return roots;
}

// Decides whether a path may be handed to the privileged remover, first by its text and then by
// what is on disk. Every doubt gives false, and the item then stays in the failed list.
bool MacAppUninstallerService::isPrivilegedCandidate(const QString &path) const
{
    const QString q = QDir::cleanPath(path);
    static const QString unfit = QStringLiteral("\n\r;|&$`\\\"'");
    // One line break, quote or shell character anywhere in the path is enough to refuse it.
    for (const QChar c : q) {
        if (unfit.contains(c))
            return false;
    }
    QString root;
    for (const QString &candidate : privilegedRemovalAllowedRoots()) {
        if (isInside(q, candidate))
            root = candidate;
    }
    // A root is not inside itself, so a whole base folder such as "/home/u/.config" is refused
    // here.
    if (root.isEmpty())
        return false;
    // No link on the way from the home folder down to the item's folder.
    const QString home = QDir::cleanPath(m_environment.home);
    const QStringList steps = q.mid(home.size() + 1).split(QLatin1Char('/'));
    QString walked = home;
    // For "/home/u/.config/foo/bar" this checks "/home/u/.config" and "/home/u/.config/foo". The
    // last step is not checked here, hence the i + 1.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        walked += QLatin1Char('/') + steps[i];
        bool present = false;
        const struct stat info = lstatOf(walked, &present);
        if (!present || S_ISLNK(info.st_mode))
            return false;
    }
    // The folder that holds the item must also lie below the real root once links are resolved; an
    // empty real path fails the test.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    return !realRoot.isEmpty() && isInside(realParentPath(q), realRoot);
}

std::optional<ScannedEntry> MacAppUninstallerService::entryOf(
    const QString &path, const std::optional<ScannedEntry> &origin) const
{
    // What the scan saw takes precedence. Observing the path again would accept whatever has been
    // put there since, so that is done only when there is no origin.
    if (origin)
        return origin;
    const QString p = QDir::cleanPath(path);
    const QString home = QDir::cleanPath(m_environment.home);
    // Outside home the parent folder is the root: "/opt/foo.AppImage" is observed from "/opt".
    return observeUnder({isInside(p, home) ? home : QFileInfo(p).path()}, p);
}

// Tries the trash first and permanent removal second. A change found at either step ends the
// attempt, and only a plain failure leads on to the next step.
MacAppUninstallerService::Removal MacAppUninstallerService::safelyRemoveItem(
    const QString &path, const std::optional<ScannedEntry> &entry) const
{
    const QString p = QDir::cleanPath(path);
    // No entry means that nothing is there or that only a link leads there; the second case is a
    // failure and nothing is touched.
    if (!entry) {
        if (!FileOperations::exists(p))
            return Removal::absent;
        log(QStringLiteral("fm.removeItem error for %1: reached only through a link").arg(p));
        return Removal::failed;
    }
    // Kept apart from removed so that the caller does not count bytes this run did not free.
    if (entry->isGone())
        return Removal::absent;
    // No step goes by the path: a folder on the way swapped for a link since the scan would lead
    // it elsewhere (the desktop's "gio trash" acts by path, so it is not a step here).
    const auto changed = [&] {
        log(QStringLiteral("left alone, changed since the scan: %1").arg(p));
        return Removal::changed;
    };
    switch (entry->moveToTrash(m_environment.trash)) {
    case ScannedEntry::Outcome::removed:
    case ScannedEntry::Outcome::trashed:
        return Removal::removed;
    case ScannedEntry::Outcome::changed:
        return changed();
    case ScannedEntry::Outcome::failed:
        log(QStringLiteral("fm.trashItem error for %1: could not move it to the trash").arg(p));
        break;
    }
    // The environment can refuse the permanent removal of a path; the item then takes the failure
    // branch without remove() being called.
    const bool refused = m_environment.refusesRemoval && m_environment.refusesRemoval(p);
    switch (refused ? ScannedEntry::Outcome::failed : entry->remove()) {
    case ScannedEntry::Outcome::removed:
    case ScannedEntry::Outcome::trashed:
        return Removal::removed;
    case ScannedEntry::Outcome::changed:
        return changed();
    case ScannedEntry::Outcome::failed:
        log(QStringLiteral("fm.removeItem error for %1: could not remove it").arg(p));
        break;
    }
    // The state of the entry decides at the end, so an item that vanished despite the reported
    // failure still counts as removed.
    return entry->isGone() ? Removal::removed : Removal::failed;
}

bool MacAppUninstallerService::isFlatpakBundle(const QString &path, bool *user) const
{
    const QString clean = QDir::cleanPath(path);
    for (const QString &root : m_environment.applications.flatpakRoots) {
        const QString apps = QDir::cleanPath(root) + QStringLiteral("/app");
        // Only a direct child of the root's "app" folder counts: "/r/app/org.foo.App" does,
        // "/r/app/org.foo.App/current" does not. The output flag is written only on a match, so
        // callers set it beforehand.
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
    // The folder directly below "app" carries the application's id, so its name can stand in for a
    // missing bundle id.
    const QString id = app.bundleId.value_or(QFileInfo(app.appURL).fileName());
    // The installation has to be named because user and system copies are separate. The "--" keeps
    // an id that starts with a dash from being read as an option.
    const ProcessOutcome outcome = ProcessRunner::run(m_environment.flatpakProgram,
        {QStringLiteral("uninstall"), user ? QStringLiteral("--user") : QStringLiteral("--system"),
            QStringLiteral("--noninteractive"), QStringLiteral("-y"), QStringLiteral("--"), id},
        flatpakTimeoutSeconds);
    if (!outcome.started || outcome.exitCode != 0)
        log(QStringLiteral("flatpak uninstall failed for %1: %2")
                .arg(id, outcome.started ? QString::fromLocal8Bit(outcome.standardError).trimmed() : outcome.failure));
    // Success is judged by whether the folder is gone, not by the exit status, which is only
    // logged.
    return !FileOperations::exists(QDir::cleanPath(app.appURL));
}

QStringList MacAppUninstallerService::privilegedRemoverArguments(
    const QStringList &roots, const QList<ScannedEntry> &entries)
{
    if (entries.isEmpty())
        return {};
    // Home and its facts are taken from the first entry only, so all entries must share that root;
    // performBatchedPrivilegedRemoval() sees to it.
    const ScannedEntry &first = entries.constFirst();
    const QString home = QDir::cleanPath(first.root);
    QStringList arguments = {QStringLiteral("--home"), home, factsArgument(first.folders.value(0))};
    for (const QString &root : roots) {
        // Roots are passed relative to home: "/home/u/.cache" becomes ".cache".
        if (isInside(QDir::cleanPath(root), home))
            arguments << QStringLiteral("--root") << QDir::cleanPath(root).mid(home.size() + 1);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ScannedEntry &entry = entries.at(i);
        // An item is its position, its number of steps and then a name and facts per step. For
        // ".cache/foo" as the first item this gives --item 0 2 .cache, the facts of folders[1],
        // foo, the facts of the item. folders[0] describes home, which is why a step's folder is
        // found at step + 1.
        arguments << QStringLiteral("--item") << QString::number(i) << QString::number(entry.steps.size());
        for (qsizetype step = 0; step < entry.steps.size(); ++step)
            arguments << entry.steps.at(step)
                      << factsArgument(step + 1 < entry.steps.size() ? entry.folders.value(step + 1) : entry.item);
    }
    return arguments;
}

MacAppUninstallerService::PrivilegedOutcome MacAppUninstallerService::performBatchedPrivilegedRemoval(
    const QList<std::pair<QString, ScannedEntry>> &items) const
{
    const QString home = QDir::cleanPath(m_environment.home);
    QList<std::pair<QString, ScannedEntry>> candidates;
    for (const auto &[id, entry] : items) {
        if (entry.isGone())
            continue;
        // Only what the scan reached from the home folder can be walked to again from there.
        if (QDir::cleanPath(entry.root) != home || !isPrivilegedCandidate(entry.path())) {
            log(QStringLiteral("batch privileged removal skipped (out of scope): %1").arg(entry.path()));
            continue;
        }
        // From here on an item's position in this list is its number in the arguments and in the
        // remover's output, so the order must not change.
        candidates.append({id, entry});
    }
    if (candidates.isEmpty())
        return {};
    QList<ScannedEntry> entries;
    for (const auto &candidate : std::as_const(candidates))
        entries << candidate.second;
    // The whole batch goes through a single pkexec run.
    const QStringList arguments = QStringList {m_environment.privilegedRemoverProgram}
        + privilegedRemoverArguments(privilegedRemovalAllowedRoots(), entries);
    const ProcessOutcome outcome = ProcessRunner::run(m_environment.pkexecProgram, arguments, privilegedTimeoutSeconds);
    // These are the statuses pkexec itself uses when authorization is dismissed or not obtained.
    // Another nonzero status does not discard the output, since some items may have been removed.
    const bool refused = outcome.exitCode == 126 || outcome.exitCode == 127;
    if (m_environment.privilegedRemoverProgram.isEmpty() || !outcome.started || outcome.timedOut || outcome.crashed
        || refused) {
        QString reason = outcome.started ? QString::fromLocal8Bit(outcome.standardError).trimmed() : outcome.failure;
        if (reason.isEmpty())
            reason = QStringLiteral("exit status %1").arg(outcome.exitCode);
        log(QStringLiteral("batch privileged removal failed: %1").arg(reason));
        // An empty outcome leaves all items in the caller's failed list.
        return {};
    }
    // The remover names each item by its position: "removed 0", "changed 1", "failed 2".
    PrivilegedOutcome result;
    for (const QByteArray &line : outcome.standardOutput.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        bool ok = false;
        const qsizetype index = words.size() == 2 ? words.at(1).toLongLong(&ok) : -1;
        // "changed 1" marks the second candidate. Lines with another form, a bad number or a
        // position out of range are ignored, and "removed" and "failed" lines are not used because
        // the check below settles both.
        if (ok && words.at(0) == "changed" && index >= 0 && index < candidates.size())
            result.changed.insert(candidates.at(index).first);
    }
    // Removed only when the very entry is gone, whatever the remover said.
    for (const auto &[id, entry] : std::as_const(candidates)) {
        if (entry.isGone())
            result.removed.insert(id);
        else if (result.changed.contains(id))
            log(QStringLiteral("left alone, changed since the scan: %1").arg(entry.path()));
    }
    return result;
}

// Runs the whole uninstall in a fixed order: quit, leftovers, privileged batch, bundle. A failed
// leftover does not stop the run, and it shows in the lists of the result, while errorMessage
// speaks only of the bundle.
UninstallResult MacAppUninstallerService::uninstallNow(const InstalledAppItem &app,
    const QSet<QString> &selectedResidualIDs, bool includeMainApp, const Progress &onProgress) const
{
    const auto report = [&](const QString &text) {
        if (onProgress)
            onProgress(text);
    };
    UninstallResult result;
    result.appName = app.name;
    result.appURL = app.appURL;

    // The application is asked to quit before its files go, since it could otherwise write them
    // again. The wait has a fixed length, and the run goes on whether or not the application has
    // ended.
    if (isAppRunning(app.bundleId, app.appURL)) {
        report(AppLocalization::format(QStringLiteral("app-uninstaller.terminating-running-app"), {app.name}));
        terminateRunningApp(app.bundleId, app.appURL);
        if (m_environment.pause)
            m_environment.pause(quitPauseMilliseconds);
        else
            QThread::msleep(quitPauseMilliseconds);
    }

    QList<std::pair<QString, ScannedEntry>> privileged;
    bool privilegedPass = false;
    for (const AppResidualItem &residual : app.residuals) {
        // Leftovers that were not selected appear in none of the result's lists.
        if (!selectedResidualIDs.contains(residual.id))
            continue;
        report(AppLocalization::format(QStringLiteral("app-uninstaller.cleaning-residual"), {residual.name}));
        std::optional<ScannedEntry> entry = entryOf(residual.url, residual.origin);
        // A file the application wrote since the scan (a setting saved as it quit, a log that
        // grew) is still the same leftover: its facts are taken again, after the pause above.
        if (entry)
            entry = entry->withFileFactsRetaken(quint32(::geteuid()));
        // Only what this run removes counts as freed.
        switch (safelyRemoveItem(residual.url, entry)) {
        // Already gone counts as deleted, but adds nothing to the freed bytes.
        case Removal::absent:
            result.deletedResiduals << residual;
            break;
        case Removal::removed:
            result.deletedResiduals << residual;
            result.totalFreedBytes += residual.size;
            break;
        // A changed leftover is not passed to the privileged batch: more rights would not make it
        // what the user chose.
        case Removal::changed:
            result.failedResiduals << residual;
            result.changedResiduals << residual;
            break;
        case Removal::failed:
            result.failedResiduals << residual;
            privilegedPass = privilegedPass || !residual.url.isEmpty();
            if (entry && !residual.url.isEmpty())
                privileged.append({residual.id, *entry});
            break;
        }
    }

    if (privilegedPass) {
        report(AppLocalization::string(QStringLiteral("app-uninstaller.cleaning-residuals-privileged")));
        const PrivilegedOutcome removal = performBatchedPrivilegedRemoval(privileged);
        QList<AppResidualItem> stillThere;
        // Sorts the failed list anew: what the batch removed moves to the deleted list and adds
        // its size, the rest stays in its order. Leftovers that had changed earlier are in neither
        // set of the batch and simply stay.
        for (const AppResidualItem &residual : std::as_const(result.failedResiduals)) {
            if (removal.removed.contains(residual.id)) {
                result.deletedResiduals << residual;
                result.totalFreedBytes += residual.size;
            } else {
                stillThere << residual;
                if (removal.changed.contains(residual.id))
                    result.changedResiduals << residual;
            }
        }
        result.failedResiduals = stillThere;
    }

    // For a system application only the selected leftovers are removed; the bundle stays and the
    // message says why.
    if (app.isSystemApp) {
        result.errorMessage = AppLocalization::string(QStringLiteral("app-uninstaller.error-system-protected"));
    } else if (includeMainApp) {
        bool user = false;
        // A flatpak is uninstalled by flatpak, never trashed.
        const bool flatpak = isFlatpakBundle(app.appURL, &user);
        const std::optional<ScannedEntry> entry = flatpak ? std::nullopt : entryOf(app.appURL, app.bundleOrigin);
        // With an entry the question is whether that very item is gone, otherwise whether anything
        // exists at the path. A bundle that is already gone counts as deleted without freed bytes.
        if (entry ? entry->isGone() : !FileOperations::exists(QDir::cleanPath(app.appURL))) {
            result.mainAppDeleted = true;
        } else {
            report(AppLocalization::format(QStringLiteral("app-uninstaller.trashing-app"), {app.name}));
            // Only a real removal counts for the bundle. One that changed since the scan or could
            // not be removed gives the error message and leaves mainAppDeleted false.
            result.mainAppDeleted
                = flatpak ? removeFlatpak(app) : safelyRemoveItem(app.appURL, entry) == Removal::removed;
            if (result.mainAppDeleted)
                result.totalFreedBytes += app.mainSize;
            else
                result.errorMessage = AppLocalization::string(QStringLiteral("app-uninstaller.error-trash-failed"));
        }
    }
    return result;
}

#include "moc_MacAppUninstallerService.cpp"
