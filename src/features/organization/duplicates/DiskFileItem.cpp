#include "features/organization/duplicates/DiskFileItem.h"

#include <QFileInfo>

DiskFileItem::DiskFileItem(const QString &path, qint64 bytes, const QDateTime &modified, Found seen)
    : id(path)
    , url(path)
    , name(QFileInfo(path).fileName())
    , size(bytes)
    , modificationDate(modified)
    , found(seen)
{ }

DiskFileItem::DiskFileItem(const QString &path, qint64 bytes, const QDateTime &modified)
    : DiskFileItem(path, bytes, modified, Found())
{ }
