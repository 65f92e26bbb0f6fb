#include "features/enhancement/longimage/LongImageRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/longimage/LongImageView.h"
#include "shared/ToolRegistry.h"

namespace LongImageRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new LongImageView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace LongImageRegistration
