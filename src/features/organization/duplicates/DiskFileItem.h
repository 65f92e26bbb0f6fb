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

    bool operator==(const DiskFileItem &other) const
    {
        return id == other.id && url == other.url && name == other.name && size == other.size
            && modificationDate == other.modificationDate;
    }
};
