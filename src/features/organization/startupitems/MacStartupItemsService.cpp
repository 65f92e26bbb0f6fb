#include "features/organization/startupitems/MacStartupItemsService.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/localization/AppLocalization.h"
#include "features/organization/startupitems/StartupItemsError.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/files/FileOperationError.h"
#include "platform/files/FileOperations.h"
#include "platform/format/NaturalOrder.h"
#include "platform/startup/StartupEntries.h"
#include "platform/system/UserAccount.h"

namespace {

const QLatin1String disabledSuffix(".disabled");

struct KnownName
{
    QStringList patterns;
    const char *key;
};

// Well-known agents by a part of their label, first match wins.
const QList<KnownName> &knownNames()
{
    static const QList<KnownName> rows {
        {{QStringLiteral("tencent.lemon"), QStringLiteral("lemonmonitor")}, "startup-items.known.01"},
        {{QStringLiteral("clash-verge"), QStringLiteral("clash")}, "startup-items.known.02"},
        {{QStringLiteral("awesun"), QStringLiteral("oray")}, "startup-items.known.03"},
        {{QStringLiteral("uuremote")}, "startup-items.known.04"},
        {{QStringLiteral("cleanmymac")}, "startup-items.known.05"},
        {{QStringLiteral("mysql")}, "startup-items.known.06"},
        {{QStringLiteral("mongodb")}, "startup-items.known.07"},
        {{QStringLiteral("sangfor"), QStringLiteral("ecagent")}, "startup-items.known.08"},
        {{QStringLiteral("rustdesk")}, "startup-items.known.09"},
        {{QStringLiteral("google.keystone")}, "startup-items.known.10"},
        {{QStringLiteral("google.chrome")}, "startup-items.known.11"},
        {{QStringLiteral("googleupdater")}, "startup-items.known.12"},
        {{QStringLiteral("xinwechat"), QStringLiteral("wechat")}, "startup-items.known.13"},
        {{QStringLiteral("microsoft.autoupdate")}, "startup-items.known.14"},
        {{QStringLiteral("microsoft.teams")}, "startup-items.known.15"},
        {{QStringLiteral("microsoft.onedrive")}, "startup-items.known.16"},
        {{QStringLiteral("docker")}, "startup-items.known.17"},
        {{QStringLiteral("spotify")}, "startup-items.known.18"},
        {{QStringLiteral("adobe"), QStringLiteral("creativecloud"), QStringLiteral("armdc")}, "startup-items.known.19"},
        {{QStringLiteral("steam"), QStringLiteral("valvesoftware")}, "startup-items.known.20"},
        {{QStringLiteral("baidu")}, "startup-items.known.21"},
        {{QStringLiteral("alipay")}, "startup-items.known.22"},
        {{QStringLiteral("dropbox")}, "startup-items.known.23"},
        {{QStringLiteral("jetbrains")}, "startup-items.known.24"},
        {{QStringLiteral("1password")}, "startup-items.known.25"},
        {{QStringLiteral("zoom")}, "startup-items.known.26"},
        {{QStringLiteral("notion")}, "startup-items.known.27"},
        {{QStringLiteral("telegram")}, "startup-items.known.28"},
        {{QStringLiteral("qq")}, "startup-items.known.29"},
        {{QStringLiteral("shadowsocks"), QStringLiteral("trojan")}, "startup-items.known.30"},
        {{QStringLiteral("java"), QStringLiteral("oracle")}, "startup-items.known.31"},
    };
    return rows;
}

QString canonicalFolder(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

MacShellRunner::Result runLive(const QString &program, const QStringList &arguments, double timeout)
{
    return MacShellRunner::runBlocking(program, arguments, timeout);
}

} // namespace

MacStartupItemsService::Environment MacStartupItemsService::Environment::live()
{
    Environment environment;
    environment.sources = StartupSources::live(UserAccount::realUserHomeURL());
    environment.run = runLive;
    const QString pkexec = environment.sources.pkexec;
    environment.elevate = [pkexec](const QStringList &vector) { return runLive(pkexec, vector, administratorTimeout); };
    environment.move = FileOperations::moveNoReplace;
    return environment;
}

MacStartupItemsService::MacStartupItemsService(Environment environment)
    : m_environment(std::move(environment))
{
    if (!m_environment.run)
        m_environment.run = runLive;
    if (!m_environment.move)
        m_environment.move = FileOperations::moveNoReplace;
}

MacStartupItemsService &MacStartupItemsService::shared()
{
    static MacStartupItemsService service(Environment::live());
    return service;
}

QString MacStartupItemsService::resolveFriendlyName(
    const QString &label, const std::optional<QString> &program, const QString &declaredName)
{
    if (!declaredName.trimmed().isEmpty())
        return declaredName.trimmed();
    QString stripped = label;
    for (const char *ending : {".plist", ".desktop", ".service"})
        stripped.remove(QLatin1String(ending));
    const QString base = stripped.split(QLatin1Char('.')).constLast();
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    if (han.match(base).hasMatch())
        return base;
    const QString lower = label.toLower();
    for (const KnownName &row : knownNames()) {
        for (const QString &pattern : row.patterns) {
            if (lower.contains(pattern))
                return AppLocalization::string(QLatin1String(row.key));
        }
    }
    if (program) {
        const QString name = QFileInfo(*program).completeBaseName();
        if (!name.isEmpty() && name != QLatin1String("launch"))
            return name;
    }
    return base;
}

QList<StartupItem> MacStartupItemsService::scanStartupItems() const
{
    QMutexLocker lock(&m_mutex);
    const StartupSources &sources = m_environment.sources;
    QList<StartupItem> items;
    const auto add = [&items](const QList<StartupEntries::Entry> &entries, StartupItemType type) {
        for (const StartupEntries::Entry &entry : entries) {
            items << StartupItem(entry.label, resolveFriendlyName(entry.label, entry.program, entry.name), entry.path,
                entry.program, type, entry.enabled,
                entry.isProtected || entry.label.startsWith(QLatin1String("com.apple.")));
        }
    };
    const QStringList languages {AppLocalization::selectedLocale().name()};
    if (FileOperations::isDirectory(sources.userAutostart))
        add(StartupEntries::autostartEntries(sources.userAutostart, sources.ownEntryId, languages),
            StartupItemType::userAgent);
    if (FileOperations::isDirectory(sources.userUnits))
        add(StartupEntries::userUnits(sources.userUnits), StartupItemType::userAgent);
    if (FileOperations::isDirectory(sources.systemAutostart))
        add(StartupEntries::autostartEntries(sources.systemAutostart, sources.ownEntryId, languages),
            StartupItemType::systemAgent);
    const bool anyDaemonFolder = std::any_of(sources.daemonFolders.cbegin(), sources.daemonFolders.cend(),
        [&](const QString &folder) { return FileOperations::isDirectory(sources.systemRoot + folder); });
    if (anyDaemonFolder) {
        const MacShellRunner::Result listing = m_environment.run(
            sources.systemctl, StartupEntries::listUnitFilesArguments(sources.systemRoot), commandTimeout);
        if (listing.succeeded)
            add(StartupEntries::daemonUnits(listing.output.toUtf8(), sources.systemRoot, sources.daemonFolders),
                StartupItemType::systemDaemon);
    }

    const QCollator collator = NaturalOrder::collator(AppLocalization::selectedLocale());
    std::stable_sort(items.begin(), items.end(), [&collator](const StartupItem &a, const StartupItem &b) {
        if (a.isEnabled != b.isEnabled)
            return a.isEnabled;
        return collator.compare(a.displayName, b.displayName) < 0;
    });
    return items;
}

MacStartupItemsService::ToggleResult MacStartupItemsService::toggleItem(const StartupItem &item, bool enable) const
{
    QMutexLocker lock(&m_mutex);
    const bool isUnit = item.type == StartupItemType::systemDaemon || item.fileURL.endsWith(QLatin1String(".service"));
    return isUnit ? toggleUnit(item, enable) : ToggleResult {toggleAutostart(item, enable), std::nullopt};
}

std::optional<StartupItem> MacStartupItemsService::storedItem(const StartupItem &item) const
{
    // The same file under its name switched on or off.
    const QString on
        = item.fileURL.endsWith(disabledSuffix) ? item.fileURL.chopped(disabledSuffix.size()) : item.fileURL;
    for (const StartupItem &found : scanStartupItems()) {
        if (found.type == item.type && (found.fileURL == on || found.fileURL == on + disabledSuffix))
            return found;
    }
    return std::nullopt;
}

bool MacStartupItemsService::isDirectChild(const QString &path, const QString &folder) const
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(path);
    return canonicalFolder(info.absolutePath()) == canonicalFolder(folder);
}

