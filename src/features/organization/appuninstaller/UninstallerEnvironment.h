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
    QString pkexecProgram = QStringLiteral("/usr/bin/pkexec");
    // Our program that removes leftovers with administrator rights, run through pkexec; it acts
    // only on what the scan recorded (see LeftoverRemover).
    QString privilegedRemoverProgram;
    QString procRoot = QStringLiteral("/proc");
    QString flatpakProgram = QStringLiteral("/usr/bin/flatpak");
    // The D-Bus bus that running applications own their names on; the session bus when empty.
    QString busAddress;
    // Where installed applications are found.
    ApplicationCatalog::Folders applications;
    // The preferred languages for names; Chinese names first when `chinese`.
    QStringList languages;
    bool chinese = false;
    // Names in the app's language first (`appLanguageCode`, a table code), with the script's own
    // Chinese variant, then in `systemLanguages` (ll_CC@mod forms); Chinese names are preferred
    // only while the app itself reads Chinese.
    void useLanguages(const QString &appLanguageCode, const QStringList &systemLanguages);
    // Console lines; stderr when unset.
    std::function<void(const QString &line)> log;
    // Whether the last step of the removal chain fails for `path` before it acts. Tests make
    // chosen items resist it.
    std::function<bool(const QString &path)> refusesRemoval;
    // The pause after asking a running application to quit.
    std::function<void(int milliseconds)> pause;

    static UninstallerEnvironment live();
    // The same folders for a home of the caller's.
    static UninstallerEnvironment forHome(const QString &home);
};
