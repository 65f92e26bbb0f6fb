#include "features/conversion/imagecompression/ImageCompressionRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/imagecompression/ImageCompressionView.h"
#include "shared/ToolRegistry.h"

namespace ImageCompressionRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.drops.append({DroppedFileKind::image, 0});
    tool.isWide = true;
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new ImageCompressionView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace ImageCompressionRegistration
