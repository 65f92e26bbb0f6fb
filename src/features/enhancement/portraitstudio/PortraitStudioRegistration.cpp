/*
 * Describes one tool to the registry: its identifier, category, icon colours, wide flag and a
 * screen factory. The view is built only when that factory is called, with the history and parent
 * given then; the finished descriptor is moved in.
 */
#include "features/enhancement/portraitstudio/PortraitStudioRegistration.h"

#include <QColor>
#include <QWidget>

#include <utility>

#include "features/enhancement/portraitstudio/PortraitStudioView.h"
#include "shared/ToolRegistry.h"

namespace PortraitStudioRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.iconColours = std::pair {QColor::fromRgbF(0.98f, 0.52f, 0.62f), QColor::fromRgbF(0.86f, 0.28f, 0.48f)};
    tool.isWide = true;
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new PortraitStudioView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace PortraitStudioRegistration