QString MacStartupItemsService::toggleAutostart(const StartupItem &item, bool enable) const
{
    const QString path = item.fileURL;
    const bool offByName = QFileInfo(path).fileName().endsWith(disabledSuffix);
    const bool isUserEntry = isDirectChild(path, m_environment.sources.userAutostart);
    if (!enable) {
        if (offByName)
            return path;
        const QString target = path + disabledSuffix;
        rename(path, target);
        if (isUserEntry)
            runGeneratedUnit(item.label, false);
        return target;
    }

    const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
    const bool offByKey = entry
        && (entry->flag(QStringLiteral("Hidden"))
            || entry->value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"));
    // The key is never rewritten through a link: that would change the file it points to.
    if (offByKey && !isUserEntry)
        throw StartupItemsError(QStringLiteral("startup-items.error-disabled-by-key"));
    if (offByKey && QFileInfo(path).isSymLink())
        throw StartupItemsError(QStringLiteral("startup-items.error-link-disabled-by-key"));
    const QString target = offByName ? path.chopped(disabledSuffix.size()) : path;
    if (target != path)
        rename(path, target);
    if (offByKey)
        StartupEntries::enableByKey(target);
    if (isUserEntry)
        runGeneratedUnit(item.label, true);
    return target;
}

void MacStartupItemsService::rename(const QString &from, const QString &to) const
{
    try {
        m_environment.move(from, to);
    } catch (const FileOperationError &error) {
        const bool refused = error.errorNumber() == EACCES || error.errorNumber() == EPERM;
        if (!refused || !isDirectChild(from, m_environment.sources.systemAutostart)
            || !isDirectChild(to, m_environment.sources.systemAutostart))
            throw;
        administratorMove(from, to);
    }
}

QString MacStartupItemsService::withSystemDetail(const QString &key, const QString &systemText)
{
    // The system's own words, in its language, only as a detail under ours.
    return StartupItemsError(key, systemText).localizedDescription();
}

void MacStartupItemsService::administratorMove(const QString &from, const QString &to) const
{
    if (FileOperations::exists(to))
        throw FileOperationError(to, EEXIST, QString::fromLocal8Bit(std::strerror(EEXIST)));
    if (!m_environment.elevate)
        throw StartupItemsError(QStringLiteral("startup-items.error-not-moved"));
    const MacShellRunner::Result result = m_environment.elevate({m_environment.sources.mv, QStringLiteral("-T"),
        QStringLiteral("--no-clobber"), QStringLiteral("--"), from, to});
    if (result.exitCode == 126)
        throw StartupItemsError(QStringLiteral("startup-items.error-not-moved"), result.errorOutput);
    // "mv --no-clobber" ends well without moving when the name is taken: look at the disk.
    if (FileOperations::exists(from) || !FileOperations::exists(to))
        throw StartupItemsError(QStringLiteral("startup-items.error-not-moved"));
}

void MacStartupItemsService::runGeneratedUnit(const QString &label, bool start) const
{
    const StartupSources &sources = m_environment.sources;
    const QString unit = StartupEntries::generatedUnitName(label);
    if (sources.generatedUnits.isEmpty() || !FileOperations::exists(sources.generatedUnits + QLatin1Char('/') + unit))
        return;
    // Whether it stops or starts, the entry's new name holds from the next login.
    m_environment.run(sources.systemctl,
        {QStringLiteral("--user"), start ? QStringLiteral("start") : QStringLiteral("stop"), unit}, commandTimeout);
}

MacStartupItemsService::ToggleResult MacStartupItemsService::toggleUnit(const StartupItem &item, bool enable) const
{
    const StartupSources &sources = m_environment.sources;
    const QString unit = QFileInfo(item.fileURL).fileName();
    const QString verb = enable ? QStringLiteral("enable") : QStringLiteral("disable");
    MacShellRunner::Result result;
    if (item.type == StartupItemType::systemDaemon) {
        QStringList vector {sources.systemctl};
        if (!sources.systemRoot.isEmpty())
            vector << QStringLiteral("--root=") + sources.systemRoot;
        vector << verb << QStringLiteral("--") << unit;
        if (!m_environment.elevate)
            throw StartupItemsError(QStringLiteral("startup-items.error-not-switched"));
        result = m_environment.elevate(vector);
    } else {
        result = m_environment.run(
            sources.systemctl, {QStringLiteral("--user"), verb, QStringLiteral("--"), unit}, commandTimeout);
    }
    if (!result.succeeded)
        throw StartupItemsError(QStringLiteral("startup-items.error-not-switched"), result.errorOutput);
    if (item.type == StartupItemType::systemDaemon)
        return {item.fileURL, std::nullopt};
    // The next login is settled; whether it runs now is another matter, reported apart.
    const MacShellRunner::Result now = m_environment.run(sources.systemctl,
        {QStringLiteral("--user"), enable ? QStringLiteral("start") : QStringLiteral("stop"), QStringLiteral("--"),
            unit},
        commandTimeout);
    if (!now.succeeded)
        return {item.fileURL, now.errorOutput.trimmed()};
    return {item.fileURL, std::nullopt};
}
