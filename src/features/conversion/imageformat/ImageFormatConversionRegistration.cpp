/*
 * Describes the tool to the registry, with a factory that builds its screen on demand.
 */
#include "features/conversion/imageformat/ImageFormatConversionRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/imageformat/ImageFormatConversionView.h"
#include "shared/ToolRegistry.h"

namespace ImageFormatConversionRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.drops.append({DroppedFileKind::image, 1});
    tool.isWide = true;
    // The view keeps a reference to the history through its state, so the history must outlive the
    // screen this returns.
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new ImageFormatConversionView(history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace ImageFormatConversionRegistration
