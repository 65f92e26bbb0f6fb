#include "features/documents/pdftoimages/PDFToImagesRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/pdftoimages/PDFToImagesView.h"
#include "shared/ToolRegistry.h"

namespace PDFToImagesRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::documents;
    tool.drops.append({DroppedFileKind::pdf, 2});
    tool.pdfResultRank = 1;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) { return new PDFToImagesView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace PDFToImagesRegistration
