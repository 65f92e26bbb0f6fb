/*
 * Registers two tools that open the same ScanAndOCRToolView, told apart by the mode their screen
 * factory passes; no widget is built until a factory is called.
 */
#include "features/documents/scan/ScanAndOCRToolRegistration.h"

#include <QWidget>

#include <utility>

#include "features/documents/scan/ScanAndOCRToolView.h"
#include "shared/ToolRegistry.h"

namespace ScanAndOCRToolRegistration {

void add(ToolRegistry &registry)
{
    {
        ToolDescriptor tool;
        tool.id = QString::fromLatin1(documentID);
        tool.category = ToolCategory::documents;
        tool.drops.append({DroppedFileKind::image, 3});
        // Opens no screen of its own.
        tool.aliases.append({QString::fromLatin1(photoAliasID), {}});
        // The lambda captures nothing, so it can be kept after this function returns; history and
        // parent arrive with each call.
        tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
            return new ScanAndOCRToolView(IDScanMode::document, history, parent);
        };
        registry.add(std::move(tool));
    }
    {
        ToolDescriptor tool;
        tool.id = QString::fromLatin1(idDocumentID);
        tool.category = ToolCategory::documents;
        // Unlike the document tool, this one sets openEventID, to the other tool's identifier.
        tool.openEventID = QString::fromLatin1(documentID);
        tool.screen = [](ProcessingHistoryStore &history, QWidget *parent) {
            return new ScanAndOCRToolView(IDScanMode::idDocument, history, parent);
        };
        registry.add(std::move(tool));
    }
}

} // namespace ScanAndOCRToolRegistration
