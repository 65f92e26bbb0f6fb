/*
 * Fills in the tool's descriptor, with its identifier, category, accepted drops and screen
 * factory, and hands it to the registry.
 */
#include "features/conversion/videotoaudio/VideoToAudioRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/videotoaudio/VideoToAudioView.h"
#include "shared/ToolRegistry.h"

namespace VideoToAudioRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.drops.append({DroppedFileKind::video, 2});
    // Each call builds a new view; the history must outlive it, because its state keeps a
    // reference.
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new VideoToAudioView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace VideoToAudioRegistration
