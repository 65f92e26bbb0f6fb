#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/models/ToolDefinition.h"

// The tools this build offers, in catalogue order. The sidebar's counts, the
// dashboard's pins, recents and category counts and every gallery read this
// one list, so they always agree.
namespace ToolCatalog {

QList<ToolDefinition> availableTools();
QList<ToolDefinition> availableTools(ToolCategory category);
// The available tool whose identifier is exactly `id`.
std::optional<ToolDefinition> availableTool(const QString &id);

// The categories the window lists, in order; `health` holds no tool of this release.
const QList<ToolCategory> &listedCategories();
// The symbol of a category's icon.
QString categorySymbol(ToolCategory category);

} // namespace ToolCatalog
