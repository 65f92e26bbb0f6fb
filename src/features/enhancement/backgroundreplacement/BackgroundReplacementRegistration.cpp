/*
 * Describes the background replacement tool to the registry: its identifier, category, accepted
 * drops and the function that builds its screen.
 */
#include "features/enhancement/backgroundreplacement/BackgroundReplacementRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/backgroundreplacement/BackgroundReplacementView.h"
#include "shared/ToolRegistry.h"

namespace {

QWidget *backgroundReplacementScreen(ProcessingHistoryStore &history, QWidget *parent)
{
    // Opened from the registry, the screen starts without a preloaded cut-out.
    return new BackgroundReplacementView(history, std::nullopt, parent);
}

} // namespace

namespace BackgroundReplacementRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.drops.append({DroppedFileKind::image, 2});
    // The alias leads to the same factory, so both identifiers open one kind of screen.
    tool.aliases.append({QString::fromLatin1(backgroundRemovalID), backgroundReplacementScreen});
    tool.screen = backgroundReplacementScreen;
    registry.add(std::move(tool));
}

} // namespace BackgroundReplacementRegistration
