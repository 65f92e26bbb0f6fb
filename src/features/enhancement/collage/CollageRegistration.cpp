#include "features/enhancement/collage/CollageRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/collage/CollageView.h"
#include "shared/ToolRegistry.h"

namespace CollageRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new CollageView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace CollageRegistration
