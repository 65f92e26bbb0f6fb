#include "features/conversion/localtransfer/LocalTransferRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/localtransfer/LocalTransferView.h"
#include "shared/ToolRegistry.h"

namespace LocalTransferRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.drops.append({DroppedFileKind::other, 4});
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new LocalTransferView(parent); };
    registry.add(std::move(tool));
}

} // namespace LocalTransferRegistration
