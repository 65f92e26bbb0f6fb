/*
 * Describes the tool to the registry by identifier, category and a factory for its screen;
 * registering builds no widget, because the view is created when the factory is called.
 */
#include "features/enhancement/imageenhance/ImageEnhancementRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/imageenhance/ImageEnhancementView.h"
#include "shared/ToolRegistry.h"

namespace ImageEnhancementRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new ImageEnhancementView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace ImageEnhancementRegistration
