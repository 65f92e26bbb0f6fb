#pragma once

#include <QString>

#include <optional>

#include "features/organization/junkcleaner/JunkCategoryType.h"
#include "platform/files/ScannedEntry.h"

// One found file or folder. Identified by `id`, its cleaned absolute path; equal only when
// every field is equal. `origin` is what the scan saw there; an item without one is never removed.
struct JunkItem
{
    JunkItem(const QString &path, QString name, qint64 size, JunkCategoryType category, JunkSafetyLevel safetyLevel,
        std::optional<QString> detail, bool isDirectory, std::optional<ScannedEntry> origin = std::nullopt);

    QString id;
    QString path;
    QString name;
    qint64 size = 0;
    JunkCategoryType category;
    JunkSafetyLevel safetyLevel;
    std::optional<QString> detail;
    bool isDirectory = false;
    std::optional<ScannedEntry> origin;

    bool operator==(const JunkItem &other) const = default;
};
