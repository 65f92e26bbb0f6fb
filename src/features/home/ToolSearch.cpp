/*
 * Narrows a list of tools to those that match a typed text, testing each tool's localized texts as
 * plain substrings.
 */
#include "features/home/ToolSearch.h"

#include "core/localization/AppLocalization.h"

namespace ToolSearch {

QList<ToolDefinition> filtered(const QList<ToolDefinition> &tools, const QString &searchText)
{
    const QString needle = searchText.trimmed();
    if (needle.isEmpty())
        return tools;
    QList<ToolDefinition> kept;
    for (const ToolDefinition &tool : tools) {
        // The needle stays one string: "pdf merge" must occur as it stands and is not split into
        // words.
        if (AppLocalization::string(tool.titleKey).contains(needle, Qt::CaseInsensitive)
            || AppLocalization::string(tool.subtitleKey).contains(needle, Qt::CaseInsensitive)
            || ToolCategories::title(tool.category).contains(needle, Qt::CaseInsensitive))
            kept.append(tool);
    }
    return kept;
}

} // namespace ToolSearch
