#pragma once

#include <QList>
#include <QString>

#include <optional>

// The five tool categories, in declaration order.
enum class ToolCategory {
    documents,
    enhancement,
    organization,
    conversion,
    health,
};

namespace ToolCategories {

const QList<ToolCategory> &allCases();
// The persistent name ("文档处理", ...).
QString rawValue(ToolCategory category);
std::optional<ToolCategory> fromRawValue(const QString &rawValue);
// The case name ("documents", ...).
QString id(ToolCategory category);
QString titleKey(ToolCategory category);
QString subtitleKey(ToolCategory category);
QString title(ToolCategory category);
QString subtitle(ToolCategory category);

} // namespace ToolCategories
