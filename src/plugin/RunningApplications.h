#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Names by which files and folders of the user's running applications can be
// recognised (the processes come from RunningProcesses): each process's executable
// name, and for a process of a desktop application its application id and the name
// from its desktop entry.
namespace RunningApplications {

// Lower-cased, without duplicates, sorted.
QStringList protectionNames();

// Adds `id` lower-cased and, when it has three or more dot-separated parts
// (empty parts dropped), its second and last part.
void addApplicationId(const QString &id, QSet<QString> &names);

} // namespace RunningApplications
