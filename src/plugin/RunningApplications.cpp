#include "plugin/RunningApplications.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>

namespace RunningApplications {

namespace {

constexpr qint64 maxEnvironmentBytes = 256 * 1024;
constexpr qint64 maxSmallFileBytes = 64 * 1024;

QByteArray readBounded(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

// The executable's file name; empty for kernel threads and processes we may not inspect.
QString executableName(const QByteArray &processFolder)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink((processFolder + "/exe").constData(), target, sizeof(target) - 1);
    if (length <= 0)
        return {};
    QString path = QFile::decodeName(QByteArray(target, length));
    const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QFileInfo(path).fileName();
}

// The desktop entry GIO recorded when it launched exactly this process.
QString launchedDesktopFile(const QByteArray &processFolder, const QByteArray &pid)
{
    const QByteArray environment = readBounded(QFile::decodeName(processFolder + "/environ"), maxEnvironmentBytes);
    QByteArray file;
    QByteArray launchedPid;
    for (const QByteArray &entry : environment.split('\0')) {
        if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
            file = entry.mid(int(sizeof("GIO_LAUNCHED_DESKTOP_FILE=")) - 1);
        else if (entry.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            launchedPid = entry.mid(int(sizeof("GIO_LAUNCHED_DESKTOP_FILE_PID=")) - 1);
    }
    // Children inherit the variables; only the launched process itself counts.
    if (file.isEmpty() || launchedPid != pid)
        return {};
    return QFile::decodeName(file);
}

// The unit of the process's cgroup (unified hierarchy), such as "app-gnome-org.gnome.Nautilus-1234.scope".
QString cgroupUnit(const QByteArray &processFolder)
{
    const QByteArray cgroups = readBounded(QFile::decodeName(processFolder + "/cgroup"), maxSmallFileBytes);
    for (const QByteArray &line : cgroups.split('\n')) {
        if (line.startsWith("0::")) {
            const QByteArray path = line.mid(3);
            return QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
        }
    }
    return {};
}

QString unescapeUnitName(const QString &text)
{
    QByteArray out;
    const QByteArray in = text.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

// The entry's Name in the user's locale ("Name[de_DE]", "Name[de]"), else its plain Name.
QString desktopEntryName(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    const QLocale locale;
    const QString full = locale.name();
    const QString language = full.section(QLatin1Char('_'), 0, 0);
    const QStringList keys { QStringLiteral("Name[%1]").arg(full), QStringLiteral("Name[%1]").arg(language),
        QStringLiteral("Name") };
    QHash<QString, QString> found;
    bool inMainGroup = false;
    const QString text = QString::fromUtf8(readBounded(path, maxSmallFileBytes));
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (keys.contains(key) && !found.contains(key))
            found.insert(key, line.mid(equals + 1).trimmed());
    }
    for (const QString &key : keys) {
        if (!found.value(key).isEmpty())
            return found.value(key);
    }
    return {};
}

struct DesktopApplication
{
    QString id;
    QString entryPath;
};

DesktopApplication desktopApplication(const QByteArray &processFolder, const QByteArray &pid)
{
    const QString launched = launchedDesktopFile(processFolder, pid);
    if (launched.endsWith(QLatin1String(".desktop"))) {
        const QString id = QFileInfo(launched).completeBaseName();
        return { id, QDir::isAbsolutePath(launched) ? launched : QString() };
    }
    const QString id = applicationIdFromUnit(cgroupUnit(processFolder));
    if (id.isEmpty())
        return {};
    return { id, QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop")) };
}

} // namespace

void addApplicationId(const QString &id, QSet<QString> &names)
{
    const QString lower = id.toLower();
    if (lower.isEmpty())
        return;
    names.insert(lower);
    const QStringList parts = lower.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() > 2) {
        names.insert(parts.at(1));
        names.insert(parts.last());
    }
}

QString applicationIdFromUnit(const QString &unit)
{
    if (!unit.startsWith(QLatin1String("app-")))
        return {};
    QStringList parts;
    if (unit.endsWith(QLatin1String(".scope"))) {
        parts = unit.chopped(int(sizeof(".scope")) - 1).split(QLatin1Char('-'));
        // app, [launcher,] id, random
        if (parts.size() < 3)
            return {};
        parts.removeLast();
    } else if (unit.endsWith(QLatin1String(".service"))) {
        QString name = unit.chopped(int(sizeof(".service")) - 1);
        name = name.section(QLatin1Char('@'), 0, 0);
        parts = name.split(QLatin1Char('-'));
        if (parts.size() < 2)
            return {};
    } else {
        return {};
    }
    return unescapeUnitName(parts.last());
}

QStringList protectionNames()
{
    QSet<QString> names;
    QHash<QString, QString> entryNames;
    const uid_t user = ::getuid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QByteArray pid = entry.toLatin1();
        const QByteArray folder = "/proc/" + pid;
        struct stat info
        {
        };
        if (::stat(folder.constData(), &info) != 0 || info.st_uid != user)
            continue;
        const QString executable = executableName(folder);
        if (executable.isEmpty())
            continue;
        names.insert(executable.toLower());

        const DesktopApplication application = desktopApplication(folder, pid);
        if (application.id.isEmpty())
            continue;
        addApplicationId(application.id, names);
        if (!entryNames.contains(application.entryPath))
            entryNames.insert(application.entryPath, desktopEntryName(application.entryPath));
        const QString name = entryNames.value(application.entryPath).toLower();
        if (!name.isEmpty())
            names.insert(name);
    }
    QStringList list(names.cbegin(), names.cend());
    list.sort();
    return list;
}

} // namespace RunningApplications
