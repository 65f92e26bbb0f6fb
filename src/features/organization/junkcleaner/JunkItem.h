#pragma once

#include <QString>

#include <optional>

#include "features/organization/junkcleaner/JunkCategoryType.h"

// One found file or folder. Identified by `id`, its cleaned absolute path; equal only when
// every field is equal.
struct JunkItem
{
    JunkItem(const QString &path, QString name, qint64 size, JunkCategoryType category, JunkSafetyLevel safetyLevel,
             std::optional<QString> detail, bool isDirectory);

    QString id;
    QString path;
    QString name;
    qint64 size = 0;
    JunkCategoryType category;
    JunkSafetyLevel safetyLevel;
    std::optional<QString> detail;
    bool isDirectory = false;

    bool operator==(const JunkItem &other) const = default;
};
