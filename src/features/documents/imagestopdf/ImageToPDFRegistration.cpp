#include "features/documents/imagestopdf/ImageToPDFRegistration.h"

#include <QWidget>

#include <utility>

#include "core/services/files/ToolInputHandoff.h"
#include "features/documents/imagestopdf/ImageToPDFView.h"
#include "shared/ToolRegistry.h"

namespace ImageToPDFRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::documents;
    tool.drops.append({DroppedFileKind::image, 4});
    // Images another tool hands on (its follow-up links) are the screen's first pages.
    tool.screen = [id = tool.id](ProcessingHistoryStore &history, QWidget *parent) {
        const auto handed = ToolInputHandoff::shared().consumeInput(id);
        return handed ? new ImageToPDFView(history, *handed, parent) : new ImageToPDFView(history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace ImageToPDFRegistration
