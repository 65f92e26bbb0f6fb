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

    // The copies whose trash frees space while one path of the data stays: every file without
    // other hard links, less one to keep when no file has other links.
    qint64 duplicateCount() const
    {
        const auto freeing
            = std::count_if(files.cbegin(), files.cend(), [](const DiskFileItem &file) { return file.freesSpace(); });
        return std::max<qint64>(freeing < files.size() ? freeing : freeing - 1, 0);
    }
    // What keeping one copy would free.
    qint64 wastedBytes() const { return duplicateCount() * fileSize; }

    bool operator==(const DuplicateGroup &other) const = default;
};
