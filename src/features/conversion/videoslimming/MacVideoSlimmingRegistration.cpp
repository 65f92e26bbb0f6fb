#include "features/conversion/videoslimming/MacVideoSlimmingRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/videoslimming/MacVideoSlimmingView.h"
#include "shared/ToolRegistry.h"

namespace MacVideoSlimmingRegistration {

void add(ToolRegistry &registry, std::function<MacVideoTaskModel &()> model)
{
    ToolDescriptor tool;
    tool.id = QStringLiteral("video-slimming");
    tool.category = ToolCategory::enhancement;
    tool.drops.append({DroppedFileKind::video, 0});
    tool.isWide = true;
    tool.screen = [model](ProcessingHistoryStore &history, QWidget *parent) {
        return new MacVideoSlimmingView(model(), &history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace MacVideoSlimmingRegistration
