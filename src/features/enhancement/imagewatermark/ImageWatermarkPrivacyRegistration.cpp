/*
 * Describes the watermark tool to the registry: its id, its category and a factory that builds its
 * screen.
 */
#include "features/enhancement/imagewatermark/ImageWatermarkPrivacyRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/imagewatermark/ImageWatermarkPrivacyView.h"
#include "shared/ToolRegistry.h"

namespace ImageWatermarkPrivacyRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    // The factory captures nothing, so it does not depend on this call's locals and builds a new
    // view each time.
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new ImageWatermarkPrivacyView(history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace ImageWatermarkPrivacyRegistration
