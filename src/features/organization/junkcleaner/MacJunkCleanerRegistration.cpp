/*
 * Fills in a tool descriptor and hands it to the registry. The view is created only when `screen`
 * is called, with the given parent as its owner; the history store passed along is not used.
 */
#include "features/organization/junkcleaner/MacJunkCleanerRegistration.h"

#include <QColor>
#include <QWidget>

#include <utility>

#include "features/organization/junkcleaner/MacJunkCleanerView.h"
#include "shared/ToolRegistry.h"

namespace MacJunkCleanerRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::organization;
    tool.iconColours = std::pair {QColor::fromRgbF(0.96f, 0.38f, 0.38f), QColor::fromRgbF(0.88f, 0.2f, 0.28f)};
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new MacJunkCleanerView(parent); };
    registry.add(std::move(tool));
}

} // namespace MacJunkCleanerRegistration
