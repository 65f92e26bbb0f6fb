/*
 * Builds an item whose id is the cleaned path, so "/a//b/" becomes "/a/b". The path copies the id,
 * which therefore must stay declared before it.
 */
#include "features/organization/junkcleaner/JunkItem.h"

#include <QDir>

JunkItem::JunkItem(const QString &itemPath, QString itemName, qint64 itemSize, JunkCategoryType itemCategory,
    JunkSafetyLevel level, std::optional<QString> itemDetail, bool directory, std::optional<ScannedEntry> itemOrigin)
    : id(QDir::cleanPath(itemPath))
    , path(id)
    , name(std::move(itemName))
    , size(itemSize)
    , category(itemCategory)
    , safetyLevel(level)
    , detail(std::move(itemDetail))
    , isDirectory(directory)
    , origin(std::move(itemOrigin))
{ }
