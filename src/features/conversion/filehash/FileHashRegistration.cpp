/*
 * Builds the descriptor of the file hash tool and moves it into the registry; the screen is
 * created only when the factory runs, and ignores the history store.
 */
#include "features/conversion/filehash/FileHashRegistration.h"

#include <QWidget>

#include <utility>

#include "features/conversion/filehash/FileHashView.h"
#include "shared/ToolRegistry.h"

namespace FileHashRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::conversion;
    tool.drops.append({DroppedFileKind::other, 2});
    tool.screen = [](ProcessingHistoryStore &, QWidget *parent) { return new FileHashView(parent); };
    registry.add(std::move(tool));
}

} // namespace FileHashRegistration
