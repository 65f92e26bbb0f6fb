#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "platform/system/UserAccount.h"

// Where the junk cleaner looks and who it works for. `live()` describes this machine and this
// process; tests describe a home of their own.
struct JunkEnvironment
{
    // The account the cleaner works for, the running user's; nothing when it cannot be read.
    std::function<std::optional<UserAccount>()> account;
    // The process's own home folder, used when the account gives no home.
    QString processHome;
    // The system-wide cache and log folders.
    QString systemCaches;
    QString systemLogs;
    // The real home's trash and download folder; a scan of another base folder uses the same
    // places relative to that folder instead.
    QString homeTrash;
    QString homeDownloads;
    // The folder this application is installed in; never listed, nor a folder holding it.
    QString applicationPrefix;
    // Running as the administrator: nothing of the system folders is ever listed.
    bool runsAsRoot = false;

    static JunkEnvironment live();
};
