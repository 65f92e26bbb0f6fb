/*
 * Fills an item from its path, taking the text after the last slash as the name: "/a/b.txt" gives
 * "b.txt".
 */
#include "features/organization/duplicates/DiskFileItem.h"

DiskFileItem::DiskFileItem(const QString &path, qint64 bytes, const QDateTime &modified, Found seen)
    : id(path)
    , url(path)
    , name(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1))
    , size(bytes)
    , modificationDate(modified)
    , found(seen)
{ }

DiskFileItem::DiskFileItem(const QString &path, qint64 bytes, const QDateTime &modified)
    : DiskFileItem(path, bytes, modified, Found())
{ }
