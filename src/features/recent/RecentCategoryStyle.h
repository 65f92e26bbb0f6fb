#pragma once

#include <QColor>
#include <QString>

#include "core/models/ProcessedFileCategory.h"

// The colour and symbol of each history category on the recent items screen.
namespace RecentCategoryStyle {

QColor color(ProcessedFileCategory category);
QString symbol(ProcessedFileCategory category);

} // namespace RecentCategoryStyle
