/*
 * Keeps the fixed facts about a category in one table and answers each query by picking a column
 * from its row. Queries by category index the table directly, while a query by raw value searches
 * it from the top. Display texts are looked up from their keys at the time of the call and are not
 * cached here.
 */
#include "core/models/ToolCategory.h"

#include <array>

#include "core/localization/AppLocalization.h"

namespace ToolCategories {

namespace {

struct CategoryRow
{
    ToolCategory category;
    const char16_t *rawValue;
    const char *id;
    const char *titleKey;
    const char *subtitleKey;
};

// Row order must equal the order of the enumerators, since row() uses the enumerator's number as
// index: conversion is 3 and so reads the fourth row. It is also the order allCases() returns.
constexpr std::array<CategoryRow, 5> rows {{
    {ToolCategory::documents, u"文档处理", "documents", "category.documents", "category.documents.subtitle"},
    {ToolCategory::enhancement, u"图片工具", "enhancement", "category.enhancement.mac",
        "category.enhancement.subtitle"},
    {ToolCategory::organization, u"相册整理", "organization", "category.cleanup.mac", "category.cleanup.mac.subtitle"},
    {ToolCategory::conversion, u"文件工具", "conversion", "category.utilities", "category.utilities.subtitle"},
    {ToolCategory::health, u"健康记录", "health", "category.health", "category.health.subtitle"},
}};

const CategoryRow &row(ToolCategory category)
{
    return rows[static_cast<std::size_t>(category)];
}

} // namespace

const QList<ToolCategory> &allCases()
{
    static const QList<ToolCategory> cases = [] {
        QList<ToolCategory> list;
        for (const CategoryRow &r : rows)
            list.append(r.category);
        return list;
    }();
    return cases;
}

QString rawValue(ToolCategory category)
{
    return QString::fromUtf16(row(category).rawValue);
}

std::optional<ToolCategory> fromRawValue(const QString &rawValue)
{
    // Matches the raw value, not the id: "文档处理" finds the documents category, "documents" finds
    // nothing.
    for (const CategoryRow &r : rows) {
        if (rawValue == QStringView(r.rawValue))
            return r.category;
    }
    return std::nullopt;
}

QString id(ToolCategory category)
{
    return QLatin1String(row(category).id);
}

QString titleKey(ToolCategory category)
{
    return QLatin1String(row(category).titleKey);
}

QString subtitleKey(ToolCategory category)
{
    return QLatin1String(row(category).subtitleKey);
}

QString title(ToolCategory category)
{
    return AppLocalization::string(titleKey(category));
}

QString subtitle(ToolCategory category)
{
    return AppLocalization::string(subtitleKey(category));
}

} // namespace ToolCategories
