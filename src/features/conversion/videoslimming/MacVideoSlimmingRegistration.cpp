/*
 * Fills in the tool's descriptor and moves it into the registry, together with a factory for the
 * screen. Each screen the factory makes works on the same shared task model, so the batch does not
 * belong to any one screen.
 */
#include "features/conversion/videoslimming/MacVideoSlimmingRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/videoslimming/MacVideoSlimmingView.h"
#include "features/conversion/videoslimming/MacVideoTaskModel.h"
#include "shared/ToolRegistry.h"

namespace MacVideoSlimmingRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.drops.append({DroppedFileKind::video, 0});
    tool.isWide = true;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new MacVideoSlimmingView(MacVideoTaskModel::shared(), &history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace MacVideoSlimmingRegistration
