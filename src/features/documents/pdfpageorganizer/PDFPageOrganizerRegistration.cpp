/*
 * Fills in a tool descriptor (identifier, category, accepted drops, result rank and a screen
 * factory) and hands it to the registry.
 */
#include "features/documents/pdfpageorganizer/PDFPageOrganizerRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/pdfpageorganizer/PDFPageOrganizerView.h"
#include "shared/ToolRegistry.h"

namespace PDFPageOrganizerRegistration {

void add(ToolRegistry &registry)
{
    ToolDescriptor tool;
    tool.id = QString::fromLatin1(id);
    tool.category = ToolCategory::documents;
    tool.drops.append({DroppedFileKind::pdf, 3});
    tool.pdfResultRank = 2;
    tool.screen
        = [](ProcessingHistoryStore &history, QWidget *parent) { return new PDFPageOrganizerView(history, parent); };
    // The descriptor is not used after this point, so it is moved instead of copied.
    registry.add(std::move(tool));
}

} // namespace PDFPageOrganizerRegistration
