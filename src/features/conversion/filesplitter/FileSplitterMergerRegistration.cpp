#include "features/conversion/filesplitter/FileSplitterMergerRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/filesplitter/FileSplitterMergerView.h"
#include "shared/ToolRegistry.h"

namespace FileSplitterMergerRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.drops.append({DroppedFileKind::other, 3});
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new FileSplitterMergerView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace FileSplitterMergerRegistration
