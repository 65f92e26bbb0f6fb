/*
 * Describes the tool to the registry by its identifier, category and a factory for its screen.
 */
#include "features/enhancement/smarterase/SmartEraseRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/smarterase/SmartEraseView.h"
#include "shared/ToolRegistry.h"

namespace SmartEraseRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    // The view is created when this factory is called, so registering the tool builds no widgets.
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new SmartEraseView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace SmartEraseRegistration
