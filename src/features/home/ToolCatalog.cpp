/*
 * Filters the macRelease list of tool definitions down to the available ones, whole, by category
 * or by one identifier, and gives the categories their listing order and symbol names. Each lookup
 * walks that list afresh and returns copies, so a caller holds nothing that points into it.
 */
#include "features/home/ToolCatalog.h"

namespace ToolCatalog {

QList<ToolDefinition> availableTools()
{
    QList<ToolDefinition> tools;
    for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
        if (tool.isAvailable)
            tools.append(tool);
    }
    return tools;
}

QList<ToolDefinition> availableTools(ToolCategory category)
{
    QList<ToolDefinition> tools;
    for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
        if (tool.isAvailable && tool.category == category)
            tools.append(tool);
    }
    return tools;
}

std::optional<ToolDefinition> availableTool(const QString &id)
{
    for (const ToolDefinition &tool : ToolDefinition::macRelease()) {
        // The first entry with this identifier decides: an unavailable one ends the search with
        // none.
        if (tool.id == id)
            return tool.isAvailable ? std::optional<ToolDefinition>(tool) : std::nullopt;
    }
    return std::nullopt;
}

const QList<ToolCategory> &listedCategories()
{
    // Built once, on the first call, and never changed, so callers may keep the returned
    // reference.
    static const QList<ToolCategory> categories {
        ToolCategory::documents, ToolCategory::enhancement, ToolCategory::organization, ToolCategory::conversion};
    return categories;
}

QString categorySymbol(ToolCategory category)
{
    switch (category) {
    case ToolCategory::documents:
        return QStringLiteral("doc.text");
    case ToolCategory::enhancement:
        return QStringLiteral("wand.and.stars");
    case ToolCategory::organization:
        return QStringLiteral("internaldrive");
    case ToolCategory::conversion:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case ToolCategory::health:
        return QStringLiteral("waveform.path.ecg");
    }
    // Reached only by a value that no case above handles; the string is then null.
    return {};
}

} // namespace ToolCatalog
