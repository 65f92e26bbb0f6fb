/*
 * Describes the video-to-GIF tool to the registry: its identifier, category, icon colours,
 * accepted drops and the function that creates its screen.
 */
#include "features/enhancement/videotogif/VideoToGIFRegistration.h"

#include <QColor>
#include <QWidget>

#include <utility>

#include "features/enhancement/videotogif/VideoToGIFView.h"
#include "shared/ToolRegistry.h"

namespace VideoToGIFRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.iconColours = std::pair {QColor::fromRgbF(1.0f, 0.45f, 0.35f), QColor::fromRgbF(0.92f, 0.22f, 0.36f)};
    tool.drops.append({DroppedFileKind::video, 1});
    tool.isNew = true;
    // Captures nothing, so the registry can keep it after add() returns; a view is built only when
    // it is called.
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new VideoToGIFView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace VideoToGIFRegistration
