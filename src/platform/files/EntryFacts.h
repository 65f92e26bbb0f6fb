#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

struct stat;

// What lstat says of one directory entry: which file it is (device and inode), its kind and
// permission bits, its owner, length and modification time.
struct EntryFacts
{
    quint64 device = 0;
    quint64 inode = 0;
    unsigned mode = 0;
    quint32 owner = 0;
    qint64 length = 0;
    qint64 modifiedNanoseconds = 0;

    static EntryFacts of(const struct stat &info);
    // What lstat says of the entry at `path` (a link's own facts); nothing when it cannot say.
    static std::optional<EntryFacts> at(const QString &path);

    bool isDirectory() const;
    // The same file: device and inode.
    bool sameFile(const EntryFacts &other) const { return device == other.device && inode == other.inode; }
    // The same file of the same kind, length and modification time.
    bool unchanged(const EntryFacts &other) const
    {
        return sameFile(other) && isDirectory() == other.isDirectory() && length == other.length
            && modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator==(const EntryFacts &other) const = default;
};
