#pragma once

#include <QDateTime>
#include <QString>

// One regular file found by a duplicate scan, identified by its absolute path. Equality covers
// the five shown fields; `found` is what the scan saw of the file, checked again before a move.
struct DiskFileItem
{
    struct Found
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 modifiedNanoseconds = 0;
        // Paths of the file's data; more than one means its trash frees nothing.
        quint64 linkCount = 1;
    };

    DiskFileItem() = default;
    DiskFileItem(const QString &path, qint64 size, const QDateTime &modificationDate);
    DiskFileItem(const QString &path, qint64 size, const QDateTime &modificationDate, Found found);

    QString id;
    QString url;
    QString name;
    qint64 size = 0;
    QDateTime modificationDate;
    Found found;
    // Listed by an installed package.
    bool packaged = false;
    // In a folder the user cannot write, so it cannot be moved to the trash.
    bool lockedFolder = false;

    // Whether moving the file to the trash frees its bytes: its data has no other path.
    bool freesSpace() const { return found.linkCount <= 1; }
    // Whether a smart selection keeps the file rather than selecting it.
    bool keptByDefault() const { return !freesSpace() || packaged || lockedFolder; }

    bool operator==(const DiskFileItem &other) const
    {
        return id == other.id && url == other.url && name == other.name && size == other.size
            && modificationDate == other.modificationDate;
    }
};
