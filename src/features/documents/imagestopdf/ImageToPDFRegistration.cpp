#include "features/documents/imagestopdf/ImageToPDFRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/imagestopdf/ImageToPDFView.h"
#include "shared/ToolRegistry.h"

namespace ImageToPDFRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QStringLiteral("image-to-pdf");
    tool.category = ToolCategory::documents;
    tool.drops.append({DroppedFileKind::image, 4});
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new ImageToPDFView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace ImageToPDFRegistration
