/*
 * Builds the application list from desktop entries and AppImages on disk and adds versions and
 * sizes reported by two package tools. The function find drives the work: it queries dpkg once,
 * collects the AppImages, walks the system folders and then the user folders, and appends the
 * AppImages last. The AppImages have to be collected before the user folders are walked, because a
 * user entry that starts one is merged into it instead of being listed. The other functions keep
 * no state; what a run shares lives in find's locals. A tool that is absent or fails costs
 * versions or sizes, not list entries.
 */
#include "platform/apps/ApplicationCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "platform/desktop/DesktopEntry.h"
#include "platform/shell/ProcessRunner.h"

namespace {

constexpr double queryTimeoutSeconds = 60;

// Handed to DesktopEntry::execProgram with each Exec value. These programs start something else
// named in their arguments, so their own names say little about the application.
const QStringList interpreters
    = {QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("python"), QStringLiteral("python3"),
        QStringLiteral("perl"), QStringLiteral("java"), QStringLiteral("flatpak"), QStringLiteral("env")};

// Direct, visible entries of `folder` whose name ends exactly in `suffix`, sorted by name.
QStringList directEntries(const QString &folder, const QString &suffix)
{
    // A folder that does not exist gives an empty list, so callers need not check for it. The
    // suffix match is case-sensitive: "a.DESKTOP" is skipped.
    QStringList paths;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().endsWith(suffix) && !entry.fileName().startsWith(QLatin1Char('.'))
            && entry.fileName().size() > suffix.size())
            paths << entry.filePath();
    }
    return paths;
}

// The default value doubles as "not packaged": an empty version and a size of -1.
struct PackageFacts
{
    QString version;
    qint64 size = -1;
};

// One dpkg-query call: the version and size of the package owning each desktop entry.
QHash<QString, PackageFacts> packagedEntries(const QString &dpkgQuery)
{
    QHash<QString, PackageFacts> facts;
    if (!QFileInfo(dpkgQuery).isExecutable())
        return facts;
    const ProcessOutcome outcome = ProcessRunner::run(dpkgQuery,
        {QStringLiteral("-W"), QStringLiteral("-f=${Package}\t${Version}\t${Installed-Size}\n${db-fsys:Files}")},
        queryTimeoutSeconds);
    if (!outcome.started || outcome.exitCode != 0)
        return facts;
    // The output is one unindented line per package followed by its files, each indented by a
    // space. The facts parsed last therefore apply to every path up to the next package line.
    PackageFacts current;
    for (const QByteArray &line : outcome.standardOutput.split('\n')) {
        if (line.startsWith(' ')) {
            const QByteArray path = line.trimmed();
            if (path.endsWith(".desktop"))
                facts.insert(QString::fromUtf8(path), current);
        } else if (!line.isEmpty()) {
            const QList<QByteArray> fields = line.split('\t');
            current.version = fields.size() > 1 ? QString::fromUtf8(fields[1]) : QString();
            bool ok = false;
            // Installed-Size counts KiB, so "2048" becomes 2097152 bytes. A missing or non-numeric
            // field gives -1, which keeps an unknown size apart from a size of zero.
            const qint64 kib = fields.size() > 2 ? fields[2].toLongLong(&ok) : 0;
            current.size = ok ? kib * 1024 : -1;
        }
    }
    return facts;
}

// One flatpak call: the version of each installed application by id.
QHash<QString, QString> flatpakVersions(const QString &flatpak)
{
    QHash<QString, QString> versions;
    if (!QFileInfo(flatpak).isExecutable())
        return versions;
    const ProcessOutcome outcome = ProcessRunner::run(flatpak,
        {QStringLiteral("list"), QStringLiteral("--app"), QStringLiteral("--columns=application,version")},
        queryTimeoutSeconds);
    if (!outcome.started || outcome.exitCode != 0)
        return versions;
    for (const QByteArray &line : outcome.standardOutput.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // Lines without a second column are skipped, among them the empty piece after the final
        // newline.
        if (fields.size() >= 2 && !fields[0].isEmpty() && !versions.contains(QString::fromUtf8(fields[0])))
            versions.insert(QString::fromUtf8(fields[0].trimmed()), QString::fromUtf8(fields[1].trimmed()));
    }
    return versions;
}

