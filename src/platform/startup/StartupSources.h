#pragma once

#include <QString>
#include <QStringList>

// Where login items are found and which programs switch them. `live()` describes this
// machine; tests give folders of their own and a `systemRoot` that `systemctl --root=` reads.
struct StartupSources
{
    QString userAutostart; // "$XDG_CONFIG_HOME/autostart"
    QString userUnits;     // "$XDG_CONFIG_HOME/systemd/user"
    QString systemAutostart = QStringLiteral("/etc/xdg/autostart");
    // The tree whose system services are listed; empty for the running system.
    QString systemRoot;
    // Folders of locally installed system services, inside `systemRoot`.
    QStringList daemonFolders {QStringLiteral("/etc/systemd/system"), QStringLiteral("/usr/local/lib/systemd/system")};
    // Where systemd's autostart generator puts the units it makes for autostart entries.
    QString generatedUnits;
    QString systemctl = QStringLiteral("/usr/bin/systemctl");
    QString pkexec = QStringLiteral("/usr/bin/pkexec");
    QString mv = QStringLiteral("/usr/bin/mv");
    // This application's own entries start with this desktop id.
    QString ownEntryId = QStringLiteral("orvanta");

    static StartupSources live(const QString &home);
};
