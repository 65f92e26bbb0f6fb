#include "features/organization/startupitems/MacStartupItemsRegistration.h"

#include <QWidget>

#include <utility>

#include "features/organization/startupitems/MacStartupItemsView.h"
#include "shared/ToolRegistry.h"

namespace MacStartupItemsRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::organization;
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new MacStartupItemsView(parent); };
    registry.add(std::move(tool));
}

} // namespace MacStartupItemsRegistration
