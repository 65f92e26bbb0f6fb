#pragma once

#include <QList>
#include <QString>

#include "core/models/ToolDefinition.h"

// The search of the tool galleries.
namespace ToolSearch {

// The tools whose title, subtitle or category title, in the chosen language,
// contains the text with blanks trimmed from both ends, ignoring letter case;
// all of them when nothing is left after trimming. Order is kept.
QList<ToolDefinition> filtered(const QList<ToolDefinition> &tools, const QString &searchText);

} // namespace ToolSearch
