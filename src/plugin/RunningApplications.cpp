#include "plugin/RunningApplications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include "platform/system/RunningProcesses.h"

namespace RunningApplications {

namespace {

constexpr qint64 maxSmallFileBytes = 64 * 1024;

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
    const QString text = QString::fromUtf8(RunningProcesses::readStart(path, maxSmallFileBytes));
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
