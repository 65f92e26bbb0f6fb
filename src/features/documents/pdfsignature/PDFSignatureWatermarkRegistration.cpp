/*
 * Fills in one tool descriptor, with its id, category, drop entry and screen factory, and moves it
 * into the registry; the view itself is built only when the factory is called.
 */
#include "features/documents/pdfsignature/PDFSignatureWatermarkRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/pdfsignature/PDFSignatureWatermarkView.h"
#include "shared/ToolRegistry.h"

namespace PDFSignatureWatermarkRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::documents;
    tool.drops.append({DroppedFileKind::pdf, 4});
    tool.pdfResultRank = 4;
    tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
        return new PDFSignatureWatermarkView(history, parent);
    };
    registry.add(std::move(tool));
}

} // namespace PDFSignatureWatermarkRegistration
