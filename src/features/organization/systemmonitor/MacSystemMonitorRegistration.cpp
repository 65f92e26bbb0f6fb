/*
 * Fills a descriptor with the identifier, category and screen factory and moves it into the
 * registry. The factory ignores the history store and gives each new view the caller's parent.
 */
#include "features/organization/systemmonitor/MacSystemMonitorRegistration.h"

#include <QWidget>

#include <utility>

#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "shared/ToolRegistry.h"

namespace MacSystemMonitorRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::organization;
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new MacSystemMonitorView(parent); };
    registry.add(std::move(tool));
}

} // namespace MacSystemMonitorRegistration
