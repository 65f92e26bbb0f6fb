#include "features/organization/systemtweaks/MacSystemTweaksRegistration.h"

#include <QColor>
#include <QWidget>

#include <utility>

#include "features/organization/systemtweaks/MacSystemTweaksView.h"
#include "shared/ToolRegistry.h"

namespace MacSystemTweaksRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::organization;
    tool.iconColours = std::pair {QColor::fromRgbF(0.16f, 0.58f, 0.98f), QColor::fromRgbF(0.38f, 0.3f, 0.92f)};
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new MacSystemTweaksView(parent); };
    registry.add(std::move(tool));
}

} // namespace MacSystemTweaksRegistration
