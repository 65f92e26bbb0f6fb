#include "features/enhancement/backgroundreplacement/BackgroundReplacementRegistration.h"

#include <QWidget>

#include <utility>

#include "features/enhancement/backgroundreplacement/BackgroundReplacementView.h"
#include "shared/ToolRegistry.h"

namespace {

QWidget *backgroundReplacementScreen(ProcessingHistoryStore &history, QWidget *parent)
{
    return new BackgroundReplacementView(history, std::nullopt, parent);
}

} // namespace

namespace BackgroundReplacementRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QStringLiteral("background-replacement");
    tool.category = ToolCategory::enhancement;
    tool.drops.append({DroppedFileKind::image, 2});
    tool.aliases.append({QStringLiteral("image-background-removal"), backgroundReplacementScreen});
    tool.screen = backgroundReplacementScreen;
    registry.add(std::move(tool));
}

} // namespace BackgroundReplacementRegistration
