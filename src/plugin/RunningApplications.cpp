#include "plugin/RunningApplications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include "platform/desktop/DesktopEntry.h"
#include "platform/system/RunningProcesses.h"

namespace RunningApplications {

namespace {

constexpr qint64 maxSmallFileBytes = 64 * 1024;

// The entry's Name in the user's locale ("Name[de_DE]", "Name[de]"), else its plain Name.
QString desktopEntryName(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    const std::optional<DesktopEntry> entry = DesktopEntry::read(path, maxSmallFileBytes);
    return entry ? entry->localized(QStringLiteral("Name"), {QLocale().name()}) : QString();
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

QStringList protectionNames()
{
    QSet<QString> names;
    QHash<QString, QString> entryNames;
    for (const RunningProcesses::Process &process : RunningProcesses::ofCurrentUser()) {
        names.insert(QFileInfo(process.executablePath).fileName().toLower());
        if (process.applicationId.isEmpty())
            continue;
        addApplicationId(process.applicationId, names);
        if (!entryNames.contains(process.desktopEntryPath))
            entryNames.insert(process.desktopEntryPath, desktopEntryName(process.desktopEntryPath));
        const QString name = entryNames.value(process.desktopEntryPath).toLower();
        if (!name.isEmpty())
            names.insert(name);
    }
    QStringList list(names.cbegin(), names.cend());
    list.sort();
    return list;
}

} // namespace RunningApplications
