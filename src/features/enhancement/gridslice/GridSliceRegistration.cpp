#include "features/enhancement/gridslice/GridSliceRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/gridslice/GridSliceView.h"
#include "shared/ToolRegistry.h"

namespace GridSliceRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new GridSliceView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace GridSliceRegistration