// Candidates run from the preferred languages through the Chinese variants to the plain Name.
// Empty values are dropped and a repeated name keeps its first place: "Files", "", "Files",
// "Dateien" becomes "Files", "Dateien".
QStringList nameCandidates(const DesktopEntry &entry, const QStringList &languages, bool chinese)
{
    QStringList names;
    for (const QString &language : languages)
        names << entry.localized(QStringLiteral("Name"), {language});
    if (chinese) {
        const QHash<QString, QString> localized = entry.localizedValues(QStringLiteral("Name"));
        for (const char *code : {"zh_CN", "zh", "zh_TW", "zh_HK"})
            names << localized.value(QString::fromLatin1(code));
    }
    names << entry.value(QStringLiteral("Name"));
    QStringList kept;
    for (const QString &name : std::as_const(names)) {
        if (!name.isEmpty() && !kept.contains(name))
            kept << name;
    }
    return kept;
}

// The slash added to each root makes this a match of whole path components: "/usr/share/x" is
// inside "/usr/share", while "/usr/shared/x" and "/usr/share" itself are not.
bool isInside(const QString &path, const QStringList &roots)
{
    for (const QString &root : roots) {
        if (path.startsWith(QDir::cleanPath(root) + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

namespace ApplicationCatalog {

// The two tool paths are not set here and keep their defaults from the struct.
Folders Folders::live(const QString &home, const QString &dataHome)
{
    Folders folders;
    folders.systemEntries = {QStringLiteral("/usr/share/applications"), QStringLiteral("/usr/local/share/applications"),
        QStringLiteral("/var/lib/flatpak/exports/share/applications")};
    folders.userEntries = {
        dataHome + QStringLiteral("/applications"), dataHome + QStringLiteral("/flatpak/exports/share/applications")};
    folders.appImages = home + QStringLiteral("/Applications");
    folders.flatpakRoots = {QStringLiteral("/var/lib/flatpak"), dataHome + QStringLiteral("/flatpak")};
    folders.protectedRoots = {QStringLiteral("/usr/share"), QStringLiteral("/usr/local/share")};
    folders.ownEntryId = QStringLiteral("orvanta");
    folders.iconRoots = {dataHome + QStringLiteral("/icons"), QStringLiteral("/usr/local/share/icons"),
        QStringLiteral("/usr/share/icons")};
    folders.iconThemes = {QStringLiteral("hicolor")};
    folders.pixmapFolders = {QStringLiteral("/usr/share/pixmaps")};
    return folders;
}

QString iconFile(const Folders &folders, const QString &icon)
{
    if (icon.isEmpty())
        return {};
    if (QDir::isAbsolutePath(icon))
        return QFileInfo(icon).isFile() ? QDir::cleanPath(icon) : QString();
    // A relative value with a slash is not a plain icon name; joined to a root it could address
    // some other folder.
    if (icon.contains(QLatin1Char('/')))
        return {};
    const QStringList sizes
        = {QStringLiteral("128x128"), QStringLiteral("scalable"), QStringLiteral("256x256"), QStringLiteral("512x512"),
            QStringLiteral("96x96"), QStringLiteral("64x64"), QStringLiteral("48x48"), QStringLiteral("32x32")};
    const QStringList extensions = {QStringLiteral(".png"), QStringLiteral(".svg")};
    // The nesting sets the priority: theme, then size, then root, then extension. Within one
    // theme, a 128x128 icon in the last root wins over a scalable one in the first root.
    for (const QString &theme : folders.iconThemes) {
        for (const QString &size : sizes) {
            for (const QString &root : folders.iconRoots) {
                for (const QString &extension : extensions) {
                    const QString path = root + QLatin1Char('/') + theme + QLatin1Char('/') + size
                        + QStringLiteral("/apps/") + icon + extension;
                    if (QFileInfo(path).isFile())
                        return path;
                }
            }
        }
    }
    for (const QString &folder : folders.pixmapFolders) {
        for (const QString &extension : {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")}) {
            const QString path = folder + QLatin1Char('/') + icon + extension;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

QList<Application> find(const Folders &folders, const QStringList &languages, bool chinese)
{
    const QHash<QString, PackageFacts> packages = packagedEntries(folders.dpkgQuery);
    // Filled when the first flatpak entry turns up, so a system without such entries never starts
    // flatpak. The separate flag keeps an empty answer from causing a second call.
    QHash<QString, QString> flatpaks;
    bool flatpaksRead = false;

    const QStringList appImages = directEntries(folders.appImages, QStringLiteral(".AppImage"));
    QHash<QString, Application> appImageApps;
    // QHash has no stable order, so the sorted paths are kept here for the final append.
    QStringList appImageOrder;
    for (const QString &path : appImages) {
        Application app;
        // Cleaned in the same way as the program path below, since the two are compared as plain
        // strings.
        app.bundlePath = QDir::cleanPath(path);
        app.fileName = QFileInfo(path).completeBaseName();
        app.id = app.fileName;
        app.isAppImage = true;
        appImageApps.insert(app.bundlePath, app);
        appImageOrder << app.bundlePath;
    }

    QList<Application> found;
    QSet<QString> seenIds;
    const auto addFolder = [&](const QString &folder, bool system) {
        for (const QString &path : directEntries(folder, QStringLiteral(".desktop"))) {
            const std::optional<DesktopEntry> entry = DesktopEntry::read(path);
            if (!entry || !entry->isVisibleApplication())
                continue;
            // The complete base name drops just the last suffix: "org.example.App.desktop" gives
            // "org.example.App", not "org".
            const QString id = QFileInfo(path).completeBaseName();
            Application app;
            app.entryPath = QDir::cleanPath(path);
            app.id = id;
            app.nameCandidates = nameCandidates(*entry, languages, chinese);
            const QString program = DesktopEntry::execProgram(entry->value(QStringLiteral("Exec")), interpreters);
            const QString wmClass = entry->value(QStringLiteral("StartupWMClass"));
            // Keeps the part after the last slash: "/usr/bin/foo" and "foo" both give "foo".
            if (!program.isEmpty())
                app.extraAliases << program.section(QLatin1Char('/'), -1);
            if (!wmClass.isEmpty())
                app.extraAliases << wmClass;
            app.iconPath = iconFile(folders, entry->value(QStringLiteral("Icon")));

            // A user entry that starts one of the AppImages lends it its names and goes with it.
            const QString started = QDir::cleanPath(program);
            if (!system && appImageApps.contains(started)) {
                Application &image = appImageApps[started];
                // The first entry to match an AppImage describes it. Later ones change nothing but
                // are still left out of the list by the continue below.
                if (image.entryPath.isEmpty()) {
                    image.entryPath = app.entryPath;
                    image.nameCandidates = app.nameCandidates;
                    // The AppImage keeps its own file name as id, so the entry's id is saved as an
                    // alias.
                    image.extraAliases = app.extraAliases + QStringList {id};
                    image.iconPath = app.iconPath;
                    image.version = entry->value(QStringLiteral("X-AppImage-Version"));
                }
                continue;
            }

            QString flatpakRoot;
            // An entry counts as a flatpak when its folder is the export folder of a known root.
            // From "/var/lib/flatpak/exports/share/applications", the id "org.example.App" gets
            // the bundle "/var/lib/flatpak/app/org.example.App".
            for (const QString &root : folders.flatpakRoots) {
                if (QDir::cleanPath(folder) == QDir::cleanPath(root + QStringLiteral("/exports/share/applications")))
                    flatpakRoot = QDir::cleanPath(root);
            }
            if (!flatpakRoot.isEmpty()) {
                if (!flatpaksRead) {
                    flatpaks = flatpakVersions(folders.flatpak);
                    flatpaksRead = true;
                }
                app.isFlatpak = true;
                app.bundlePath = flatpakRoot + QStringLiteral("/app/") + id;
                app.version = flatpaks.value(id);
            } else {
                app.bundlePath = app.entryPath;
                // An entry no package owns gets the default facts, hence an empty version and size
                // -1.
                const PackageFacts facts = packages.value(app.entryPath);
                app.version = facts.version;
                app.packageSize = facts.size;
            }
            app.fileName = id;
            // Flatpaks are exempt from the folder rule but not from the own-id rule, which applies
            // wherever the entry lies.
            app.isSystem = (!app.isFlatpak && isInside(app.entryPath, folders.protectedRoots))
                || (!folders.ownEntryId.isEmpty() && id == folders.ownEntryId);
            // The set holds bundle paths, not ids: the same id in two ordinary folders gives two
            // applications, while a folder listed twice adds its entries once.
            if (seenIds.contains(app.bundlePath))
                continue;
            seenIds.insert(app.bundlePath);
            found << app;
        }
    };
    for (const QString &folder : folders.systemEntries)
        addFolder(folder, true);
    for (const QString &folder : folders.userEntries)
        addFolder(folder, false);
    // Appended after the user folders are done, because those may still have filled in names, icon
    // and version.
    for (const QString &path : std::as_const(appImageOrder))
        found << appImageApps.value(path);
    return found;
}

} // namespace ApplicationCatalog
