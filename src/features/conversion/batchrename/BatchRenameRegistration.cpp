#include "features/conversion/batchrename/BatchRenameRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/batchrename/BatchRenameView.h"
#include "shared/ToolRegistry.h"

namespace BatchRenameRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.drops.append({DroppedFileKind::other, 1});
    tool.isWide = true;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new BatchRenameView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace BatchRenameRegistration
