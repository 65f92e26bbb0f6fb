#include "features/conversion/archive/ArchiveRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/archive/ArchiveView.h"
#include "shared/ToolRegistry.h"

namespace ArchiveRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.drops.append({DroppedFileKind::other, 0});
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new ArchiveView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace ArchiveRegistration
