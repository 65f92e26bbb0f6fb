#include "features/documents/pdfmergesplit/PDFMergeSplitRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/pdfmergesplit/PDFMergeSplitView.h"
#include "shared/ToolRegistry.h"

namespace PDFMergeSplitRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::documents;
    tool.drops.append({DroppedFileKind::pdf, 1});
    tool.pdfResultRank = 3;
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new PDFMergeSplitView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace PDFMergeSplitRegistration
