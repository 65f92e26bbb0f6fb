/*
 * Looks up the running user's password entry and derives a home folder from it. A missing entry is
 * not an error for the home lookup, which then falls back to the process's home.
 */
#include "platform/system/UserAccount.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/files/FileOperations.h"

std::optional<UserAccount> UserAccount::current()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry
    {
    };
    struct passwd *found = nullptr;
    // ERANGE means the buffer is too small, so it doubles, for example 16384 to 32768, until it
    // reaches 1 MiB; a failed lookup leaves found null.
    while (
        ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found)
        return std::nullopt;
    return UserAccount {QString::fromLocal8Bit(found->pw_name), QFile::decodeName(found->pw_dir)};
}

QString UserAccount::realUserHome(const std::optional<UserAccount> &account, const QString &processHome)
{
    if (account && !account->login.isEmpty() && account->login != QLatin1String("root")
        && !account->homeFolder.isEmpty() && FileOperations::exists(account->homeFolder))
        return QDir::cleanPath(account->homeFolder);
    return QDir::cleanPath(processHome);
}

QString UserAccount::realUserHomeURL()
{
    return realUserHome(current(), QDir::homePath());
}
