#pragma once

#include <QString>

#include <optional>

// A user account: its login and its home folder (pw_dir).
struct UserAccount
{
    QString login;
    QString homeFolder;

    // The account of the running user, from the password database; nothing when it cannot be read.
    static std::optional<UserAccount> current();
    // The user's real home folder: the account's home when its login is neither empty nor
    // "root" and the folder exists, else `processHome`.
    static QString realUserHome(const std::optional<UserAccount> &account, const QString &processHome);
    // The real home folder of the running user, with the process's home as the fallback.
    static QString realUserHomeURL();
};
