/*
 * Builds the tool's descriptor (identifier, category, icon colours and screen factory) and moves
 * it into the registry it is given.
 */
#include "features/organization/largefiles/LargeFileDiscoveryRegistration.h"

#include <QColor>
#include <QWidget>

#include <utility>

#include "features/organization/largefiles/LargeFileDiscoveryView.h"
#include "shared/ToolRegistry.h"

namespace LargeFileDiscoveryRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::organization;
    tool.iconColours = std::pair {QColor::fromRgbF(0.25f, 0.58f, 0.98f), QColor::fromRgbF(0.12f, 0.38f, 0.88f)};
    // The factory ignores the history store; each call makes a new view under the given parent.
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new LargeFileDiscoveryView(parent); };
    registry.add(std::move(tool));
}

} // namespace LargeFileDiscoveryRegistration
