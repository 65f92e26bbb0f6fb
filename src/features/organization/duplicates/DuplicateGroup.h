#pragma once

#include <QList>
#include <QString>

#include <algorithm>

#include "features/organization/duplicates/DiskFileItem.h"

// Files of identical content, identified by their SHA-256 digest (64 lower-case hex digits),
// oldest modification date first.
struct DuplicateGroup
{
    QString id;
    QString hash;
    qint64 fileSize = 0;
    QList<DiskFileItem> files;

    // The copies beyond the first.
    qint64 duplicateCount() const { return std::max<qint64>(files.size() - 1, 0); }
    // What keeping one copy would free.
    qint64 wastedBytes() const { return duplicateCount() * fileSize; }

    bool operator==(const DuplicateGroup &other) const = default;
};
