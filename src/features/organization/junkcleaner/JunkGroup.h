#pragma once

#include <QList>
#include <QString>

#include "features/organization/junkcleaner/JunkItem.h"

// The items of one category; identified by the category's raw value.
struct JunkGroup
{
    JunkCategoryType category;
    JunkSafetyLevel safetyLevel;
    QList<JunkItem> items;

    QString id() const { return JunkCategoryTypes::rawValue(category); }
    qint64 totalSize() const
    {
        qint64 total = 0;
        for (const JunkItem &item : items)
            total += item.size;
        return total;
    }

    bool operator==(const JunkGroup &other) const = default;
};
