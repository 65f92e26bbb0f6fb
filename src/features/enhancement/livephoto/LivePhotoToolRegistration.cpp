/*
 * Describes the enhancement tool to the tool registry: its identifier, its category and a factory
 * that builds a new view on a given history store, owned by the given parent.
 */
#include "features/enhancement/livephoto/LivePhotoToolRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/livephoto/LivePhotoToolView.h"
#include "shared/ToolRegistry.h"

namespace LivePhotoToolRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new LivePhotoToolView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace LivePhotoToolRegistration
