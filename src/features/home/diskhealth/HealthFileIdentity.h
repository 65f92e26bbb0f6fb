#pragma once

#include <QString>

#include <optional>

struct stat;

// What lstat says of one regular file with a single hard link, taken at the scan and compared
// again just before the move.
struct HealthFileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    // None when the path cannot be read (a final link is not followed), is not a regular file or
    // has other than one hard link.
    static std::optional<HealthFileIdentity> read(const QString &path);
    static std::optional<HealthFileIdentity> of(const struct stat &info);

    bool operator==(const HealthFileIdentity &) const = default;
};
