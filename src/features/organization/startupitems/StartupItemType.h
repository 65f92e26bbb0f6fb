#pragma once

#include <QList>
#include <QString>

#include <optional>

// Where a login item was found: the user's own items, the system's autostart entries, or the
// system services installed on this machine.
enum class StartupItemType { userAgent, systemAgent, systemDaemon };

namespace StartupItemTypes {

QList<StartupItemType> allCases();
// The Simplified Chinese title, whatever the language shown.
QString rawValue(StartupItemType type);
std::optional<StartupItemType> fromRawValue(const QString &raw);
QString titleKey(StartupItemType type);
QString localizedTitle(StartupItemType type);
QString systemImage(StartupItemType type);

} // namespace StartupItemTypes
