#pragma once

#include <QString>

#include <functional>

#include "platform/apps/ApplicationCatalog.h"

// Where the uninstaller looks and which programs it runs. `live()` describes this machine;
// tests describe a home and programs of their own.
struct UninstallerEnvironment
{
    // The user's real home and its XDG folders.
    QString home;
    QString dataHome;
    QString cacheHome;
    QString stateHome;
    QString configHome;
    // The home trash ("$XDG_DATA_HOME/Trash").
    QString trash;
    QString gioProgram = QStringLiteral("/usr/bin/gio");
    QString pkexecProgram = QStringLiteral("/usr/bin/pkexec");
    QString procRoot = QStringLiteral("/proc");
    QString flatpakProgram = QStringLiteral("/usr/bin/flatpak");
    // The D-Bus bus that running applications own their names on; the session bus when empty.
    QString busAddress;
    // Where installed applications are found.
    ApplicationCatalog::Folders applications;
    // The preferred languages for names; Chinese names first when `chinese`.
    QStringList languages;
    bool chinese = false;
    // Console lines; stderr when unset.
    std::function<void(const QString &line)> log;
    // The last step of the removal chain; FileOperations::removeTree when unset. Tests make
    // chosen items resist it.
    std::function<void(const QString &path)> removeTree;
    // The pause after asking a running application to quit.
    std::function<void(int milliseconds)> pause;

    static UninstallerEnvironment live();
    // The same folders for a home of the caller's.
    static UninstallerEnvironment forHome(const QString &home);
};
