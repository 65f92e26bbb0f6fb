/*
 * Fills in the descriptor of the duplicate finder and moves it into the registry; the screen is a
 * factory, so a view is built only when it is called, under the parent passed to it.
 */
#include "features/organization/duplicates/DiskDuplicateFinderRegistration.h"

#include <QColor>
#include <QWidget>

#include <utility>

#include "features/organization/duplicates/DiskDuplicateFinderView.h"
#include "shared/ToolRegistry.h"

namespace DiskDuplicateFinderRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::organization;
    tool.iconColours = std::pair {QColor::fromRgbF(0.12f, 0.78f, 0.64f), QColor::fromRgbF(0.05f, 0.58f, 0.52f)};
    tool.isNew = true;
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new DiskDuplicateFinderView(parent); };
    registry.add(std::move(tool));
}

} // namespace DiskDuplicateFinderRegistration
