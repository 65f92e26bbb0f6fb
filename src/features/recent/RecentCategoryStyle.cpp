/*
 * Maps each history category to a fixed colour and symbol name. Both switches list the categories
 * without a default label, so a compiler with switch warnings on can point out a newly added one.
 */
#include "features/recent/RecentCategoryStyle.h"

namespace RecentCategoryStyle {

QColor color(ProcessedFileCategory category)
{
    switch (category) {
    case ProcessedFileCategory::documents:
        return QColor(0x00, 0x7a, 0xff); // blue
    case ProcessedFileCategory::images:
        return QColor(0x30, 0xb0, 0xc7); // teal
    case ProcessedFileCategory::videos:
        return QColor(0x58, 0x56, 0xd6); // indigo
    case ProcessedFileCategory::others:
        return QColor(0xff, 0x95, 0x00); // orange
    case ProcessedFileCategory::all:
        break;
    }
    // Grey serves `all`, which breaks out of the switch, and a value that matches no case.
    return QColor(0x8e, 0x8e, 0x93);
}

QString symbol(ProcessedFileCategory category)
{
    switch (category) {
    case ProcessedFileCategory::all:
        return QStringLiteral("square.grid.2x2");
    case ProcessedFileCategory::documents:
        return QStringLiteral("doc.richtext");
    case ProcessedFileCategory::images:
        return QStringLiteral("photo");
    case ProcessedFileCategory::videos:
        return QStringLiteral("video");
    case ProcessedFileCategory::others:
        return QStringLiteral("archivebox");
    }
    // Reached only by a value outside the listed categories; the symbol name is then empty.
    return {};
}

} // namespace RecentCategoryStyle
