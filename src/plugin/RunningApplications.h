#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Names by which files and folders of the user's running applications can be
// recognised, read from /proc: each process's executable name, and for a
// process launched as a desktop application its application id and the name
// from its desktop entry.
namespace RunningApplications {

// Lower-cased, without duplicates, sorted.
QStringList protectionNames();

// Adds `id` lower-cased and, when it has three or more dot-separated parts
// (empty parts dropped), its second and last part.
void addApplicationId(const QString &id, QSet<QString> &names);

// The application id in a systemd unit name of the desktop's launch
// convention, "app[-<launcher>]-<id>-<random>.scope" or
// "app[-<launcher>]-<id>[@<random>].service"; empty for any other unit.
QString applicationIdFromUnit(const QString &unit);

} // namespace RunningApplications
