#pragma once

#include <QString>

#include <optional>

#include "core/models/ToolArtwork.h"
#include "core/models/ToolDefinition.h"

// Finds the picture a tool screen's header shows when the screen names none: the first tool of
// the current catalogue, then of the earlier one, that matches the screen's symbol or title.
namespace ToolArtworkResolver {

// Whether `tool` matches a header with `title` (a key or a ready text) and `systemImage`:
// the same symbol, or the tool's localized title equal to or contained in the title as given
// or localized. Exact and case-sensitive.
bool matches(const ToolDefinition &tool, const QString &title, const QString &systemImage);

// `artwork` when given, else the artwork of the first matching tool, else nothing.
std::optional<ToolArtwork> resolvedArtwork(
    const QString &title, const QString &systemImage, const std::optional<ToolArtwork> &artwork = std::nullopt);

// The artwork of the catalogue tool `toolID`, for a header whose symbol and title are not the tool's.
std::optional<ToolArtwork> artworkOf(const QString &toolID);

} // namespace ToolArtworkResolver
