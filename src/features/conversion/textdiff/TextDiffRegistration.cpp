/*
 * Describes the text comparison tool to the registry: its identifier, category, icon colours,
 * flags and the factory for its screen.
 */
#include "features/conversion/textdiff/TextDiffRegistration.h"

#include <QColor>
#include <QWidget>

#include <utility>

#include "features/conversion/textdiff/TextDiffView.h"
#include "shared/ToolRegistry.h"

namespace TextDiffRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.iconColours = std::pair {QColor::fromRgbF(0.98f, 0.62f, 0.18f), QColor::fromRgbF(0.88f, 0.42f, 0.08f)};
    tool.isNew = true;
    tool.isWide = true;
    // The history store is not passed on, as the view is built from its parent alone.
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new TextDiffView(parent); };
    registry.add(std::move(tool));
}

} // namespace TextDiffRegistration
