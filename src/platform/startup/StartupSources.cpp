/*
 * Builds the per-user folders from the XDG variables, with the conventional places as fallback;
 * members not assigned here keep their declared defaults.
 */
#include "platform/startup/StartupSources.h"

#include <QDir>

#include <unistd.h>

StartupSources StartupSources::live(const QString &home)
{
    StartupSources sources;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value counts as unset, as the XDG specification asks.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = home + QStringLiteral("/.config");
    sources.userAutostart = config + QStringLiteral("/autostart");
    sources.userUnits = config + QStringLiteral("/systemd/user");
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/%1").arg(::getuid());
    sources.generatedUnits = runtime + QStringLiteral("/systemd/generator.late");
    return sources;
}
