/*
 * Describes the app icon generator as a new tool of the enhancement category and hands that
 * descriptor, with a factory for its screen, to the registry.
 */
#include "features/enhancement/appicon/AppIconGeneratorRegistration.h"

#include <QColor>
#include <QWidget>

#include <utility>

#include "features/enhancement/appicon/AppIconGeneratorView.h"
#include "shared/ToolRegistry.h"

namespace AppIconGeneratorRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::enhancement;
    tool.iconColours = std::pair {QColor::fromRgbF(0.68f, 0.35f, 0.96f), QColor::fromRgbF(0.88f, 0.28f, 0.76f)};
    tool.isNew = true;
    // The empty hooks name no package root, so packages go to the per-user scratch root.
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new AppIconGeneratorView(history, {}, parent);
    };
    registry.add(std::move(tool));
}

} // namespace AppIconGeneratorRegistration
