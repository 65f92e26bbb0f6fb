/*
 * Finds the artwork for a title and symbol: artwork passed in wins, otherwise the first matching
 * tool decides, with the macRelease list searched before firstRelease. Lookup by tool ID is
 * separate and does no matching.
 */
#include "shared/components/ToolArtworkResolver.h"

#include "core/localization/AppLocalization.h"

namespace ToolArtworkResolver {

namespace {

bool matches(
    const ToolDefinition &tool, const QString &title, const QString &localizedTitle, const QString &systemImage)
{
    // An equal symbol is enough whatever the titles say, so of several tools with the same symbol
    // the first in the lists is taken.
    if (tool.systemImage == systemImage)
        return true;
    const QString toolTitle = AppLocalization::string(tool.titleKey);
    // An empty title is contained in every text; it must not match everything.
    if (toolTitle.isEmpty())
        return false;
    // Containment works one way: "Merge PDF files" matches a tool titled "Merge PDF", but "Merge"
    // does not.
    return toolTitle == title || toolTitle == localizedTitle || title.contains(toolTitle)
        || localizedTitle.contains(toolTitle);
}

} // namespace

bool matches(const ToolDefinition &tool, const QString &title, const QString &systemImage)
{
    return matches(tool, title, AppLocalization::string(title), systemImage);
}

std::optional<ToolArtwork> resolvedArtwork(
    const QString &title, const QString &systemImage, const std::optional<ToolArtwork> &artwork)
{
    if (artwork)
        return artwork;
    // Looked up once before the loops, since it is the same for every tool.
    const QString localizedTitle = AppLocalization::string(title);
    for (const auto *list : {&ToolDefinition::macRelease(), &ToolDefinition::firstRelease()}) {
        for (const ToolDefinition &tool : *list) {
            if (matches(tool, title, localizedTitle, systemImage))
                return tool.artwork;
        }
    }
    return std::nullopt;
}

std::optional<ToolArtwork> artworkOf(const QString &toolID)
{
    if (const std::optional<ToolDefinition> tool = ToolDefinition::lookup(toolID))
        return tool->artwork;
    return std::nullopt;
}

} // namespace ToolArtworkResolver
