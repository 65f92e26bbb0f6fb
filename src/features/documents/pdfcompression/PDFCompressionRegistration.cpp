/*
 * Describes the PDF compression tool to the registry: its identifier, category, accepted drops and
 * a factory for its screen.
 */
#include "features/documents/pdfcompression/PDFCompressionRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/pdfcompression/PDFCompressionView.h"
#include "shared/ToolRegistry.h"

namespace PDFCompressionRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::documents;
    tool.drops.append({DroppedFileKind::pdf, 0});
    tool.pdfResultRank = 0;
    // Each call builds a new view that belongs to `parent` under Qt's parent-child ownership.
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new PDFCompressionView(history, parent); };
    registry.add(std::move(tool));
}

} // namespace PDFCompressionRegistration
