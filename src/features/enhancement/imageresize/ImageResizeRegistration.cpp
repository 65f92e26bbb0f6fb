/*
 * Adds the tool to the registry under its identifier and category, with a factory that builds its
 * screen for a given history store and parent widget.
 */
#include "features/enhancement/imageresize/ImageResizeRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/imageresize/ImageResizeView.h"
#include "shared/ToolRegistry.h"

namespace ImageResizeRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new ImageResizeView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace ImageResizeRegistration
