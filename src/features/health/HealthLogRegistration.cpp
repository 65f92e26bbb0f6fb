/*
 * Hands the registry one descriptor whose screen factory builds a new HealthLogView on every call
 * and leaves the history store it is given unused.
 */
#include "features/health/HealthLogRegistration.h"

#include <QWidget>

#include <utility>

#include "features/health/HealthLogView.h"
#include "shared/ToolRegistry.h"

namespace HealthLogRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new HealthLogView(parent); };
    registry.add(std::move(tool));
}

} // namespace HealthLogRegistration
