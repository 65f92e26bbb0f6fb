/*
 * Fills in the descriptor of the uninstaller tool and moves it into the registry. The screen is
 * made by a factory function, so a new view is created per call, owned by the given parent.
 */
#include "features/organization/appuninstaller/MacAppUninstallerRegistration.h"

#include <QWidget>

#include <utility>

#include "features/organization/appuninstaller/MacAppUninstallerView.h"
#include "shared/ToolRegistry.h"

namespace MacAppUninstallerRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::organization;
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new MacAppUninstallerView(parent); };
    registry.add(std::move(tool));
}

} // namespace MacAppUninstallerRegistration
